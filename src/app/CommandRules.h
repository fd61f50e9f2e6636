#pragma once

#include <QString>
#include <array>

namespace orvel {

// Every command of the main window. The registry (Commands.h) gives each its caption, hint, key
// and component name; the rules below decide when it is enabled, visible and pressed.
enum class Cmd {
    New,             // btnNew
    ReportEdit,      // acReportEdit
    ReportPreview,   // acReportPreview
    ReportRename,    // acReportRename
    ReportDelete,    // acReportDelete
    ReportProps,     // acReportProps
    ReportList,      // btnReportList2
    RunReport,       // btnRuntReportAction
    Print,           // btnModeActions
    Thumbnails,      // btnTumb
    Zoom,            // btnZoom
    Find,            // btnFind
    ReportSettings,  // btnReportSettings
    Export,          // btnExportExcel
    FirstPage,
    PriorPage,
    NextPage,
    LastPage,
    StatusZoom,  // the status-bar zoom button
    ZoomPageWidth,
    ZoomWholePage,
    Zoom200,
    Zoom150,
    Zoom100,
    Zoom75,
    Zoom50,
    Zoom25,
    Save,         // btnSave
    SaveAs,       // btnSaveAs
    SaveCancel,   // btnSaveCancel
    SetParams,    // btnSetParams
    Elements,     // btnElements
    GroupBox,     // acGroup
    Footer,       // acFooter
    TitlesStyle,  // acHFStyle
    PageSetup,    // acPageSetup
    Themes,       // the style gallery
    Colors,
    Fonts,
    DefaultStyle,  // theme button "По умолчанию"
    AppSettings,   // application menu "Настройки": never visible
    AppExit,       // btnAppExit
    Help,          // help menu "Справка"
    Splash,        // btnSplash
    About,         // help menu "О программе ..."
    ListAsGroups,  // list look 18
    ListAsTabs,    // list look 17
    ReportHints,   // "Описание отчетов"
    FieldHints,    // "Подсказки к полям"
    HelpKey,       // F1
    FindNextKey,   // F3
    Undo,          // btnUndo: the designer's last change undone (Ctrl+Z)
    Redo,          // btnRedo: redone (Ctrl+Y)
    Count
};
inline constexpr int kCommandCount = static_cast<int>(Cmd::Count);

enum class RibbonTab { Main, Edit };           // "Главная", "Шаблон"
enum class DesignerPage { Template, Report };  // pages "Шаблон" and "Отчет" of the designer

// Which later surfaces are present. A command whose surface is missing stays disabled.
struct Surfaces {
    bool preview = false;     // the preview control: paging, zoom, print, find, export, thumbnails
    bool run = false;         // parameter dialog and print assembly behind "Просмотр"
    bool wizard = false;      // "Новый"
    bool designer = false;    // "Конструктор", the designer tab's commands
    bool properties = false;  // report properties ("Свойства отчета")
    bool generalSettings = false;  // the common settings dialog ("Настройки")
    bool titles = false;           // "Колонтитулы"
    bool pageSetup = false;        // "Параметры страницы"
    bool styles = false;           // the style galleries
    bool reportList = false;       // the report list pane: rename, delete, list looks
    bool fieldList = false;        // the field list pane
    bool aboutBox = false;         // the about box
};

// Everything the rules look at, as plain values.
struct WindowState {
    bool runMode = false;
    // While set (a build started without touching the commands), the run state the commands show
    // stays as it was: `shownRunMode`.
    bool suppressBuildEvents = false;
    bool shownRunMode = false;
    RibbonTab tab = RibbonTab::Main;
    DesignerPage designerPage = DesignerPage::Template;
    int masterColumns = 0;
    bool masterHasGroupedColumn = false;
    bool detailLinked = false;
    bool groupByBoxShown = false;
    bool footerShown = false;
    bool canUndo = false;  // the designer has a change to undo
    bool canRedo = false;
    int listEntries = 0;
    bool entryUnderPointer = false;
    bool entrySelected = false;  // an enabled entry of the report list is selected
    int previewPages = 0;
    int previewCurrentPage = 0;  // 1-based; 0 when there is none
    bool thumbnailsShown = false;
    int zoom = 100;  // checked zoom command's number: 0 page width, 1 whole page, else percent
    bool withSplash = true;
    int reportListLook = 18;
    int fieldListLook = 18;
    bool reportListHint = false;
    bool fieldListHint = false;
    Surfaces surfaces;
};

struct CommandState {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};

// The run button's two faces.
struct RunButtonFace {
    int tag = 0;  // 0 run, 1 abort
    int largeImage = 38;
    QString caption;
    QString hint;
    bool operator==(const RunButtonFace&) const = default;
};

struct CommandStates {
    std::array<CommandState, kCommandCount> commands{};
    bool runShown = false;  // the run state the commands now show
    RunButtonFace runButton;
    bool appMenuOpens = true;  // the application menu opens
    bool contextTabVisible = false;  // "Конструктор шаблонов" with its tab "Шаблон"
    bool stylesGroupVisible = false;
    bool statusZoomPanelVisible = true;  // status panel 2

    const CommandState& operator[](Cmd c) const { return commands[static_cast<int>(c)]; }
    CommandState& operator[](Cmd c) { return commands[static_cast<int>(c)]; }
};

RunButtonFace RunFace(bool runShown);

// The one place the enabling, visibility and pressed rules of the main window live.
CommandStates ComputeCommandStates(const WindowState& state);

}  // namespace orvel
