#pragma once

#include "support/AppSettings.h"

class QWidget;

namespace orvel {

// The main window's list settings kept in the settings key.
struct MainListSettings {
    int reportListGroups = 0;      // ReportListGroups: by name, by schedule, by type
    int reportListViewStyle = 18;  // ReportListViewStyle: 18 list as groups, 17 list as tabs
    int fieldsListViewStyle = 18;  // FieldsListViewStyle
    bool fieldsListHint = false;   // FieldsListHint
    bool reportListHint = false;   // ReportListHint
    bool operator==(const MainListSettings&) const = default;
};

inline const QString kMainWindowComponent = QStringLiteral("ReportsForm");

MainListSettings ReadMainListSettings();

// LoadMainSettings: the window's placement from its key (centred when none), then the list
// settings.
MainListSettings LoadMainSettings(QWidget* mainWindow);

// SaveMainSettings: the window's placement, then the output settings and the list settings, in
// the order the settings key lists them.
void SaveMainSettings(const QWidget* mainWindow, const AppSettings& app,
                      const MainListSettings& lists);

}  // namespace orvel
