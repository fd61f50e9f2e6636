/*
 * Tests the main form's life cycle: first-run defaults and window limits, the fade-in on show,
 * list settings and application flags saved on close, and a stored normal placement restored and
 * written back. The fixture clears the settings before each test, so nothing one test writes
 * reaches the next. The fade arithmetic is checked on its own through NextFadeOpacity.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "TestSupport.h"
#include "app/ReportsForm.h"
#include "app/WindowPlacement.h"
#include "support/SettingsStore.h"

using namespace orvel;

namespace {
class ReportsFormTest : public testing::Test {
protected:
    void SetUp() override { test::ClearSettings(); }
};
}  // namespace

TEST_F(ReportsFormTest, FirstRunDefaultsThenCloseSavesEverything) {
    AppSettings app;
    TReportsForm form(&app);
    EXPECT_EQ(form.objectName(), "ReportsForm");
    EXPECT_EQ(form.windowTitle(), "Отчеты OrvelPro");
    EXPECT_GE(form.minimumWidth(), 800);
    EXPECT_GE(form.minimumHeight(), 600);
    form.start();
    EXPECT_EQ(form.listSettings(), MainListSettings{});
    EXPECT_TRUE(form.isMaximized() || (form.windowState() & Qt::WindowMaximized));
    form.show();
    // QTRY_VERIFY runs the event loop until the fade ends, because the opacity does not reach 255
    // synchronously on show.
    QTRY_VERIFY(!form.fading());
    EXPECT_EQ(form.fadeOpacity(), 255);

    MainListSettings lists;
    lists.reportListGroups = 2;
    lists.fieldsListViewStyle = 17;
    lists.reportListHint = true;
    form.setListSettings(lists);
    // Changed on the AppSettings object the form holds by pointer, so the close writes the new
    // value.
    app.keepGroup = 1;
    form.close();

    ScopedSettingsKey key(kSettingsKeyPath);
    EXPECT_EQ(ReadIntSetting("ReportListGroups", -1), 2);
    EXPECT_EQ(ReadIntSetting("FieldsListViewStyle", -1), 17);
    EXPECT_TRUE(ReadBoolSetting("ReportListHint", false));
    EXPECT_EQ(ReadIntSetting("KeepGroup", -1), 1);
    // WithSplash was never changed, so the true read here is the default value written on close.
    EXPECT_TRUE(ReadBoolSetting("WithSplash", false));
}

TEST_F(ReportsFormTest, StoredNormalPlacementIsRestored) {
    {
        ScopedSettingsKey key(FormKeyPath("ReportsForm"));
        ASSERT_TRUE(key);
        WriteStrSetting("WndState", "0;1;-1;-1;-1;-1;0;0;800;600");
    }
    AppSettings app;
    TReportsForm form(&app);
    form.start();
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 800, 600));
    form.close();
    ScopedSettingsKey key(FormKeyPath("ReportsForm"));
    // The string written before the form was built comes back unchanged, so the placement survives
    // both restore and save.
    EXPECT_EQ(ReadStrSetting("WndState", ""), "0;1;-1;-1;-1;-1;0;0;800;600");
}

// Each step adds 75 and is clamped at 255: 225 + 75 = 300 becomes 255, which ends the loop.
TEST(FadeIn, StepsOfSeventyFive) {
    int o = 0;
    std::vector<int> steps;
    while (o < 255)
        steps.push_back(o = NextFadeOpacity(o));
    EXPECT_EQ(steps, (std::vector<int>{75, 150, 225, 255}));
}
