// Built documents laid out into pages: the values the printed report shows.

#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "support/DateFormat.h"

namespace orvel::print::testing {
namespace {

// The texts of every printed instance of a band, page after page, in print order.
std::vector<QStringList> BandTexts(const PreparedReport& r, const QString& band,
                                   bool skipEmpty = true) {
    // Bands are matched by name without regard to case, and each printed instance gives one list,
    // even when all its texts are dropped. With skipEmpty on, cells without text vanish, so the
    // positions within a list shift.
    std::vector<QStringList> out;
    for (const PreparedBand& b : r.bands) {
        if (r.bandName(b).compare(band, Qt::CaseInsensitive) != 0)
            continue;
        QStringList texts;
        for (uint32_t i = b.firstItem; i < b.firstItem + b.itemCount; ++i) {
            const QString t = r.text(r.items[i]).toString();
            if (!skipEmpty || !t.isEmpty())
                texts << t;
        }
        out.push_back(texts);
    }
    return out;
}

// Pins the run time and the C locale on both the host and the assembly, so dates, times and
// numbers print the same on every machine.
struct PreparedRun {
    PreparingHost host;
    // Built with the host's address; host is declared first, so it already exists when the
    // assembly is constructed.
    PrintAssembly a{&host};
    PreparedRun() {
        host.attach(&a);
        host.locale = QLocale::c();
        host.runAt = QDateTime(QDate(2026, 1, 15), QTime(9, 30, 5));
        a.locale = QLocale::c();
        a.buildTime = host.runAt;
        a.styleSheet = CreateBasicStyleSheet();
    }
    // The returned reference points into host, so it stays valid only while this PreparedRun
    // lives.
    const PreparedReport& build(const QString& text) {
        EXPECT_TRUE(a.BuildPrintDocument(text));
        EXPECT_TRUE(host.prepared());
        EXPECT_TRUE(host.errors().isEmpty()) << host.errors().join('\n').toStdString();
        return host.report();
    }
};

// Goods counts 0, 1, 2, 4, 5 and 8 print as sheet counts 1, 1, 2, 2, 3 and 4. The summary adds the
// printed sheets (13), not the goods counts (20).
TEST(AssemblyPrepared, SheetCountsAndTheirSum) {
    MemoryDataSet master(QStringList{"f7", "numblanks"});
    const int goods[] = {0, 1, 2, 4, 5, 8};
    for (int n : goods)
        master.addRow({QStringLiteral("D%1").arg(n), n});
    PreparedRun run;
    run.a.setLevelDataSets(&master, nullptr, nullptr);
    const PreparedReport& r = run.build(
        Def(0, {Col(field::kF7, 100), Col(field::kNumBlanks, 60, 1, -1, 0, summarykind::kSum)}));
    QStringList sheets;
    for (const QStringList& row : BandTexts(r, "MasterData"))
        sheets << row.value(1);
    EXPECT_EQ(sheets.join(','), "1,1,2,2,3,4");
    EXPECT_EQ(BandTexts(r, "ReportSummary"), std::vector<QStringList>{{"13"}});
    EXPECT_FALSE(run.a.runMode());  // the end-of-build event came
}

TEST(AssemblyPrepared, PageOfPagesAndTheAlternateRowColour) {
    MemoryDataSet master(QStringList{"f7"});
    // 130 rows are enough to span at least three pages.
    for (int i = 0; i < 130; ++i)
        master.addRow({QStringLiteral("row %1").arg(i)});
    PreparedRun run;
    run.a.setLevelDataSets(&master, nullptr, nullptr);
    // Title fields 3 to 5 are 0, 1 and 0, so each page footer reads "page из total" and the date
    // goes only to the report footer.
    const PreparedReport& r = run.build(QStringLiteral(
        "<RSchema><kind>0</kind><style>4,0,2</style><title>Список|  |0|1|0</title><MasterView>"
        "<column><id>713</id><width>100</width><groupindex>-1</groupindex></column>"
        "</MasterView></RSchema>"));
    // Footers are compared one per page, so every page must print exactly one PageFooter.
    const int pages = r.pageCount();
    ASSERT_GE(pages, 3);
    const auto footers = BandTexts(r, "PageFooter");
    ASSERT_EQ(int(footers.size()), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_EQ(footers[p], QStringList{QStringLiteral("%1 из %2").arg(p + 1).arg(pages)});

    // Theme 4 in black: every second row's frame is filled with BFBFBF, the others in white.
    std::vector<QColor> fills;
    // Stops after the first four MasterData bands and reads the fill of the style that each band's
    // first item uses.
    for (const PreparedBand& b : r.bands) {
        if (r.bandName(b) != QLatin1String("MasterData") || fills.size() == 4)
            continue;
        fills.push_back(r.styles[r.items[b.firstItem].style].fill);
    }
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0], QColor(Qt::white));
    EXPECT_EQ(fills[1], QColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(fills[2], QColor(Qt::white));
    EXPECT_EQ(fills[3], QColor(0xBF, 0xBF, 0xBF));
    // End-of-report date once, after the last row.
    const auto end = BandTexts(r, "ReportFooter");
    ASSERT_EQ(end.size(), 1u);
    // The run time prints as two lines, the date and then the time, joined by CR LF.
    EXPECT_EQ(end[0], QStringList{"15 Jan 2026\r\n09:30:05"});
}

TEST(AssemblyPrepared, LevelFootersPerRowWithBoxFortySevenSums) {
    MemoryDataSet master(QStringList{"declid", "f7", "elcopy"});
    // elcopy is true for the first declaration and false for the second, and below these print as
    // да and нет.
    master.addRow({1, QStringLiteral("A"), true});
    master.addRow({2, QStringLiteral("B"), false});
    QStringList fields{"declid", "number", "f33"};
    for (int i = 1; i <= 7; ++i)
        fields << QStringLiteral("F47_%1_calctype").arg(i) << QStringLiteral("F47_%1_4").arg(i);
    MemoryDataSet goods(fields);
    // Pads the payments to seven (calctype, amount) pairs with zeros, matching the seven F47_k
    // pairs in the field list.
    auto goodsRow = [](int decl, int number, const char* code,
                       std::vector<std::pair<int, double>> pays) {
        QVector<QVariant> row{decl, number, QString::fromLatin1(code)};
        for (int i = 0; i < 7; ++i) {
            row << (i < int(pays.size()) ? pays[i].first : 0)
                << (i < int(pays.size()) ? pays[i].second : 0.0);
        }
        return row;
    };
    // The third payment has calctype 0, which keeps its 9 out of every total.
    goods.addRow(goodsRow(1, 1, "8501", {{127, 50}, {7, 20}, {0, 9}}));
    goods.addRow(goodsRow(1, 2, "8502", {{127, 1000.5}}));
    goods.addRow(goodsRow(2, 1, "8503", {{5, 3}}));
    // Goods rows follow the current master row through declid, and invoice lines follow the
    // current goods row through both declid and number.
    goods.setMaster(&master, {"declid"}, {"declid"});
    // Invoice lines of each goods item.
    MemoryDataSet lines(QStringList{"declid", "number", "price"});
    lines.addRow({1, 1, 10.0});
    lines.addRow({1, 1, 2.5});
    lines.addRow({1, 2, 7.0});
    lines.addRow({2, 1, 1.0});
    lines.setMaster(&goods, {"declid", "number"}, {"declid", "number"});

    PreparedRun run;
    run.a.setLevelDataSets(&master, &goods, &lines);
    // Columns 546 and 572 sum the goods level's box 47 amounts, while the F7 column counts master
    // rows for the report summary.
    const PreparedReport& r = run.build(
        Def(2, {Col(field::kF7, 100, 0, -1, 0, summarykind::kCount), Col(field::kElCopy, 40, 1)},
            Columns{Col(field::kF33, 60), Col(546, 80, 1, -1, 0, summarykind::kSum),
                    Col(572, 80, 1, -1, 0, summarykind::kSum)},
            Columns{Col(field::kInvoicePrice, 60, 1, -1, 0, summarykind::kSum)}));

    const auto masterRows = BandTexts(r, "MasterData");
    ASSERT_EQ(masterRows.size(), 2u);
    // Captions above the values, each caption made before its value.
    EXPECT_EQ(masterRows[0], (QStringList{"номер декларации", "A", "оформленная", "да"}));
    EXPECT_EQ(masterRows[1].value(3), "нет");
    const auto detailRows = BandTexts(r, "DetailData");
    ASSERT_EQ(detailRows.size(), 3u);
    // Column 546 shows 50 + 20 = 70 and column 572 only the 50; for 8503 they show 3 and 0.
    EXPECT_EQ(detailRows[0], (QStringList{"8501", "70", "50"}));
    EXPECT_EQ(detailRows[1], (QStringList{"8502", "1000.5", "1000.5"}));
    EXPECT_EQ(detailRows[2], (QStringList{"8503", "3", "0"}));
    const auto footers = BandTexts(r, "DetailFooter");
    ASSERT_EQ(footers.size(), 2u);
    // Declaration 1 totals 70 + 1000.5 = 1070.50 and 50 + 1000.5 = 1050.50, printed with grouping
    // and two decimals.
    EXPECT_EQ(footers[0], (QStringList{"1,070.50", "1,050.50"}));
    EXPECT_EQ(footers[1], (QStringList{"3.00", "0.00"}));
    const auto lineTotals = BandTexts(r, "SubDetailFooter");
    ASSERT_EQ(lineTotals.size(), 3u);
    // There is one sub-detail footer per goods line: 10 + 2.5 = 12.50, then 7.00 and 1.00.
    EXPECT_EQ(lineTotals[0], QStringList{"12.50"});
    EXPECT_EQ(lineTotals[1], QStringList{"7.00"});
    EXPECT_EQ(lineTotals[2], QStringList{"1.00"});
    // The count over F7 gives the 2 master rows.
    EXPECT_EQ(BandTexts(r, "ReportSummary"), std::vector<QStringList>{{"2"}});
    EXPECT_TRUE(BandTexts(r, "PageHeader").empty());
}

TEST(AssemblyPrepared, TwoLevelsPrintEveryGoodsLine) {
    MemoryDataSet master(QStringList{"declid", "f7"});
    master.addRow({1, QStringLiteral("A")});
    master.addRow({2, QStringLiteral("B")});
    master.addRow({3, QStringLiteral("C")});
    MemoryDataSet goods(QStringList{"declid", "f33", "f45"});
    goods.addRow({1, QStringLiteral("8501"), 100.0});
    goods.addRow({1, QStringLiteral("8502"), 20.5});
    goods.addRow({3, QStringLiteral("8503"), 7.0});
    goods.setMaster(&master, {"declid"}, {"declid"});
    PreparedRun run;
    run.a.setLevelDataSets(&master, &goods, nullptr);
    const PreparedReport& r =
        run.build(Def(2, {Col(field::kF7, 100)},
                      Columns{Col(field::kF33, 60), Col(field::kF45, 80, 1, -1, 0, 1)}));
    // All three goods lines print, even though they belong to only two declarations.
    const auto rows = BandTexts(r, "DetailData");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (QStringList{"8502", "20.5"}));
    // A declaration without goods does not print (EmptyDetail off).
    const auto masters = BandTexts(r, "MasterData");
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[1].value(1), "C");
    const auto totals = BandTexts(r, "DetailFooter");
    ASSERT_EQ(totals.size(), 2u);
    // The totals are 100 + 20.5 = 120.50 for A and 7.00 for C.
    EXPECT_EQ(totals[0], QStringList{"120.50"});
    EXPECT_EQ(totals[1], QStringList{"7.00"});
}

