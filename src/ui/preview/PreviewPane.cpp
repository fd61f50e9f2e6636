/*
 * Builds the preview control: one PreviewHost feeds both a PageView and a ThumbnailView, and a
 * SearchRunner scans the host's pages for text typed into a FindBar. Each command is a QAction
 * made by makeAction and added to the pane, and the window reaches them through accessors to put
 * them on the ribbon and status bar. Page changes, appended pages and build events from the host
 * all end in updateNavigation and a statusChanged signal. runMode_ is the shared flag: while the
 * host's run mode is on, every command in runModeActions is disabled, and find, repeatSearch,
 * print and export return early.
 */
#include "PreviewPane.h"

#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "support/Localization.h"
#include "support/Messenger.h"
#include "ui/preview/ExportCommand.h"
#include "ui/preview/FindBar.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPrinting.h"
#include "ui/preview/SearchRunner.h"
#include "ui/preview/ThumbnailView.h"

namespace orvel::preview {

// Order matters here: host_ exists before both views and the SearchRunner are given it, and every
// child exists before the connections below refer to it.
PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frxPreview"));
    setAccessibleName(LocalText(32002, QStringLiteral("Предварительный просмотр")));
    host_ = new PreviewHost(this);
    view_ = new PageView(this);
    view_->setHost(host_);
    thumbs_ = new ThumbnailView(this);
    thumbs_->setHost(host_);
    // The thumbnails and the find bar start hidden; showThumbnails and showFindBar reveal them.
    thumbs_->hide();
    findBar_ = new FindBar(this);
    findBar_->hide();
    search_ = new SearchRunner(host_, this);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->addWidget(thumbs_);
    splitter_->addWidget(view_);
    // Stretch goes to index 1, the page view, so resizing widens the pages while the thumbnail
    // column keeps its size; non-collapsible children keep either pane from being dragged to
    // nothing.
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    // Stretch 1 gives the splitter all spare height, so the find bar above keeps only its own
    // height.
    layout->addWidget(splitter_, 1);
    // Focus given to the pane goes to the page view, so keys reach the pages.
    setFocusProxy(view_);

    // Navigation.
    first_ = makeAction(32003, QStringLiteral("Первая страница"), QStringLiteral("acFirstPage"));
    prior_ =
        makeAction(32004, QStringLiteral("Предыдущая страница"), QStringLiteral("acPriorPage"));
    next_ = makeAction(32005, QStringLiteral("Следующая страница"), QStringLiteral("acNextPage"));
    last_ = makeAction(32006, QStringLiteral("Последняя страница"), QStringLiteral("acLastPage"));
    // Like every command made by makeAction, these shortcuts fire only while focus is inside the
    // pane.
    first_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    prior_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    next_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    last_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    first_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    prior_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    next_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    last_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    connect(first_, &QAction::triggered, view_, &PageView::firstPage);
    connect(prior_, &QAction::triggered, view_, &PageView::priorPage);
    connect(next_, &QAction::triggered, view_, &PageView::nextPage);
    connect(last_, &QAction::triggered, view_, &PageView::lastPage);

