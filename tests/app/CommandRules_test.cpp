// The window's command rules as a table over states.
#include <gtest/gtest.h>

#include "app/CommandRules.h"
#include "app/StatusTexts.h"

using namespace orvel;

namespace {

// Marks every surface as present, so a row that turns one off tests only that surface.
Surfaces All() {
    Surfaces s;
    s.preview = s.run = s.wizard = s.designer = s.properties = s.generalSettings = s.titles = s.pageSetup = s.styles =
        s.reportList = s.fieldList = s.aboutBox = true;
    return s;
}

// The baseline state: default tab, five entries with one selected, and no build. Most rows change
// a single field of it.
WindowState ListMode() {
    WindowState s;
    s.surfaces = All();
    s.listEntries = 5;
    s.entrySelected = true;
    return s;
}

// Starts from ListMode so the list fields stay set, then moves to the Edit tab with the given
// designer page and number of master columns.
WindowState Designer(DesignerPage page, int masterColumns) {
    WindowState s = ListMode();
    s.tab = RibbonTab::Edit;
    s.designerPage = page;
    s.masterColumns = masterColumns;
    return s;
}

// One case of the table. Its name goes into the failure message to show which row broke.
struct Row {
    const char* name;
    WindowState state;
    Cmd cmd;
    CommandState expected;
};

// Takes the state by value, so each row's captureless lambda changes its own copy and the baseline
// is never shared.
WindowState With(WindowState s, void (*change)(WindowState&)) {
    change(s);
    return s;
}

}  // namespace

