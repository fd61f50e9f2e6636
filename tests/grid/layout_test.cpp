// The layout model: columns made from the catalogue, stored values, level links, band widths and
// the definition written from the layout.
#include <QDir>
#include <QFile>

#include "GridFixture.h"
#include "data/QueryBuilder.h"
#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "support/Cp1251.h"

namespace orvel::test {
namespace {

// MakeColumn takes a level index (0 for level 1, 1 for level 2). From the field's type and name it
// sets the minimum width, whether the column sorts and groups, and whether it is a check box. In
// every case groupable matches sortable, and each new column starts visible and unsorted.
TEST(GridColumnRules, MinimumWidthEditorAndSortingFollowTypeAndName) {
    struct Case {
        int id;
        // Written as 1 or 2 and turned into MakeColumn's 0 or 1 below.
        int level;
        int minWidth;
        bool sortable;
        bool checkBox;
    };
    const Case cases[] = {
        {372, 1, 80, true, false},    // string
        {399, 1, 100, true, false},   // f8_name: a name field
        {381, 1, 80, true, false},    // f2_name1 is not a name field
        {685, 1, 100, true, false},   // f54_fio
        {358, 1, 70, true, false},    // integer
        {447, 1, 70, false, false},   // real: a minimum, never sorted
        {360, 1, 24, false, true},    // boolean: a check box
        {359, 1, 80, true, false},    // date
        {387, 1, 0, false, false},    // small integer: no minimum
        {495, 1, 100, false, false},  // f31_1: a name field, never sorted
        {498, 1, 70, false, false},   // f31_places: an integer never sorted
        {527, 2, 80, false, false},   // a detail-level date is not sortable
        {500, 2, 80, false, false},
    };
    for (const Case& c : cases) {
        // The catalogue entry is dereferenced without a check, so every id in the table must exist
        // in the catalogue.
        const GridColumn col = MakeColumn(*FindCatalogueEntry(c.id), c.level == 1 ? 0 : 1);
        EXPECT_EQ(col.minWidth, c.minWidth) << c.id;
        EXPECT_EQ(col.sortable, c.sortable) << c.id;
        EXPECT_EQ(col.groupable, c.sortable) << c.id;
        EXPECT_EQ(col.isCheckBox(), c.checkBox) << c.id;
        EXPECT_EQ(col.sortOrder, 0);
        EXPECT_TRUE(col.visible());
    }
}

// Checking the three rows together shows the stored fields in this order: id, width, alignment,
// group index, sort order, visible, and so on. ApplyStoredColumn loads these values into a column,
// and StoredColumn writes a column back out.
TEST(GridColumnRules, StoredValuesApplyInLoadOrder) {
    ReportColumn stored{359, 90, 2, 0, 2, true, QStringLiteral("0"), 4, {}, 1};
    GridColumn date = MakeColumn(*FindCatalogueEntry(359), 0);
    ApplyStoredColumn(date, stored, 0);
    EXPECT_FALSE(date.visible());  // group index 0 hides it, whatever `visible` says
    EXPECT_EQ(date.sortOrder, 2);
    EXPECT_EQ(date.align, 2);
    // The grouping column is saved with visible false, even though the stored value it loaded said
    // true.
    EXPECT_EQ(StoredColumn(date).visible, false);

    // Not sortable: the stored sort order is not taken.
    GridColumn real = MakeColumn(*FindCatalogueEntry(447), 0);
    // The stored sort order of 1 is dropped because 447 does not sort, but its alignment of 1 is
    // kept.
    ApplyStoredColumn(real, ReportColumn{447, 70, 1, -1, 1, true, {}, 1, {}, 0}, 0);
    EXPECT_EQ(real.sortOrder, 0);
    EXPECT_EQ(real.align, 1);

    // A check box keeps no alignment and saves 0.
    GridColumn box = MakeColumn(*FindCatalogueEntry(360), 0);
    ApplyStoredColumn(box, ReportColumn{360, 24, 2, -1, 0, true, {}, 0, {}, 0}, 0);
    // An alignment set after loading is still saved as 0 for a check box.
    box.align = 1;
    EXPECT_EQ(StoredColumn(box).align, 0);
}

using GridLayoutTest = GridFixture;

// 390 is stored with group index 0 and visible false. It loads hidden and is the only grouping
// column. The band width adds only the visible widths (170 + 75 = 245) plus one level indent for
// the group rows.
TEST_F(GridLayoutTest, GroupingColumnLoadsHiddenAndTheBandGrowsByVisibleColumnsOnly) {
    ReportDefinition d;
    d.master.columns = {ReportColumn{390, 80, 0, 0, 1, false, {}, 0, {}, 0},
                        ReportColumn{713, 170, 0, -1, 0, true, {}, 0, {}, 0},
                        ReportColumn{359, 75, 2, -1, 1, true, {}, 0, {}, 0}};
    d.kind = reportkind::kGrouped;
    ASSERT_TRUE(layout.LoadDefinition(d));
    EXPECT_FALSE(layout.view(1).columns[0].visible());
    EXPECT_EQ(layout.groupingColumnCount(), 1);
    EXPECT_EQ(layout.reportKind(), reportkind::kGrouped);
    // 170 + 75, then one level indent for the group rows.
    EXPECT_EQ(layout.view(1).bandWidth, 245 + layout.levelIndent());
    // Marks in the field list follow the columns.
    EXPECT_EQ(fields.groupIds(kReportFieldsGroupTag),
              (std::vector<int>{359, 390, 713}));  // panel order
    // The column order stays as stored, which differs from the panel order checked just above.
    EXPECT_EQ(Ids(1), (std::vector<int>{390, 713, 359}));
}

// A detailed report over tables 0 and 1 links level 2 on the key fields "declid;number". Level 3
// stays unlinked with empty key fields. A third table, 7, links level 3, which takes its caption
// from entry 703. LinkLevels(kSimple) unlinks both levels and sets the kind to simple.
TEST_F(GridLayoutTest, LinkLevelsShowsLevelThreeOnlyWithThreeTables) {
    NewReport(reportkind::kDetailed, {0, 1}, {358, 500});
    EXPECT_TRUE(layout.detailLinked());
    EXPECT_FALSE(layout.subDetailLinked());
    EXPECT_TRUE(layout.view(3).link.keyFields.isEmpty());
    EXPECT_EQ(layout.view(2).link.keyFields, QStringLiteral("declid;number"));
    EXPECT_EQ(Ids(2), (std::vector<int>{500}));

    NewReport(reportkind::kDetailed, {0, 1, 7}, {358, 500, 703});
    EXPECT_TRUE(layout.subDetailLinked());
    EXPECT_EQ(Ids(3), (std::vector<int>{703}));
    EXPECT_EQ(layout.view(3).tableCaption, FindCatalogueEntry(703)->tcapt);
    EXPECT_EQ(layout.view(3).tableId, 7);

    layout.LinkLevels(reportkind::kSimple);
    EXPECT_FALSE(layout.detailLinked());
    EXPECT_FALSE(layout.subDetailLinked());
    EXPECT_EQ(layout.reportKind(), reportkind::kSimple);
}

// Here the printable width is kFallbackPrintableWidth, and the grid is that width plus three level
// indents. A drag to 0, or to beyond the printable width, snaps levels 1 and 2 to printable +
// indent and level 3 to printable. A drag to 400 is kept as 400 + indent.
TEST_F(GridLayoutTest, LevelOneBandSnapsToThePrintableWidthAndBandsRelayout) {
    NewReport(reportkind::kDetailed, {0, 1, 7}, {358, 500, 703});
    const int printable = layout.printableWidth();
    EXPECT_EQ(printable, kFallbackPrintableWidth);
    EXPECT_EQ(layout.gridWidth(), printable + 3 * layout.levelIndent());
    const int indent = layout.levelIndent();
    for (int dragged : {0, printable + 50}) {
        layout.SetLevel1BandWidth(dragged);
        EXPECT_EQ(layout.view(1).bandWidth, printable + indent) << dragged;
        EXPECT_EQ(layout.view(2).bandWidth, printable + indent);
        EXPECT_EQ(layout.view(3).bandWidth, printable);
    }
    layout.SetLevel1BandWidth(400);
    EXPECT_EQ(layout.view(1).bandWidth, 400 + indent);
}

// ResizeLevel1Band shares the new width in proportion to the current widths. Columns of 100 and
// 300 (400 in total) become 150 and 450 at 600, each scaled by 1.5. Drags to 0 or 5000 give the
// printable width instead.
TEST_F(GridLayoutTest, ResizedLevelOneBandSharesItsWidthAmongTheColumns) {
    NewReport(0, {0}, {358, 399});
    layout.SetColumnWidth(1, 358, 100);
    layout.SetColumnWidth(1, 399, 300);
    ASSERT_TRUE(layout.ResizeLevel1Band(600));
    EXPECT_EQ(layout.view(1).columns[0].width, 150);
    EXPECT_EQ(layout.view(1).columns[1].width, 450);
    for (int dragged : {0, 5000}) {
        layout.ResizeLevel1Band(dragged);
        EXPECT_EQ(layout.view(1).visibleWidth(), layout.printableWidth()) << dragged;
    }
    // Never below a column's minimum.
    layout.ResizeLevel1Band(50);
    // At 50 each column stops at its minimum: 70 for the integer and 100 for the name field.
    EXPECT_GE(layout.view(1).columns[0].width, 70);
    EXPECT_GE(layout.view(1).columns[1].width, 100);
}

// Loading is refused for a definition with no columns, an unknown field id, a detailed kind with
// no detail view, or text that is not a definition.
TEST_F(GridLayoutTest, LoadingRefusesWhatTheDesignerCannotOpen) {
    ReportDefinition noColumns;
    EXPECT_FALSE(layout.LoadDefinition(noColumns));
    ReportDefinition unknown;
    unknown.master.columns = {ReportColumn{99999, 80, 0, -1, 0, true, {}, 0, {}, 0}};
    EXPECT_FALSE(layout.LoadDefinition(unknown));
    ReportDefinition detailMissing;
    detailMissing.kind = reportkind::kDetailed;
    detailMissing.master.columns = {ReportColumn{358, 80, 0, -1, 0, true, {}, 0, {}, 0}};
    EXPECT_FALSE(layout.LoadDefinition(detailMissing));
    EXPECT_FALSE(layout.LoadDefinitionText(QStringLiteral("<nothing/>")));
}

// Every report of the sample library, opened in the designer and written again, is the same file.
TEST_F(GridLayoutTest, SampleLibraryRoundTripsByteForByte) {
    // At least five files are required, so an empty or wrong folder cannot pass without testing
    // anything.
    const QDir dir(SampleLibrary());
    const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The files are stored in Cp1251. The text is decoded before loading and encoded again
        // before the byte comparison.
        ASSERT_TRUE(layout.LoadDefinitionText(DecodeCp1251(bytes))) << name.toStdString();
        EXPECT_EQ(EncodeCp1251(layout.DefinitionText()), bytes) << name.toStdString();
    }
}

// The definition tests' documents: the designer keeps everything but what its rules drop (a sort
// order on a level-2 column, which never sorts).
TEST_F(GridLayoutTest, DefinitionDocumentsRoundTripExceptWhatTheRulesDrop) {
    // The definition covers page attributes, style numbers, titles containing XML special
    // characters, SQL with CR LF and a tab, parameters, a parameter string, a detail view with its
    // group box, and a sub-detail view.
    ReportDefinition d;
    d.page = PageAttributes{1, 256, 297, 210, 7.5, 10, 12.25, 10};
    d.kind = reportkind::kDetailed;
    d.freq = 3;
    d.style = StyleNumbers{2, 1, 4};
    d.titles = ReportTitles{QStringLiteral("Ввоз <товаров> & сборы"), QStringLiteral("Квартальный"),
                            QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")};
    d.master.sql = QStringLiteral("SELECT decl.declid, numdecl\r\n\tFROM decl");
    d.master.footer = true;
    d.master.groupFooters = 2;
    d.master.params = {359, 390};
    d.master.paramString = QStringLiteral("AAEC+w==");
    d.master.columns = {ReportColumn{358, 80, 1, -1, 1, true, QStringLiteral("#,##0"), 4, {}, 0},
                        ReportColumn{399, 140, 0, 0, 0, false, {}, 0, QStringLiteral("0.00"), 1}};
    ReportView detail;
    detail.groupByBox = true;
    detail.columns = {ReportColumn{500, 70, 0, -1, 0, true, {}, 0, {}, 0},
                      ReportColumn{530, 90, 1, -1, 2, true, {}, 1, {}, 0}};
    d.detail = detail;
    ReportView sub;
    sub.columns = {ReportColumn{526, 100, 2, -1, 0, true, {}, 0, {}, 0}};
    d.subDetail = sub;
    const QString text = orvel::DefinitionText(d);
    ASSERT_TRUE(layout.LoadDefinitionText(text));
    ReportDefinition expected = d;
    // The second detail column's stored sort order of 2 is the only value the designer drops.
    expected.detail->columns[1].sortOrder = 0;
    EXPECT_EQ(layout.DefinitionText(), orvel::DefinitionText(expected));

    // A one-level report as a new one is saved.
    ReportDefinition simple;
    simple.master.params = {358};
    // The stored SQL is the one BuildMasterSql produces, as the designer generates for a new
    // report.
    simple.master.sql = BuildMasterSql({358, 399});
    simple.master.columns = {ReportColumn{358, 70, 1, -1, 0, true, {}, 0, {}, 0},
                             ReportColumn{399, 200, 0, -1, 0, true, {}, 0, {}, 0}};
    ASSERT_TRUE(layout.LoadDefinition(simple));
    EXPECT_EQ(layout.DefinitionText(), orvel::DefinitionText(simple));
}

// ToDefinition returns the stored SQL unchanged after loading. Once a level-1 field is added, it
// returns BuildMasterSql over the new level-1 fields (358 and 359) instead.
TEST_F(GridLayoutTest, StoredSqlIsKeptUntilTheLevelOneFieldsChange) {
    ReportDefinition d;
    d.master.sql = QStringLiteral("SELECT decl.declid\r\n\tFROM decl");
    d.master.columns = {ReportColumn{358, 70, 1, -1, 0, true, {}, 0, {}, 0}};
    ASSERT_TRUE(layout.LoadDefinition(d));
    EXPECT_EQ(layout.ToDefinition().master.sql, d.master.sql);
    ASSERT_TRUE(layout.ToggleFieldColumn(Entry(359), true));
    EXPECT_EQ(layout.ToDefinition().master.sql, BuildMasterSql({358, 359}));
}

}  // namespace
}  // namespace orvel::test
