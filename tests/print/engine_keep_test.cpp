// Keep rules over a detailed report: a header goes with its first row and, with KeepFooter, the
// footer goes with the last row, at every level and for blocks of one row or many.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace orvel::print;
using namespace orvel::print::test;

namespace {

struct ThreeLevels {
    MemoryDataSet master{{"declid"}};
    MemoryDataSet detail{{"declid", "number"}};
    MemoryDataSet sub{{"declid", "number", "line"}};
    Document doc;
    int subRows = 0;

    // Declarations with 1-3 documents each; most documents have a one-row sub-detail block,
    // some two or four rows.
    explicit ThreeLevels(double contentHeight) {
        for (int d = 1; d <= 40; ++d) {
            master.addRow({d});
            for (int n = 1; n <= 1 + d % 3; ++n) {
                detail.addRow({d, n});
                const int lines = (d + n) % 5 == 0 ? 4 : (d * n) % 7 == 0 ? 2 : 1;
                for (int l = 1; l <= lines; ++l, ++subRows)
                    sub.addRow({d, n, l});
            }
        }
        detail.setMaster(&master, {"declid"}, {"declid"});
        sub.setMaster(&detail, {"declid", "number"}, {"declid", "number"});
        SetContentHeight(doc, contentHeight);
        doc.addDataSet("rdsMaster", &master);
        doc.addDataSet("rdsDetail", &detail);
        doc.addDataSet("rdsSubDetail", &sub);
        // The flags the detailed template's assembly sets.
        Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 24);
        mb.dataSet = "rdsMaster";
        mb.keepFooter = true;
        AddField(mb, "mM", "rdsMaster", "declid");
        AddMemo(AddBand(doc, "DetailHeader", BandKind::Header, 14), "mDH", "documents");
        Band& db = AddBand(doc, "DetailData", BandKind::DetailData, 18);
        db.dataSet = "rdsDetail";
        db.keepHeader = true;
        AddField(db, "mD", "rdsDetail", "number");
        AddMemo(AddBand(doc, "DetailFooter", BandKind::Footer, 12), "mDF", "[COUNT(DetailData)]");
        AddMemo(AddBand(doc, "SubDetailHeader", BandKind::Header, 16), "mSH", "goods");
        Band& sb = AddBand(doc, "SubdetailData", BandKind::SubDetailData, 17);
        sb.dataSet = "rdsSubDetail";
        sb.keepHeader = true;
        sb.keepFooter = true;
        AddField(sb, "mS", "rdsSubDetail", "line");
        AddMemo(AddBand(doc, "SubDetailFooter", BandKind::Footer, 13), "mSF",
                "[COUNT(SubDetailData)]");
    }
};

QStringList AllBands(const PreparedReport& r) {
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p)
        out += BandsOnPage(r, p);
    return out;
}

TEST(EngineKeep, NoPageEndsWithAHeaderOrStartsWithAFooter) {
    // One page holding everything gives the order of the bands; every page height from a few
    // rows to many must print the same bands in the same order, only split differently.
    ThreeLevels whole(100000);
    const QStringList expected = AllBands(Prepare(whole.doc));
    int pagesChecked = 0;
    for (int height = 90; height <= 400; height += 3) {
        SCOPED_TRACE(height);
        ThreeLevels t(height);
        const PreparedReport r = Prepare(t.doc);
        ASSERT_EQ(AllBands(r), expected);
        for (int p = 0; p < r.pageCount(); ++p) {
            const QStringList bands = BandsOnPage(r, p);
            ASSERT_FALSE(bands.isEmpty()) << "page " << p;
            if (p + 1 < r.pageCount()) {
                EXPECT_FALSE(bands.last().endsWith("Header"))
                    << "page " << p << " ends with " << bands.last().toStdString();
            }
            if (p > 0) {
                EXPECT_NE(bands.first(), "SubDetailFooter") << "page " << p;
            }
            // A header on a page is followed by its first row on the same page.
            for (int b = 0; b + 1 < bands.size(); ++b) {
                if (bands[b] == "SubDetailHeader") {
                    EXPECT_EQ(bands[b + 1], "SubdetailData") << "page " << p;
                }
                if (bands[b] == "DetailHeader") {
                    EXPECT_EQ(bands[b + 1], "DetailData") << "page " << p;
                }
            }
        }
        pagesChecked += r.pageCount();
    }
    EXPECT_GT(pagesChecked, 1000);
}

TEST(EngineKeep, OneRowBlockMovesWithItsHeaderAndFooter) {
    // A body of 100: master (24), documents header (14), document (18), goods header (16), one
    // goods row (17) end at 89; the footer (13) does not fit, so header, row and footer move.
    ThreeLevels t(100);
    const PreparedReport r = Prepare(t.doc);
    ASSERT_GE(r.pageCount(), 2);
    EXPECT_EQ(BandsOnPage(r, 0), QStringList({"MasterData", "DetailHeader", "DetailData"}));
    EXPECT_EQ(BandsOnPage(r, 1).mid(0, 3),
              QStringList({"SubDetailHeader", "SubdetailData", "SubDetailFooter"}));
}

}  // namespace
