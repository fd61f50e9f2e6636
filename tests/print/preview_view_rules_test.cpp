// The preview's rules without a display: the zoom table and its cycle, the page layout's searches,
// the status texts.
#include <gtest/gtest.h>

#include <QStringList>

#include <climits>

#include "print/preview/PageLayout.h"
#include "print/preview/PreviewStatusText.h"
#include "print/preview/ZoomTable.h"

namespace orvel::preview {
namespace {

TEST(PreviewZoom, MenuListsTheCommandsInTheirOrder) {
    std::vector<int> numbers;
    QStringList captions;
    for (const ZoomCommand& c : ZoomCommands()) {
        numbers.push_back(c.number);
        captions << c.caption;
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 200, 150, 100, 75, 50, 25}));
    EXPECT_EQ(captions.join('|'),
              QStringLiteral("по ширине страницы|страница целиком|Масштаб 200 %|Масштаб 150 %|"
                             "Масштаб 100 %|Масштаб 75 %|Масштаб 50 %|Масштаб 25 %"));
    EXPECT_EQ(kInitialZoomButtonCaption, QStringLiteral("Масштаб 100%"));
}

TEST(PreviewZoom, NextZoomFollowsTheTableAndTreatsUnknownAsNoneChecked) {
    const std::vector<std::pair<int, int>> table = {
        {0, 25}, {1, 0}, {25, 50}, {50, 75}, {75, 100}, {100, 150}, {150, 200}, {200, 1}, {33, 25}};
    for (auto [checked, next] : table)
        EXPECT_EQ(NextZoom(checked), next) << checked;
    // Pressing the button from 100 % walks the whole cycle back to 100 %.
    std::vector<int> seen;
    int z = 100;
    for (int i = 0; i < 8; ++i)
        seen.push_back(z = NextZoom(z));
    EXPECT_EQ(seen, (std::vector<int>{150, 200, 1, 0, 25, 50, 75, 100}));
}

TEST(PreviewZoom, CommandsGiveModesOrFactors) {
    EXPECT_EQ(ZoomOfCommand(0).mode, ZoomMode::PageWidth);
    EXPECT_EQ(ZoomOfCommand(1).mode, ZoomMode::WholePage);
    EXPECT_EQ(ZoomOfCommand(75), (Zoom{ZoomMode::Factor, 0.75}));
    EXPECT_EQ(ZoomOfCommand(200), (Zoom{ZoomMode::Factor, 2.0}));
    EXPECT_EQ(ZoomOfCommand(42), (Zoom{ZoomMode::Factor, 1.0}));
}

TEST(PreviewZoom, FitModesFitThePageIntoTheViewport) {
    const QSizeF a4(793.7, 1122.5);
    // Page width: 800 px less two margins of 10 over the page's width.
    EXPECT_NEAR(EffectiveZoom(ZoomOfCommand(0), a4, QSize(800, 600), 1.0, 10), 780 / 793.7, 1e-9);
    // Whole page: the height limits in a wide viewport.
    EXPECT_NEAR(EffectiveZoom(ZoomOfCommand(1), a4, QSize(1600, 600), 1.0, 10), 580 / 1122.5, 1e-9);
    EXPECT_DOUBLE_EQ(EffectiveZoom(ZoomOfCommand(150), a4, QSize(10, 10), 1.0, 10), 1.5);
    // No pages yet: the fit modes stay at their base factor.
    EXPECT_DOUBLE_EQ(EffectiveZoom(ZoomOfCommand(0), QSizeF(), QSize(800, 600), 1.0, 10), 1.0);
}

TEST(PreviewZoom, WheelStepsThroughThePercentagesAndStopsAtTheEnds) {
    EXPECT_EQ(StepZoomPercent(1.0, 1), 150);
    EXPECT_EQ(StepZoomPercent(1.0, -1), 75);
    EXPECT_EQ(StepZoomPercent(2.0, 1), 200);
    EXPECT_EQ(StepZoomPercent(0.25, -1), 25);
    EXPECT_EQ(StepZoomPercent(0.62, 1), 75);  // a fitted factor steps to the next table entry
    EXPECT_EQ(StepZoomPercent(0.62, -1), 50);
    EXPECT_EQ(StepZoomPercent(1.0, 2), 200);
}

