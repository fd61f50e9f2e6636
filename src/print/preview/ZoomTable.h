#pragma once

// The preview's zoom commands: the menu table, the status-bar button's cycle and the factor each
// command gives. Kept apart from the widget so the rules are tested as tables.

#include <QSize>
#include <QSizeF>
#include <QString>

#include <vector>

namespace orvel::preview {

// Command numbers that are modes rather than percentages.
inline constexpr int kZoomPageWidth = 0;
inline constexpr int kZoomWholePage = 1;

struct ZoomCommand {
    int number;
    QString caption;
};

// The zoom menu in its order (a separator follows the first two).
const std::vector<ZoomCommand>& ZoomCommands();
// The caption of a command; empty for a number the table does not hold.
QString ZoomCommandCaption(int number);
// The status-bar button's caption before any zoom command was chosen.
inline const QString kInitialZoomButtonCaption = QStringLiteral("Масштаб 100%");

// The command the status-bar button applies after `checked` (0 when none is checked): 25 → 50 →
// 75 → 100 → 150 → 200 → whole page → page width → 25.
int NextZoom(int checked);

enum class ZoomMode { Factor, PageWidth, WholePage };

struct Zoom {
    ZoomMode mode = ZoomMode::Factor;
    double factor = 1.0;  // for ZoomMode::Factor
    bool operator==(const Zoom&) const = default;
};

// The zoom a command number sets (a number not in the table: 100 %).
Zoom ZoomOfCommand(int number);

// The factor a zoom comes to for pages of `pageSize` (report units, the widest and tallest page) in
// a viewport of `viewport` pixels at `pixelsPerUnit` (screen pixels per report unit at 100 %),
// keeping `margin` pixels around the page.
double EffectiveZoom(const Zoom& zoom, QSizeF pageSize, QSize viewport, double pixelsPerUnit,
                     int margin);

// The percentage command one step above (`steps` > 0) or below the factor in force, for the
// mouse wheel with Ctrl; stays at the table's ends.
int StepZoomPercent(double factor, int steps);

}  // namespace orvel::preview
