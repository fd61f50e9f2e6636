#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace orvel {

// A window's placement as the stored "WndState" text holds it: ten integers separated by ";".
struct WindowPlacementRecord {
    int flags = 0;
    int showCmd = 1;  // 3 maximized, 1 normal
    int minX = -1;
    int minY = -1;
    int maxX = -1;
    int maxY = -1;
    int left = 1;  // the normal rectangle; right and bottom are exclusive edges
    int top = 1;
    int right = 1;
    int bottom = 1;
    bool operator==(const WindowPlacementRecord&) const = default;
};

inline const QString kNoPlacementText = QStringLiteral("0;1;-1;-1;-1;-1;1;1;1;1");
inline const QString kWndStateValue = QStringLiteral("WndState");
constexpr int kShowMaximized = 3;
constexpr int kShowNormal = 1;
constexpr int kPositionScreenCenter = 5;

QString FormatWndState(const WindowPlacementRecord& record);

// Each unreadable field takes its default: flags 0, show command 1, the four minimized and
// maximized coordinates 0, the normal rectangle the current one's.
WindowPlacementRecord ParseWndState(const QString& text, const WindowPlacementRecord& current);

struct PlacementInput {
    QString stored;        // the stored text; null when it could not be read
    QSize screen;          // the screen's size
    QRect window;          // the window's current normal rectangle
    bool sizeable = true;  // a sizeable border: the whole record applies, else only a move
    bool designedMaximized = false;
    int position = kPositionScreenCenter;  // where a window without stored placement goes
};

struct Placement {
    QRect normal;            // the normal rectangle to apply (or whose top-left to move to)
    bool applyWhole = true;  // false: only move to normal.topLeft()
    bool maximized = false;
};

// Where a window goes from its stored placement text; off-screen rectangles are pulled back.
Placement RestoreWindowPlacement(const PlacementInput& input);

// The widget side: apply to a top-level window, and read its placement for saving.
void ApplyPlacement(QWidget* window, const Placement& placement);
WindowPlacementRecord CurrentPlacement(const QWidget* window);

// Read or write the placement under the currently open settings key.
void RestoreWindowPlacement(QWidget* window, const QString& valueName, int position);
void SaveWindowPlacement(const QWidget* window, const QString& valueName);

}  // namespace orvel
