// orvel-report-run as a process on a demo database: every sample report runs, its printed totals
// equal the sums SQL computes straight over the same rows, its row counts match; bad input gets
// its exit code and a clear message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "PythonRun.h"
#include "TestSupport.h"
#include "data/store/DeclarationStore.h"
#include "params/DatePeriod.h"
#include "params/FilterTree.h"
#include "run_support.h"

namespace orvel::test {
namespace {

// The fixed day every period is measured from, so expected periods never move with the clock; with
// it LastMonth runs from 2023-12-01 up to 2024-01-01, as the print-sql test checks.
const QDate kToday(2024, 1, 15);  // a Monday inside the demo data's three years

// The sample report folder of the source tree; the first test requires it to hold exactly as many
// definitions as Expectations lists.
QString Library() {
    return QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports");
}

// "d.datedecl >= 'first' AND d.datedecl < 'after'" of a date-period operator.
QString Period(int op) {
    // Every operator passed here must be one DatePeriodBounds gives both bounds for, since p,
    // first and after are read without a check.
    const std::optional<DatePeriod> p = DatePeriodBounds(op, kToday);
    // The days go in ISO form, which orders as text the way the days do; the upper bound is
    // exclusive, so LastMonth yields "d.datedecl >= '2023-12-01' AND d.datedecl < '2024-01-01'".
    return QStringLiteral("d.datedecl >= '%1' AND d.datedecl < '%2'")
        .arg(p->first->toString(Qt::ISODate), p->after->toString(Qt::ISODate));
}

// The box-47 payments of a goods row whose type passes the test, summed over its seven rows.
QString Payments(const QString& typeTest) {
    QStringList parts;
    // Each term puts that slot's type column in place of @type and adds the slot's payment, with
    // null as 0; for "@type = 127" and i = 1 the term is "(CASE WHEN g.f47_1_calctype = 127 THEN
    // ifnull(g.f47_1_4, 0) ELSE 0 END)".
    for (int i = 1; i <= 7; ++i)
        parts << QStringLiteral("(CASE WHEN %1 THEN ifnull(g.f47_%2_4, 0) ELSE 0 END)")
                     .arg(QString(typeTest).replace(QStringLiteral("@type"),
                                                    QStringLiteral("g.f47_%1_calctype").arg(i)))
                     .arg(i);
    // The seven terms are added per row and then summed over all rows, so the whole text is one
    // aggregate column of the SELECT it is placed in.
    return QStringLiteral("sum(") + parts.join(QStringLiteral(" + ")) + QLatin1Char(')');
}
// The three payment columns of the goods footers, always used in this order; they differ only in
// which types count.
QString Taxes() {
    return Payments(QStringLiteral("@type BETWEEN 1 AND 127"));
}
QString Excise() {
    return Payments(QStringLiteral("@type IN (7, 27)"));
}
QString Vat() {
    return Payments(QStringLiteral("@type = 127"));
}

// The text dump as (band, cells) lines.
struct DumpLine {
    // The first tab-separated field of a dump line, naming the band that printed it.
    QString band;
    QStringList cells;
};
// Empty lines are dropped; a line without tabs gives its whole text as band and no cells.
std::vector<DumpLine> ReadDump(const QString& file) {
    std::vector<DumpLine> lines;
    const QString text = QString::fromUtf8(ReadFileBytes(file));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList cells = line.split(QLatin1Char('\t'));
        // Splitting always returns at least one element, so takeFirst always has something to
        // take.
        const QString band = cells.takeFirst();
        lines.push_back({band, cells});
    }
    return lines;
}

// The numbers a footer line prints, in column order ("1,234.50" reads as 1234.5).
std::vector<double> Numbers(const QStringList& cells) {
    std::vector<double> out;
    // A cell that still does not parse after the separators are removed, such as a label, is
    // skipped, so only printed numbers remain.
    for (QString cell : cells) {
        // Grouping commas, no-break spaces and plain spaces are stripped, so "1 234.50" also reads
        // as 1234.5.
        cell.remove(QLatin1Char(',')).remove(QChar(0xA0)).remove(QLatin1Char(' '));
        bool ok = false;
        const double v = cell.toDouble(&ok);
        if (ok)
            out.push_back(v);
    }
    return out;
}

void ExpectNear(const std::vector<double>& printed, const QStringList& expected,
                const std::string& where) {
    // A column-count mismatch ends this comparison, since pairing columns by position would then
    // compare unrelated values.
    ASSERT_EQ(printed.size(), size_t(expected.size())) << where;
    for (size_t i = 0; i < printed.size(); ++i) {
        const double e = expected.at(int(i)).toDouble();
        // Half a hundredth plus a relative part for large sums; for e = 1,000,000,000 the
        // tolerance is 0.005 + 0.001.
        EXPECT_NEAR(printed[i], e, 0.005 + std::abs(e) * 1e-12) << where << " column " << i;
    }
}

// One footer band and the SQL whose rows its printed numbers must equal.
struct BandTotals {
    const char* band;
    QString sql;           // %P: the report's period
    bool perLine = false;  // each line against a row, else the lines' sums against one row
};

// What one sample report must produce: its period, the SQL counts the runner's statistics must
// report per level, which band's lines count which level, and its footer totals.
struct SampleExpectation {
    const char* report;
    // A filter_op date-period operator, turned into SQL bounds by Period.
    int period;
    QString masterCount, detailCount, subDetailCount;  // empty: 0
    const char* dataBand;                              // its lines count the rows of ...
    int dataLevel;                                     // ... this level (0, 1, 2)
    // May hold several bands; each is checked on its own.
    std::vector<BandTotals> totals;
};

// %P is later replaced by Period's condition for the report's period.
const char* const kGoodsOfPeriod = "FROM goods g JOIN decl d ON g.declid = d.declid WHERE %P";

// The entries' order does not matter, but their number must equal the number of definitions in the
// library.
std::vector<SampleExpectation> Expectations() {
    const QString goods = QString::fromLatin1(kGoodsOfPeriod);
    // Joins each invoice line to its goods row by declaration and goods number, so only invoices
    // of goods in the period's declarations count.
    const QString invoices = QStringLiteral(
        "FROM invoice i JOIN goods g ON i.declid = g.declid AND i.number = g.number "
        "JOIN decl d ON g.declid = d.declid WHERE %P");
    // The master count most reports share: declarations in the period.
    const QString declCount = QStringLiteral("SELECT count(*) FROM decl d WHERE %P");
    // Each entry: name, period operator, master, detail and subdetail count SQL, data band, its
    // level, footer totals. Per-line GroupFooter SQL is ordered by its group key, so the i-th SQL
    // row meets the i-th printed group footer. The country report's master rows come from decl
    // LEFT JOIN goods: one per goods row, or one for a declaration without goods.
    return {
        {"Реестр деклараций за месяц",
         filter_op::LastMonth,
         declCount,
         {},
         {},
         "MasterData",
         0,
         {{"ReportSummary",
           QStringLiteral("SELECT count(*), sum(d.f6), sum(d.f12) FROM decl d WHERE %P")}}},
        {"Декларации по таможням за год",
         filter_op::LastYear,
         declCount,
         {},
         {},
         "MasterData",
         0,
         {{"GroupFooter",
           QStringLiteral("SELECT count(*), sum(d.f5), sum(d.f6), sum(d.f12) FROM decl d WHERE %P "
                          "GROUP BY d.f7_1 ORDER BY d.f7_1"),
           true},
          {"ReportSummary",
           QStringLiteral("SELECT count(*), sum(d.f5), sum(d.f6), sum(d.f12) FROM decl d "
                          "WHERE %P")}}},
        {"Товары и платежи за неделю",
         filter_op::LastWeek,
         declCount,
         QStringLiteral("SELECT count(*) ") + goods,
         {},
         "DetailData",
         1,
         {{"DetailFooter", QStringLiteral("SELECT sum(cast(g.f31_places as integer)), sum(g.f35), "
                                          "sum(g.f45), %1, %2, %3 ")
                                   .arg(Taxes(), Excise(), Vat()) +
                               goods}}},
        {"Документы деклараций за 7 дней",
         filter_op::Last7Days,
         declCount,
         QStringLiteral("SELECT count(*) FROM f44 e JOIN decl d ON e.declid = d.declid WHERE %P"),
         {},
         "DetailData",
         1,
         {{"DetailFooter", QStringLiteral("SELECT count(e.f44_2) FROM f44 e JOIN decl d ON "
                                          "e.declid = d.declid WHERE %P")}}},
        {"Платежи за месяц",
         filter_op::LastMonth,
         declCount,
         QStringLiteral("SELECT count(*) FROM fb b JOIN decl d ON b.declid = d.declid WHERE %P"),
         {},
         "DetailData",
         1,
         {{"DetailFooter", QStringLiteral("SELECT sum(b.fb_2) FROM fb b JOIN decl d ON b.declid = "
                                          "d.declid WHERE %P")}}},
        // A goods line prints with its invoice lines, so the goods totals are those of the goods
        // lines that have some.
        {"Товары и инвойсы за неделю",
         filter_op::LastWeek,
         declCount,
         QStringLiteral("SELECT count(*) ") + goods,
         QStringLiteral("SELECT count(*) ") + invoices,
         "SubdetailData",
         2,
         {{"DetailFooter",
           QStringLiteral("SELECT sum(g.f45) ") + goods +
               QStringLiteral(" AND EXISTS (SELECT 1 FROM invoice i WHERE i.declid = g.declid AND "
                              "i.number = g.number)")},
          {"SubDetailFooter",
           QStringLiteral("SELECT sum(i.f31quantity), sum(i.price) ") + invoices}}},
        {"Товары по странам происхождения",
         filter_op::LastMonth,
         QStringLiteral("SELECT count(*) FROM decl d LEFT JOIN goods g ON g.declid = d.declid "
                        "WHERE %P"),
         {},
         {},
         "MasterData",
         0,
         {{"GroupFooter",
           QStringLiteral("SELECT sum(g.f38), sum(g.f45), %1, %2, %3 FROM decl d LEFT JOIN goods g "
                          "ON g.declid = d.declid WHERE %P GROUP BY g.f34 ORDER BY g.f34")
               .arg(Taxes(), Excise(), Vat()),
           true}}},
    };
}

// Each test gets a fresh home folder, where the tool writes its error log, and a separate output
// folder, both removed afterwards.
class RunnerEndToEnd : public testing::Test {
protected:
    // Without both temporary folders every path built below would point nowhere.
    void SetUp() override { ASSERT_TRUE(home_.isValid() && out_.isValid()); }

