#pragma once

#include <vector>

namespace orvel::ui {

// How the groups of one ribbon tab fit a width. Each group has its widths at its size steps, widest
// first (all buttons large, then small buttons, last one drop-down button). Groups shrink one step
// at a time from the right: first every group to its second step, then to its third, and so on;
// a step no narrower than the group's current one is skipped; only when every group is at its last
// step and the tab is still too wide does it scroll.
struct RibbonFit {
    std::vector<int> steps;  // the chosen step of each group
    int width = 0;           // the tab's width at those steps
    bool scroll = false;     // still wider than the room
    bool operator==(const RibbonFit&) const = default;
};

RibbonFit FitRibbonGroups(const std::vector<std::vector<int>>& groupWidths, int available,
                          int spacing = 0);

}  // namespace orvel::ui
