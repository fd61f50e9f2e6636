/*
 * Loads one language's table of numbered interface texts and answers lookups from it.
 * ReadLanguageFile parses an INI-style "*.lng" file and ReadLanguageResource parses a built-in
 * resource. TLocaleClass::Load tries the three resource names first, then the locales folder's
 * files, and stops at the first source whose language number matches. The constructor reads the
 * saved number through a scoped settings key, registers the object as the process-wide instance
 * and loads; the destructor writes the number back. The free functions read gInstance and
 * gCurrentLngId, so LocalText gives its default until a TLocaleClass exists.
 */
#include "Localization.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "Cp1251.h"
#include "ProgramPaths.h"
#include "SettingsStore.h"

namespace orvel {

namespace {

// Set by the constructor. The destructor clears it only while it still points at the object being
// destroyed, so tearing down an older instance does not clear a newer one.
TLocaleClass* gInstance = nullptr;
// Keeps the last loaded number even after the manager is gone, because the destructor does not
// reset it.
int gCurrentLngId = kRussianLanguageId;

const QString kLngIdName = QStringLiteral("CurrentLngID");

// Stateless decoding makes hasError reflect only this buffer. Any invalid UTF-8 sequence sends the
// whole buffer to the windows-1251 decoder, and a leading byte-order mark is dropped only on the
// UTF-8 path.
QString DecodeLanguageText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return DecodeCp1251(bytes);
}

}  // namespace

LanguageFile ReadLanguageFile(const QByteArray& bytes) {
    LanguageFile file;
    QString section;
    bool haveId = false;
    // CRLF is listed before the lone CR and LF, so a Windows line ending yields one line, not an
    // extra empty one.
    const QStringList lines = DecodeLanguageText(bytes).split(QRegularExpression("\r\n|\n|\r"));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Section names are lowered so that "[DATA]" and "[data]" both match the comparisons
            // below; keys keep their case.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // Strips one pair of quotes. A value that is a single quote character is kept, because the
        // size must be at least 2.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // haveId keeps the first "1=" of the description section. A non-numeric value gives 0 from
        // toInt and still blocks later lines.
        if (section == u"description" && key == u"1") {
            if (!haveId)
                file.languageId = value.toInt();
            haveId = true;
        } else if (section == u"data" && !key.isEmpty() && !file.texts.contains(key)) {
            file.texts.insert(key, value);
        }
    }
    return file;
}

std::optional<QHash<QString, QString>> ReadLanguageResource(const QString& text, int languageId) {
    // This is a substring search over the whole text, not a check of one line: any occurrence of
    // "1=" followed by the digits counts.
    if (!text.contains(QStringLiteral("1=") + QString::number(languageId)))
        return std::nullopt;
    QHash<QString, QString> texts;
    const QStringList lines = text.split(QRegularExpression("\r\n|\n|\r"));
    // From the last line to the first, as the resource is read: for a repeated key the first
    // line counts.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Unlike ReadLanguageFile, the value is neither trimmed nor unquoted. Comment or section
        // lines that contain "=" become entries too.
        texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return texts;
}

// An empty folder argument resolves through ProgramDataFile: the user's folder when "locales" is
// there, else the share folder.
TLocaleClass::TLocaleClass(const QString& localesFolder)
    : folder_(localesFolder.isEmpty() ? ProgramDataFile(QStringLiteral("locales"))
                                      : localesFolder) {
    int id = kRussianLanguageId;
    {
        // The key closes at the end of this block, before SetLanguage runs. When it cannot be
        // opened, the default 1049 stays.
        ScopedSettingsKey key(kSettingsKeyPath);
        if (key)
            id = ReadIntSetting(kLngIdName, kRussianLanguageId);
    }
    gInstance = this;
    // languageId_ starts at 0, so this reaches Load unless the saved number is itself 0.
    SetLanguage(id);
}

TLocaleClass::~TLocaleClass() {
    {
        // Saves whatever languageId_ holds, including a number for which no table was found.
        ScopedSettingsKey key(kSettingsKeyPath);
        if (key)
            WriteIntSetting(kLngIdName, languageId_);
    }
    if (gInstance == this)
        gInstance = nullptr;
}

void TLocaleClass::SetLanguage(int languageId) {
    if (languageId == languageId_)
        return;
    Load(languageId);
}

void TLocaleClass::Load(int languageId) {
    languageId_ = languageId;
    // Clearing first means an unmatched number leaves an empty table, so every lookup then falls
    // back to its default.
    texts_.clear();
    // First the built-in language resources, in their order; this program carries none of them,
    // so for now the files below are the only source.
    for (const char* name : {"RUS", "UKR", "ENG"}) {
        QFile f(kLanguageResourcePrefix + QLatin1String(name));
        // A resource is opened only while nothing is loaded yet, so the first one that opens and
        // matches wins.
        if (!texts_.isEmpty() || !f.open(QIODevice::ReadOnly))
            continue;
        if (auto texts = ReadLanguageResource(DecodeLanguageText(f.readAll()), languageId))
            texts_ = std::move(*texts);
    }
    // Then the "*.lng" files, in directory order, while nothing is loaded.
    QDir dir(folder_);
    // The list is sorted by name, so when two files carry the same number the alphabetically first
    // is used.
    const QStringList names = dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!texts_.isEmpty())
            break;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        LanguageFile file = ReadLanguageFile(f.readAll());
        // A file whose description lacks a number reads as 0 and matches only a request for 0.
        if (file.languageId == languageId)
            texts_ = std::move(file.texts);
    }
    // Recorded even when nothing matched, so CurrentLngID reports the requested number, not a
    // loaded one.
    gCurrentLngId = languageId;
    // The handler runs after the table is replaced, on failed loads as well.
    if (languageChanged_)
        languageChanged_(languageId);
}

QString TLocaleClass::GetText(int number) const {
    // Numbers are looked up as decimal text, so a key written "07" in a file is never found by 7.
    return texts_.value(QString::number(number));
}

QString TLocaleClass::LocalText(int number, const QString& defaultText) const {
    QString text = GetText(number);
    if (text.isEmpty())
        return defaultText;
    // Only the four-character sequence "\n\n" becomes one newline; a single "\n" stays as typed.
    // An empty stored value counts as missing and returns the default above.
    text.replace(QStringLiteral("\\n\\n"), QStringLiteral("\n"), Qt::CaseInsensitive);
    return text;
}

TLocaleClass* TLocaleClass::Instance() {
    return gInstance;
}

int CurrentLngID() {
    return gCurrentLngId;
}

QString LocalText(int number, const QString& defaultText) {
    return gInstance ? gInstance->LocalText(number, defaultText) : defaultText;
}

}  // namespace orvel
