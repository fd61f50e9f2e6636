#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "CommandRules.h"
#include "Commands.h"
#include "MainSettings.h"
#include "StatusTexts.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace orvel {

class Messenger;
class ReportListPane;
namespace preview {
class PreviewPane;
}
namespace ui {
class ApplicationMenu;
class BoundedSplitter;
class RibbonBar;
}  // namespace ui

// One step of the fade-in: the opacity rises by 75 per tick up to 255.
int NextFadeOpacity(int opacity);

// What the window asks of the surfaces built around it (report list, preview, designer, dialogs).
// Each may be empty; a command whose surface is missing stays disabled (see Surfaces).
struct WindowHooks {
    std::function<void()> openHelp;   // default: the help file beside the program
    std::function<void()> showAbout;  // the about box
    std::function<void()> runSelectedReport;
    std::function<void()> stopBuild;
    std::function<void()> enterDesigner;  // build events detached, grid auto-width off, fields top
    std::function<void()> leaveDesigner;  // ClearLayout, ClearPrintDocument, build events attached
    std::function<void(int zoom)> setZoom;
    std::function<void(bool shown)> showThumbnails;
    std::function<void(QPoint angleDelta)> previewWheel;
    std::function<void()> findNext;  // repeat the last search in the preview
    std::function<void()> rebuildPrintFromDesigner;
    std::function<void()> refreshGridLayout;
    std::function<void()> fillProperties;  // before the field panel shows "Свойства"
    // "Новый": the wizard's result (kind 0 or 2, the chosen tables) into the designer. The
    // wizard checks each chosen table through canOpenTable (none: every table opens).
    std::function<void(int kind, const std::vector<int>& tables)> startNewReport;
    std::function<bool(int table)> canOpenTable;
    std::function<void(const QString& name)> openRecentReport;
    std::function<void(bool reportList, int look)> listLookChanged;
    std::function<void(bool reportList, bool hints)> listHintsChanged;
    // Start-up fillers of the surfaces, called in the program's order.
    std::function<void()> resetGridLevels;
    std::function<void()> fillStyleGalleries;
    std::function<void()> fillFieldList;
    std::function<void()> prepareEmptyPrintDocument;
};

// The main window: the ribbon, PCMain with the report list page and the designer page, the status
// bar. Its state is a plain WindowState; every command's enabled, visible and pressed state comes
// from ComputeCommandStates of it, applied in updateCommands().
class TReportsForm : public QMainWindow {
    Q_OBJECT
public:
    // Messages go to the messenger (a message box over the window when none is given).
    explicit TReportsForm(AppSettings* appSettings, Messenger* messenger = nullptr,
                          QWidget* parent = nullptr);
    ~TReportsForm() override;

    // The start-up fillers, in the order the program calls them.
    void LoadSettings();          // window placement and list settings
    void ResetGridLevels();       // hook point of the designer
    void FillStyleGalleries();    // hook point of the styles
    void FillCaptionsAndHints();  // texts set when the window is filled
    void FillFieldList();         // hook point of the field list
    void FillReportList();        // hook point of the report list
    void ShowMainTab();  // "Главная", PCMain on "Отчеты", fields on "Список полей"
    void PrepareEmptyPrintDocument();
    void BeginFadeIn();
    // All of the above in order (tests and the benchmark).
    void start();

    // The surfaces around the window.
    WindowHooks& hooks() { return hooks_; }
    WindowState& state() { return state_; }
    const WindowState& state() const { return state_; }
    // Recomputes every command's state from the window's state and applies it; refreshes the
    // caption and status texts.
    void updateCommands();
    void refreshStatusTexts();

