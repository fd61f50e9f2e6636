#include <gtest/gtest.h>

#include "ui/ribbon/RibbonFit.h"

using orvel::ui::FitRibbonGroups;
using orvel::ui::RibbonFit;

TEST(RibbonFit, GroupsShrinkFromTheRightBeforeScrolling) {
    // Three groups: widths as designed, all small, collapsed.
    const std::vector<std::vector<int>> w = {{100, 80, 40}, {300, 200, 50}, {120, 90, 45}};
    struct Case {
        int room;
        RibbonFit fit;
    } cases[] = {
        {520, {{0, 0, 0}, 520, false}},  // fits exactly
        {519, {{0, 0, 1}, 490, false}},  // the rightmost group goes small first
        {400, {{0, 1, 1}, 390, false}}, {370, {{1, 1, 1}, 370, false}},  // every group small
        {369, {{1, 1, 2}, 325, false}},  // then collapsed from the right
        {200, {{1, 2, 2}, 175, false}}, {140, {{2, 2, 2}, 135, false}},
        {100, {{2, 2, 2}, 135, true}},  // only now does the tab scroll
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRibbonGroups(w, c.room), c.fit) << "room " << c.room;
}

TEST(RibbonFit, SpacingGroupsWithFewerStepsAndNoGroups) {
    // A group with one step never shrinks; spacing counts between groups.
    const std::vector<std::vector<int>> w = {{100}, {200, 150, 60}};
    EXPECT_EQ(FitRibbonGroups(w, 310, 10), (RibbonFit{{0, 0}, 310, false}));
    EXPECT_EQ(FitRibbonGroups(w, 300, 10), (RibbonFit{{0, 1}, 260, false}));
    EXPECT_EQ(FitRibbonGroups(w, 100, 10), (RibbonFit{{0, 2}, 170, true}));
    EXPECT_EQ(FitRibbonGroups({}, 0), (RibbonFit{{}, 0, false}));
}

TEST(RibbonFit, AStepThatIsNotNarrowerIsSkipped) {
    // Small buttons beside their captions can be wider than large ones.
    const std::vector<std::vector<int>> w = {{80, 100, 60}, {200, 150, 190}};
    EXPECT_EQ(FitRibbonGroups(w, 240), (RibbonFit{{0, 1}, 230, false}));
    EXPECT_EQ(FitRibbonGroups(w, 220), (RibbonFit{{2, 1}, 210, false}));
    EXPECT_EQ(FitRibbonGroups(w, 100), (RibbonFit{{2, 1}, 210, true}));
}