    // Zoom: the menu of exclusive commands, "Масштаб" (100 %) and the status-bar button.
    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    zoomMenu_ = new QMenu(this);
    zoomMenu_->setAccessibleName(LocalText(32007, QStringLiteral("Масштаб")));
    // Counts the commands added so far, so that a separator goes in after the second one.
    int index = 0;
    for (const ZoomCommand& c : ZoomCommands()) {
        // The text id and object name are keyed by the zoom number: number 100 gives id 32200 and
        // the name acZoom100.
        QAction* a =
            makeAction(32100 + c.number, c.caption, QStringLiteral("acZoom%1").arg(c.number));
        a->setCheckable(true);
        // The number stored as data is how zoomCommand and checkedZoom find the action again.
        a->setData(c.number);
        zoomGroup_->addAction(a);
        zoomMenu_->addAction(a);
        if (++index == 2)
            zoomMenu_->addSeparator();
        zoomCommands_.push_back(a);
        // Copied into a local so the lambda captures the int and not the loop reference c.
        const int number = c.number;
        connect(a, &QAction::triggered, this, [this, number] { SetZoom(number); });
    }
    // This needs ZoomCommands() to hold a command numbered 100, because zoomCommand returns
    // nullptr when none matches.
    zoomCommand(100)->setChecked(true);
    // The status button starts with a fixed caption; SetZoom replaces it with the text of the
    // checked command.
    zoomCaption_ = kInitialZoomButtonCaption;
    zoom100_ = makeAction(32007, QStringLiteral("Масштаб"), QStringLiteral("btnZoom"));
    zoom100_->setMenu(zoomMenu_);
    // Clicking the button itself always sets 100; its menu offers the other commands.
    connect(zoom100_, &QAction::triggered, this, [this] { SetZoom(100); });
    // Both buttons share one menu, but a click on the status button steps to the next zoom
    // instead.
    nextZoom_ = makeAction(32008, zoomCaption_, QStringLiteral("btnStatusZoom"));
    nextZoom_->setMenu(zoomMenu_);
    connect(nextZoom_, &QAction::triggered, this, &PreviewPane::NextZoom);
    // A wheel zoom passes its own anchor point; every other caller uses the default (-1, -1).
    connect(view_, &PageView::wheelZoomRequested, this,
            [this](int number, QPoint anchor) { SetZoom(number, anchor); });

    // Thumbnails, search, print, export.
    thumbnailsAction_ = makeAction(32001, QStringLiteral("Макет"), QStringLiteral("btnTumb"));
    thumbnailsAction_->setCheckable(true);
    // Connected to toggled rather than triggered, so a programmatic setChecked from showThumbnails
    // also lands here.
    connect(thumbnailsAction_, &QAction::toggled, this, &PreviewPane::showThumbnails);
    // Thumbnail clicks go straight to the page view, which reports currentPageChanged back to the
    // thumbnails.
    connect(thumbs_, &ThumbnailView::pageClicked, view_, &PageView::goToPage);
    find_ = makeAction(32010, QStringLiteral("Поиск"), QStringLiteral("btnFind"));
    find_->setShortcut(QKeySequence::Find);
    connect(find_, &QAction::triggered, this, &PreviewPane::showFindBar);
    findAgain_ = makeAction(32009, QStringLiteral("Найти далее"), QStringLiteral("acFindNext"));
    findAgain_->setShortcut(QKeySequence(Qt::Key_F3));
    connect(findAgain_, &QAction::triggered, this, &PreviewPane::repeatSearch);
    print_ = makeAction(32020, QStringLiteral("Печать"), QStringLiteral("btnModeActions"));
    print_->setShortcut(QKeySequence::Print);
    connect(print_, &QAction::triggered, this, &PreviewPane::printReport);
    export_ = makeAction(32042, QStringLiteral("Экспорт"), QStringLiteral("btnExportExcel"));
    export_->setToolTip(LocalText(32043, QStringLiteral("Экспорт в Excel")));
    connect(export_, &QAction::triggered, this, &PreviewPane::exportReport);

    connect(findBar_, &FindBar::findRequested, this, &PreviewPane::find);
    // Closing the bar removes the hit highlight and gives focus back to the pages.
    connect(findBar_, &FindBar::closed, this, [this] {
        view_->clearHighlight();
        view_->setFocus();
    });
    connect(search_, &SearchRunner::found, this, &PreviewPane::onFound);
    connect(search_, &SearchRunner::notFound, this, &PreviewPane::onNotFound);
    connect(search_, &SearchRunner::searchingChanged, this, [this](bool on) {
        // Only the start of a search sets a message; onFound clears it and onNotFound replaces it.
        if (on)
            findBar_->setMessage(LocalText(32044, QStringLiteral("Идет поиск ...")));
    });

