/*
 * Reads and writes the main window's placement and its list settings through scoped settings keys.
 * Loading restores the placement under the window's form key, centred when none is stored, then
 * reads the five list values under the settings key, each with its default. Saving writes the
 * placement, then the application settings, then the same five list values.
 */
#include "MainSettings.h"

#include "WindowPlacement.h"
#include "support/SettingsStore.h"

namespace orvel {

MainListSettings ReadMainListSettings() {
    MainListSettings s;
    ScopedSettingsKey key(kSettingsKeyPath);
    s.reportListGroups = ReadIntSetting(QStringLiteral("ReportListGroups"), 0);
    s.reportListViewStyle = ReadIntSetting(QStringLiteral("ReportListViewStyle"), 18);
    s.fieldsListViewStyle = ReadIntSetting(QStringLiteral("FieldsListViewStyle"), 18);
    s.fieldsListHint = ReadBoolSetting(QStringLiteral("FieldsListHint"), false);
    s.reportListHint = ReadBoolSetting(QStringLiteral("ReportListHint"), false);
    return s;
}

MainListSettings LoadMainSettings(QWidget* mainWindow) {
    {
        // The inner block closes the form key before ReadMainListSettings opens the settings key,
        // so the two scoped keys are never open at once.
        ScopedSettingsKey key(FormKeyPath(kMainWindowComponent));
        RestoreWindowPlacement(mainWindow, kWndStateValue, kPositionScreenCenter);
    }
    return ReadMainListSettings();
}

void SaveMainSettings(const QWidget* mainWindow, const AppSettings& app,
                      const MainListSettings& lists) {
    {
        ScopedSettingsKey key(FormKeyPath(kMainWindowComponent));
        // The placement is written only when the form key opened, but the application and list
        // settings below are saved either way.
        if (key)
            SaveWindowPlacement(mainWindow, kWndStateValue);
    }
    SaveAppSettings(app);
    ScopedSettingsKey key(kSettingsKeyPath);
    WriteIntSetting(QStringLiteral("ReportListGroups"), lists.reportListGroups);
    WriteIntSetting(QStringLiteral("ReportListViewStyle"), lists.reportListViewStyle);
    WriteIntSetting(QStringLiteral("FieldsListViewStyle"), lists.fieldsListViewStyle);
    WriteBoolSetting(QStringLiteral("FieldsListHint"), lists.fieldsListHint);
    WriteBoolSetting(QStringLiteral("ReportListHint"), lists.reportListHint);
}

}  // namespace orvel