TEST(CommandRules, Table) {
    // on is enabled and shown; off is shown but disabled. Rows named "hidden" differ in the second
    // field, and rows named "pressed" differ in the third.
    const CommandState on{true, true, false};
    const CommandState off{false, true, false};
    const Row rows[] = {
        // The run state disables what would disturb a build.
        {"new idle", ListMode(), Cmd::New, on},
        {"new building", With(ListMode(), [](WindowState& s) { s.runMode = true; }), Cmd::New, off},
        {"print building", With(ListMode(), [](WindowState& s) { s.runMode = true; }), Cmd::Print,
         off},
        {"next page building",
         With(ListMode(),
              [](WindowState& s) {
                  // Page 2 of 5 has a next page, so only the build can disable NextPage here; the
                  // next row enables it for the same pages when idle.
                  s.runMode = true;
                  s.previewPages = 5;
                  s.previewCurrentPage = 2;
              }),
         Cmd::NextPage, off},
        {"next page idle",
         With(ListMode(),
              [](WindowState& s) {
                  s.previewPages = 5;
                  s.previewCurrentPage = 2;
              }),
         Cmd::NextPage, on},
        {"no next page on the last",
         With(ListMode(),
              [](WindowState& s) {
                  // On page 5 of 5, this row checks LastPage.
                  s.previewPages = 5;
                  s.previewCurrentPage = 5;
              }),
         Cmd::LastPage, off},
        {"no first page on the first",
         With(ListMode(),
              [](WindowState& s) {
                  s.previewPages = 5;
                  s.previewCurrentPage = 1;
              }),
         Cmd::FirstPage, off},
        {"zoom button building", With(ListMode(), [](WindowState& s) { s.runMode = true; }),
         Cmd::StatusZoom, off},
        {"settings building", With(ListMode(), [](WindowState& s) { s.runMode = true; }),
         Cmd::ReportSettings, off},
        {"abort while building", With(ListMode(), [](WindowState& s) { s.runMode = true; }),
         Cmd::RunReport, on},
        // The suppress flag keeps the commands as they were shown.
        {"suppressed start keeps idle face",
         With(ListMode(),
              [](WindowState& s) {
                  // runMode is set, but suppressBuildEvents keeps the commands as they were shown
                  // when idle, so Print stays enabled.
                  s.runMode = true;
                  s.suppressBuildEvents = true;
              }),
         Cmd::Print, on},
        {"suppressed end keeps building face",
         With(ListMode(),
              [](WindowState& s) {
                  // The mirror case: runMode is false while shownRunMode is true, and suppression
                  // keeps Print disabled as it was shown.
                  s.shownRunMode = true;
                  s.suppressBuildEvents = true;
              }),
         Cmd::Print, off},
        // Keys: F1 and F3 are the window's only while no build runs.
        {"F1 idle", ListMode(), Cmd::HelpKey, on},
        {"F1 building", With(ListMode(), [](WindowState& s) { s.runMode = true; }), Cmd::HelpKey,
         off},
        {"F3 building", With(ListMode(), [](WindowState& s) { s.runMode = true; }),
         Cmd::FindNextKey, off},
        // The report list's entries.
        {"rename with an entry under the pointer",
         With(ListMode(), [](WindowState& s) { s.entryUnderPointer = true; }), Cmd::ReportRename,
         on},
        {"rename hidden without one", ListMode(), Cmd::ReportRename, {true, false, false}},
        {"rename hidden on an empty list",
         With(ListMode(),
              [](WindowState& s) {
                  // An empty list outweighs an entry under the pointer: Rename stays enabled but
                  // hidden.
                  s.listEntries = 0;
                  s.entryUnderPointer = true;
              }),
         Cmd::ReportRename,
         {true, false, false}},
        {"preview needs a selected entry",
         With(ListMode(), [](WindowState& s) { s.entrySelected = false; }), Cmd::ReportPreview,
         off},
        {"run button does nothing on the designer tab", Designer(DesignerPage::Template, 1),
         Cmd::RunReport, off},
        // The designer.
        {"group box with a grouped column",
         With(Designer(DesignerPage::Template, 2),
              [](WindowState& s) { s.masterHasGroupedColumn = true; }),
         Cmd::GroupBox, off},
        {"group box with a linked detail",
         With(Designer(DesignerPage::Template, 2), [](WindowState& s) { s.detailLinked = true; }),
         Cmd::GroupBox, off},
        {"group box shown is pressed",
         With(Designer(DesignerPage::Template, 2),
              [](WindowState& s) { s.groupByBoxShown = true; }),
         Cmd::GroupBox,
         {true, true, true}},
        {"footer shown is pressed",
         With(Designer(DesignerPage::Template, 0), [](WindowState& s) { s.footerShown = true; }),
         Cmd::Footer,
         {true, true, true}},
        {"page setup on the report page", Designer(DesignerPage::Report, 1), Cmd::PageSetup, on},
        {"page setup without columns", Designer(DesignerPage::Report, 0), Cmd::PageSetup, off},
        {"page setup on the template page", Designer(DesignerPage::Template, 3), Cmd::PageSetup,
         off},
        {"titles follow page setup", Designer(DesignerPage::Report, 1), Cmd::TitlesStyle, on},
        {"elements on the template page", Designer(DesignerPage::Template, 0), Cmd::Elements, on},
        {"elements on the report page", Designer(DesignerPage::Report, 1), Cmd::Elements, off},
        // Surfaces that are not there yet keep their commands disabled.
        {"no preview yet", With(ListMode(), [](WindowState& s) { s.surfaces.preview = false; }),
         Cmd::Export, off},
        {"no wizard yet", With(ListMode(), [](WindowState& s) { s.surfaces.wizard = false; }),
         Cmd::New, off},
        {"settings never shown", ListMode(), Cmd::AppSettings, {false, false, false}},
        // Pressed states.
        {"splash setting", ListMode(), Cmd::Splash, {true, true, true}},
        {"zoom 100 checked", ListMode(), Cmd::Zoom100, {true, true, true}},
        {"list look of the report list",
         With(ListMode(), [](WindowState& s) { s.reportListLook = 17; }),
         Cmd::ListAsTabs,
         {true, true, true}},
        {"list look of the field list on the designer tab",
         With(Designer(DesignerPage::Template, 0),
              [](WindowState& s) {
                  // The two looks differ, so the row passes only if on the Edit tab the pressed
                  // look command follows fieldListLook; on the main tab, look 17 presses
                  // ListAsTabs.
                  s.reportListLook = 17;
                  s.fieldListLook = 18;
              }),
         Cmd::ListAsGroups,
         {true, true, true}},
    };
    // Looks up the computed state by command and compares all three fields.
    for (const Row& r : rows)
        EXPECT_EQ(ComputeCommandStates(r.state)[r.cmd], r.expected) << r.name;
}

