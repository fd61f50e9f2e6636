#pragma once

#include <QString>

namespace orvel {

// The report-output settings the data module keeps from its creation to the end of the program.
struct AppSettings {
    int pageOrient = 0;  // PageOprient: 0 portrait, 1 landscape
    int paramValue = 1;  // ParamValue: 0 "пустое значение", 1 "непустое значение"
    int keepGroup = 0;  // KeepGroup: 0 default, 1 repeat the header (layout honours 2 and 3)
    bool repeatedValue = false;                                   // RepeatedValue
    bool emptyDetail = false;                                     // EmptyDetail
    bool withSplash = true;                                       // WithSplash
    QString colorSchemaName = QStringLiteral("Office2010Black");  // ColorSchemaName, read only
};

// Reads the settings key as the data module does at its creation (defaults where unreadable).
AppSettings LoadAppSettings();

// Writes the six output values into the settings key; failures are skipped.
void SaveAppSettings(const AppSettings& settings);

// The style numbers of new reports ("defaultstyle": theme, colour, font set).
struct StyleNumbers {
    int theme = 0;
    int color = 0;
    int fontSet = 0;
    bool operator==(const StyleNumbers&) const = default;
};

// An empty text leaves `current` as it is; otherwise the three comma-separated parts, each missing
// or non-numeric part giving 0.
StyleNumbers ParseStyleNumbers(const QString& text, const StyleNumbers& current);
QString FormatStyleNumbers(const StyleNumbers& numbers);  // "%d,%d,%d"

StyleNumbers ReadDefaultStyle(const StyleNumbers& current);
void WriteDefaultStyle(const StyleNumbers& numbers);

}  // namespace orvel
