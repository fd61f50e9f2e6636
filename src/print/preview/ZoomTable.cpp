/*
 * Holds the zoom rules as plain functions. A command number is either one of the two mode
 * constants or a percentage from one fixed list. `ZoomOfCommand` turns a number into a mode and a
 * factor, `EffectiveZoom` resolves the fit modes against the page and the viewport, and
 * `StepZoomPercent` moves along the percentage list for wheel steps.
 */
#include "ZoomTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvel::preview {

namespace {
// The percentages in ascending order; the step search depends on this order, and any other command
// number falls back to 100.
constexpr std::array<int, 6> kPercents = {25, 50, 75, 100, 150, 200};
}

const std::vector<ZoomCommand>& ZoomCommands() {
    static const std::vector<ZoomCommand> commands = {
        {kZoomPageWidth, QStringLiteral("по ширине страницы")},
        {kZoomWholePage, QStringLiteral("страница целиком")},
        {200, QStringLiteral("Масштаб 200 %")},
        {150, QStringLiteral("Масштаб 150 %")},
        {100, QStringLiteral("Масштаб 100 %")},
        {75, QStringLiteral("Масштаб 75 %")},
        {50, QStringLiteral("Масштаб 50 %")},
        {25, QStringLiteral("Масштаб 25 %")},
    };
    return commands;
}

QString ZoomCommandCaption(int number) {
    for (const ZoomCommand& c : ZoomCommands())
        if (c.number == number)
            return c.caption;
    return {};
}

int NextZoom(int checked) {
    switch (checked) {
        case kZoomPageWidth:
            return 25;
        case kZoomWholePage:
            return kZoomPageWidth;
        case 25:
            return 50;
        case 50:
            return 75;
        case 75:
            return 100;
        case 100:
            return 150;
        case 150:
            return 200;
        case 200:
            return kZoomWholePage;
        default:
            // Any number outside the cycle, including the 0 used when nothing is checked, leads to
            // 25.
            return 25;  // as when nothing is checked
    }
}

Zoom ZoomOfCommand(int number) {
    if (number == kZoomPageWidth)
        return {ZoomMode::PageWidth, 1.0};
    if (number == kZoomWholePage)
        return {ZoomMode::WholePage, 1.0};
    if (std::find(kPercents.begin(), kPercents.end(), number) == kPercents.end())
        number = 100;
    return {ZoomMode::Factor, number / 100.0};
}

double EffectiveZoom(const Zoom& zoom, QSizeF pageSize, QSize viewport, double pixelsPerUnit,
                     int margin) {
    if (zoom.mode == ZoomMode::Factor || pageSize.width() <= 0 || pageSize.height() <= 0 ||
        pixelsPerUnit <= 0)
        return zoom.factor;
    const double w =
        std::max(1, viewport.width() - 2 * margin) / (pageSize.width() * pixelsPerUnit);
    if (zoom.mode == ZoomMode::PageWidth)
        return std::clamp(w, 0.05, 20.0);
    const double h =
        std::max(1, viewport.height() - 2 * margin) / (pageSize.height() * pixelsPerUnit);
    // Whole page takes the smaller of the width fit and the height fit, so both dimensions fit.
    // Both fit modes are limited to 0.05..20.
    return std::clamp(std::min(w, h), 0.05, 20.0);
}

int StepZoomPercent(double factor, int steps) {
    const double percent = factor * 100.0;
    // Upward steps skip percentages within half a point of the current value. At factor 1.004
    // (100.4 %), one step gives 150 and two steps give 200; steps past the end stop at 200.
    if (steps > 0) {
        for (int p : kPercents)
            if (p > percent + 0.5 && --steps == 0)
                return p;
        return kPercents.back();
    }
    if (steps < 0) {
        for (auto it = kPercents.rbegin(); it != kPercents.rend(); ++it)
            if (*it < percent - 0.5 && ++steps == 0)
                return *it;
        return kPercents.front();
    }
    // With zero steps the result is the nearest percentage; on a tie the lower one, found first,
    // is kept, so 0.625 gives 50.
    int best = kPercents.front();
    for (int p : kPercents)
        if (std::abs(p - percent) < std::abs(best - percent))
            best = p;
    return best;
}

}  // namespace orvel::preview
