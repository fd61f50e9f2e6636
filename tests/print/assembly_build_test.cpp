/*
 * Checks how PrintAssembly turns a definition text into a print document: the template chosen by
 * kind, the state after reset, loading titles, styles and data sets, declaring variables, full
 * builds, style gallery preview and choice, and the run-mode flag around document events. Each
 * test makes its own assembly, and most give it a RecordingHost whose counters tell a build that
 * ran apart from one that only laid out bands or one that failed. Definition texts come from Def
 * and Col, so columns are given by field id and width.
 */
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "definitions/DefinitionWriter.h"
#include "print/Styles.h"

namespace orvel::print::testing {
namespace {

// Band names of the page in page order, so a test can compare a whole template layout as one
// joined string.
QStringList BandNames(const Document& doc) {
    QStringList out;
    for (const Band& b : doc.page.bands)
        out << b.name;
    return out;
}

// Kinds 1 and 2 have their own templates; every other kind tested, including 7 and -1, gets the
// plain template.
TEST(AssemblyTemplates, KindChoosesTemplate) {
    EXPECT_EQ(SelectTemplate(0), "mreport");
    EXPECT_EQ(SelectTemplate(1), "mgreport");
    EXPECT_EQ(SelectTemplate(2), "mdreport");
    EXPECT_EQ(SelectTemplate(7), "mreport");
    EXPECT_EQ(SelectTemplate(-1), "mreport");
}

// Load a kind-2 report and set styles and titles first, so the reset has something to undo.
TEST(AssemblyReset, StateAndPageAfterReset) {
    PrintAssembly a;
    a.styleSelection = StyleNumbers{3, 255, 4};
    a.titleValues.title = QStringLiteral("x");
    ASSERT_TRUE(a.LoadDefinitionForPrint(QString(), 2));
    a.ResetPrintDocument();
    EXPECT_EQ(a.reportKind(), 0);
    EXPECT_EQ(a.styleSelection, StyleNumbers{});
    EXPECT_EQ(a.titleValues, ReportTitles{});
    EXPECT_EQ(a.titleValues.title, "Новый отчет");
    EXPECT_TRUE(a.document().page.bands.empty());
    EXPECT_TRUE(a.document().variables.isEmpty());
    EXPECT_EQ(a.document().page.paperSize(), 9);
    EXPECT_EQ(a.printableWidth(), 718);

    // Only pageOrient changes between the two resets, so the landscape page, its 297 paper width
    // and the printable width rising from 718 to 1046 all come from reset reading the setting.
    a.settings.pageOrient = 1;
    a.ResetPrintDocument();
    EXPECT_EQ(a.document().page.orientation(), Orientation::Landscape);
    EXPECT_DOUBLE_EQ(a.document().page.paperWidth(), 297);
    EXPECT_EQ(a.printableWidth(), 1046);
}

// An empty text is a new report: the kind comes from the second argument and the template follows
// it.
TEST(AssemblyLoad, NewReportTakesKindTemplateAndLandscapeSetting) {
    PrintAssembly a;
    ASSERT_TRUE(a.LoadDefinitionForPrint(QString(), 1));
    EXPECT_EQ(a.reportKind(), 1);
    EXPECT_TRUE(a.document().findBand("GroupHeader"));

    // The landscape setting also holds for a load, not only a reset, with margins of 10 on every
    // side and the height and width swapped to 297 by 210.
    a.settings.pageOrient = 1;
    ASSERT_TRUE(a.LoadDefinitionForPrint(QString(), 0));
    const ReportPage& page = a.document().page;
    EXPECT_EQ(page.orientation(), Orientation::Landscape);
    EXPECT_EQ(page.paperSize(), 9);
    EXPECT_DOUBLE_EQ(page.paperWidth(), 297);
    EXPECT_DOUBLE_EQ(page.paperHeight(), 210);
    for (double m : {page.leftMargin, page.rightMargin, page.topMargin, page.bottomMargin})
        EXPECT_DOUBLE_EQ(m, 10);
    EXPECT_EQ(a.printableWidth(), 1046);
}

// A stored kind wins over the argument 0. Kind 7, with no template of its own, still loads, keeps
// 7 as its kind and gets the plain template's six bands in this order.
TEST(AssemblyLoad, StoredKindChoosesTemplate) {
    PrintAssembly a;
    const QString grouped = Def(1, {Col(field::kF7, 100)});
    ASSERT_TRUE(a.LoadDefinitionForPrint(grouped, 0));
    EXPECT_EQ(a.reportKind(), 1);
    EXPECT_TRUE(a.document().findBand("GroupHeader"));

    const QString odd = Def(7, {Col(field::kF7, 100)});
    ASSERT_TRUE(a.LoadDefinitionForPrint(odd, 0));
    EXPECT_EQ(a.reportKind(), 7);
    EXPECT_EQ(BandNames(a.document()).join(','),
              "ReportTitle,PageHeader,MasterData,ReportSummary,ReportFooter,PageFooter");
}

// A text whose root is some other element, or that is not XML at all, is refused, and the document
// gains no styles from it.
TEST(AssemblyLoad, RefusesTextWithoutRoot) {
    PrintAssembly a;
    EXPECT_FALSE(a.LoadDefinitionForPrint(QStringLiteral("<Other/>"), 0));
    EXPECT_FALSE(a.LoadDefinitionForPrint(QStringLiteral("not xml"), 0));
    EXPECT_TRUE(a.document().styleSheet.styles.isEmpty());
}

TEST(AssemblyLoad, TitlesAndStyleFromDefinition) {
    PrintAssembly a;
    // An empty title keeps the new-report title.
    ASSERT_TRUE(a.LoadDefinitionForPrint(
        QStringLiteral("<RSchema><kind>0</kind><title>  </title></RSchema>"), 0));
    EXPECT_EQ(a.titleValues.title, "Новый отчет");

    // Style numbers are comma-separated and a part that is not a number reads as 0, so 3,x,4 gives
    // {3,0,4}. The title is split on the pipe character into title, description, align, numbering
    // and date placement. The text parts keep their inner spaces, while align and date placement
    // come back as numbers, so a turns into 0 and 02 with its trailing spaces turns into 2.
    ASSERT_TRUE(a.LoadDefinitionForPrint(
        QStringLiteral("<RSchema><style>3,x,4</style><title>Ввоз | товаров|a|1|02   "
                       "</title></RSchema>"),
        0));
    EXPECT_EQ(a.styleSelection, (StyleNumbers{3, 0, 4}));
    EXPECT_EQ(a.titleValues.title, "Ввоз ");
    EXPECT_EQ(a.titleValues.description, " товаров");
    EXPECT_EQ(a.titleValues.align, "0");
    EXPECT_EQ(a.titleValues.numbering, "1");
    EXPECT_EQ(a.titleValues.datePlacement, "2");
}

// All three data sets are handed over, yet only the levels the definition uses are registered.
// Kind 2 adds rdsDetail, a sub-detail view adds rdsSubDetail, and kind 0 keeps rdsMaster alone.
TEST(AssemblyLoad, DataSetsByKindAndLevels) {
    MemoryDataSet master = OneRowMaster(), detail(QStringList{"declid"}), sub(QStringList{"x"});
    PrintAssembly a;
    a.setLevelDataSets(&master, &detail, &sub);

    const QString twoLevels = Def(2, {Col(field::kF7, 100)}, Columns{Col(field::kF33, 80)});
    ASSERT_TRUE(a.LoadDefinitionForPrint(twoLevels, 0));
    EXPECT_EQ(a.document().dataSetNames(), (QStringList{"rdsMaster", "rdsDetail"}));

    const QString threeLevels = Def(2, {Col(field::kF7, 100)}, Columns{Col(field::kF33, 80)},
                                    Columns{Col(field::kInvoicePos, 60)});
    ASSERT_TRUE(a.LoadDefinitionForPrint(threeLevels, 0));
    EXPECT_EQ(a.document().dataSetNames(), (QStringList{"rdsMaster", "rdsDetail", "rdsSubDetail"}));

    const QString simple = Def(0, {Col(field::kF7, 100)});
    ASSERT_TRUE(a.LoadDefinitionForPrint(simple, 0));
    EXPECT_EQ(a.document().dataSetNames(), QStringList{"rdsMaster"});
}

// The stale variable is gone, so declaring replaces whatever the document held. The seven base
// variables come in a fixed order. A second call with kind 1 gives eight rather than fifteen, with
// varlastwidth last.
TEST(AssemblyVariables, DeclaredInOrder) {
    Document doc;
    doc.addVariable("stale", 5);
    DeclarePrintVariables(doc, 0);
    QStringList names;
    for (const Variable& v : doc.variables)
        names << v.name;
    EXPECT_EQ(names.join(','),
              " OrvelReport,varnumblanks,var47tax,var47exsize,var47vat,varf31places,"
              "varf31goodname");
    EXPECT_EQ(doc.variables.last().value.toString(), "");
    EXPECT_EQ(doc.variables[1].value.toInt(), 0);

    DeclarePrintVariables(doc, 1);
    EXPECT_EQ(doc.variables.last().name, "varlastwidth");
    EXPECT_EQ(doc.variables.size(), 8);
}

// A master with a row lets the build run once and not progressively, leave the master controls
// enabled and set these options. Kind 0 declares the seven base variables.
TEST(AssemblyBuild, RunsWithOptionsWhenMasterIsOpen) {
    RecordingHost host;
    MemoryDataSet master = OneRowMaster();
    PrintAssembly a(&host);
    a.setLevelDataSets(&master, nullptr, nullptr);
    ASSERT_TRUE(a.BuildPrintDocument(Def(0, {Col(field::kF7, 100)})));
    EXPECT_EQ(host.runs, 1);
    EXPECT_FALSE(host.lastProgressive);
    EXPECT_TRUE(host.controlsEnabled);
    const DocumentOptions& o = a.document().options;
    EXPECT_TRUE(o.doublePass);
    EXPECT_TRUE(o.convertNulls);
    EXPECT_FALSE(o.showProgress);
    EXPECT_FALSE(o.oldStyleProgress);
    EXPECT_EQ(a.document().variables.size(), 7);
}

// Kind 2 runs progressively. A detail data set with no sub-detail one leaves the third-level bands
// without generated cells, while the detail footer still gets one.
TEST(AssemblyBuild, DetailedReportRunsProgressively) {
    RecordingHost host;
    MemoryDataSet master = OneRowMaster(), detail(QStringList{"declid"});
    PrintAssembly a(&host);
    a.setLevelDataSets(&master, &detail, nullptr);
    ASSERT_TRUE(
        a.BuildPrintDocument(Def(2, {Col(field::kF7, 100)}, Columns{Col(field::kF33, 80)})));
    EXPECT_TRUE(host.lastProgressive);
    // The third level is not linked: its bands stay empty.
    EXPECT_TRUE(Cells(a.document(), "SubdetailData").empty());
    EXPECT_TRUE(Cells(a.document(), "SubDetailFooter").empty());
    EXPECT_EQ(Cells(a.document(), "DetailFooter").size(), 1u);
}

// With no data sets handed over, the build still lays out cells but never asks the host to run.
TEST(AssemblyBuild, ClosedMasterBuildsWithoutRunning) {
    RecordingHost host;
    PrintAssembly a(&host);
    ASSERT_TRUE(a.BuildPrintDocument(Def(0, {Col(field::kF7, 100)})));
    EXPECT_EQ(host.runs, 0);
    EXPECT_EQ(Cells(a.document(), "MasterData").size(), 1u);
}

// Each case fails for its own reason: a wrong root, no master columns, kind 2 without a detail
// view, a linked third level with no sub-detail columns, an unknown field id, and kind 1 with no
// grouping column.
TEST(AssemblyBuild, FailuresShowAnEmptyDocument) {
    const QString noSubDetail =
        Def(2, {Col(field::kF7, 100)}, Columns{Col(field::kF33, 80)}, Columns{});
    // A third-level column in the detail view links the third table without sub-detail columns.
    const QString linkedEmpty =
        Def(2, {Col(field::kF7, 100)}, Columns{Col(field::kF33, 80), Col(field::kInvoicePos, 40)},
            Columns{});
    const QString cases[] = {
        QStringLiteral("<Other/>"),
        Def(0, {}),
        Def(2, {Col(field::kF7, 100)}),
        linkedEmpty,
        Def(0, {Col(field::kUnknown, 100)}),
        Def(1, {Col(field::kF7, 100)}),  // grouped without a group
    };
    // A fresh host and assembly for each case, so the counters reflect that one build. Every
    // failure clears the bands, shows the empty document exactly once, never runs and leaves the
    // controls enabled.
    for (const QString& text : cases) {
        RecordingHost host;
        MemoryDataSet master = OneRowMaster();
        PrintAssembly a(&host);
        a.setLevelDataSets(&master, nullptr, nullptr);
        EXPECT_FALSE(a.BuildPrintDocument(text)) << text.toStdString();
        EXPECT_EQ(host.runs, 0);
        EXPECT_EQ(host.emptyShows, 1);
        EXPECT_TRUE(a.document().page.bands.empty());
        EXPECT_TRUE(host.controlsEnabled);
    }
    // An unlinked third level with an empty view is no failure.
    PrintAssembly a;
    // Built with no host and no data sets; noSubDetail keeps its third-level view empty with no
    // third-level column in the detail view.
    EXPECT_TRUE(a.BuildPrintDocument(noSubDetail));
}

// Two levels plus a column with a footer kind make a layout with many memos. Building the same
// text twice gives the same count, so the second build removes the first build's cells rather than
// adding to them.
TEST(AssemblyBuild, SecondBuildLeavesNothingOfTheFirst) {
    PrintAssembly a;
    const QString text = Def(2, {Col(field::kF7, 100), Col(field::kF12, 80, 0, -1, 0, 1)},
                             Columns{Col(field::kF33, 80)});
    ASSERT_TRUE(a.BuildPrintDocument(text));
    const int first = MemoCount(a.document());
    ASSERT_TRUE(a.BuildPrintDocument(text));
    EXPECT_EQ(MemoCount(a.document()), first);
}

// The assembly's sheet is copied into the document, and caption cells take its caption style.
TEST(AssemblyBuild, StyleSheetIsCopiedAndUnknownStylesCleared) {
    const QString text = Def(0, {Col(field::kF7, 100)});
    PrintAssembly styled;
    styled.styleSheet = CreateBasicStyleSheet();
    ASSERT_TRUE(styled.BuildPrintDocument(text));
    EXPECT_TRUE(styled.document().styleSheet.find("caption"));
    EXPECT_EQ(Cells(styled.document(), "PageHeader").front()->style, "caption");

    // With an empty sheet, generated cells and even the template memo mRTTop end with no style
    // name, so no memo names a style the document lacks.
    PrintAssembly plain;  // the window could not create its sheet
    ASSERT_TRUE(plain.BuildPrintDocument(text));
    EXPECT_TRUE(Cells(plain.document(), "PageHeader").front()->style.isEmpty());
    EXPECT_TRUE(plain.document().findMemo("mRTTop")->style.isEmpty());
}

// An empty designer text fails before any build starts, so the host is never asked to show an
// empty document.
TEST(AssemblyBuild, RebuildFromDesignerNeedsText) {
    RecordingHost host;
    PrintAssembly a(&host);
    EXPECT_FALSE(a.RebuildPrintFromDesigner([] { return QString(); }));
    EXPECT_EQ(host.emptyShows, 0);
    EXPECT_TRUE(a.RebuildPrintFromDesigner([] { return Def(0, {Col(field::kF7, 100)}); }));
}

// The designer lambda rebuilds from a.styleSelection, so whatever the selection holds when a
// rebuild runs is what the rebuilt document gets.
TEST(AssemblyStyles, GalleryPreviewAndChoice) {
    PrintAssembly a;
    a.styleSheet = CreateBasicStyleSheet();
    // The designer's text carries the window's current selection.
    auto designer = [&a] {
        ReportDefinition d;
        d.style = a.styleSelection;
        d.master.columns = {Col(field::kF7, 100)};
        return DefinitionText(d);
    };
    ASSERT_TRUE(a.RebuildPrintFromDesigner(designer));
    // Only the selection changes here; the document keeps the sheet of the build above.
    a.styleSelection.theme = 1;
    // Hovering theme 5 while theme 1 is current changes nothing.
    EXPECT_FALSE(a.PreviewGalleryItem(StyleGallery::Theme, 5));
    EXPECT_EQ(a.document().styleSheet.find("highlight")->fill, QColor(Qt::white));
    // Hovering a font set previews it without a rebuild; the selection stays.
    EXPECT_TRUE(a.PreviewGalleryItem(StyleGallery::FontSet, 4));
    EXPECT_EQ(a.document().styleSheet.find("data")->font.name, "Tahoma");
    EXPECT_EQ(a.styleSelection.fontSet, 0);
    // Choosing theme 5 rebuilds with it.
    ASSERT_TRUE(a.ChooseGalleryItem(StyleGallery::Theme, 5, designer));
    EXPECT_EQ(a.styleSelection.theme, 5);
    EXPECT_EQ(a.document().styleSheet.find("highlight")->fill, QColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(a.document().styleSheet.find("data")->font.name, "Calibri");
    EXPECT_TRUE(a.document().options.silentMode);
    EXPECT_FALSE(a.document().options.allowPageEditing);
}

// Begin and end raise and lower RunMode and report each change to the host. ClearPrintDocument
// raises the suppress flag and shows the empty document. The next begin then leaves RunMode off
// and the next end lowers the flag, so only the empty document's own build is skipped. The host
// sees four changes, with the skipped pair not among them.
TEST(AssemblyRunMode, SuppressFlagAroundClearing) {
    RecordingHost host;
    PrintAssembly a(&host);
    a.OnBeginDoc();
    EXPECT_TRUE(a.runMode());
    a.OnEndDoc();
    EXPECT_FALSE(a.runMode());

    a.ClearPrintDocument();
    EXPECT_TRUE(a.suppressFlag());
    EXPECT_EQ(host.emptyShows, 1);
    a.OnBeginDoc();  // the empty document's own build
    EXPECT_FALSE(a.runMode());
    a.OnEndDoc();
    EXPECT_FALSE(a.suppressFlag());
    a.OnBeginDoc();
    EXPECT_TRUE(a.runMode());
    a.OnEndDoc();
    EXPECT_EQ(host.runModes, (std::vector<bool>{true, false, true, false}));

    // The designer detaches the events: a build there leaves RunMode alone.
    a.setBuildEventsAttached(false);
    a.OnBeginDoc();
    EXPECT_FALSE(a.runMode());
}

}  // namespace
}  // namespace orvel::print::testing
