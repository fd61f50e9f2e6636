// A report edited in the designer's layout model and saved runs through orvel-report-run with the
// SQL its new layout gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "data/QueryBuilder.h"
#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "grid/GridLayout.h"
#include "grid/GridUndo.h"
#include "run_support.h"
#include "support/Cp1251.h"

namespace orvel::test {
namespace {

// Edits a sample report through GridEditor, then checks the layout's definition, the file it
// writes, and what orvel-report-run does with that file.
TEST(DesignerToRunner, EditedLayoutRunsWithTheExpectedSql) {
    QTemporaryDir home, library;
    ASSERT_TRUE(home.isValid() && library.isValid());
    RecordingMessenger messenger;
    GridLayout layout(messenger);
    GridEditor editor(layout);
    const QString source = QStringLiteral(ORVEL_TEST_SOURCE_DIR) +
                           QStringLiteral("/resources/Reports/Реестр деклараций за месяц.xml");
    ASSERT_TRUE(layout.LoadDefinitionText(ReadDefinitionFile(source)));

    // A column added (customs office code), one moved to the front, a grouping by the new one.
    ASSERT_TRUE(editor.ToggleFieldColumn(*FindCatalogueEntry(390), true));
    ASSERT_TRUE(editor.MoveColumn(1, 399, 0, 0));
    ASSERT_TRUE(editor.GroupColumn(390, 0));
    EXPECT_TRUE(messenger.messages().empty());
    // The grouped column 390 leads, then 399, which was moved to the front, then the remaining
    // columns.
    const std::vector<int> order = {390, 399, 713, 359, 388, 389, 447};
    const ReportDefinition d = layout.ToDefinition();
    std::vector<int> written;
    for (const ReportColumn& c : d.master.columns)
        written.push_back(c.id);
    EXPECT_EQ(written, order);
    EXPECT_EQ(d.kind, reportkind::kGrouped);
    // The layout must store exactly the SQL that BuildMasterSql gives for the new column order.
    const QString sql = BuildMasterSql(order);
    EXPECT_EQ(d.master.sql, sql);

    const QString file = QDir(library.path()).filePath(QStringLiteral("edited.xml"));
    // An empty return means the file was not written.
    ASSERT_FALSE(WriteDefinition(d, file).isEmpty());
    // The file keeps the SQL in the StoredSqlText form.
    EXPECT_EQ(ReadViewSql(ReadDefinitionFile(file), kMasterView), StoredSqlText(sql));

    // Both runs share the demo data and a condition limiting declarations to declid <= 40.
    const QStringList base = {QStringLiteral("--data"), RunDemoFolder(), QStringLiteral("--where"),
                              QStringLiteral("decl.declid <= 40")};
    const ToolRun printed =
        RunReportTool(QStringList(base) << QStringLiteral("--print-sql") << file, home.path());
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // Only the first block of the --print-sql output, up to the first blank line, is checked.
    const QString dialect = printed.out.split(QStringLiteral("\n\n")).value(0);
    // The stored select (as the runner composes it), the condition and the grouping order.
    EXPECT_TRUE(dialect.contains(QStringLiteral(",decl.f7_1")));
    EXPECT_TRUE(dialect.contains(QStringLiteral("WHERE decl.declid <= 40")))
        << dialect.toStdString();
    // The grouping column f7_1 comes first in the ordering, before datedecl.
    EXPECT_TRUE(dialect.trimmed().endsWith(QStringLiteral("ORDER BY f7_1 ASC, datedecl ASC")))
        << dialect.toStdString();

    const ToolRun run =
        RunReportTool(QStringList(base) << QStringLiteral("--stats") << file, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject stats = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // Under that condition the stats must count 40 master rows.
    EXPECT_EQ(
        stats.value(QStringLiteral("rows")).toObject().value(QStringLiteral("master")).toInt(), 40);
}

}  // namespace
}  // namespace orvel::test
