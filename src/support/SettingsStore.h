#pragma once

#include <QString>

namespace orvel {

// The per-user settings store. Keys are spelled as registry paths (kSettingsKeyPath below); on
// this side they map to QSettings with organisation and application taken from the
// path and the rest as the group. Key names compare without regard to case, as registry keys do.
//
// The store works on one shared current key at a time: open, read or write, close. Every read
// returns its default when no key is open, the value is missing or has the wrong type; every
// write is skipped when no key is open and its failure is ignored.

enum class RootKey { CurrentUser, LocalMachine };

class SettingsKey;

inline const QString kSettingsKeyPath =
    QStringLiteral("\\Software\\Kestrin\\OrvelReports\\Settings");
QString FormKeyPath(const QString& componentName);

// Opens (creating it if missing) and proves it may write ("_test" written and deleted). Returns
// nullptr when it cannot; the result becomes the shared current key.
SettingsKey* OpenSettingsKey(const QString& path, RootKey root = RootKey::CurrentUser);
void CloseSettingsKey(SettingsKey* key);

bool ReadBoolSetting(const QString& name, bool defaultValue);
int ReadIntSetting(const QString& name, int defaultValue);
QString ReadStrSetting(const QString& name, const QString& defaultValue);

void WriteBoolSetting(const QString& name, bool value);
void WriteIntSetting(const QString& name, int value);
void WriteStrSetting(const QString& name, const QString& value);

// Opens a key for one block and closes it on every path.
class ScopedSettingsKey {
public:
    explicit ScopedSettingsKey(const QString& path, RootKey root = RootKey::CurrentUser)
        : key_(OpenSettingsKey(path, root)) {}
    ~ScopedSettingsKey() { CloseSettingsKey(key_); }
    ScopedSettingsKey(const ScopedSettingsKey&) = delete;
    ScopedSettingsKey& operator=(const ScopedSettingsKey&) = delete;
    SettingsKey* key() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    SettingsKey* key_;
};

// Keeps every settings file of the process (ours and OrvelPro's) in one folder: "user" and
// "system" below it. For tests and portable set-ups.
void UseSettingsFolder(const QString& folder);

// Reads a value of another program's key (organisation/application) in the user scope, falling
// back to the system-wide file; never writes. Empty when missing.
QString ReadForeignSetting(const QString& organisation, const QString& application,
                           const QString& name);

}  // namespace orvel
