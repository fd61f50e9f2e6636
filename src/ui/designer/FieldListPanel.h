#pragma once

#include <QWidget>

#include "data/FieldList.h"

class QComboBox;
class QMenu;
class QAction;
class QTreeView;
class QModelIndex;

namespace orvel {

class FieldListModel;
class GridEditor;

// The designer's field list panel: the box list ("Поиск граф") over a tree of the report's table
// groups and the two special groups, the hints toggle and the context menu. Pressing a field
// toggles its column through the editor (refusals keep the mark); fields of the parameters group
// are reordered by dragging within the group.
class FieldListPanel : public QWidget {
    Q_OBJECT
public:
    FieldListPanel(FieldList& list, GridEditor& editor, QWidget* parent = nullptr);
    ~FieldListPanel() override;

    FieldListModel& model() { return *model_; }
    QTreeView& tree() { return *tree_; }
    QComboBox& graphCombo() { return *combo_; }
    QAction* hintsAction() const { return hints_; }
    // The four context-menu commands.
    QAction* showFieldsAction() const { return showFields_; }
    QAction* showParamsAction() const { return showParams_; }
    QAction* addParamAction() const { return addParam_; }
    QAction* removeParamAction() const { return removeParam_; }

    // Re-reads the list (a new report, or after the layout changed).
    void refresh();
    // Presses a field (as the mouse does): toggles its column.
    void pressLink(const FieldLinkRef& link);
    // Sets the entries of the context menu for the active group; returns the menu.
    QMenu* prepareContextMenu();

signals:
    // A field's column was switched on (true) or off by a press.
    void fieldToggled(int fieldId, bool used);
    // The status bar's first panel: the drag hint of the parameters group, or empty.
    void statusTextChanged(const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void syncExpansion();
    int reportKind() const;

    FieldList& list_;
    GridEditor& editor_;
    FieldListModel* model_;
    QComboBox* combo_;
    QTreeView* tree_;
    QMenu* menu_;
    QAction* hints_;
    QAction* showFields_;
    QAction* showParams_;
    QAction* addParam_;
    QAction* removeParam_;
    bool syncing_ = false;
    bool pending_ = false;
    int listener_ = 0;
};

}  // namespace orvel
