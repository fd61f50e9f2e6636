/*
 * Builds the report program's main window and keeps its commands in step with one shared state.
 * The constructor builds the ribbon, the two pages with their named slots, the status bar and the
 * command connections. From then on, each change of list, preview, tab, zoom or toggle writes into
 * state_ and calls updateCommands, which computes every command's state and refreshes the status
 * texts. Work that belongs to the preview, the run or the designer goes through hooks_, and each
 * hook is called only when set, so the window also works with none attached. start() fills the
 * window in a fixed order and ends with a fade-in, and closing the window saves its settings.
 */
#include "ReportsForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "data/FieldCatalogue.h"
#include "definitions/ReportLibrary.h"
#include "support/Localization.h"
#include "support/ProgramPaths.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/MessageBoxMessenger.h"
#include "ui/dialogs/ReportInfoForm.h"
#include "ui/dialogs/WizardForm.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewPane.h"
#include "ui/reportlist/ReportListPane.h"
#include "ui/ribbon/ApplicationMenu.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonGroup.h"
#include "ui/widgets/BoundedSplitter.h"

namespace orvel {

namespace {

// AddRecentReport keeps at most this many file names, newest first.
constexpr int kRecentReportsMax = 10;
// The report list's starting width in cxMSplitter; after that, ToggleReportList reopens the list
// at the last width it had while open.
constexpr int kReportListWidth = 300;
constexpr int kFieldPanelWidth = 311;
constexpr int kStatusPanel0Width = 100;
constexpr int kStatusScaleWidth = 206;

// A page placeholder until its surface is put in: a named, empty area.
QWidget* MakeSlot(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    // FillSlot takes items out of slot->layout() without a null check, so each slot needs the
    // zero-margin layout made here.
    auto* w = new QWidget(parent);
    w->setObjectName(objectName);
    w->setAccessibleName(accessibleName);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

QString Text(int number, const char* text) {
    return LocalText(number, QString::fromUtf8(text));
}

}  // namespace

// Each 10 ms timer step adds 75, capped at 255: from 0 the opacity goes 75, 150, 225, 255, so the
// fade-in ends after four steps.
int NextFadeOpacity(int opacity) {
    return std::min(255, opacity + 75);
}

TReportsForm::TReportsForm(AppSettings* appSettings, Messenger* messenger, QWidget* parent)
    : QMainWindow(parent), appSettings_(appSettings), messenger_(messenger) {
    // Without a messenger passed in, the window makes and owns a message-box messenger, so
    // messenger_ is never null after this.
    if (!messenger_) {
        ownMessenger_ = std::make_unique<MessageBoxMessenger>(this);
        messenger_ = ownMessenger_.get();
    }
    setObjectName(kMainWindowComponent);
    setWindowTitle(kApplicationTitle);
    setAccessibleName(kApplicationTitle);
    setMinimumSize(800, 600);
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);  // designed to open maximized on the first run

    // The registry must exist before the ribbon, pages and status bar, which all take their
    // actions from it; connectCommands then gives those actions their behaviour.
    commands_ = new CommandRegistry(this);
    // Copied from the application settings; the Splash toggle changes it, and closeEvent writes it
    // back.
    state_.withSplash = appSettings_->withSplash;
    buildRibbon();
    buildPages();
    buildStatusBar();
    connectCommands();
    // F1 and F3 are window keys; their actions are disabled (so the keys pass) during a build.
    addAction(commands_->action(Cmd::HelpKey));
    addAction(commands_->action(Cmd::FindNextKey));
    // Adding Undo and Redo to the window lets their shortcuts fire from any widget in it, not only
    // while the edit tab's small buttons are on screen.
    addAction(commands_->action(Cmd::Undo));
    addAction(commands_->action(Cmd::Redo));
    // Installed on the whole application so that wheel events over any widget reach eventFilter;
    // the destructor removes it again.
    qApp->installEventFilter(this);

