#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvel {

inline constexpr int kRussianLanguageId = 1049;
inline constexpr int kUkrainianLanguageId = 1058;

// The localization manager: a table of interface texts keyed by number for one language, read from
// the "*.lng" files of the program's "locales" folder. One instance per process (made by start-up
// before any window); `LocalText` below reads through it, or gives the default when there is none.
class TLocaleClass {
public:
    // Reads CurrentLngID (default 1049) from the settings and loads that language from
    // `localesFolder` (the program's "locales" folder when empty). Becomes the process's manager.
    explicit TLocaleClass(const QString& localesFolder = QString());
    // Writes LanguageId back as CurrentLngID and stops being the process's manager.
    ~TLocaleClass();
    TLocaleClass(const TLocaleClass&) = delete;
    TLocaleClass& operator=(const TLocaleClass&) = delete;

    // Loads the table of `languageId`; nothing when it is the current one already.
    void SetLanguage(int languageId);
    int LanguageId() const { return languageId_; }

    // The text stored under the number, or an empty text.
    QString GetText(int number) const;
    // GetText with every "\n\n" (four characters, any case) made one line break; the default when
    // the table has no text for the number.
    QString LocalText(int number, const QString& defaultText) const;

    // Called after every load with the new number: the notice that the language changed. Windows
    // that are open by then may re-read their texts; the program sets the language once, at
    // start-up, before any window exists.
    void setLanguageChangedHandler(std::function<void(int)> handler) {
        languageChanged_ = std::move(handler);
    }

    // The process's manager, or nullptr.
    static TLocaleClass* Instance();

private:
    void Load(int languageId);

    QString folder_;
    int languageId_ = 0;
    QHash<QString, QString> texts_;
    std::function<void(int)> languageChanged_;
};

// The process-wide current language number, recorded by every load.
int CurrentLngID();

// LocalText of the process's manager; the default when no manager exists.
QString LocalText(int number, const QString& defaultText);

// One "*.lng" file read as the INI text it is: section "description" key "1" (the language number,
// 0 when absent) and the keys of section "data" with their texts (empty values kept as empty).
// Files are UTF-8 when they decode as such, windows-1251 otherwise. As the system's INI reader
// does: section names compare without regard to case, keys and values are trimmed, a value in
// double quotes loses them, the first of repeated keys counts, lines starting with ";" are
// comments, and lines without "=" are skipped.
struct LanguageFile {
    int languageId = 0;
    QHash<QString, QString> texts;
};
LanguageFile ReadLanguageFile(const QByteArray& bytes);

// Where a build would carry its language resources "RUS", "UKR" and "ENG" (searched before the
// files, in that order). This program carries none.
inline const QString kLanguageResourcePrefix = QStringLiteral(":/langres/");

// One language resource: lines of a key, "=" and a text (the key trimmed, the text as it stands;
// lines without "=" dropped). It counts for a language only when it holds "1=" followed by the
// number; nothing otherwise.
std::optional<QHash<QString, QString>> ReadLanguageResource(const QString& text, int languageId);

}  // namespace orvel
