/*
 * Builds the designer's undo and redo actions and the "Элементы" menu with its two checkable panel
 * toggles, wires each to the editor, and keeps their enabled and checked states in step. Triggers
 * go to the editor's undo stack or its panel setters. Every source of state ends in updateStates,
 * which re-reads everything: the stack's index and clean signals, a layout change listener, the
 * toggles themselves and the page switch. The listener added in the constructor is removed in the
 * destructor through editor_, so the editor must outlive this object.
 */
#include "DesignerCommands.h"

#include <QAction>
#include <QMenu>

#include "grid/GridUndo.h"
#include "support/Localization.h"

namespace orvel {

namespace {

// The parent owns the new action. The one hint serves as tooltip, status tip and What's This text.
// The default empty key sequence leaves the action without a shortcut.
QAction* Command(QObject* parent, const QString& name, const QString& text, const QString& hint,
                 const QKeySequence& key = {}) {
    auto* a = new QAction(text, parent);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setWhatsThis(hint);
    a->setShortcut(key);
    return a;
}

}  // namespace

DesignerCommands::DesignerCommands(GridEditor& editor, QObject* parent)
    : QObject(parent), editor_(editor) {
    // All four actions take this object as parent, so they are deleted with it.
    undo_ =
        Command(this, QStringLiteral("acDesignUndo"), LocalText(34080, QStringLiteral("Отменить")),
                LocalText(34081, QStringLiteral("Отменить последнее изменение шаблона")),
                QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ =
        Command(this, QStringLiteral("acDesignRedo"), LocalText(34082, QStringLiteral("Вернуть")),
                LocalText(34083, QStringLiteral("Вернуть отмененное изменение шаблона")),
                QKeySequence(Qt::CTRL | Qt::Key_Y));
    groupPanel_ =
        Command(this, QStringLiteral("acGroupPanel"),
                LocalText(34084, QStringLiteral("Панель Группировок")),
                LocalText(34085, QStringLiteral("Добавить в отчет панель группировок полей")));
    footerPanel_ = Command(
        this, QStringLiteral("acFooterPanel"), LocalText(34086, QStringLiteral("Панель Итогов")),
        LocalText(34087, QStringLiteral("Добавить в отчет панель итогов для отображения суммарных "
                                        "характеристик выбранных полей")));
    // Only the two panel toggles are checkable, so their triggered signal carries the new checked
    // state that the handlers below pass on.
    groupPanel_->setCheckable(true);
    footerPanel_->setCheckable(true);
    // The menu gets no parent, which is why the destructor deletes it explicitly.
    elements_ = new QMenu(LocalText(34088, QStringLiteral("Элементы")));
    elements_->setObjectName(QStringLiteral("mnElements"));
    elements_->setToolTip(LocalText(34089, QStringLiteral("Панели группировок и итогов")));
    // The submenu's entry in a parent menu shows the same hint in the status bar as the menu's
    // tooltip.
    elements_->menuAction()->setStatusTip(elements_->toolTip());
    elements_->addAction(groupPanel_);
    elements_->addAction(footerPanel_);

    connect(undo_, &QAction::triggered, this, [this] { editor_.stack().undo(); });
    connect(redo_, &QAction::triggered, this, [this] { editor_.stack().redo(); });
    // Calling updateStates after the editor resets the check mark from the layout, so the toggle
    // shows what the layout holds rather than what was clicked.
    connect(groupPanel_, &QAction::triggered, this, [this](bool on) {
        editor_.SetGroupByBoxShown(on);
        updateStates();
    });
    connect(footerPanel_, &QAction::triggered, this, [this](bool on) {
        editor_.SetFooterShown(1, on);  // refused while level 1 has totals
        updateStates();
    });
    // Both signals are watched so that undo and redo enablement follows every stack move and every
    // change of the clean state.
    connect(&editor_.stack(), &QUndoStack::indexChanged, this, &DesignerCommands::updateStates);
    connect(&editor_.stack(), &QUndoStack::cleanChanged, this, &DesignerCommands::updateStates);
    // The returned id is kept for removal in the destructor. Layout changes that bypass the undo
    // stack still refresh the states.
    listener_ = editor_.layout().addChangedListener([this] { updateStates(); });
    updateStates();
}

// The listener goes first so the layout cannot call back into an object being destroyed.
DesignerCommands::~DesignerCommands() {
    editor_.layout().removeChangedListener(listener_);
    delete elements_;
}

// The page is stored in the layout, then the states are refreshed, because the panel controls are
// enabled only on the layout page.
void DesignerCommands::setLayoutPageShowing(bool showing) {
    editor_.layout().setLayoutPageShowing(showing);
    updateStates();
}

// Everything is read fresh from the stack and from level 1 of the layout, so any number of calls
// in any order is harmless. The group toggle needs both the layout page and allowed grouping. The
// footer toggle and the whole menu need only the layout page. Check marks are set even while
// disabled.
void DesignerCommands::updateStates() {
    const GridLayout& layout = editor_.layout();
    const bool layoutPage = layout.layoutPageShowing();
    undo_->setEnabled(editor_.stack().canUndo());
    redo_->setEnabled(editor_.stack().canRedo());
    groupPanel_->setChecked(layout.view(1).groupByBox);
    groupPanel_->setEnabled(layoutPage && layout.groupingAllowed());
    footerPanel_->setChecked(layout.view(1).footer);
    footerPanel_->setEnabled(layoutPage);
    elements_->setEnabled(layoutPage);
}

}  // namespace orvel