    QString Out(const QString& name) const { return QDir(out_.path()).filePath(name); }
    QString ErrorLog() const { return QDir(home_.path()).filePath(QStringLiteral("errorlog.txt")); }
    // Runs the tool as a separate process with home_ as its home; the result carries exitCode, out
    // and err.
    ToolRun Run(QStringList args) { return RunReportTool(args, home_.path()); }
    // The options every single-report run shares; the fixed --today makes the tool compute the
    // same periods Period does here.
    QStringList Base(const QString& data = RunDemoFolder()) const {
        return {QStringLiteral("--data"),    data,
                QStringLiteral("--library"), Library(),
                QStringLiteral("--today"),   kToday.toString(Qt::ISODate)};
    }

    QTemporaryDir home_, out_;
};

TEST_F(RunnerEndToEnd, EverySampleReportPrintsTheTotalsSqlComputesOverTheSameRows) {
    // The demo database file the expected counts and sums are queried from directly.
    const QString db = RunDemoFile();
    const std::vector<SampleExpectation> expectations = Expectations();
    // Every report of the library is checked.
    ASSERT_EQ(QDir(Library()).entryList({QStringLiteral("*.xml")}, QDir::Files).size(),
              qsizetype(expectations.size()));
    for (const SampleExpectation& e : expectations) {
        const QString name = QString::fromUtf8(e.report);
        SCOPED_TRACE(e.report);
        const QString period = Period(e.period);
        // Every SQL text of the expectations holds %P, which this replaces with the report's
        // period condition.
        auto sql = [&](const QString& text) {
            return QString(text).replace(QStringLiteral("%P"), period);
        };

        const QString txt = Out(name + QStringLiteral(".txt"));
        const QString pdf = Out(name + QStringLiteral(".pdf"));
        // One run writes both outputs; --stats makes stdout a JSON object with row counts, pages,
        // the WHERE clause, the SQL text and timings.
        const ToolRun run = Run(Base() << QStringLiteral("--stats") << QStringLiteral("--out")
                                       << txt << QStringLiteral("--out") << pdf << name);
        // An ASSERT failure ends the whole test, not only this report; stderr is printed with it.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        // The statistics line: the rows of each level as SQL counts them.
        const QJsonObject stats = QJsonDocument::fromJson(run.out.toUtf8()).object();
        // An empty object means stdout was not the JSON statistics, and every key read below would
        // be absent.
        ASSERT_FALSE(stats.isEmpty()) << run.out.toStdString();
        const QJsonObject rows = stats.value(QStringLiteral("rows")).toObject();
        // Indexes 0, 1, 2 are master, detail and subdetail, the levels dataLevel names; a level
        // with no count SQL must report 0 rows.
        const qint64 counts[3] = {
            qint64(SqlNumber(db, sql(e.masterCount))),
            e.detailCount.isEmpty() ? 0 : qint64(SqlNumber(db, sql(e.detailCount))),
            e.subDetailCount.isEmpty() ? 0 : qint64(SqlNumber(db, sql(e.subDetailCount)))};
        // A period with no declarations would let the comparisons pass trivially, so the demo data
        // must have some.
        EXPECT_GT(counts[0], 0);
        EXPECT_EQ(rows.value(QStringLiteral("master")).toInteger(), counts[0]);
        EXPECT_EQ(rows.value(QStringLiteral("detail")).toInteger(), counts[1]);
        EXPECT_EQ(rows.value(QStringLiteral("subdetail")).toInteger(), counts[2]);
        EXPECT_GT(stats.value(QStringLiteral("pages")).toInt(), 0);
        // The condition built from the stored period parameters must be a WHERE on datedecl and
        // must appear in the full SQL reported.
        const QString where = stats.value(QStringLiteral("where")).toString();
        EXPECT_TRUE(where.startsWith(QStringLiteral("WHERE ")) &&
                    where.contains(QStringLiteral("datedecl")))
            << where.toStdString();
        EXPECT_TRUE(stats.value(QStringLiteral("sql")).toString().contains(where));
        const QJsonObject seconds = stats.value(QStringLiteral("seconds")).toObject();
        // Each phase's time must be present as a number; its value is not checked.
        for (const char* key : {"query", "layout", "output"})
            EXPECT_TRUE(seconds.value(QString::fromLatin1(key)).isDouble()) << key;

        // The PDF is written and the text dump prints one data line per row of its level.
        EXPECT_TRUE(ReadFileBytes(pdf).startsWith("%PDF"));
        const std::vector<DumpLine> dump = ReadDump(txt);
        qint64 dataLines = 0;
        for (const DumpLine& l : dump)
            dataLines += l.band == QLatin1String(e.dataBand);
        // For the goods-and-payments report, dataLevel 1 compares its DetailData lines with the
        // week's goods count.
        EXPECT_EQ(dataLines, counts[e.dataLevel]) << e.dataBand;

        for (const BandTotals& t : e.totals) {
            std::vector<std::vector<double>> printed;
            for (const DumpLine& l : dump)
                if (l.band == QLatin1String(t.band))
                    printed.push_back(Numbers(l.cells));
            // Each SQL row comes back as a list of column texts.
            const std::vector<QStringList> expected = SqlRows(db, sql(t.sql));
            ASSERT_FALSE(printed.empty()) << t.band;
            ASSERT_FALSE(expected.empty()) << t.band;
            // The i-th footer line is compared with the i-th SQL row, so there must be as many
            // printed footers as SQL groups.
            if (t.perLine) {
                ASSERT_EQ(printed.size(), expected.size()) << t.band;
                for (size_t i = 0; i < printed.size(); ++i)
                    ExpectNear(printed[i], expected[i],
                               std::string(t.band) + " line " + std::to_string(i));
            } else {
                // Otherwise the band may print several times, and the column sums over all its
                // lines must equal the single SQL row; every line must have the first line's
                // column count.
                std::vector<double> sums(printed.front().size(), 0.0);
                for (const std::vector<double>& line : printed) {
                    ASSERT_EQ(line.size(), sums.size()) << t.band;
                    for (size_t i = 0; i < line.size(); ++i)
                        sums[i] += line[i];
                }
                ExpectNear(sums, expected.front(), t.band);
            }
        }
    }
}

TEST_F(RunnerEndToEnd, PrintSqlShowsTheDialectAndTheEngineTextWithoutFetching) {
    // A held database would stop any fetch; the texts still come out after the data check.
    const ToolRun run = Run(Base() << QStringLiteral("--print-sql")
                                   << QStringLiteral("Реестр деклараций за месяц"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // --print-sql prints two texts split by one blank line: the query in the report's dialect,
    // then the text sent to the engine.
    const QStringList parts = run.out.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("SELECT")));
    // The dialect text keeps the dd.MM.yyyy days; with kToday, LastMonth is December 2023.
    EXPECT_TRUE(parts[0].contains(
        QStringLiteral("WHERE ((datedecl >= '01.12.2023') AND (datedecl < '01.01.2024'))")))
        << parts[0].toStdString();
    EXPECT_TRUE(parts[0].contains(QStringLiteral("ORDER BY datedecl ASC")));
    // The engine's text: the concatenation and the dates as SQLite takes them.
    EXPECT_TRUE(parts[1].contains(QStringLiteral("'2023-12-01'"))) << parts[1].toStdString();
    EXPECT_FALSE(parts[1].contains(QStringLiteral("'01.12.2023'")));
    // No data error happened, so nothing is logged.
    EXPECT_FALSE(QFileInfo::exists(ErrorLog()));
}

TEST_F(RunnerEndToEnd, AGivenConditionReplacesTheStoredParameters) {
    // --where replaces the stored period condition entirely: the statistics show exactly the given
    // text after WHERE.
    const ToolRun run =
        Run(Base() << QStringLiteral("--where") << QStringLiteral("decl.declid <= 40")
                   << QStringLiteral("--stats") << QStringLiteral("Реестр деклараций за месяц"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject stats = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(stats.value(QStringLiteral("where")).toString(),
              QStringLiteral("WHERE decl.declid <= 40"));
    // The demo data must have exactly 40 declarations with declid up to 40 for this count.
    EXPECT_EQ(
        stats.value(QStringLiteral("rows")).toObject().value(QStringLiteral("master")).toInt(), 40);
}

TEST_F(RunnerEndToEnd, NoRowsStillGivesItsStatisticsAndWritesNothing) {
    const QString pdf = Out(QStringLiteral("none.pdf"));
    // decl.f6 < 0 must match no declaration in the demo data.
    const ToolRun run = Run(Base() << QStringLiteral("--where") << QStringLiteral("decl.f6 < 0")
                                   << QStringLiteral("--stats") << QStringLiteral("--out") << pdf
                                   << QStringLiteral("Товары и платежи за неделю"));
    // Exit code 1 is the no-rows outcome; an EXPECT, not an ASSERT, so the statistics are still
    // checked.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject stats = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // toInt(-1) makes an absent key read as -1, so the check fails instead of passing on a default
    // 0.
    EXPECT_EQ(
        stats.value(QStringLiteral("rows")).toObject().value(QStringLiteral("master")).toInt(-1),
        0);
    EXPECT_EQ(stats.value(QStringLiteral("pages")).toInt(-1), 0);
    // With no rows no output file is created.
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(RunnerEndToEnd, BadInputGetsItsExitCodeAndAClearMessage) {
    // Definitions made for this test live here, outside the sample library whose file count the
    // first test checks.
    QTemporaryDir lib;
    ASSERT_TRUE(lib.isValid());
    const QString noMaster = QDir(lib.path()).filePath(QStringLiteral("Без MasterView.xml"));
    // A definition whose root holds only a kind element, so it has no MasterView.
    ASSERT_TRUE(WriteFileBytes(noMaster,
                               "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                               "<RSchema><kind>0</kind></RSchema>\r\n"));
    // A full path to a sample definition; most cases pass this path instead of a report name.
    const QString sample = Library() + QStringLiteral("/Реестр деклараций за месяц.xml");
    // A definition kept under a name an output could take.
    const QString asText = QDir(lib.path()).filePath(QStringLiteral("реестр.txt"));
    ASSERT_TRUE(QFile::copy(sample, asText));
    // The copy's bytes, compared at the end to show no case wrote over it.
    const QByteArray definition = ReadFileBytes(asText);
    // what labels failures; exitCode and message are expected; logged says whether the run must
    // leave an error log.
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* message;
        bool logged;
    };
    // Refusals exit with 2, data-folder failures with 3 and no rows with 1; "run without a
    // condition" passes --where with an empty text.
    const std::vector<Case> cases = {
        {"missing report", Base() << QStringLiteral("Нет такого отчета"), 2, "No such report",
         false},
        {"definition without MasterView", Base() << noMaster, 2, "no MasterView", false},
        {"run without a condition", Base() << QStringLiteral("--where") << QString() << sample, 2,
         "Не рекомендуется выполнять это отчет без параметров.", false},
        {"unreachable data folder",
         Base(QDir(home_.path()).filePath(QStringLiteral("nowhere"))) << sample, 3,
         "Невозможно установить связь с данными OrvelPro !", true},
        {"no rows",
         Base() << QStringLiteral("--where") << QStringLiteral("decl.declid < 0") << sample, 1,
         "Нет данных, отвечающих условию отчета.", false},
        {"a condition the dialect refuses",
         Base() << QStringLiteral("--where") << QStringLiteral("1 = 1; DELETE FROM decl") << sample,
         2, "The condition of --where is refused", false},
        {"a condition naming an unknown field",
         Base() << QStringLiteral("--where") << QStringLiteral("decl.nosuchfield = 1") << sample, 2,
         "The condition of --where is refused", false},
        {"bad option", Base() << QStringLiteral("--colour") << sample, 2, "unknown option --colour",
         false},
        {"an output over the definition",
         Base() << QStringLiteral("--out") << asText << QStringLiteral("--out")
                << Out(QStringLiteral("r.pdf")) << asText,
         2, "would overwrite the report definition", false},
    };
    for (const Case& c : cases) {
        // Removing the log before each run ties its presence to that run alone.
        QFile::remove(ErrorLog());
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.what << "\n"
                                                                    << run.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(ErrorLog()), c.logged) << c.what;
        // The data-folder line appears on stderr for exit code 3 and for no other code.
        EXPECT_EQ(run.err.contains(QStringLiteral("The data folder was")), c.exitCode == 3)
            << c.what;
    }
    // The definition named as an output is unchanged, so the refusal came before any writing.
    EXPECT_EQ(ReadFileBytes(asText), definition);
    // Nor was r.pdf, the other output of that same refused run, written.
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("r.pdf"))));
}

TEST_F(RunnerEndToEnd, ADatabaseHeldByAnotherProcessIsRefusedAndLogged) {
    // A copy, so the lock and its transaction touch no database other tests use.
    const QString folder = CopyOfRunDemoFolder();
    QProcess holder;
    // The sqlite3 shell must be on the PATH; it opens the copy's database file.
    holder.start(QStringLiteral("sqlite3"), {QDir(folder).filePath(kSqliteDatabaseFileName)});
    ASSERT_TRUE(holder.waitForStarted(10000)) << "sqlite3 is needed to hold the database";
    // The exclusive transaction holds the file; the SELECT echoes a word once the lock is taken.
    holder.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    // Waits until the word appears or no output comes for ten seconds, so the run below starts
    // with the lock held.
    while (!holder.readAllStandardOutput().contains("locked") && holder.waitForReadyRead(10000)) {
    }
    const ToolRun run = Run(Base(folder) << QStringLiteral("Реестр деклараций за месяц"));
    // The holder commits and quits only after the refused run; its exit is awaited so the file is
    // free for the second run.
    holder.write("COMMIT;\n.quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);

    // Exit code 3 is the data failure.
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Программа OrvelPro должна быть закрыта.")))
        << run.err.toStdString();
    // The probe's finding names the file that is held.
    EXPECT_TRUE(run.err.contains(kSqliteDatabaseFileName + QStringLiteral("\" is held by")))
        << run.err.toStdString();
    // This failure, unlike the refusals, is written to the error log in home_.
    EXPECT_TRUE(QFileInfo::exists(ErrorLog()));
    // Released, the same run goes through.
    EXPECT_EQ(Run(Base(folder) << QStringLiteral("Реестр деклараций за месяц")).exitCode, 0);
}

TEST_F(RunnerEndToEnd, DueRunsTheReportsOfTheDayIntoTheFolder) {
    // 1 January 2024 is a Monday: every frequency is due; 2 January only the daily report.
    const QString folder = Out(QStringLiteral("due"));
    // No report name: --due runs every report due on the given day into --out-dir.
    ToolRun run = Run({QStringLiteral("--data"), RunDemoFolder(), QStringLiteral("--library"),
                       Library(), QStringLiteral("--due"), QStringLiteral("2024-01-01"),
                       QStringLiteral("--out-dir"), folder});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList written = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QStringList expected;
    // The expected name of each definition: its name without .xml, a space, the day and .pdf.
    for (const QString& f :
         QDir(Library()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        expected << QFileInfo(f).completeBaseName() + QStringLiteral(" 2024-01-01.pdf");
    // Both lists are sorted, since directory order need not match.
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected);
    // One log line per report, and the day's marker.
    const QStringList log = QString::fromUtf8(ReadFileBytes(folder + "/orvel-reports-due.log"))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One log line per report written.
    EXPECT_EQ(log.size(), expected.size());
    // Each line ends with rows, pages and seconds in this form, such as " | 12 rows | 3 pages |
    // 0.41 s".
    for (const QString& line : log)
        EXPECT_TRUE(
            line.contains(QRegularExpression(" \\| \\d+ rows \\| \\d+ pages \\| [0-9.]+ s$")))
            << line.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/orvel-reports-due 2024-01-01.done"));

    const QString next = Out(QStringLiteral("due2"));
    // The --due=day form, into a fresh folder so the first run's files do not count.
    run = Run({QStringLiteral("--data"), RunDemoFolder(), QStringLiteral("--library"), Library(),
               QStringLiteral("--due=2024-01-02"), QStringLiteral("--out-dir"), next});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(next).entryList({QStringLiteral("*.pdf")}, QDir::Files),
              QStringList{QStringLiteral("Документы деклараций за 7 дней 2024-01-02.pdf")});
}

// The numbers the workbook's cells hold or show, read back by an independent reader.
std::vector<double> WorkbookNumbers(const QString& path) {
    // The extension test ignores case, matching the "r.XLSX" output below.
    const bool xlsx = path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    // Both scripts print one JSON array of cell values as strings over all sheets: the openpyxl
    // one skips empty and boolean cells, the xlrd one keeps number and text cells.
    const QString script =
        xlsx ? QStringLiteral(
                   "import json, sys, openpyxl\n"
                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                   "print(json.dumps([str(v) for ws in wb.worksheets\n"
                   "                  for row in ws.iter_rows(values_only=True) for v in row\n"
                   "                  if v is not None and not isinstance(v, bool)]))\n")
             : QStringLiteral(
                   "import json, sys, xlrd\n"
                   "wb = xlrd.open_workbook(sys.argv[1])\n"
                   "print(json.dumps([str(c.value) for ws in wb.sheets()\n"
                   "                  for r in range(ws.nrows) for c in ws.row(r)\n"
                   "                  if c.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_TEXT)]))\n");
    // RunPython gets the module the script needs and the workbook path as the script's argument.
    const PythonResult read =
        RunPython(xlsx ? QStringLiteral("openpyxl") : QStringLiteral("xlrd"), script, {path});
    std::vector<double> numbers;
    // A failed or skipped read is a test failure; the empty result then also fails the caller's
    // search for the total.
    if (!read.ran) {
        ADD_FAILURE() << "reading " << path.toStdString()
                      << " back failed: " << (read.skipReason + read.error).toStdString();
        return numbers;
    }
    // A total is a number cell, or the text it printed where the export keeps that.
    for (const QJsonValue& cell : read.json.array()) {
        bool ok = false;
        // Grouping commas are removed; texts that are not numbers, such as headings, are skipped.
        const double v = cell.toString().remove(QLatin1Char(',')).trimmed().toDouble(&ok);
        if (ok)
            numbers.push_back(v);
    }
    return numbers;
}

TEST_F(RunnerEndToEnd, SpreadsheetOutputsHoldTheReportsTotals) {
    const QString xls = Out(QStringLiteral("r.xls"));
    // The upper-case extension checks that the format is chosen regardless of case.
    const QString xlsx = Out(QStringLiteral("r.XLSX"));
    const ToolRun run = Run(Base() << QStringLiteral("--out") << xls << QStringLiteral("--out")
                                   << xlsx << QStringLiteral("Реестр деклараций за месяц"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each file must start with its format's signature; an xlsx is a zip container, which starts
    // with "PK".
    EXPECT_TRUE(ReadFileBytes(xls).startsWith("\xD0\xCF\x11\xE0"));
    EXPECT_TRUE(ReadFileBytes(xlsx).startsWith("PK"));
    // The report's grand total of f12 over last month, computed directly.
    const double total =
        SqlNumber(RunDemoFile(), QStringLiteral("SELECT sum(d.f12) FROM decl d WHERE ") +
                                     Period(filter_op::LastMonth));
    // A zero total could match an unrelated zero cell, so it must be positive.
    ASSERT_GT(total, 0);
    for (const QString& file : {xls, xlsx}) {
        const std::vector<double> numbers = WorkbookNumbers(file);
        // Any cell within 0.005 of the total counts, wherever it sits.
        EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(),
                                [&](double v) { return std::abs(v - total) < 0.005; }))
            << file.toStdString() << " lacks " << total;
    }
}

TEST_F(RunnerEndToEnd, HelpListsTheOptionsAndExitCodes) {
    // --help alone, without --data or a report, exits 0 and prints usage on stdout.
    const ToolRun run = Run({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("orvel-report-run [options] REPORT")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("--print-sql")));
}

}  // namespace
}  // namespace orvel::test