    // Pages and builds.
    connect(view_, &PageView::currentPageChanged, this, [this](int page) {
        // The page view owns the current page; the thumbnails only follow it.
        thumbs_->setCurrentPage(page);
        updateNavigation();
        emit statusChanged();
    });
    connect(host_, &PreviewHost::pagesAppended, this, [this] {
        updateNavigation();
        emit statusChanged();
    });
    connect(host_, &PreviewHost::buildProgress, this, &PreviewPane::statusChanged);
    connect(host_, &PreviewHost::buildStarted, this, &PreviewPane::buildStarted);
    connect(host_, &PreviewHost::buildFinished, this, [this](bool stopped) {
        // The page count is rechecked at the end of a build, stopped or not.
        updateNavigation();
        emit buildFinished(stopped);
        emit statusChanged();
    });
    connect(host_, &PreviewHost::runModeSwitched, this, [this](bool on) {
        // setRunMode runs first, so the commands are already disabled or enabled when the window
        // hears the signal.
        setRunMode(on);
        emit runModeSwitched(on);
    });
    connect(host_, &PreviewHost::statusRefreshRequested, this, &PreviewPane::statusChanged);
    // With no pages yet, this disables all four navigation commands.
    updateNavigation();
}

PreviewPane::~PreviewPane() = default;

// The localised text doubles as the tooltip; WidgetWithChildrenShortcut together with addAction on
// the pane limits the shortcut to focus inside this pane.
QAction* PreviewPane::makeAction(int number, const QString& text, const QString& name) {
    auto* a = new QAction(LocalText(number, text), this);
    a->setObjectName(name);
    a->setToolTip(a->text());
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
}

QAction* PreviewPane::zoomCommand(int number) const {
    // A linear scan over the menu commands by their stored number; returns nullptr when no command
    // has that number.
    for (QAction* a : zoomCommands_)
        if (a->data().toInt() == number)
            return a;
    return nullptr;
}

// The fixed commands plus every zoom-menu command, built anew on each call.
QList<QAction*> PreviewPane::runModeActions() const {
    QList<QAction*> list{first_, prior_,     next_,  last_,  thumbnailsAction_, zoom100_, nextZoom_,
                         find_,  findAgain_, print_, export_};
    for (QAction* a : zoomCommands_)
        list.push_back(a);
    return list;
}

int PreviewPane::checkedZoom() const {
    QAction* checked = zoomGroup_->checkedAction();
    return checked ? checked->data().toInt() : 0;
}

// An unknown number is ignored and leaves the zoom and caption as they were. Checking the action
// unchecks the others through the exclusive group, and its text becomes the caption of the status
// button and of the signal.
void PreviewPane::SetZoom(int number, QPoint anchor) {
    QAction* command = zoomCommand(number);
    if (!command)
        return;
    command->setChecked(true);
    zoomCaption_ = command->text();
    nextZoom_->setText(zoomCaption_);
    nextZoom_->setToolTip(zoomCaption_);
    view_->setZoom(ZoomOfCommand(number), anchor);
    emit zoomCaptionChanged(zoomCaption_);
}

void PreviewPane::NextZoom() {
    // preview::NextZoom maps the checked number to the following one; with nothing checked it is
    // given 0. Focus then returns to the page view from the status button.
    SetZoom(preview::NextZoom(checkedZoom()));
    view_->setFocus();
}

// Leaving run mode enables every command first; updateNavigation then disables the page steps that
// do not apply.
void PreviewPane::setRunMode(bool on) {
    runMode_ = on;
    for (QAction* a : runModeActions())
        a->setEnabled(!on);
    if (!on)
        updateNavigation();
}

// Works on the view's 0-based page. With 5 pages and page 4, first and prior are on and next and
// last are off; with 0 pages all four are off. In run mode the commands stay as setRunMode left
// them.
void PreviewPane::updateNavigation() {
    if (runMode_)
        return;
    const int count = view_->pageCount();
    const int page = view_->currentPage();
    first_->setEnabled(count > 0 && page > 0);
    prior_->setEnabled(count > 0 && page > 0);
    next_->setEnabled(count > 0 && page < count - 1);
    last_->setEnabled(count > 0 && page < count - 1);
}

int PreviewPane::pageCount() const {
    return view_->pageCount();
}

int PreviewPane::currentPage() const {
    // Turns the view's 0-based page into the 1-based number shown in the status.
    return view_->currentPage() + 1;
}