    CommandRegistry& commands() { return *commands_; }
    ui::RibbonBar* ribbon() const { return ribbon_; }
    ui::ApplicationMenu* applicationMenu() const { return appMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QMenu* zoomMenu() const { return zoomMenu_; }
    QMenu* actionsMenu() const { return actionsMenu_; }
    QMenu* elementsMenu() const { return elementsMenu_; }
    QMenu* listLookMenu() const { return listLookMenu_; }

    // Slots for the surfaces: containers whose content the surface replaces.
    QWidget* reportListSlot() const { return pnlReportList_; }  // pnlReportList (300 wide)
    ReportListPane* reportList() const { return reportList_; }
    QWidget* previewSlot() const { return frxPreview_; }  // the one preview control
    preview::PreviewPane* preview() const { return preview_; }
    QWidget* fieldListSlot() const { return tsFieldsList_; }  // pcFilterChooser "Список полей"
    QWidget* propertiesSlot() const { return tsProperties_; }  // pcFilterChooser "Свойства"
    QWidget* sqlSlot() const { return tsDebugSQL_; }           // pcFilterChooser "SQL", hidden
    QWidget* gridTemplateSlot() const { return tsGridTemplate_; }  // pcTemplate "Шаблон"
    // Puts a surface's widget into one of the slots above, replacing what was there.
    static void FillSlot(QWidget* slot, QWidget* content);

    QStackedWidget* pcMain() const { return pcMain_; }
    QTabWidget* pcFilterChooser() const { return pcFilterChooser_; }
    QTabWidget* pcTemplate() const { return pcTemplate_; }
    ui::BoundedSplitter* reportListSplitter() const { return cxMSplitter_; }
    ui::BoundedSplitter* fieldSplitter() const { return cxFSplitter_; }
    QLabel* statusPanel(int index) const;
    QToolBar* statusScale() const { return statusScale_; }

    // Mode switches.
    RibbonTab activeTab() const { return state_.tab; }
    void activateTab(RibbonTab tab);
    // Opening a report in the designer ends here once the definition is loaded.
    void EnterDesignerMode();
    void ToggleReportList();

    // The report list's state as the rules need it.
    void setReportListState(int entries, bool entrySelected, bool entryUnderPointer);
    void setRunMode(bool on);
    // The designer's level-2 column count (the page "Отчет" needs one when level 2 is linked).
    void setDetailColumns(int columns) { detailColumns_ = columns; }
    void setCurrentReportFile(const QString& path);
    QString currentReportFile() const { return currentReportFile_; }

    // RecentReports: the reports run since the start, newest first, at most 10.
    void AddRecentReport(const QString& path);
    QStringList recentReports() const { return recentReports_; }

    // A second copy asked for the window: bring it to the front.
    void receiveFocusRequest();

    const MainListSettings& listSettings() const { return lists_; }
    void setListSettings(const MainListSettings& lists);
    bool splashChecked() const;
    int fadeOpacity() const { return opacity_; }
    bool fading() const { return fadeTimer_.isActive(); }

signals:
    void focusRequested();
    void filled();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRibbon();
    void buildPages();
    void buildStatusBar();
    void connectCommands();
    void onTabChanged(int index);
    void onDesignerPageChanged(int index);
    void onFilterPageChanged(int index);
    void onReportListSplitter();
    void buildReportList();
    void buildPreview();
    void syncPreviewState();
    void syncReportListState();
    void setListLook(int look);
    void fadeStep();
    void openHelp();

    AppSettings* appSettings_;
    std::unique_ptr<Messenger> ownMessenger_;
    Messenger* messenger_;
    WindowHooks hooks_;
    WindowState state_;
    MainListSettings lists_;
    QString currentReportFile_;
    QStringList recentReports_;
    bool creating_ = true;
    bool revertingDesignerPage_ = false;
    int savedReportListWidth_ = 300;
    int detailColumns_ = 0;

    CommandRegistry* commands_ = nullptr;
    ui::RibbonBar* ribbon_ = nullptr;
    ui::ApplicationMenu* appMenu_ = nullptr;
    int mainTab_ = 0;
    int editTab_ = 1;
    QMenu* helpMenu_ = nullptr;
    QMenu* zoomMenu_ = nullptr;
    QMenu* actionsMenu_ = nullptr;
    QMenu* saveMenu_ = nullptr;
    QMenu* elementsMenu_ = nullptr;
    QMenu* listLookMenu_ = nullptr;

    QStackedWidget* pcMain_ = nullptr;
    QWidget* tsReportsList_ = nullptr;
    QWidget* tsReportGrid_ = nullptr;
    QWidget* pnlReportList_ = nullptr;
    ReportListPane* reportList_ = nullptr;
    preview::PreviewPane* preview_ = nullptr;
    QWidget* frxPreview_ = nullptr;
    QWidget* pnlFields_ = nullptr;
    QTabWidget* pcFilterChooser_ = nullptr;
    QWidget* tsFieldsList_ = nullptr;
    QWidget* tsProperties_ = nullptr;
    QWidget* tsDebugSQL_ = nullptr;
    QTabWidget* pcTemplate_ = nullptr;
    QWidget* tsGridTemplate_ = nullptr;
    QWidget* tsPreviewTemplate_ = nullptr;
    ui::BoundedSplitter* cxMSplitter_ = nullptr;
    ui::BoundedSplitter* cxFSplitter_ = nullptr;
    QLabel* panels_[4] = {};
    QToolBar* statusScale_ = nullptr;
    QToolButton* statusZoomButton_ = nullptr;

    QTimer fadeTimer_;
    int opacity_ = 255;
};

}  // namespace orvel
