#pragma once

#include <QWidget>

#include "grid/DesignerSession.h"

class QSplitter;

namespace orvel {

class DesignerCommands;
class DesignerGrid;
class FieldListPanel;

// The designer's page "Шаблон": the field list panel beside the three-level grid, over one
// designer session, with the designer's own commands. The window's designer mode shows it.
class DesignerPage : public QWidget {
    Q_OBJECT
public:
    explicit DesignerPage(DesignerSession& session, QWidget* parent = nullptr);

    DesignerSession& session() { return session_; }
    FieldListPanel& fieldList() { return *fieldList_; }
    DesignerGrid& grid() { return *grid_; }
    DesignerCommands& commands() { return *commands_; }
    QSplitter& splitter() { return *splitter_; }

    // A report was opened or started in the session: the panels read it again.
    void reload();

signals:
    // The status bar's first panel (the field list's drag hint).
    void statusTextChanged(const QString& text);

private:
    DesignerSession& session_;
    QSplitter* splitter_;
    FieldListPanel* fieldList_;
    DesignerGrid* grid_;
    DesignerCommands* commands_;
};

}  // namespace orvel
