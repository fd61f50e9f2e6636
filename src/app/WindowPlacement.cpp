/*
 * Turns a window's normal rectangle and maximized state into the ten-field "WndState" text and
 * back, through the settings store. RestoreWindowPlacement on a PlacementInput is the pure rule:
 * it parses stored text, pulls off-screen rectangles back and centres a window that has nothing
 * stored. The widget overload gathers that input from a QWidget and applies the result with
 * ApplyPlacement. SaveWindowPlacement reads the widget through CurrentPlacement and formats it.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "support/SettingsStore.h"

namespace orvel {

QString FormatWndState(const WindowPlacementRecord& r) {
    // Fields in the record's declared order; ParseWndState reads them by the same positions, so
    // the two must change together.
    return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10")
        .arg(r.flags)
        .arg(r.showCmd)
        .arg(r.minX)
        .arg(r.minY)
        .arg(r.maxX)
        .arg(r.maxY)
        .arg(r.left)
        .arg(r.top)
        .arg(r.right)
        .arg(r.bottom);
}

WindowPlacementRecord ParseWndState(const QString& text, const WindowPlacementRecord& current) {
    const QStringList parts = text.split(QLatin1Char(';'));
    // Missing trailing fields and non-numbers both take the fallback, so a short or damaged text
    // still yields a whole record.
    auto field = [&](int i, int fallback) {
        if (i >= parts.size())
            return fallback;
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        return ok ? v : fallback;
    };
    WindowPlacementRecord r;
    r.flags = field(0, 0);
    r.showCmd = field(1, 1);
    r.minX = field(2, 0);
    r.minY = field(3, 0);
    r.maxX = field(4, 0);
    r.maxY = field(5, 0);
    r.left = field(6, current.left);
    r.top = field(7, current.top);
    r.right = field(8, current.right);
    r.bottom = field(9, current.bottom);
    return r;
}

Placement RestoreWindowPlacement(const PlacementInput& in) {
    // A null text, like an empty one, ends in the default branch below: the null becomes the
    // no-placement text and that text is tested for.
    const QString text = in.stored.isNull() ? kNoPlacementText : in.stored;
    Placement out;
    out.applyWhole = in.sizeable;
    int showCmd = kShowNormal;
    int left = in.window.left();
    int top = in.window.top();
    int width = in.window.width();
    int height = in.window.height();
    if (!text.isEmpty() && text != kNoPlacementText) {
        WindowPlacementRecord current;
        current.left = in.window.left();
        current.top = in.window.top();
        current.right = in.window.left() + in.window.width();
        current.bottom = in.window.top() + in.window.height();
        WindowPlacementRecord r = ParseWndState(text, current);
        showCmd = r.showCmd;
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        // Example: screen width 1920, stored left 1800 and right 2400 give w 600; 1800 > 1320, so
        // left becomes 1319 and the width below becomes 2400 - 1319 = 1081. A negative left is
        // pulled back the same way.
        if (r.left > in.screen.width() - w || r.left < 0)
            r.left = in.screen.width() - w - 1;
        if (r.top > in.screen.height() - h || r.top < 0)
            r.top = in.screen.height() - h - 1;
        // Right and bottom stay as stored, so a pulled-back window grows by what it moved.
        left = r.left;
        top = r.top;
        // A window that is not sizeable keeps its current size and only takes the stored position.
        if (in.sizeable) {
            width = r.right - r.left;
            height = r.bottom - r.top;
        }
    } else {
        if (in.position == kPositionScreenCenter) {
            left = (in.screen.width() - width) / 2;
            top = (in.screen.height() - height) / 2;
        }
        // Without stored placement the window ends maximized only when it was designed maximized;
        // any other show command leaves it in the normal state.
        showCmd = in.designedMaximized ? kShowMaximized : 5;
    }
    // A last guard on the top-left alone, e.g. a centred window 1200 wide on a 1024-wide screen
    // gets left -88 and lands at 5.
    if (left > in.screen.width() || left < 0)
        left = 5;
    if (top > in.screen.height() || top < 0)
        top = 5;
    out.normal = QRect(left, top, width, height);
    out.maximized = showCmd == kShowMaximized;
    return out;
}

void ApplyPlacement(QWidget* window, const Placement& p) {
    if (p.applyWhole)
        window->setGeometry(p.normal);
    else
        window->move(p.normal.topLeft());
    // Every state other than maximized, minimized included, is cleared to the normal state.
    window->setWindowState(p.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

WindowPlacementRecord CurrentPlacement(const QWidget* window) {
    WindowPlacementRecord r;
    r.showCmd = window->isMaximized() ? kShowMaximized : kShowNormal;
    // While maximized or minimized the normal geometry is saved, not the current frame. Only show
    // commands 3 and 1 are written, and flags and the min and max fields keep their defaults 0 and
    // -1.
    const QRect g = window->isMaximized() || window->isMinimized() ? window->normalGeometry()
                                                                   : window->geometry();
    r.left = g.left();
    r.top = g.top();
    r.right = g.left() + g.width();
    r.bottom = g.top() + g.height();
    return r;
}

void RestoreWindowPlacement(QWidget* window, const QString& valueName, int position) {
    PlacementInput in;
    in.stored = ReadStrSetting(valueName, kNoPlacementText);
    // Falls back to the primary screen, and to 1024×768 when no screen is known.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    in.screen = screen ? screen->size() : QSize(1024, 768);
    in.window = window->geometry();
    // Sizeable means there is no fixed-size hint and the minimum and maximum sizes differ.
    in.sizeable = !(window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint) &&
                  window->minimumSize() != window->maximumSize();
    in.designedMaximized = window->windowState() & Qt::WindowMaximized;
    in.position = position;
    ApplyPlacement(window, RestoreWindowPlacement(in));
}

void SaveWindowPlacement(const QWidget* window, const QString& valueName) {
    WriteStrSetting(valueName, FormatWndState(CurrentPlacement(window)));
}

}  // namespace orvel