TEST(CommandRules, RunButtonFacesAndWindowParts) {
    WindowState s = ListMode();
    CommandStates idle = ComputeCommandStates(s);
    // The run button changes its face instead of being disabled: idle it reads Выполнить, and
    // during a build Прервать, each with its own hint.
    EXPECT_EQ(idle.runButton,
              (RunButtonFace{0, 38, "Выполнить", "Выполнить последний запускаемый отчет"}));
    EXPECT_TRUE(idle.appMenuOpens);
    EXPECT_FALSE(idle.contextTabVisible);
    EXPECT_TRUE(idle.statusZoomPanelVisible);

    // The same state with a build running: the application menu stops opening.
    s.runMode = true;
    CommandStates building = ComputeCommandStates(s);
    EXPECT_EQ(building.runButton, (RunButtonFace{1, 21, "Прервать", "Прервать построение отчета"}));
    EXPECT_FALSE(building.appMenuOpens);

    // On the Edit tab the context tab shows and the status zoom panel hides; the styles group
    // shows only on the Report page, as the Template case below checks.
    const CommandStates designer = ComputeCommandStates(Designer(DesignerPage::Report, 1));
    EXPECT_FALSE(designer.appMenuOpens);
    EXPECT_TRUE(designer.contextTabVisible);
    EXPECT_TRUE(designer.stylesGroupVisible);
    EXPECT_FALSE(designer.statusZoomPanelVisible);
    EXPECT_FALSE(ComputeCommandStates(Designer(DesignerPage::Template, 1)).stylesGroupVisible);
}

TEST(StatusTexts, MainTabAndDesigner) {
    StatusInput in;
    in.listEntries = 7;
    // With default page fields the second panel reads page 1 of 1, and listEntries fills the
    // first. The fourth field is true here and false on the Edit tab.
    EXPECT_EQ(PreviewStatusText(in),
              (StatusTexts{"Отчеты OrvelPro", "Отчеты : 7", "Страница: 1 из 1", true}));
    in.currentPage = 3;
    in.pageCount = 12;
    EXPECT_EQ(PreviewStatusText(in).panel1, "Страница: 3 из 12");
    // During a build, panel1 shows the pages built instead of the current page; 0 built is shown
    // as page 1, and 9 built is shown as 9.
    in.runMode = true;
    in.pagesBuilt = 0;
    EXPECT_EQ(PreviewStatusText(in).panel1, "Ожидайте, идет построение отчета ... ( Страница: 1 )");
    in.pagesBuilt = 9;
    EXPECT_EQ(PreviewStatusText(in).panel1, "Ожидайте, идет построение отчета ... ( Страница: 9 )");

    // A fresh input on the Edit tab: with no current file the caption names a new report and both
    // panels are empty.
    StatusInput edit;
    edit.tab = RibbonTab::Edit;
    EXPECT_EQ(PreviewStatusText(edit),
              (StatusTexts{"Отчеты OrvelPro - Новый отчет", "", "", false}));
    // Only the file name, without its directory, goes after the dash in the caption.
    edit.currentReportFile = "/lib/Reports/Платежи за месяц.xml";
    EXPECT_EQ(PreviewStatusText(edit).caption, "Отчеты OrvelPro - Платежи за месяц.xml");
}

TEST(WindowLimits, SplittersAndDesignerPage) {
    // The field panel accepts 350 to 400 inclusive: 349 and 401 are refused. For the report list
    // only the upper bound of 400 is checked.
    EXPECT_FALSE(AcceptFieldPanelWidth(349));
    EXPECT_TRUE(AcceptFieldPanelWidth(350));
    EXPECT_TRUE(AcceptFieldPanelWidth(375));
    EXPECT_TRUE(AcceptFieldPanelWidth(400));
    EXPECT_FALSE(AcceptFieldPanelWidth(401));
    EXPECT_TRUE(AcceptReportListWidth(400));
    EXPECT_FALSE(AcceptReportListWidth(401));
    // With no master columns the report page is refused. With the second argument true, the third
    // must also be nonzero: (1, true, 0) is refused and (1, true, 2) is allowed.
    EXPECT_FALSE(CanShowDesignerReport(0, false, 0));
    EXPECT_TRUE(CanShowDesignerReport(1, false, 0));
    EXPECT_FALSE(CanShowDesignerReport(1, true, 0));
    EXPECT_TRUE(CanShowDesignerReport(1, true, 2));
}