int PreviewPane::pagesBuilt() const {
    return host_->pagesBuilt();
}

bool PreviewPane::building() const {
    return host_->building();
}

void PreviewPane::fillStatus(PreviewStatusInput& in) const {
    // During a build this is the number of pages built so far; otherwise it is the host's full
    // page count.
    in.pagesBuilt = host_->building() ? host_->pagesBuilt() : host_->pageCount();
    in.currentPage = currentPage();
    in.pageCount = pageCount();
}

void PreviewPane::showThumbnails(bool show) {
    // setChecked emits toggled, which calls this slot again with the same value; the comparison
    // keeps that second call from setting the check once more.
    if (thumbnailsAction_->isChecked() != show)
        thumbnailsAction_->setChecked(show);
    thumbs_->setVisible(show);
    // When shown, the thumbnails jump to the page the view is on.
    if (show)
        thumbs_->setCurrentPage(view_->currentPage());
}

void PreviewPane::showFindBar() {
    // The last searched text fills the bar only when the bar is empty, so text the user typed is
    // kept.
    if (!search_->lastText().isEmpty() && findBar_->text().isEmpty())
        findBar_->setText(search_->lastText());
    findBar_->activate();
}

void PreviewPane::find(const QString& text, Qt::CaseSensitivity cs, bool forward) {
    // Ignored when there are no pages or in run mode. The bar text is synced so a search started
    // elsewhere still shows its text; a negative view page is clamped to 0 as the start.
    if (pageCount() == 0 || runMode_)
        return;
    if (findBar_->text() != text)
        findBar_->setText(text);
    search_->find(text, cs, forward, std::max(0, view_->currentPage()));
}

bool PreviewPane::repeatSearch() {
    if (pageCount() == 0 || runMode_)
        return false;
    // A text typed in the find bar and not searched yet is what F3 looks for.
    if (findBar_->isVisible() && !findBar_->text().isEmpty() &&
        (findBar_->text() != search_->lastText() ||
         findBar_->caseSensitivity() != search_->search().caseSensitivity())) {
        find(findBar_->text(), findBar_->caseSensitivity(), true);
        return true;
    }
    // With no earlier search, an empty bar is opened and false is returned, while a filled bar
    // starts a forward search.
    if (search_->lastText().isEmpty()) {
        if (findBar_->text().isEmpty()) {
            showFindBar();
            return false;
        }
        find(findBar_->text(), findBar_->caseSensitivity(), true);
        return true;
    }
    // Otherwise the runner repeats its own text and case rule forward from the current page.
    return search_->repeat(std::max(0, view_->currentPage()));
}

void PreviewPane::onFound(const TextHit& hit) {
    findBar_->setMessage(QString());
    // Highlights the hit rectangle on the hit's page, which moves the view there if needed.
    view_->setHighlight(hit.page, hit.rect);
    emit searchFinished(true);
}

void PreviewPane::onNotFound(const QString& text) {
    view_->clearHighlight();
    // The message names the text the runner searched for, which can differ from what the bar holds
    // now.
    findBar_->setMessage(LocalText(32045, QStringLiteral("Текст \"%1\" не найден")).arg(text));
    emit searchFinished(false);
}

void PreviewPane::printReport() {
    if (runMode_)
        return;
    // The current page is passed so that the dialog's current-page range prints it.
    RunPrintCommand(this, host_->report(), view_->currentPage());
}

void PreviewPane::setExportContext(std::function<bool()> masterHasRows, Messenger* messenger,
                                   QString sheetName) {
    masterHasRows_ = std::move(masterHasRows);
    messenger_ = messenger;
    sheetName_ = std::move(sheetName);
}

void PreviewPane::exportReport() {
    // Refused in run mode or until setExportContext supplies a messenger; an empty sheet name
    // falls back to "Отчет".
    if (runMode_ || !messenger_)
        return;
    RunExportCommand(this, host_->report(), std::max(0, view_->currentPage()),
                     sheetName_.isEmpty() ? QStringLiteral("Отчет") : sheetName_, masterHasRows_,
                     *messenger_);
}

}  // namespace orvel::preview
