/*
 * Loads and stores the program's output settings and the default report style under one settings
 * key. Each function opens that key through a `ScopedSettingsKey` that lives for the function
 * body, and reads or writes named values, with a default for each value that is read. The style
 * numbers travel as a "theme,color,fontSet" text that `ParseStyleNumbers` and `FormatStyleNumbers`
 * convert in each direction.
 */
#include "AppSettings.h"

#include <QStringList>

#include "SettingsStore.h"

namespace orvel {

AppSettings LoadAppSettings() {
    AppSettings s;
    // The key stays open until `s` is returned, so every read below goes to the same key.
    ScopedSettingsKey key(kSettingsKeyPath);
    s.withSplash = ReadBoolSetting(QStringLiteral("WithSplash"), true);
    // These name strings must match the ones used in `SaveAppSettings` exactly, or saved values
    // would not be read back.
    s.pageOrient = ReadIntSetting(QStringLiteral("PageOprient"), 0);
    s.paramValue = ReadIntSetting(QStringLiteral("ParamValue"), 1);
    s.keepGroup = ReadIntSetting(QStringLiteral("KeepGroup"), 0);
    s.repeatedValue = ReadBoolSetting(QStringLiteral("RepeatedValue"), false);
    s.emptyDetail = ReadBoolSetting(QStringLiteral("EmptyDetail"), false);
    s.colorSchemaName =
        ReadStrSetting(QStringLiteral("ColorSchemaName"), QStringLiteral("Office2010Black"));
    return s;
}

void SaveAppSettings(const AppSettings& s) {
    // `colorSchemaName` and nothing else goes unwritten, so a stored scheme name is never
    // overwritten here.
    ScopedSettingsKey key(kSettingsKeyPath);
    WriteBoolSetting(QStringLiteral("WithSplash"), s.withSplash);
    WriteIntSetting(QStringLiteral("PageOprient"), s.pageOrient);
    WriteIntSetting(QStringLiteral("ParamValue"), s.paramValue);
    WriteIntSetting(QStringLiteral("KeepGroup"), s.keepGroup);
    WriteBoolSetting(QStringLiteral("RepeatedValue"), s.repeatedValue);
    WriteBoolSetting(QStringLiteral("EmptyDetail"), s.emptyDetail);
}

StyleNumbers ParseStyleNumbers(const QString& text, const StyleNumbers& current) {
    if (text.isEmpty())
        return current;
    const QStringList parts = text.split(QLatin1Char(','));
    // A part that is missing, or that `toInt` cannot read, gives 0: "3, 5" yields {3, 5, 0} and
    // "x,2,4" yields {0, 2, 4}. Extra parts are ignored.
    auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    return {part(0), part(1), part(2)};
}

QString FormatStyleNumbers(const StyleNumbers& n) {
    return QStringLiteral("%1,%2,%3").arg(n.theme).arg(n.color).arg(n.fontSet);
}

StyleNumbers ReadDefaultStyle(const StyleNumbers& current) {
    ScopedSettingsKey key(kSettingsKeyPath);
    return ParseStyleNumbers(
        ReadStrSetting(QStringLiteral("defaultstyle"), QStringLiteral("0,0,0")), current);
}

void WriteDefaultStyle(const StyleNumbers& numbers) {
    ScopedSettingsKey key(kSettingsKeyPath);
    WriteStrSetting(QStringLiteral("defaultstyle"), FormatStyleNumbers(numbers));
}

}  // namespace orvel