TEST(PreviewPageLayout, PagesStackWithGapsAndAreFoundByPosition) {
    PageLayout layout(1.0, 10, 5);
    layout.append(QSizeF(100, 200));
    layout.append(QSizeF(300, 100));  // a wider, shorter page
    layout.append(QSizeF(100, 200));
    EXPECT_EQ(layout.box(0).top, 5);
    EXPECT_EQ(layout.box(1).top, 215);
    EXPECT_EQ(layout.box(2).top, 325);
    EXPECT_EQ(layout.height(), 5 + 200 + 10 + 100 + 10 + 200 + 5);
    EXPECT_EQ(layout.width(), 310);
    EXPECT_EQ(layout.pageLeft(0, 500), 200);  // centred in a wider viewport
    EXPECT_EQ(layout.pageLeft(1, 100), 5);    // or in the document when it is wider

    const std::vector<std::pair<int64_t, int>> at = {{0, 0},   {5, 0},   {214, 0},   {215, 1},
                                                     {324, 1}, {325, 2}, {100000, 2}};
    for (auto [y, page] : at)
        EXPECT_EQ(layout.pageAt(y), page) << y;
    EXPECT_EQ(layout.pagesIn(0, 100), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(layout.pagesIn(206, 214), (std::pair<int, int>{0, -1}));  // only a gap in view
    EXPECT_EQ(layout.pagesIn(100, 330), (std::pair<int, int>{0, 2}));
    EXPECT_EQ(layout.pagesIn(216, 320), (std::pair<int, int>{1, 1}));

    layout.setScale(0.5);
    EXPECT_EQ(layout.box(1).top, 5 + 100 + 10);
    EXPECT_EQ(layout.box(1).width, 150);
    EXPECT_EQ(layout.largestPage(), QSizeF(300, 200));
}

TEST(PreviewPageLayout, PositionsPastTheIntRangeStayExact) {
    // 40,000 pages of 112,250 pixels (an A4 page at a zoom of 100): 4.5 billion pixels.
    PageLayout layout(100.0, 10, 10);
    for (int i = 0; i < 40000; ++i)
        layout.append(QSizeF(793.7, 1122.5));
    EXPECT_GT(layout.height(), int64_t(INT_MAX) * 2);
    const int64_t top = layout.box(39999).top;
    EXPECT_EQ(top, 10 + int64_t(39999) * (112250 + 10));
    EXPECT_EQ(layout.pageAt(top + 1), 39999);
    EXPECT_EQ(layout.pageAt(top - 1), 39998);
    EXPECT_EQ(layout.pagesIn(top - 20, top + 20), (std::pair<int, int>{39998, 39999}));
}

TEST(PreviewPageLayout, EmptyLayoutHasNoPages) {
    PageLayout layout;
    EXPECT_EQ(layout.pageAt(0), -1);
    EXPECT_EQ(layout.pagesIn(0, 100), (std::pair<int, int>{0, -1}));
    EXPECT_EQ(layout.height(), 20);
}

TEST(PreviewStatus, MainTabShowsTheListCountAndThePageOrTheBuild) {
    PreviewStatusInput in;
    in.applicationTitle = QStringLiteral("Orvel Reports");
    in.reportCount = 7;
    in.currentPage = 3;
    in.pageCount = 12;
    PreviewStatusTexts out = PreviewStatusText(in);
    EXPECT_EQ(out.caption, QStringLiteral("Orvel Reports"));
    EXPECT_EQ(out.panel0, QStringLiteral("Отчеты : 7"));
    EXPECT_EQ(out.panel1, QStringLiteral("Страница: 3 из 12"));
    EXPECT_TRUE(out.zoomPanelVisible);

    in.runMode = true;
    in.pagesBuilt = 0;  // counted from 1 even before the first page is done
    EXPECT_EQ(PreviewStatusText(in).panel1,
              QStringLiteral("Ожидайте, идет построение отчета ... ( Страница: 1 )"));
    in.pagesBuilt = 41;
    EXPECT_EQ(PreviewStatusText(in).panel1,
              QStringLiteral("Ожидайте, идет построение отчета ... ( Страница: 41 )"));

    in.runMode = false;
    in.currentPage = 0;
    in.pageCount = 0;
    in.hasReportList = false;
    out = PreviewStatusText(in);
    EXPECT_EQ(out.panel1, QStringLiteral("Страница: 1 из 1"));  // an empty document
    EXPECT_EQ(out.panel0, QStringLiteral("Отчеты : 0"));
}

TEST(PreviewStatus, DesignerTabNamesTheFileAndHidesTheZoomPanel) {
    PreviewStatusInput in;
    in.designerTab = true;
    in.applicationTitle = QStringLiteral("Orvel Reports");
    in.currentReportFile = QStringLiteral("/opt/orvel/Reports/Платежи за месяц.xml");
    PreviewStatusTexts out = PreviewStatusText(in);
    EXPECT_EQ(out.caption, QStringLiteral("Orvel Reports - Платежи за месяц.xml"));
    EXPECT_TRUE(out.panel0.isEmpty());
    EXPECT_TRUE(out.panel1.isEmpty());
    EXPECT_FALSE(out.zoomPanelVisible);
    in.currentReportFile.clear();
    EXPECT_EQ(PreviewStatusText(in).caption, QStringLiteral("Orvel Reports - Новый отчет"));
}

}  // namespace
}  // namespace orvel::preview
