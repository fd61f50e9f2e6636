// The sample report library: the committed files are exactly what the definition writer makes of
// the samples, and every sample is a report a broker can run: loadable, with parameters whose
// stored values ask for a date period, within its page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "definitions/ReportLibrary.h"
#include "definitions/ReportPage.h"
#include "params/DatePeriod.h"
#include "params/ParamDialogModel.h"
#include "params/WhereText.h"
#include "run_sample_library.h"
#include "support/DateFormat.h"

namespace orvel::test {
namespace {

// Checks the sample report library. For each report, the definition written by WriteDefinition
// must match the committed file byte for byte, and the folder may hold no other report files.
// Together the samples must cover every report kind, all three data levels, group totals and a set
// of column ids. Each sample must load, carry a title and description, keep its visible columns
// within the printable width, and store parameters that start with field 359 as a date period
// whose operator matches its schedule frequency. FileOf maps a sample name to name.xml in a
// folder.
QString FileOf(const QString& folder, const SampleReport& r) {
    return QDir(folder).filePath(r.name + QStringLiteral(".xml"));
}

TEST(SampleLibrary, CommittedFilesAreTheWritersOutput) {
    const std::vector<SampleReport> reports = SampleReports();
    // Regenerating: ORVEL_WRITE_SAMPLE_REPORTS=<folder> writes the library there.
    const QString target = qEnvironmentVariable("ORVEL_WRITE_SAMPLE_REPORTS");
    // When set, the library is written to that folder first; the comparison below still reads the
    // committed folder.
    if (!target.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(target));
        for (const SampleReport& r : reports)
            ASSERT_FALSE(WriteDefinition(r.definition, FileOf(target, r)).isEmpty());
    }

    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    std::set<QString> names;
    for (const SampleReport& r : reports) {
        SCOPED_TRACE(r.name.toStdString());
        // Written fresh into a temporary folder and compared byte for byte; an empty committed
        // file fails on its own line, so a missing file is reported plainly.
        ASSERT_FALSE(WriteDefinition(r.definition, FileOf(fresh.path(), r)).isEmpty());
        const QByteArray committed = ReadFileBytes(FileOf(SampleLibraryFolder(), r));
        EXPECT_FALSE(committed.isEmpty());
        EXPECT_EQ(committed, ReadFileBytes(FileOf(fresh.path(), r)));
        names.insert(r.name + QStringLiteral(".xml"));
    }
    // Nothing else lies in the library.
    std::set<QString> present;
    // Compared by file name only, so an extra report file or a missing one both fail.
    for (const QString& f : ScanReportFiles(SampleLibraryFolder()))
        present.insert(QFileInfo(f).fileName());
    EXPECT_EQ(present, names);
}

TEST(SampleLibrary, CoversTheKindsLevelsAndComputedColumnsABrokerUses) {
    const std::vector<SampleReport> reports = SampleReports();
    // At least six samples are required.
    ASSERT_GE(reports.size(), 6u);
    std::set<int> kinds, detailTables, masterIds, detailIds;
    bool threeLevels = false, groupTotals = false;
    for (const SampleReport& r : reports) {
        const QString text = ReadDefinitionFile(FileOf(SampleLibraryFolder(), r));
        kinds.insert(ReadReportKind(text));
        detailTables.insert(ReadLevelTableId(text, kDetailView));
        // A sub-detail table id above zero means the sample uses a third level.
        threeLevels |= ReadLevelTableId(text, kSubDetailView) > 0;
        for (const ReportColumn& c : r.definition.master.columns) {
            masterIds.insert(c.id);
            // Group totals count only in reports of kind 1 whose master column has a nonzero group
            // footer kind.
            groupTotals |= r.definition.kind == 1 && c.groupFooterKind != 0;
        }
        if (r.definition.detail)
            for (const ReportColumn& c : r.definition.detail->columns)
                detailIds.insert(c.id);
    }
    // Exactly the kinds 0, 1 and 2 are required, with none missing and no others.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
    // Goods, documents and payments under declarations.
    for (int table : {1, 2, 3})
        EXPECT_TRUE(detailTables.count(table)) << table;
    EXPECT_TRUE(threeLevels);
    EXPECT_TRUE(groupTotals);
    // Sheets at level 1; goods name, packages, taxes, excise and VAT.
    EXPECT_TRUE(masterIds.count(388));
    for (int id : {495, 498, 546, 552, 572})
        EXPECT_TRUE(detailIds.count(id) || masterIds.count(id)) << id;
}

TEST(SampleLibrary, EachIsLoadableTitledAndFitsItsPage) {
    for (const SampleReport& r : SampleReports()) {
        SCOPED_TRACE(r.name.toStdString());
        const QString text = ReadDefinitionFile(FileOf(SampleLibraryFolder(), r));
        EXPECT_EQ(CheckDefinitionLoadable(text), DefinitionProblem::None);
        const std::optional<ReportDefinition> d = ParseDefinitionForPrint(text);
        ASSERT_TRUE(d && d->page);
        EXPECT_FALSE(d->titles.title.isEmpty());
        EXPECT_FALSE(d->titles.description.isEmpty());
        ReportPage page;
        // The returned printable width is the limit each level's visible column widths must stay
        // within.
        const int printable = ApplyPageAttributes(page, *d->page);
        auto width = [](const ReportView& v) {
            int w = 0;
            for (const ReportColumn& c : v.columns)
                w += c.visible ? c.width : 0;
            return w;
        };
        EXPECT_LE(width(d->master), printable);
        if (d->detail) {
            EXPECT_LE(width(*d->detail), printable);
        }
        if (d->subDetail) {
            EXPECT_LE(width(*d->subDetail), printable);
        }
    }
}

TEST(SampleLibrary, StoredParametersAskForADatePeriodOfTheDeclarationDate) {
    ProcessDateFormat dateFormat;
    const QDate today(2024, 1, 15);
    ScopedFilterToday clock(today);
    for (const SampleReport& r : SampleReports()) {
        SCOPED_TRACE(r.name.toStdString());
        const QString text = ReadDefinitionFile(FileOf(SampleLibraryFolder(), r));
        const std::optional<std::vector<int>> params = ReadParamFields(text);
        ASSERT_TRUE(params && !params->empty());
        // Every sample's first parameter field is 359.
        EXPECT_EQ(params->front(), 359);
        ParamDialogModel dialog(ParamDialogModel::Mode::Run);
        dialog.open(
            *params, ReadParamString(text, kMasterView), LoadFieldCatalogue(), 1,
            [](const QString&, const std::function<void(const QStringList&)>&) { return true; });
        // The first child of the editor's root holds the first condition, which must use a
        // date-period operator.
        const FilterCondition& date = dialog.editor().root.children.at(0).condition;
        EXPECT_TRUE(IsDatePeriodOperator(date.op));
        // Scheduled as often as its period comes round: a daily look at the last seven days, the
        // last week weekly, the last month monthly, the last year yearly.
        static const std::map<int, int> frequencyOfPeriod = {{filter_op::Last7Days, 0},
                                                             {filter_op::LastWeek, 1},
                                                             {filter_op::LastMonth, 2},
                                                             {filter_op::LastYear, 5}};
        // A period operator missing from the map fails here rather than at the lookup below.
        ASSERT_TRUE(frequencyOfPeriod.count(date.op)) << date.op;
        // For example, a LastMonth period requires freq 2, and LastYear requires 5.
        EXPECT_EQ(r.definition.freq, frequencyOfPeriod.at(date.op));
        // The other parameters are offered empty: only the period restricts the run.
        const QString where = BuildWhereText(dialog.editor(), today);
        EXPECT_TRUE(where.contains(QStringLiteral("datedecl"))) << where.toStdString();
        const std::optional<DatePeriod> bounds = DatePeriodBounds(date.op, today);
        // Both bounds must exist. In the pipeline test, today 2024-01-15 gives the monthly
        // register a first bound of 01.12.2023.
        ASSERT_TRUE(bounds && bounds->first && bounds->after);
        EXPECT_TRUE(where.contains(FormatShortDate(*bounds->first))) << where.toStdString();
    }
}

}  // namespace
}  // namespace orvel::test
