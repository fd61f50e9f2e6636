/*
 * Chooses a size step for each group so that the row fits the available width, shrinking groups
 * from the right one step level at a time, and reports whether scrolling is still needed.
 */
#include "RibbonFit.h"

#include <algorithm>

namespace orvel::ui {

RibbonFit FitRibbonGroups(const std::vector<std::vector<int>>& groupWidths, int available,
                          int spacing) {
    RibbonFit fit;
    const int n = static_cast<int>(groupWidths.size());
    fit.steps.assign(n, 0);
    auto total = [&] {
        // Spacing goes between neighbouring groups; a group with no widths adds nothing beyond its
        // spacing.
        int sum = n > 1 ? spacing * (n - 1) : 0;
        for (int g = 0; g < n; ++g)
            if (!groupWidths[g].empty())
                sum += groupWidths[g][fit.steps[g]];
        return sum;
    };
    size_t deepest = 0;
    for (const auto& w : groupWidths)
        deepest = std::max(deepest, w.size());
    fit.width = total();
    // Example: widths {{100,60,30},{80,50,20}} with 150 available total 180. At step 1 the
    // rightmost group drops to 50, making 150, and the loop stops with steps {0,1} and no
    // scrolling.
    for (size_t step = 1; step < deepest && fit.width > available; ++step) {
        for (int g = n - 1; g >= 0 && fit.width > available; --g) {
            // A step that is no narrower than the group's current one is passed over.
            if (groupWidths[g].size() > step &&
                groupWidths[g][step] < groupWidths[g][fit.steps[g]]) {
                fit.steps[g] = static_cast<int>(step);
                fit.width = total();
            }
        }
    }
    fit.scroll = fit.width > available;
    return fit;
}

}  // namespace orvel::ui
