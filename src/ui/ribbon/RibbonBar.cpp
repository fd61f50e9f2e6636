/*
 * Builds the ribbon: a header row (application button, tab bar, context label, stretch, help
 * button) above a stacked widget that holds one scroll area per tab. addTab keeps the tab index,
 * the stack index and the pages_ index equal, so tabs are only hidden and never removed. Switching
 * tabs, resizing, a font or style change, and showing or hiding a group all call refit. refit asks
 * FitRibbonGroups for a size step for each visible group on the current page, and turns on
 * horizontal scrolling only when the fit says so. An event filter on the tab bar and on each page
 * viewport swallows wheel events and double clicks on tabs.
 */
#include "RibbonBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ApplicationMenu.h"
#include "RibbonGroup.h"
#include "support/Localization.h"
#include "support/PackTexts.h"

namespace orvel::ui {

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent) {
    // Installed before any RibbonGroup exists; its static guard makes repeated calls from several
    // bars harmless.
    InstallRibbonAccessibility();
    setObjectName(QStringLiteral("Ribbon"));
    setAccessibleName(PackText(PackTextId::Ribbon));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 4, 0);
    header->setSpacing(2);
    appButton_ = new QToolButton(this);
    appButton_->setObjectName(QStringLiteral("ApplicationButton"));
    appButton_->setText(LocalText(30022, QStringLiteral("Файл")));
    appButton_->setAccessibleName(PackText(PackTextId::RibbonApplicationMenu));
    appButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(appButton_, &QToolButton::clicked, this, &RibbonBar::openApplicationMenu);
    header->addWidget(appButton_);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("RibbonTabs"));
    tabs_->setAccessibleName(LocalText(30023, QStringLiteral("Вкладки ленты")));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    // The filter sends wheel events and double clicks on the tab bar to eventFilter.
    tabs_->installEventFilter(this);
    header->addWidget(tabs_);
    context_ = new QLabel(this);
    context_->setObjectName(QStringLiteral("RibbonContext"));
    context_->setStyleSheet(
        QStringLiteral("QLabel { color: #7a4e00; background: #fde7b0; "
                       "padding: 1px 6px; border-radius: 2px; }"));
    // The label stays hidden until updateContextCaption finds a visible context tab.
    context_->hide();
    header->addWidget(context_);
    header->addStretch(1);

    helpButton_ = new QToolButton(this);
    helpButton_->setObjectName(QStringLiteral("RibbonHelpButton"));
    helpButton_->setAutoRaise(true);
    helpButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    helpButton_->setText(LocalText(30024, QStringLiteral("Справка")));
    helpButton_->setAccessibleName(helpButton_->text());
    helpButton_->setToolTip(
        QStringLiteral("<b>%1</b><p>%2</p>")
            .arg(LocalText(30025, QStringLiteral("Справка (F1)")),
                 LocalText(30026, QStringLiteral("Показать справку по Orvel Reports"))));
    connect(helpButton_, &QToolButton::clicked, this, &RibbonBar::openHelpMenu);
    header->addWidget(helpButton_);
    column->addLayout(header);

    stack_ = new QStackedWidget(this);
    column->addWidget(stack_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // An index of -1 means there is no current tab and is ignored. Otherwise the stack follows
        // the tab, and the caption and the fit are updated before the signal goes out.
        if (index < 0)
            return;
        stack_->setCurrentIndex(index);
        updateContextCaption();
        refit();
        emit currentTabChanged(index);
    });
}

int RibbonBar::addTab(const RibbonTabSpec& spec) {
    Page page;
    page.contextCaption = spec.contextCaption;
    page.area = new QScrollArea(stack_);
    page.area->setObjectName(spec.objectName);
    page.area->setAccessibleName(spec.caption);
    page.area->setFrameShape(QFrame::NoFrame);
    page.area->setWidgetResizable(true);
    // Both scroll bars start off; only refit ever turns the horizontal one on, and the vertical
    // one is never shown.
    page.area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport filter stops the wheel from scrolling the groups sideways.
    page.area->viewport()->installEventFilter(this);
    auto* content = new QWidget(page.area);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    int height = 0;
    for (const RibbonGroupSpec& g : spec.groups) {
        auto* group = new RibbonGroup(g, content);
        page.groups.push_back(group);
        row->addWidget(group);
        height = std::max(height, group->sizeHint().height());
    }
    row->addStretch(1);
    page.area->setWidget(content);
    // Room for the large buttons and their captions whatever the step.
    const int fh = fontMetrics().height();
    // The page is as tall as the tallest group, but never less than five text lines plus 16, then
    // 4 is added. For example, a font height of 16 gives 96; with a tallest group of 90 the page
    // is 96 + 4 = 100 high.
    page.area->setFixedHeight(std::max(height, fh * 5 + 16) + 4);
    stack_->addWidget(page.area);
    // The page is stored before tabs_->addTab. Adding the first tab makes it current and emits
    // currentChanged, whose handler refits pages_[0], so that page must already exist.
    pages_.push_back(page);
    const int index = tabs_->addTab(spec.caption);
    // The tool tip is the context caption, which is empty for ordinary tabs.
    tabs_->setTabToolTip(index, spec.contextCaption);
    if (!spec.contextCaption.isEmpty())
        tabs_->setTabTextColor(index, QColor(0x9a, 0x5b, 0x00));
    updateContextCaption();
    return index;
}

