/*
 * A popup frame with command buttons in a column on the left and a list of recent reports on the
 * right, with a vertical line between them. Each action added to the widget becomes a small
 * RibbonButton, inserted above a trailing stretch, so commands and separators keep the order they
 * were added in. Clicking or activating a recent item hides the popup and then emits
 * recentReportActivated with the item's text. popupAt sizes the frame and pulls it back inside the
 * screen's available area before showing it.
 */
#include "ApplicationMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "RibbonButton.h"
#include "support/Localization.h"
#include "support/PackTexts.h"

namespace orvel::ui {

// Qt::Popup makes the frame a top-level popup window rather than a child drawn inside the parent.
ApplicationMenu::ApplicationMenu(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("ApplicationMenu"));
    setAccessibleName(PackText(PackTextId::RibbonApplicationMenu));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    commands_ = new QVBoxLayout;
    commands_->setSpacing(1);
    row->addLayout(commands_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);

    auto* pane = new QVBoxLayout;
    const QString header = LocalText(30021, QStringLiteral("Недавние отчеты"));
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(header.toHtmlEscaped()), this);
    pane->addWidget(title);
    recent_ = new QListWidget(this);
    recent_->setObjectName(QStringLiteral("RecentReports"));
    recent_->setAccessibleName(header);
    recent_->setFrameShape(QFrame::NoFrame);
    // Reserves roughly forty average characters of width, so report names are not squeezed by the
    // command column.
    recent_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    pane->addWidget(recent_, 1);
    row->addLayout(pane, 1);
    // The stretch is added last and stays last, because actionEvent and addSeparator insert at
    // count() - 1, just before it; this keeps the commands packed at the top.
    commands_->addStretch();
    // A single click and item activation (for example Enter on the current item) both end in
    // activate.
    connect(recent_, &QListWidget::itemClicked, this, &ApplicationMenu::activate);
    connect(recent_, &QListWidget::itemActivated, this, &ApplicationMenu::activate);
}

// Only forwards to QWidget::addAction; the button itself is built in actionEvent, on the
// ActionAdded event that this raises.
void ApplicationMenu::addAction(QAction* action) {
    QWidget::addAction(action);
}

void ApplicationMenu::actionEvent(QActionEvent* event) {
    QFrame::actionEvent(event);
    // Only ActionAdded builds a button; ActionChanged and ActionRemoved go to the base class
    // alone.
    if (event->type() != QEvent::ActionAdded)
        return;
    auto* b = new RibbonButton(event->action(), this);
    b->setLarge(false);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(fontMetrics().height() * 2);
    // The button follows its action's visibility; a triggered command closes the menu.
    auto sync = [b, a = event->action()] { b->setVisible(a->isVisible()); };
    connect(event->action(), &QAction::changed, b, sync);
    connect(event->action(), &QAction::triggered, this, &QWidget::hide);
    // Runs once straight away, so an action that is already hidden gets a hidden button.
    sync();
    // With two commands and the stretch, count() is 3, so the new button goes to index 2, just
    // above the stretch.
    commands_->insertWidget(commands_->count() - 1, b);
}

void ApplicationMenu::addSeparator() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    commands_->insertWidget(commands_->count() - 1, line);
}

// The list is replaced as a whole, and each item's accessible text is set to its name in the given
// order.
void ApplicationMenu::setRecentReports(const QStringList& names) {
    recent_->clear();
    recent_->addItems(names);
    for (int i = 0; i < recent_->count(); ++i)
        recent_->item(i)->setData(Qt::AccessibleTextRole, names[i]);
}

QStringList ApplicationMenu::recentReports() const {
    QStringList out;
    for (int i = 0; i < recent_->count(); ++i)
        out << recent_->item(i)->text();
    return out;
}

// A null item is ignored. The name is copied before hide(), so the popup is already closed when
// receivers of the signal run.
void ApplicationMenu::activate(QListWidgetItem* item) {
    if (!item)
        return;
    const QString name = item->text();
    hide();
    emit recentReportActivated(name);
}

void ApplicationMenu::popupAt(const QPoint& globalPos) {
    // adjustSize comes first so that width() and height() match the content before the clamping.
    // Only the right and bottom edges are clamped; for example, with an available right edge at
    // 1919 and a width of 400, x = 1700 becomes 1519.
    adjustSize();
    QPoint pos = globalPos;
    if (const QScreen* screen = QWidget::screen()) {
        const QRect avail = screen->availableGeometry();
        pos.setX(std::min(pos.x(), avail.right() - width()));
        pos.setY(std::min(pos.y(), avail.bottom() - height()));
    }
    move(pos);
    show();
}

}  // namespace orvel::ui