    fadeTimer_.setInterval(10);
    connect(&fadeTimer_, &QTimer::timeout, this, &TReportsForm::fadeStep);
    updateCommands();
}

TReportsForm::~TReportsForm() {
    qApp->removeEventFilter(this);
}

void TReportsForm::buildRibbon() {
    CommandRegistry& c = *commands_;
    ribbon_ = new ui::RibbonBar(this);

    // The Print button's split menu offers the list actions; the zoom, save and elements menus
    // below are built the same way, each titled with its command's text.
    actionsMenu_ = new QMenu(c[Cmd::Print]->text(), this);
    actionsMenu_->setObjectName(QStringLiteral("ActionsMenu"));
    for (Cmd cmd : {Cmd::New, Cmd::ReportEdit, Cmd::ReportPreview, Cmd::ReportList})
        actionsMenu_->addAction(c[cmd]);

    zoomMenu_ = new QMenu(c[Cmd::Zoom]->text(), this);
    zoomMenu_->setObjectName(QStringLiteral("ZoomMenu"));
    zoomMenu_->addAction(c[Cmd::ZoomPageWidth]);
    zoomMenu_->addAction(c[Cmd::ZoomWholePage]);
    zoomMenu_->addSeparator();
    for (Cmd cmd :
         {Cmd::Zoom200, Cmd::Zoom150, Cmd::Zoom100, Cmd::Zoom75, Cmd::Zoom50, Cmd::Zoom25})
        zoomMenu_->addAction(c[cmd]);

    saveMenu_ = new QMenu(c[Cmd::Save]->text(), this);
    saveMenu_->setObjectName(QStringLiteral("SaveMenu"));
    saveMenu_->addAction(c[Cmd::SaveAs]);
    saveMenu_->addAction(c[Cmd::SaveCancel]);

    elementsMenu_ = new QMenu(c[Cmd::Elements]->text(), this);
    elementsMenu_->setObjectName(QStringLiteral("ElementsMenu"));
    elementsMenu_->addAction(c[Cmd::GroupBox]);
    elementsMenu_->addAction(c[Cmd::Footer]);

    using ui::ItemPopup;
    using ui::ItemSize;
    ui::RibbonTabSpec mainTab{QStringLiteral("MainTab"),
                              Text(30040, "Главная"),
                              {},
                              {{QStringLiteral("ModeBar"),
                                Text(30041, "Действия"),
                                {{c[Cmd::Print], ItemSize::Large, actionsMenu_, ItemPopup::Split}}},
                               {QStringLiteral("MainBar"),
                                Text(30042, "Предварительный просмотр"),
                                {{c[Cmd::Thumbnails], ItemSize::Large},
                                 {c[Cmd::Zoom], ItemSize::Large, zoomMenu_, ItemPopup::Split},
                                 {c[Cmd::Find], ItemSize::Large},
                                 {c[Cmd::ReportSettings], ItemSize::Large},
                                 {c[Cmd::Export], ItemSize::Large},
                                 {c[Cmd::RunReport], ItemSize::Large}}}}};
    ui::RibbonTabSpec editTab{
        QStringLiteral("EditTab"),
        Text(30043, "Шаблон"),
        Text(30044, "Конструктор шаблонов"),
        {{QStringLiteral("EditBar"),
          Text(30045, "Выход"),
          {{c[Cmd::Save], ItemSize::Large, saveMenu_, ItemPopup::Split}}},
         {QStringLiteral("ReportViewSet"),
          Text(30046, "Изменить"),
          {{c[Cmd::SetParams], ItemSize::Large},
           {c[Cmd::Elements], ItemSize::Large, elementsMenu_, ItemPopup::Instant},
           {c[Cmd::TitlesStyle], ItemSize::Large},
           {c[Cmd::PageSetup], ItemSize::Large},
           {c[Cmd::Undo], ItemSize::Small},
           {c[Cmd::Redo], ItemSize::Small}}},
         {QStringLiteral("StyleBar"),
          Text(30047, "Стили"),
          {{c[Cmd::Themes], ItemSize::Large},
           {c[Cmd::Colors], ItemSize::Small},
           {c[Cmd::Fonts], ItemSize::Small},
           {c[Cmd::DefaultStyle], ItemSize::Small}}}}};
    mainTab_ = ribbon_->addTab(mainTab);
    editTab_ = ribbon_->addTab(editTab);
    // The edit tab starts hidden; activateTab(Edit) shows it, and after that updateCommands sets
    // its visibility from contextTabVisible.
    ribbon_->setTabVisible(editTab_, false);

    appMenu_ = new ui::ApplicationMenu(this);
    for (Cmd cmd : {Cmd::New, Cmd::ReportEdit, Cmd::ReportPreview, Cmd::AppSettings})
        appMenu_->addAction(c[cmd]);
    appMenu_->addSeparator();
    appMenu_->addAction(c[Cmd::AppExit]);
    ribbon_->setApplicationMenu(appMenu_);
    connect(appMenu_, &ui::ApplicationMenu::recentReportActivated, this,
            [this](const QString& name) {
                // A recent report is opened through the hook when one is set, otherwise by the
                // report list pane itself.
                if (hooks_.openRecentReport)
                    hooks_.openRecentReport(name);
                else
                    reportList_->openRecentReport(name);
            });

    helpMenu_ = new QMenu(Text(30024, "Справка"), this);
    helpMenu_->setObjectName(QStringLiteral("HelpMenu"));
    helpMenu_->addAction(c[Cmd::Help]);
    helpMenu_->addAction(c[Cmd::Splash]);
    helpMenu_->addAction(c[Cmd::About]);
    ribbon_->setHelpMenu(helpMenu_);

    // This menu is not on the ribbon: buildReportList puts it on a button in the list pane's tool
    // bar, so it has to exist before buildPages runs.
    listLookMenu_ = new QMenu(Text(30048, "Вид списка"), this);
    listLookMenu_->setObjectName(QStringLiteral("ListLookMenu"));
    listLookMenu_->addAction(c[Cmd::ListAsGroups]);
    listLookMenu_->addAction(c[Cmd::ListAsTabs]);
    listLookMenu_->addSeparator();
    listLookMenu_->addAction(c[Cmd::ReportHints]);
    listLookMenu_->addAction(c[Cmd::FieldHints]);

    setMenuWidget(ribbon_);
    connect(ribbon_, &ui::RibbonBar::currentTabChanged, this, &TReportsForm::onTabChanged);
}

void TReportsForm::buildPages() {
    pcMain_ = new QStackedWidget(this);
    pcMain_->setObjectName(QStringLiteral("PCMain"));

    // "Отчеты": the report list pane, its splitter, the preview.
    tsReportsList_ = new QWidget(pcMain_);
    tsReportsList_->setObjectName(QStringLiteral("tsReportsList"));
    tsReportsList_->setWindowTitle(Text(30060, "Отчеты"));
    auto* listLayout = new QHBoxLayout(tsReportsList_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    cxMSplitter_ = new ui::BoundedSplitter(tsReportsList_);
    cxMSplitter_->setObjectName(QStringLiteral("cxMSplitter"));
    // The accept rule decides which list widths the splitter takes. The pane is also held between
    // twelve average characters and kReportListMaxWidth.
    cxMSplitter_->setAcceptRule(AcceptReportListWidth);
    pnlReportList_ =
        MakeSlot(QStringLiteral("pnlReportList"), Text(30061, "Список отчетов"), cxMSplitter_);
    pnlReportList_->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    pnlReportList_->setMaximumWidth(kReportListMaxWidth);
    // The pane is filled (buildReportList uses FillSlot on pnlReportList_) before it joins the
    // splitter.
    buildReportList();
    cxMSplitter_->addWidget(pnlReportList_);
    frxPreview_ =
        MakeSlot(QStringLiteral("frxPreview"), Text(30062, "Просмотр отчета"), cxMSplitter_);
    buildPreview();
    cxMSplitter_->addWidget(frxPreview_);
    // Only the list side collapses; leftCollapsed, used by the toggle, the tooltip and the status
    // panel, refers to this side.
    cxMSplitter_->setCollapsible(0, true);
    cxMSplitter_->setCollapsible(1, false);
    cxMSplitter_->setStretchFactor(0, 0);
    cxMSplitter_->setStretchFactor(1, 1);
    // Stretch factors 0 and 1 leave the list's width alone when the window resizes, and the
    // preview takes the change; 1000 only sets the starting share against 300.
    cxMSplitter_->setSizes({kReportListWidth, 1000});
    connect(cxMSplitter_, &QSplitter::splitterMoved, this, &TReportsForm::onReportListSplitter);
    listLayout->addWidget(cxMSplitter_);
    pcMain_->addWidget(tsReportsList_);

    // "Отчeт" (with a Latin e): the field panel, its splitter, the designer's pages.
    tsReportGrid_ = new QWidget(pcMain_);
    tsReportGrid_->setObjectName(QStringLiteral("tsReportGrid"));
    tsReportGrid_->setWindowTitle(QStringLiteral("Отч") + QLatin1Char('e') + QStringLiteral("т"));
    auto* gridLayout = new QHBoxLayout(tsReportGrid_);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxFSplitter_ = new ui::BoundedSplitter(tsReportGrid_);
    cxFSplitter_->setObjectName(QStringLiteral("cxFSplitter"));
    cxFSplitter_->setAcceptRule(AcceptFieldPanelWidth);
    pnlFields_ = new QWidget(cxFSplitter_);
    pnlFields_->setObjectName(QStringLiteral("pnlFields"));
    auto* fieldsLayout = new QVBoxLayout(pnlFields_);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    pcFilterChooser_ = new QTabWidget(pnlFields_);
    pcFilterChooser_->setObjectName(QStringLiteral("pcFilterChooser"));
    tsFieldsList_ =
        MakeSlot(QStringLiteral("tsFieldsList"), Text(30063, "Список полей"), pcFilterChooser_);
    tsProperties_ =
        MakeSlot(QStringLiteral("tsProperties"), Text(30064, "Свойства"), pcFilterChooser_);
    // The SQL page holds a read-only text box that is hidden, and its tab (index 2) is hidden too,
    // so only the field list and properties pages show.
    tsDebugSQL_ = MakeSlot(QStringLiteral("tsDebugSQL"), QStringLiteral("SQL"), pcFilterChooser_);
    auto* debugSQL = new QPlainTextEdit(tsDebugSQL_);
    debugSQL->setObjectName(QStringLiteral("debugSQL"));
    debugSQL->setReadOnly(true);
    debugSQL->hide();
    tsDebugSQL_->layout()->addWidget(debugSQL);
    pcFilterChooser_->addTab(tsFieldsList_, tsFieldsList_->accessibleName());
    pcFilterChooser_->addTab(tsProperties_, tsProperties_->accessibleName());
    pcFilterChooser_->addTab(tsDebugSQL_, QStringLiteral("SQL"));
    pcFilterChooser_->setTabVisible(2, false);
    fieldsLayout->addWidget(pcFilterChooser_);
    cxFSplitter_->addWidget(pnlFields_);
    pcTemplate_ = new QTabWidget(cxFSplitter_);
    pcTemplate_->setObjectName(QStringLiteral("pcTemplate"));
    pcTemplate_->setTabPosition(QTabWidget::South);
    tsGridTemplate_ =
        MakeSlot(QStringLiteral("tsGridTemplate"), Text(30065, "Шаблон"), pcTemplate_);
    {
        auto* box = new QScrollArea(tsGridTemplate_);
        box->setObjectName(QStringLiteral("GridScrollBox"));
        box->setWidgetResizable(true);
        tsGridTemplate_->layout()->addWidget(box);
    }
    tsPreviewTemplate_ =
        MakeSlot(QStringLiteral("tsPreviewTemplate"), Text(30066, "Отчет"), pcTemplate_);
    pcTemplate_->addTab(tsGridTemplate_, tsGridTemplate_->accessibleName());
    pcTemplate_->addTab(tsPreviewTemplate_, tsPreviewTemplate_->accessibleName());
    cxFSplitter_->addWidget(pcTemplate_);
    cxFSplitter_->setCollapsible(0, false);
    cxFSplitter_->setCollapsible(1, false);
    cxFSplitter_->setStretchFactor(0, 0);
    cxFSplitter_->setStretchFactor(1, 1);
    // The field panel does not collapse, and with stretch 0 it keeps its 311 pixels while the
    // template pages take any resize.
    cxFSplitter_->setSizes({kFieldPanelWidth, 1000});
    gridLayout->addWidget(cxFSplitter_);
    pcMain_->addWidget(tsReportGrid_);
    // Switching the template's bottom tabs goes through onDesignerPageChanged, which may switch
    // back to the template page.
    connect(pcTemplate_, &QTabWidget::currentChanged, this, &TReportsForm::onDesignerPageChanged);
    connect(pcFilterChooser_, &QTabWidget::currentChanged, this,
            &TReportsForm::onFilterPageChanged);

    setCentralWidget(pcMain_);
}

void TReportsForm::buildReportList() {
    reportList_ = new ReportListPane(ReportLibraryFolder(), pnlReportList_);
    FillSlot(pnlReportList_, reportList_);
    reportList_->setMessenger(messenger_);
    CommandRegistry& c = *commands_;
    reportList_->setContextActions({c.contextAction(Cmd::ReportPreview),
                                    c.contextAction(Cmd::ReportEdit), c[Cmd::ReportRename],
                                    c[Cmd::ReportDelete], c[Cmd::ReportProps]});
    // The list-look button sits in the pane's tool bar.
    auto* look = new QToolButton(reportList_->toolBar());
    look->setObjectName(QStringLiteral("btnReportListLook"));
    look->setText(listLookMenu_->title());
    look->setAccessibleName(listLookMenu_->title());
    look->setMenu(listLookMenu_);
    look->setPopupMode(QToolButton::InstantPopup);
    look->setAutoRaise(true);
    // The look button is inserted before the tool bar's first action so it comes first; on a tool
    // bar with no actions, value(0) gives null and the button is appended.
    reportList_->toolBar()->insertWidget(reportList_->toolBar()->actions().value(0), look);

    connect(c[Cmd::ReportRename], &QAction::triggered, reportList_,
            &ReportListPane::renameSelected);
    connect(c[Cmd::ReportDelete], &QAction::triggered, reportList_,
            &ReportListPane::deleteSelected);
    // Activating an entry runs it through the same hook as the Просмотр command, and nothing
    // happens when no hook is set.
    connect(reportList_, &ReportListPane::runRequested, this, [this] {
        if (hooks_.runSelectedReport)
            hooks_.runSelectedReport();
    });
    connect(reportList_, &ReportListPane::groupingModeChanged, this,
            [this](int mode) { lists_.reportListGroups = mode; });
    // Selection, pointer and rebuild changes all go through syncReportListState, so the command
    // states follow the list.
    connect(reportList_, &ReportListPane::selectionChanged, this,
            &TReportsForm::syncReportListState);
    connect(reportList_, &ReportListPane::entryUnderPointerChanged, this,
            &TReportsForm::syncReportListState);
    connect(reportList_, &ReportListPane::listRebuilt, this, &TReportsForm::syncReportListState);
    state_.surfaces.reportList = true;
}

void TReportsForm::buildPreview() {
    preview_ = new preview::PreviewPane(frxPreview_);
    FillSlot(frxPreview_, preview_);
    // The export starts with an empty context; PreviewWiring later replaces it with its data check
    // and caption.
    preview_->setExportContext({}, messenger_);
    // The pane's own actions stay inside it; the window's commands drive them.
    for (QAction* a : preview_->findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            a->setObjectName(QStringLiteral("preview_") + a->objectName());
    CommandRegistry& c = *commands_;
    // Each window command enables its pane action before triggering it, because a disabled QAction
    // ignores trigger(). When the command may run is decided by the window's own command states,
    // not by the pane.
    const std::pair<Cmd, QAction*> drive[] = {{Cmd::Print, preview_->printAction()},
                                              {Cmd::Find, preview_->findAction()},
                                              {Cmd::Export, preview_->exportAction()},
                                              {Cmd::FirstPage, preview_->firstPageAction()},
                                              {Cmd::PriorPage, preview_->priorPageAction()},
                                              {Cmd::NextPage, preview_->nextPageAction()},
                                              {Cmd::LastPage, preview_->lastPageAction()}};
    for (const auto& [cmd, target] : drive)
        connect(c[cmd], &QAction::triggered, target, [target] {
            target->setEnabled(true);
            target->trigger();
        });
    hooks_.setZoom = [this](int number) { preview_->SetZoom(number); };
    hooks_.showThumbnails = [this](bool shown) { preview_->showThumbnails(shown); };
    hooks_.findNext = [this] { preview_->repeatSearch(); };
    // The wheels that eventFilter takes from the rest of the window are resent as a wheel at the
    // centre of the preview's page viewport, with the current keyboard modifiers, so the pages
    // scroll wherever the pointer is.
    hooks_.previewWheel = [this](QPoint delta) {
        QWidget* target = preview_->pageView()->viewport();
        const QPoint at = target->rect().center();
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                      QApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    connect(preview_, &preview::PreviewPane::statusChanged, this, &TReportsForm::syncPreviewState);
    // The preview reports when run mode switches on or off, and setRunMode passes that to the
    // state and to the list pane.
    connect(preview_, &preview::PreviewPane::runModeSwitched, this, &TReportsForm::setRunMode);
    state_.surfaces.preview = true;
}

void TReportsForm::syncPreviewState() {
    // During a build, the count of pages built so far stands in for the page count, so the status
    // shows progress as pages arrive.
    state_.previewPages = preview_->building() ? preview_->pagesBuilt() : preview_->pageCount();
    state_.previewCurrentPage = preview_->currentPage();
    updateCommands();
}

void TReportsForm::syncReportListState() {
    setReportListState(reportList_->itemCount(), !reportList_->SelectedReportFile().isEmpty(),
                       reportList_->hasEntryUnderPointer());
}

void TReportsForm::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    auto* row = new QWidget(bar);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only indexes 0, 1 and 3 become labels; the page-and-zoom tool bar takes the third place in
    // the row.
    const char* names[] = {"StatusPanel0", "StatusPanel1", "", "StatusPanel3"};
    for (int i : {0, 1, 3}) {
        panels_[i] = new QLabel(row);
        panels_[i]->setObjectName(QString::fromLatin1(names[i]));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
    }
    panels_[0]->setFixedWidth(kStatusPanel0Width);
    statusScale_ = new QToolBar(QStringLiteral("StatusScale"), row);
    statusScale_->setObjectName(QStringLiteral("StatusScale"));
    statusScale_->setAccessibleName(Text(30067, "Страницы и масштаб"));
    const int h = fontMetrics().height();
    statusScale_->setIconSize(QSize(h, h));
    for (Cmd cmd : {Cmd::FirstPage, Cmd::PriorPage, Cmd::NextPage, Cmd::LastPage})
        statusScale_->addAction(commands_->action(cmd));
    statusZoomButton_ = new QToolButton(statusScale_);
    // The button shows the current zoom as text. Its arrow opens the same zoom menu as the ribbon,
    // and a click steps the zoom (see StatusZoom in connectCommands).
    statusZoomButton_->setDefaultAction(commands_->action(Cmd::StatusZoom));
    statusZoomButton_->setObjectName(QStringLiteral("btnStatusZoomButton"));
    statusZoomButton_->setAccessibleName(commands_->action(Cmd::StatusZoom)->text());
    statusZoomButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    statusZoomButton_->setMenu(zoomMenu_);
    statusZoomButton_->setPopupMode(QToolButton::MenuButtonPopup);
    statusScale_->addWidget(statusZoomButton_);
    statusScale_->setMovable(false);
    statusScale_->setFloatable(false);
    statusScale_->layout()->setContentsMargins(0, 0, 0, 0);
    statusScale_->layout()->setSpacing(0);
    // The designed width, or what the captions need in a larger font.
    statusScale_->setFixedWidth(std::max(kStatusScaleWidth, statusScale_->sizeHint().width()));
    layout->addWidget(panels_[0]);
    layout->addWidget(panels_[1], 1);
    layout->addWidget(statusScale_);
    layout->addWidget(panels_[3]);
    panels_[3]->setMinimumWidth(fontMetrics().averageCharWidth() * 4);
    bar->addWidget(row, 1);
}

void TReportsForm::connectCommands() {
    CommandRegistry& c = *commands_;
    // Connects a command's triggered signal to a lambda run in the window's context; the lambda
    // may take the checked flag or ignore it.
    auto on = [this, &c](Cmd cmd, auto fn) { connect(c[cmd], &QAction::triggered, this, fn); };
    on(Cmd::AppExit, [this] { close(); });
    on(Cmd::Help, [this] { openHelp(); });
    on(Cmd::HelpKey, [this] { openHelp(); });
    on(Cmd::FindNextKey, [this] {
        // Consumed in any case; repeats the search on the main tab when there is a page.
        if (state_.tab == RibbonTab::Main && state_.previewPages > 0 && hooks_.findNext)
            hooks_.findNext();
    });
    on(Cmd::About, [this] {
        if (hooks_.showAbout)
            hooks_.showAbout();
        else
            ShowAboutBox(false, true, this);
    });
    // The Splash toggle only records its state here; closeEvent puts it into the application
    // settings before saving.
    on(Cmd::Splash, [this](bool checked) {
        state_.withSplash = checked;
        updateCommands();
    });
    on(Cmd::ReportList, [this] { ToggleReportList(); });
    on(Cmd::ReportProps, [this] {
        const QString path = reportList_ ? reportList_->SelectedReportFile() : QString();
        if (path.isEmpty())
            return;
        // The selected file becomes the current report before its properties open, so the window
        // title names it.
        setCurrentReportFile(path);
        ShowReportProperties(path, this);
    });
    on(Cmd::New, [this] {
        if (!hooks_.startNewReport)
            return;
        std::vector<int> tables;
        // The chosen tables come back through `tables`; a negative kind starts no report.
        const int kind = RunNewReportWizard(CatalogueTables(), tables, hooks_.canOpenTable, this);
        if (kind >= 0)
            hooks_.startNewReport(kind, tables);
    });
    on(Cmd::ReportPreview, [this] {
        if (hooks_.runSelectedReport)
            hooks_.runSelectedReport();
    });
    on(Cmd::RunReport, [this, &c] {
        // Data 1 makes the run command act as Прервать and stop the build; any other value runs
        // the selected report.
        if (c[Cmd::RunReport]->data().toInt() == 1) {
            if (hooks_.stopBuild)
                hooks_.stopBuild();
        } else if (hooks_.runSelectedReport) {
            hooks_.runSelectedReport();
        }
    });
    on(Cmd::SaveCancel, [this] { activateTab(RibbonTab::Main); });
    on(Cmd::Thumbnails, [this](bool checked) {
        state_.thumbnailsShown = checked;
        if (hooks_.showThumbnails)
            hooks_.showThumbnails(checked);
        updateCommands();
    });
    // Page width and whole page are passed as 0 and 1 and the percentages as themselves. The same
    // number goes into state_.zoom, and the status button takes the chosen item's caption.
    const std::pair<Cmd, int> zooms[] = {
        {Cmd::ZoomPageWidth, 0}, {Cmd::ZoomWholePage, 1}, {Cmd::Zoom200, 200}, {Cmd::Zoom150, 150},
        {Cmd::Zoom100, 100},     {Cmd::Zoom75, 75},       {Cmd::Zoom50, 50},   {Cmd::Zoom25, 25}};
    for (const auto& [cmd, number] : zooms) {
        on(cmd, [this, cmd = cmd, number = number] {
            state_.zoom = number;
            commands_->action(Cmd::StatusZoom)->setText(commands_->action(cmd)->text());
            if (hooks_.setZoom)
                hooks_.setZoom(number);
            updateCommands();
        });
    }
    // The Zoom button itself resets to 100 % by triggering that item, which also updates the
    // status caption and the preview.
    on(Cmd::Zoom, [this] { commands_->action(Cmd::Zoom100)->trigger(); });
    on(Cmd::GroupBox, [this](bool checked) {
        state_.groupByBoxShown = checked;
        updateCommands();
    });
    on(Cmd::Footer, [this](bool checked) {
        state_.footerShown = checked;
        updateCommands();
    });
    on(Cmd::ListAsGroups, [this] { setListLook(18); });
    on(Cmd::ListAsTabs, [this] { setListLook(17); });
    // Report hints go to the list pane directly. Both hint toggles also tell the hook, with true
    // for the report list and false for the field list.
    on(Cmd::ReportHints, [this](bool checked) {
        lists_.reportListHint = checked;
        reportList_->setHintsShown(checked);
        if (hooks_.listHintsChanged)
            hooks_.listHintsChanged(true, checked);
        updateCommands();
    });
    on(Cmd::FieldHints, [this](bool checked) {
        lists_.fieldsListHint = checked;
        if (hooks_.listHintsChanged)
            hooks_.listHintsChanged(false, checked);
        updateCommands();
    });
    // NextZoom: the cycle 25, 50, 75, 100, 150, 200 %, whole page, page width.
    connect(c[Cmd::StatusZoom], &QAction::triggered, this, [this] {
        // After the pane steps, state_.zoom and the button caption are read back from the pane, so
        // the ribbon's checked zoom and the status button agree with it.
        preview_->NextZoom();
        const int number = preview_->checkedZoom();
        state_.zoom = number;
        commands_->action(Cmd::StatusZoom)->setText(preview_->zoomButtonCaption());
        updateCommands();
    });
}

// On the main tab the look applies to the report list; on the edit tab it applies to the field
// list. Only a changed value is stored and passed on, but the commands are refreshed either way so
// the checked menu item stays right.
void TReportsForm::setListLook(int look) {
    const bool reportList = state_.tab == RibbonTab::Main;
    int& stored = reportList ? lists_.reportListViewStyle : lists_.fieldsListViewStyle;
    if (stored != look) {
        stored = look;
        if (reportList)
            reportList_->setLook(look);
        if (hooks_.listLookChanged)
            hooks_.listLookChanged(reportList, look);
    }
    updateCommands();
}

// Copies the list settings and the available surfaces into state_, then lets ComputeCommandStates
// decide every command. The result also shows or hides the application menu, the edit tab and the
// Стили group. Changes to state_ reach the commands and status only through this call.
void TReportsForm::updateCommands() {
    state_.reportListLook = lists_.reportListViewStyle;
    state_.fieldListLook = lists_.fieldsListViewStyle;
    state_.reportListHint = lists_.reportListHint;
    state_.fieldListHint = lists_.fieldsListHint;
    state_.surfaces.aboutBox = true;
    state_.surfaces.wizard = static_cast<bool>(hooks_.startNewReport);
    state_.surfaces.properties = true;
    const CommandStates states = ComputeCommandStates(state_);
    // The run state the commands are showing is kept in state_ as computed.
    state_.shownRunMode = states.runShown;
    commands_->apply(states);
    ribbon_->setApplicationMenuEnabled(states.appMenuOpens);
    ribbon_->setTabVisible(editTab_, states.contextTabVisible);
    ribbon_->setGroupVisible(QStringLiteral("StyleBar"), states.stylesGroupVisible);
    statusZoomButton_->setAccessibleName(commands_->action(Cmd::StatusZoom)->text());
    refreshStatusTexts();
}

// pagesBuilt and pageCount both take previewPages, which syncPreviewState has already set to the
// built count while a build runs.
void TReportsForm::refreshStatusTexts() {
    StatusInput in;
    in.tab = state_.tab;
    in.currentReportFile = currentReportFile_;
    in.listEntries = state_.listEntries;
    in.runMode = state_.runMode;
    in.pagesBuilt = state_.previewPages;
    in.pageCount = state_.previewPages;
    in.currentPage = state_.previewCurrentPage;
    const StatusTexts t = PreviewStatusText(in);
    setWindowTitle(t.caption);
    panels_[0]->setText(t.panel0);
    panels_[1]->setText(t.panel1);
    statusScale_->setVisible(t.zoomPanelVisible);
    // Panel 0 is hidden while the report list is collapsed.
    panels_[0]->setVisible(!cxMSplitter_->leftCollapsed());
}

QLabel* TReportsForm::statusPanel(int index) const {
    // Indexes outside 0 to 3 give null.
    return index >= 0 && index < 4 ? panels_[index] : nullptr;
}

// Removes whatever the slot's layout holds: old widgets go through deleteLater and layout items
// are deleted at once. The content is then reparented to the slot, added to its layout and shown.
void TReportsForm::FillSlot(QWidget* slot, QWidget* content) {
    QLayout* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    content->setParent(slot);
    layout->addWidget(content);
    content->show();
}

// The fillers.

void TReportsForm::LoadSettings() {
    // Placement and list settings come from storage; the list pane is set to match them before the
    // commands are refreshed.
    lists_ = LoadMainSettings(this);
    reportList_->setGroupingMode(lists_.reportListGroups);
    reportList_->setLook(lists_.reportListViewStyle);
    reportList_->setHintsShown(lists_.reportListHint);
    updateCommands();
}

void TReportsForm::ResetGridLevels() {
    if (hooks_.resetGridLevels)
        hooks_.resetGridLevels();
}

void TReportsForm::FillStyleGalleries() {
    if (hooks_.fillStyleGalleries)
        hooks_.fillStyleGalleries();
}

void TReportsForm::FillCaptionsAndHints() {
    // Captions, hints and screen tips came with the command registry; the context tab sits in its
    // context since the ribbon was built. Left here: the splitter's hint and the status texts.
    onReportListSplitter();
}

void TReportsForm::FillFieldList() {
    if (hooks_.fillFieldList)
        hooks_.fillFieldList();
}

void TReportsForm::FillReportList() {
    reportList_->RebuildReportList();
    syncReportListState();
}

void TReportsForm::ShowMainTab() {
    // Clearing creating_ after the main tab is selected lets onTabChanged react to tab changes
    // from then on.
    ribbon_->setCurrentTab(mainTab_);
    pcMain_->setCurrentWidget(tsReportsList_);
    pcFilterChooser_->setCurrentWidget(tsFieldsList_);
    state_.tab = RibbonTab::Main;
    creating_ = false;
    updateCommands();
}

void TReportsForm::PrepareEmptyPrintDocument() {
    // The empty document does not switch the run state of the commands.
    if (hooks_.prepareEmptyPrintDocument)
        hooks_.prepareEmptyPrintDocument();
    // The empty document counts as no pages in the status texts.
    state_.previewPages = 0;
    refreshStatusTexts();
}

void TReportsForm::BeginFadeIn() {
    // The window starts fully transparent; fadeStep raises its opacity every 10 ms until it is
    // opaque.
    opacity_ = 0;
    setWindowOpacity(0.0);
    fadeTimer_.start();
}

void TReportsForm::start() {
    // Settings load first, so the list has its look and grouping before FillReportList rebuilds
    // it. The main tab is shown before the empty document is prepared, and filled is emitted
    // before the fade-in begins.
    LoadSettings();
    setWindowTitle(kApplicationTitle);
    ResetGridLevels();
    FillStyleGalleries();
    FillCaptionsAndHints();
    FillFieldList();
    FillReportList();
    ShowMainTab();
    PrepareEmptyPrintDocument();
    emit filled();
    BeginFadeIn();
}

// Modes.

void TReportsForm::activateTab(RibbonTab tab) {
    // The edit tab is made visible before it is selected; selecting a tab fires onTabChanged,
    // which does the page switching.
    if (tab == RibbonTab::Edit)
        ribbon_->setTabVisible(editTab_, true);
    ribbon_->setCurrentTab(tab == RibbonTab::Main ? mainTab_ : editTab_);
}

void TReportsForm::EnterDesignerMode() {
    activateTab(RibbonTab::Edit);
}

void TReportsForm::onTabChanged(int index) {
    if (creating_)
        return;
    // Only a real change of tab does anything. Both directions reset the zoom to 100 % in the
    // state, the status button and the preview.
    const RibbonTab tab = index == editTab_ ? RibbonTab::Edit : RibbonTab::Main;
    if (tab == state_.tab)
        return;
    state_.tab = tab;
    // previewHome is used only in the edit branch, where it is never null.
    QWidget* previewHome = tab == RibbonTab::Edit ? tsPreviewTemplate_ : nullptr;
    state_.zoom = 100;
    commands_->action(Cmd::StatusZoom)->setText(commands_->action(Cmd::Zoom100)->text());
    if (hooks_.setZoom)
        hooks_.setZoom(100);
    if (tab == RibbonTab::Edit) {
        if (hooks_.enterDesigner)
            hooks_.enterDesigner();
        // The enter hook runs before the preview moves into the template's Отчет page; the
        // designer then opens on its template and field list.
        previewHome->layout()->addWidget(frxPreview_);
        pcTemplate_->setCurrentWidget(tsGridTemplate_);
        pcFilterChooser_->setCurrentWidget(tsFieldsList_);
        pcMain_->setCurrentWidget(tsReportGrid_);
    } else {
        // On leaving, the hook runs first. Then the current report is cleared and the preview goes
        // back beside the list with thumbnails off and no pages counted.
        if (hooks_.leaveDesigner)
            hooks_.leaveDesigner();
        currentReportFile_.clear();
        // Inserting at index 1 moves the existing preview widget back next to the list, and it is
        // made non-collapsible again in that place.
        cxMSplitter_->insertWidget(1, frxPreview_);
        cxMSplitter_->setCollapsible(1, false);
        pcMain_->setCurrentWidget(tsReportsList_);
        state_.thumbnailsShown = false;
        if (hooks_.showThumbnails)
            hooks_.showThumbnails(false);
        state_.previewPages = 0;
        frxPreview_->setFocus();
    }
    frxPreview_->show();
    updateCommands();
}

void TReportsForm::onDesignerPageChanged(int index) {
    if (revertingDesignerPage_)
        return;
    if (index == pcTemplate_->indexOf(tsPreviewTemplate_)) {
        // CanShowDesignerReport checks the master columns, the detail link and the detail columns.
        // When it refuses, the user is warned and the page goes back to the template;
        // revertingDesignerPage_ keeps that switch back from running the template branch and
        // refreshing the grid.
        if (!CanShowDesignerReport(state_.masterColumns, state_.detailLinked, detailColumns_)) {
            messenger_->show(caption::kAttention,
                             Text(30034,
                                  "Не сформирована детальная область данныx шаблона "
                                  "!\r\nПросмотр отчета невозможен."),
                             MessageIcon::Warning);
            revertingDesignerPage_ = true;
            pcTemplate_->setCurrentWidget(tsGridTemplate_);
            revertingDesignerPage_ = false;
            return;
        }
        state_.designerPage = DesignerPage::Report;
        if (hooks_.rebuildPrintFromDesigner)
            hooks_.rebuildPrintFromDesigner();
        frxPreview_->setFocus();
    } else {
        state_.designerPage = DesignerPage::Template;
        if (hooks_.refreshGridLayout)
            hooks_.refreshGridLayout();
    }
    updateCommands();
}

void TReportsForm::onFilterPageChanged(int index) {
    // The properties page is filled each time it becomes current, and only when the hook is set.
    if (index == pcFilterChooser_->indexOf(tsProperties_) && hooks_.fillProperties)
        hooks_.fillProperties();
}

void TReportsForm::onReportListSplitter() {
    // The list width is remembered only while the list is open, so ToggleReportList can restore
    // it. The handle's tooltip names what a toggle would do next.
    const bool collapsed = cxMSplitter_->leftCollapsed();
    if (!collapsed)
        savedReportListWidth_ = cxMSplitter_->leftWidth();
    const QString hint =
        collapsed ? Text(30035, "Показать список отчетов") : Text(30036, "Свернуть список отчетов");
    // handle(1) sits between the list and the preview and exists only while the splitter holds
    // both.
    if (cxMSplitter_->count() > 1)
        cxMSplitter_->handle(1)->setToolTip(hint);
    refreshStatusTexts();
}

void TReportsForm::ToggleReportList() {
    // Reopening uses the saved width, but at least 1, so the list still opens when no width was
    // saved: a saved 0 gives sizes {1, total}.
    const int total = cxMSplitter_->width();
    if (cxMSplitter_->leftCollapsed())
        cxMSplitter_->setSizes({std::max(savedReportListWidth_, 1), total});
    else
        cxMSplitter_->setSizes({0, total});
    onReportListSplitter();
}

// State from the surfaces.

void TReportsForm::setReportListState(int entries, bool entrySelected, bool entryUnderPointer) {
    state_.listEntries = entries;
    state_.entrySelected = entrySelected;
    state_.entryUnderPointer = entryUnderPointer;
    updateCommands();
}

void TReportsForm::setRunMode(bool on) {
    state_.runMode = on;
    // Connected to the preview's run-mode switch; the list pane is told as well.
    reportList_->setRunMode(on);
    updateCommands();
}

void TReportsForm::setCurrentReportFile(const QString& path) {
    currentReportFile_ = path;
    refreshStatusTexts();
}

void TReportsForm::AddRecentReport(const QString& path) {
    // Only the file name is kept. A name already in the list keeps its place instead of moving to
    // the front, and past ten names the oldest is dropped: adding c to [b, a] gives [c, b, a], and
    // adding a again leaves that list as it is.
    const QString name = QFileInfo(path).fileName();
    if (!recentReports_.contains(name))
        recentReports_.prepend(name);
    while (recentReports_.size() > kRecentReportsMax)
        recentReports_.removeLast();
    appMenu_->setRecentReports(recentReports_);
}

void TReportsForm::receiveFocusRequest() {
    // Only the minimized flag is removed, so a maximized window comes back maximized; the window
    // is then raised and activated.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    emit focusRequested();
}

void TReportsForm::setListSettings(const MainListSettings& lists) {
    // The same as LoadSettings, but with values given by the caller instead of read from storage.
    lists_ = lists;
    reportList_->setGroupingMode(lists_.reportListGroups);
    reportList_->setLook(lists_.reportListViewStyle);
    reportList_->setHintsShown(lists_.reportListHint);
    updateCommands();
}

bool TReportsForm::splashChecked() const {
    return state_.withSplash;
}

void TReportsForm::openHelp() {
    if (hooks_.openHelp)
        hooks_.openHelp();
    else
        OpenHelp();
}

void TReportsForm::fadeStep() {
    opacity_ = NextFadeOpacity(opacity_);
    setWindowOpacity(opacity_ / 255.0);
    if (opacity_ >= 255)
        fadeTimer_.stop();
}

void TReportsForm::closeEvent(QCloseEvent* event) {
    // Settings are saved on every close. The Splash toggle goes into the application settings
    // first so SaveMainSettings writes its current value.
    appSettings_->withSplash = splashChecked();
    SaveMainSettings(this, *appSettings_, lists_);
    event->accept();
}

bool TReportsForm::eventFilter(QObject* watched, QEvent* event) {
    // Every wheel over this window outside the ribbon and the preview slot is consumed, even when
    // no hook is set, so the report list, status bar and designer pages never scroll by wheel
    // themselves.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    // Only wheels over this window; the ribbon keeps them to itself, the preview scrolls itself.
    if (w->window() != this || ribbon_->isAncestorOf(w) || w == ribbon_ ||
        frxPreview_->isAncestorOf(w) || w == frxPreview_)
        return QMainWindow::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (hooks_.previewWheel)
        hooks_.previewWheel(wheel->angleDelta());
    return true;
}

}  // namespace orvel
