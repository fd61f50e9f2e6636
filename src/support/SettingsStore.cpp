/*
 * Maps registry-style key paths onto QSettings stores and keeps one open key as process-wide state
 * that every read and write uses. OpenSettingsKey builds the QSettings object from the path's
 * second and third parts, descends into the remaining parts as groups (matched without regard to
 * case) and proves the key writable before making it current. CloseSettingsKey syncs, clears the
 * current pointer when it matches and deletes. Reads go through CurrentValue and accept native or
 * textual integers. UseSettingsFolder switches every later store to INI files under one folder.
 */
#include "SettingsStore.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace orvel {

// Wraps the QSettings object so the header needs only a forward declaration; it owns the store and
// deletes it with itself.
class SettingsKey {
public:
    std::unique_ptr<QSettings> settings;
};

namespace {

// Holds only the most recently opened key. Opening a second key replaces this pointer, and closing
// the first one afterwards leaves the second current.
SettingsKey* g_currentKey = nullptr;
// Set by UseSettingsFolder and never reset, so the format switch lasts for the whole process.
bool g_useIni = false;

QSettings::Format StoreFormat() {
    return g_useIni ? QSettings::IniFormat : QSettings::NativeFormat;
}

// Finds an existing child group spelled in any case, so that "settings" and "Settings" are one key.
QString MatchGroup(QSettings& s, const QString& name) {
    const QStringList groups = s.childGroups();
    for (const QString& g : groups)
        if (g.compare(name, Qt::CaseInsensitive) == 0)
            return g;
    // With no match the name is used as given, so a new group takes the caller's spelling.
    return name;
}

QVariant CurrentValue(const QString& name) {
    // contains is checked first, so a missing name yields an invalid QVariant, which every reader
    // treats as its default.
    if (!g_currentKey || !g_currentKey->settings->contains(name))
        return {};
    return g_currentKey->settings->value(name);
}

bool IsIntegerType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// A stored integer: native integer values, or (in text-based stores, where every value reads back
// as text) a text holding a decimal integer.
bool StoredInt(const QVariant& v, int* out) {
    if (IsIntegerType(v)) {
        *out = v.toInt();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Surrounding spaces are allowed: " 12 " reads as 12. "12abc" or an empty text fails, and
        // the caller's default applies.
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            *out = n;
        return ok;
    }
    return false;
}

}  // namespace

QString FormKeyPath(const QString& componentName) {
    // One key per component under Forms; for example, component "Main" gives the Forms path with
    // "Main" appended.
    return QStringLiteral("\\Software\\Kestrin\\OrvelReports\\Forms\\") + componentName;
}

SettingsKey* OpenSettingsKey(const QString& path, RootKey root) {
    // Empty parts are skipped, so leading, doubled or trailing backslashes do not matter.
    // kSettingsKeyPath splits into Software, organisation, application and Settings.
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // A path needs at least Software plus two names and must start with Software, in any case;
    // anything else opens nothing.
    if (parts.size() < 3 || parts[0].compare(QStringLiteral("Software"), Qt::CaseInsensitive) != 0)
        return nullptr;
    const QSettings::Scope scope =
        root == RootKey::CurrentUser ? QSettings::UserScope : QSettings::SystemScope;
    auto key = std::make_unique<SettingsKey>();
    // LocalMachine selects the system scope. Every part past the third becomes a nested group.
    key->settings = std::make_unique<QSettings>(StoreFormat(), scope, parts[1], parts[2]);
    key->settings->setFallbacksEnabled(false);
    for (int i = 3; i < parts.size(); ++i)
        key->settings->beginGroup(MatchGroup(*key->settings, parts[i]));

    // Prove that the key can be written before anyone relies on it.
    QSettings& s = *key->settings;
    if (!s.isWritable())
        return nullptr;
    // The probe is written and synced, then removed and synced again, so a key is returned only
    // after the store accepted two saves. On any early return the unique_ptr frees the key.
    s.setValue(QStringLiteral("_test"), 1);
    s.sync();
    if (s.status() != QSettings::NoError)
        return nullptr;
    s.remove(QStringLiteral("_test"));
    s.sync();
    if (s.status() != QSettings::NoError)
        return nullptr;

    // Ownership passes to the caller, who must hand the pointer to CloseSettingsKey.
    g_currentKey = key.release();
    return g_currentKey;
}

void CloseSettingsKey(SettingsKey* key) {
    if (!key)
        return;
    // Syncs before deleting so pending writes reach the store. A null key is ignored, since
    // ScopedSettingsKey may pass one.
    key->settings->sync();
    if (g_currentKey == key)
        g_currentKey = nullptr;
    delete key;
}

bool ReadBoolSetting(const QString& name, bool defaultValue) {
    int n = 0;
    // Any non-zero integer reads as true: a stored 2 or "-1" gives true.
    return StoredInt(CurrentValue(name), &n) ? n != 0 : defaultValue;
}

int ReadIntSetting(const QString& name, int defaultValue) {
    int n = 0;
    return StoredInt(CurrentValue(name), &n) ? n : defaultValue;
}

QString ReadStrSetting(const QString& name, const QString& defaultValue) {
    const QVariant v = CurrentValue(name);
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QStringList:  // an unquoted text with commas in a hand-edited INI file
            return v.toStringList().join(QLatin1Char(','));
        default:
            return defaultValue;  // missing, or a native integer value
    }
}

void WriteBoolSetting(const QString& name, bool value) {
    // Booleans are stored as 1 or 0, so both ReadBoolSetting and ReadIntSetting can read them.
    WriteIntSetting(name, value ? 1 : 0);
}

void WriteIntSetting(const QString& name, int value) {
    if (g_currentKey)
        g_currentKey->settings->setValue(name, value);
}

void WriteStrSetting(const QString& name, const QString& value) {
    if (g_currentKey)
        g_currentKey->settings->setValue(name, value);
}

void UseSettingsFolder(const QString& folder) {
    g_useIni = true;
    // Also sets the default format, so QSettings objects built elsewhere without an explicit
    // format use the same INI files.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder + QStringLiteral("/user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       folder + QStringLiteral("/system"));
}

QString ReadForeignSetting(const QString& organisation, const QString& application,
                           const QString& name) {
    // QSettings keeps fallbacks on by default, which is how the system-wide file is consulted. No
    // group is entered, so the name may hold a "/" group path.
    const QSettings s(StoreFormat(), QSettings::UserScope, organisation, application);
    const QVariant v = s.value(name);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    // Integers and other types read as empty text.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace orvel