int RibbonBar::count() const {
    return tabs_->count();
}

void RibbonBar::setTabVisible(int index, bool visible) {
    // An unchanged state does nothing. Otherwise the header is laid out again and the context
    // caption rechecked, since the first visible context tab may have changed.
    if (tabs_->isTabVisible(index) == visible)
        return;
    tabs_->setTabVisible(index, visible);
    tabs_->updateGeometry();
    updateContextCaption();
}

bool RibbonBar::isTabVisible(int index) const {
    return tabs_->isTabVisible(index);
}

void RibbonBar::setCurrentTab(int index) {
    tabs_->setCurrentIndex(index);
}

int RibbonBar::currentTab() const {
    return tabs_->currentIndex();
}

void RibbonBar::updateContextCaption() {
    // The context caption of the first visible context tab.
    QString caption;
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
        if (!pages_[i].contextCaption.isEmpty() && tabs_->isTabVisible(i)) {
            caption = pages_[i].contextCaption;
            break;
        }
    context_->setText(caption);
    context_->setAccessibleName(caption);
    context_->setVisible(!caption.isEmpty());
}

void RibbonBar::setApplicationMenu(ApplicationMenu* menu) {
    appMenu_ = menu;
}

void RibbonBar::setApplicationMenuEnabled(bool enabled) {
    appButton_->setEnabled(enabled);
}

void RibbonBar::openApplicationMenu() {
    // The menu opens at the button's lower left corner, and only when a menu is set and the button
    // is enabled.
    if (appMenu_ && appButton_->isEnabled())
        appMenu_->popupAt(appButton_->mapToGlobal(QPoint(0, appButton_->height())));
}

void RibbonBar::setHelpMenu(QMenu* menu) {
    helpMenu_ = menu;
}

void RibbonBar::openHelpMenu() {
    if (helpMenu_)
        helpMenu_->popup(helpButton_->mapToGlobal(QPoint(0, helpButton_->height())));
}

// A linear search over every group of every page; the first objectName match wins, and nullptr is
// returned when nothing matches.
RibbonGroup* RibbonBar::group(const QString& objectName) const {
    for (const Page& p : pages_)
        for (RibbonGroup* g : p.groups)
            if (g->objectName() == objectName)
                return g;
    return nullptr;
}

void RibbonBar::setGroupVisible(const QString& objectName, bool visible) {
    // The group is changed and the bar refit only when the group's visibility relative to the bar
    // differs from the one asked for.
    if (RibbonGroup* g = group(objectName); g && g->isVisibleTo(this) != visible) {
        g->setVisible(visible);
        refit();
    }
}

void RibbonBar::refit() {
    // Only the current page is fitted; another page is fitted when it becomes current through the
    // tab change handler.
    const int index = stack_->currentIndex();
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return;
    const Page& page = pages_[index];
    std::vector<RibbonGroup*> shown;
    std::vector<std::vector<int>> widths;
    // Hidden groups take no part, and shown[i] lines up with widths[i] and with fit_.steps[i].
    for (RibbonGroup* g : page.groups)
        if (!g->isHidden()) {
            shown.push_back(g);
            widths.push_back(g->stepWidths());
        }
    // The page spans the ribbon; its own width may lag behind until the layout runs.
    fit_ = FitRibbonGroups(widths, width() - 4);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setStep(fit_.steps[i]);
    // The horizontal scroll bar appears only when even the narrowest steps do not fit.
    page.area->setHorizontalScrollBarPolicy(fit_.scroll ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
}

void RibbonBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refit();
}

void RibbonBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Font and style changes alter the button sizes, and so the step widths.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refit();
}

// This filter is installed on the tab bar and on every page viewport. Wheel events are swallowed
// on all of them, double clicks only on the tab bar; everything else goes on as usual.
bool RibbonBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel:
            return true;  // never switches tabs nor scrolls the groups
        case QEvent::MouseButtonDblClick:
            return watched == tabs_;  // no minimizing by double click
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace orvel::ui
