#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace orvel {

class GridEditor;

// The designer's own commands for the ribbon and menus: undo and redo (group "Изменить") and the
// "Элементы" submenu with its two panel toggles. Their enabled and pressed states follow the
// layout, the undo stack and the page the designer shows.
class DesignerCommands : public QObject {
    Q_OBJECT
public:
    explicit DesignerCommands(GridEditor& editor, QObject* parent = nullptr);
    ~DesignerCommands() override;

    QAction* undo() const { return undo_; }
    QAction* redo() const { return redo_; }
    QAction* groupPanel() const { return groupPanel_; }    // "Панель Группировок"
    QAction* footerPanel() const { return footerPanel_; }  // "Панель Итогов"
    QMenu* elementsMenu() const { return elements_; }      // "Элементы"

    // The designer shows the layout page (true) or the printable report page.
    void setLayoutPageShowing(bool showing);
    void updateStates();

private:
    GridEditor& editor_;
    QAction* undo_;
    QAction* redo_;
    QAction* groupPanel_;
    QAction* footerPanel_;
    QMenu* elements_;
    int listener_ = 0;
};

}  // namespace orvel
