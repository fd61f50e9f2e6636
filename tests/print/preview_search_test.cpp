// The preview's page search in slices: hits in reading order, wrapping, and answers that wait only
// while unscanned pages could hold a nearer hit.
#include <gtest/gtest.h>

#include <map>

#include "print/preview/PageSearch.h"

namespace orvel::preview {
namespace {

// A report of `pages` pages, each with three texts "p<page>-<i>" in a column, and the extra texts
// given per page placed at the given heights.
print::PreparedReport Pages(int pages, const std::multimap<int, std::pair<QString, float>>& extra) {
    print::PreparedReport r;
    for (int p = 0; p < pages; ++p) {
        print::PreparedPage pg;
        pg.firstItem = uint32_t(r.items.size());
        pg.width = 400;
        pg.height = 600;
        auto add = [&](const QString& text, float y, float x) {
            print::PreparedItem it{x, y, 100, 20, r.strings.add(text), 0, 0, 0};
            r.items.push_back(it);
        };
        for (int i = 0; i < 3; ++i)
            add(QStringLiteral("p%1-%2").arg(p).arg(i), 100.f * i, 0);
        auto [from, to] = extra.equal_range(p);
        for (auto it = from; it != to; ++it)
            add(it->second.first, it->second.second, 200);
        pg.itemCount = uint32_t(r.items.size()) - pg.firstItem;
        r.pages.push_back(pg);
    }
    return r;
}

std::vector<std::pair<int, double>> Walk(PageSearch& s, bool forward, int times) {
    std::vector<std::pair<int, double>> out;
    for (int i = 0; i < times; ++i) {
        TextHit hit;
        if (s.find(forward, &hit) != PageSearch::Answer::Found)
            break;
        out.emplace_back(hit.page, hit.rect.top());
    }
    return out;
}

TEST(PreviewSearch, FindsInReadingOrderFromTheStartPageAndWraps) {
    // Hits on page 1 (two, the lower one added first), page 4 and page 7.
    const auto report = Pages(9, {{1, {QStringLiteral("Итого Москва"), 300}},
                                  {1, {QStringLiteral("москва"), 50}},
                                  {4, {QStringLiteral("г. Москва"), 10}},
                                  {7, {QStringLiteral("МОСКВА"), 500}}});
    PageSearch s;
    s.start(QStringLiteral("москва"), Qt::CaseInsensitive, report.pageCount(), 3);
    EXPECT_FALSE(s.scan(report, 1000));
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(s.hitsFound(), 4u);
    const std::vector<std::pair<int, double>> forward = {
        {4, 10}, {7, 500}, {1, 50}, {1, 300}, {4, 10}};
    EXPECT_EQ(Walk(s, true, 5), forward);
    // Backward from page 4's hit: page 1's lower hit, then its upper one, then wrapping to page 7.
    const std::vector<std::pair<int, double>> backward = {{1, 300}, {1, 50}, {7, 500}};
    EXPECT_EQ(Walk(s, false, 3), backward);
}

TEST(PreviewSearch, CaseRuleAndAbsentTexts) {
    const auto report = Pages(3, {{2, {QStringLiteral("МОСКВА"), 10}}});
    PageSearch s;
    s.start(QStringLiteral("москва"), Qt::CaseSensitive, report.pageCount(), 0);
    s.scan(report, 1000);
    TextHit hit;
    EXPECT_EQ(s.find(true, &hit), PageSearch::Answer::NotFound);
    s.start(QStringLiteral("Москва"), Qt::CaseInsensitive, report.pageCount(), 0);
    s.scan(report, 1000);
    ASSERT_EQ(s.find(true, &hit), PageSearch::Answer::Found);
    EXPECT_EQ(hit.page, 2);
    EXPECT_EQ(s.find(true, &hit), PageSearch::Answer::Found);  // the only hit, found again
    EXPECT_EQ(hit.page, 2);
}

TEST(PreviewSearch, AnswersWaitOnlyWhileUnscannedPagesCouldHoldANearerHit) {
    const auto report =
        Pages(6, {{1, {QStringLiteral("склад"), 10}}, {4, {QStringLiteral("склад"), 10}}});
    PageSearch s;
    s.start(QStringLiteral("склад"), Qt::CaseInsensitive, report.pageCount(), 2);
    TextHit hit;
    EXPECT_EQ(s.find(true, &hit), PageSearch::Answer::Pending);  // nothing scanned yet
    // Scanning one page per call: pages 2, 3, 4 settle the forward answer on page 4.
    s.scan(report, 0);
    s.scan(report, 0);
    EXPECT_EQ(s.find(true, &hit), PageSearch::Answer::Pending);
    s.scan(report, 0);
    ASSERT_EQ(s.find(true, &hit), PageSearch::Answer::Found);
    EXPECT_EQ(hit.page, 4);
    // Next wraps past the end: pages 5, 0 and 1 must be scanned first.
    EXPECT_EQ(s.find(true, &hit), PageSearch::Answer::Pending);
    s.scan(report, 0);
    s.scan(report, 0);
    EXPECT_EQ(s.find(true, &hit), PageSearch::Answer::Pending);
    s.scan(report, 0);
    ASSERT_EQ(s.find(true, &hit), PageSearch::Answer::Found);
    EXPECT_EQ(hit.page, 1);
    EXPECT_EQ(s.pagesScanned(), 6);
}

TEST(PreviewSearch, ALateHitIsFoundAfterScanningTheWholeReport) {
    const auto report = Pages(2000, {{1987, {QStringLiteral("Итого по отчету"), 400}}});
    PageSearch s;
    s.start(QStringLiteral("итого по"), Qt::CaseInsensitive, report.pageCount(), 0);
    TextHit hit;
    int rounds = 0;
    PageSearch::Answer a;
    while ((a = s.find(true, &hit)) == PageSearch::Answer::Pending && rounds < 100000) {
        s.scan(report, 0);
        ++rounds;
    }
    ASSERT_EQ(a, PageSearch::Answer::Found);
    EXPECT_EQ(hit.page, 1987);
    EXPECT_EQ(hit.rect, QRectF(200, 400, 100, 20));
    EXPECT_LT(s.pagesScanned(), 2000);  // answered before the scan went round
}

}  // namespace
}  // namespace orvel::preview
