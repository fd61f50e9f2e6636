/*
 * Tests for turning a ten-field window placement record into semicolon text and back, and for
 * restoring it onto a 1920x1080 screen for a 1000x700 window. Each case in Restore builds its
 * input with Input and changes only the stored text and whether the window is designed maximized,
 * then checks the normal rectangle and the maximized flag. The last two tests check a window wider
 * than the screen and a window whose border cannot be resized.
 */
#include <gtest/gtest.h>

#include "app/WindowPlacement.h"

using namespace orvel;

namespace {
PlacementInput Input(const QString& stored) {
    PlacementInput in;
    in.stored = stored;
    in.screen = QSize(1920, 1080);
    in.window = QRect(0, 0, 1000, 700);
    return in;
}
}  // namespace

TEST(WindowPlacement, TextRoundTrip) {
    // FormatWndState writes the ten fields in record order, joined by ';'. Parsing that text must
    // give back an equal record.
    WindowPlacementRecord r{2, 3, -1, -1, -8, -8, 10, 20, 810, 620};
    EXPECT_EQ(FormatWndState(r), "2;3;-1;-1;-8;-8;10;20;810;620");
    EXPECT_EQ(ParseWndState(FormatWndState(r), {}), r);
}

TEST(WindowPlacement, Restore) {
    struct Case {
        const char* name;
        QString stored;
        bool designedMaximized;
        QRect normal;
        bool maximized;
    };
    const Case cases[] = {
        // No stored placement: centred, maximized when the window is designed so.
        {"first run", QString(), true, QRect(460, 190, 1000, 700), true},
        {"no-placement text", kNoPlacementText, false, QRect(460, 190, 1000, 700), false},
        {"empty text", "", false, QRect(460, 190, 1000, 700), false},
        {"maximized", "0;3;-1;-1;-1;-1;100;50;900;650", false, QRect(100, 50, 800, 600), true},
        {"normal", "0;1;-1;-1;-1;-1;100;50;900;650", true, QRect(100, 50, 800, 600), false},
        // Too far right: left moves to screen width - width - 1, right stays as stored.
        {"off right", "0;1;0;0;0;0;1500;50;2300;650", false, QRect(1119, 50, 1181, 600), false},
        {"negative top", "0;1;0;0;0;0;10;-40;810;560", false, QRect(10, 479, 800, 81), false},
        // Damaged fields take their defaults: show command 1, the current rectangle's edges.
        {"damaged", "x;y;1;2;3;4;100;abc", false, QRect(100, 0, 900, 700), false},
    };
    for (const Case& c : cases) {
        PlacementInput in = Input(c.stored);
        in.designedMaximized = c.designedMaximized;
        const Placement p = RestoreWindowPlacement(in);
        EXPECT_EQ(p.normal, c.normal) << c.name;
        EXPECT_EQ(p.maximized, c.maximized) << c.name;
    }
}

TEST(WindowPlacement, WindowWiderThanTheScreenLandsAtFive) {
    // The stored width is 2500, so the first pull-back gives left 1920-2500-1 = -581.
    PlacementInput in = Input("0;1;0;0;0;0;0;0;2500;700");
    const Placement p = RestoreWindowPlacement(in);
    EXPECT_EQ(p.normal.left(), 5);  // pulled back to a negative left, then step 4
}

TEST(WindowPlacement, FixedBorderOnlyMoves) {
    // A fixed border keeps the window's 1000x700 size and takes only the stored position (100,
    // 50), not the stored 200x200.
    PlacementInput in = Input("0;1;0;0;0;0;100;50;300;250");
    in.sizeable = false;
    const Placement p = RestoreWindowPlacement(in);
    EXPECT_FALSE(p.applyWhole);
    EXPECT_EQ(p.normal, QRect(100, 50, 1000, 700));
}
