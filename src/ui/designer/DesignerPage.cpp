/*
 * Builds the designer page as a horizontal splitter with the field list panel on the left and the
 * grid on the right, both driven by the session's editor, plus the page's undo and redo commands.
 * reload refreshes the panels first and the command states last.
 */
#include "DesignerPage.h"

#include <QHBoxLayout>
#include <QSplitter>

#include "support/Localization.h"
#include "ui/designer/DesignerCommands.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/FieldListPanel.h"

namespace orvel {

DesignerPage::DesignerPage(DesignerSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("tsTemplate"));
    setAccessibleName(LocalText(34090, QStringLiteral("Шаблон")));
    splitter_ = new QSplitter(Qt::Horizontal, this);
    fieldList_ = new FieldListPanel(session.fields(), session.editor(), splitter_);
    // The grid gets a callback rather than the sample itself, so each call reads the session's
    // current sample.
    grid_ = new DesignerGrid(
        session.editor(), [this] { return session_.sample(); }, splitter_);
    splitter_->addWidget(fieldList_);
    splitter_->addWidget(grid_);
    // Only the grid (index 1) takes extra width when the page grows; 320 and 900 are the starting
    // widths.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({320, 900});
    commands_ = new DesignerCommands(session.editor(), this);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(splitter_);
    addActions({commands_->undo(), commands_->redo()});
    // The undo and redo shortcuts fire only while focus is inside this page or its children.
    for (QAction* a : {commands_->undo(), commands_->redo()})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(fieldList_, &FieldListPanel::statusTextChanged, this, &DesignerPage::statusTextChanged);
}

void DesignerPage::reload() {
    fieldList_->refresh();
    grid_->refresh();
    commands_->updateStates();
}

}  // namespace orvel