TEST(AssemblyPrepared, GroupTotalsAndDatesOnEveryPage) {
    const ProcessDateFormat dateFormat;  // dd.mm.yyyy, as while the program runs
    MemoryDataSet master(QStringList{"f7_1", "f7", "f12"});
    master.addRow({QStringLiteral("10702"), QStringLiteral("1"), 1.5});
    master.addRow({QStringLiteral("10702"), QStringLiteral("2"), 2.0});
    master.addRow({QStringLiteral("10216"), QStringLiteral("3"), 4.0});
    PreparedRun run;
    run.a.setLevelDataSets(&master, nullptr, nullptr);
    // Rows are grouped by the first column, whose consecutive values 10702, 10702 and 10216 form
    // two groups; the third column is summed per group.
    const PreparedReport& r = run.build(
        QStringLiteral("<RSchema><kind>1</kind><title>Группы||0|0|1</title><MasterView>"
                       "<column><id>390</id><width>70</width><groupindex>0</groupindex></column>"
                       "<column><id>713</id><width>100</width><groupindex>-1</groupindex></column>"
                       "<column><id>447</id><width>80</width><groupindex>-1</groupindex>"
                       "<summary><fkind>0</fkind><gfkind>1</gfkind></summary></column>"
                       "</MasterView></RSchema>"));
    const auto headers = BandTexts(r, "GroupHeader");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], QStringList{"10702"});
    EXPECT_EQ(headers[1], QStringList{"10216"});
    const auto totals = BandTexts(r, "GroupFooter");
    ASSERT_EQ(totals.size(), 2u);
    // The totals are 1.5 + 2.0 = 3.50 and 4.0 = 4.00.
    EXPECT_EQ(totals[0], QStringList{"3.50"});
    EXPECT_EQ(totals[1], QStringList{"4.00"});
    // Date placement 1: date and time in the page footer, nothing at the end.
    EXPECT_EQ(BandTexts(r, "PageFooter")[0], (QStringList{"1", "15.01.2026", "09:30:05"}));
    // The report footer may be left out or printed without any text.
    EXPECT_TRUE(BandTexts(r, "ReportFooter").empty() || BandTexts(r, "ReportFooter")[0].isEmpty());
}

// No level data sets are set, so the build succeeds but the host prepares nothing and the report
// has no pages.
TEST(AssemblyPrepared, ClosedMasterPreparesNothing) {
    PreparedRun run;
    EXPECT_TRUE(run.a.BuildPrintDocument(Def(0, {Col(field::kF7, 100)})));
    EXPECT_FALSE(run.host.prepared());
    EXPECT_EQ(run.host.report().pageCount(), 0);
}

}  // namespace
}  // namespace orvel::print::testing
