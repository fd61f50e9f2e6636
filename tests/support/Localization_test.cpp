/*
 * Checks language selection and the language files. TLocaleClass reads CurrentLngID from the
 * settings and takes its texts from the first .lng file in its folder whose description names that
 * number and that has texts. PackText, LocalText and GetText then answer from those texts, falling
 * back to the Russian defaults of the pack text table. The fixture clears the settings before and
 * after each test and gives each test an empty temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "support/Cp1251.h"
#include "support/Localization.h"
#include "support/PackTexts.h"
#include "support/SettingsStore.h"

using namespace orvel;

namespace {

void StoreLanguage(int id) {
    // The key stays open for the scope. The ASSERT returns from the helper early if the key cannot
    // be opened.
    ScopedSettingsKey key(kSettingsKeyPath);
    ASSERT_TRUE(key);
    WriteIntSetting(QStringLiteral("CurrentLngID"), id);
}

int StoredLanguage() {
    ScopedSettingsKey key(kSettingsKeyPath);
    // Gives -1 both when the key cannot be opened and when no language was stored.
    return key ? ReadIntSetting(QStringLiteral("CurrentLngID"), -1) : -1;
}

// A locales folder of its own for each test, and settings as on a first run.
class LocalizationTest : public testing::Test {
protected:
    void SetUp() override {
        test::ClearSettings();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { test::ClearSettings(); }

    QString folder() const { return dir_.path(); }
    void writeFile(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(dir_.filePath(name), bytes));
    }

    QTemporaryDir dir_;
};

// The file names language 1058 in its description. Its data puts spaces around one equals sign,
// writes line breaks in two escaped spellings and gives 20215 an empty text.
const QByteArray kUkrainian = QStringLiteral(
                                  "[description]\r\n"
                                  "1=1058\r\n"
                                  "[data]\r\n"
                                  "20101 = містить\r\n"
                                  "20214=Скасувати\r\n"
                                  "31000=перший\\n\\nдругий\r\n"
                                  "31001=A\\N\\nB\r\n"
                                  "20215=\r\n")
                                  .toUtf8();

}  // namespace

TEST_F(LocalizationTest, WithoutLanguageFilesEveryPackTextIsItsRussianDefault) {
    // With no files and nothing stored, the language is Russian and every table entry's text is
    // its default.
    TLocaleClass locale(folder());
    EXPECT_EQ(locale.LanguageId(), kRussianLanguageId);
    EXPECT_EQ(CurrentLngID(), kRussianLanguageId);
    EXPECT_EQ(PackText(PackTextId::FilterLike), QStringLiteral("содержит"));
    for (const PackTextEntry& entry : PackTextTable())
        EXPECT_EQ(PackText(entry.id), QString::fromUtf16(entry.text)) << entry.number;
}

TEST_F(LocalizationTest, ALanguageFileCountsOnlyForItsOwnNumber) {
    writeFile("uk.lng", kUkrainian);
    struct Case {
        int stored;
        QString like;
        QString cancel;
    };
    // The cases cover the Russian number, the Ukrainian number that the file carries, and 1033,
    // for which there is no file. LanguageId still reports 1033, but the texts stay Russian.
    const Case cases[] = {
        {kRussianLanguageId, "содержит", "Отмена"},
        {kUkrainianLanguageId, "містить", "Скасувати"},
        {1033, "содержит", "Отмена"},
    };
    for (const Case& c : cases) {
        StoreLanguage(c.stored);
        TLocaleClass locale(folder());
        EXPECT_EQ(locale.LanguageId(), c.stored);
        EXPECT_EQ(PackText(PackTextId::FilterLike), c.like) << c.stored;
        EXPECT_EQ(PackText(PackTextId::Cancel), c.cancel) << c.stored;
        // Numbers the file does not have, or has without a text, keep their defaults.
        EXPECT_EQ(PackText(PackTextId::FilterNotLike), QStringLiteral("не содержит"));
        EXPECT_EQ(PackText(PackTextId::Close), QStringLiteral("Закрыть"));
        // Fixed texts never change.
        EXPECT_EQ(PackText(PackTextId::FilterNotEquals), QStringLiteral("<>"));
    }
}

TEST_F(LocalizationTest, FourCharacterLineBreaksAndLinesWithoutEquals) {
    // Section names match in any letter case. Comment lines and lines without an equals sign are
    // dropped, surrounding quotes are removed, and the first of two equal numbers is kept.
    writeFile("a.lng",
              "; a comment\n[Description]\n1=1058\nno equals sign here\n[DATA]\n"
              "just a line\n20102=\"не містить\"\n20102=second copy is ignored\n");
    writeFile("b.lng", kUkrainian);  // the first file of the number wins
    StoreLanguage(kUkrainianLanguageId);
    TLocaleClass locale(folder());
    EXPECT_EQ(locale.GetText(20102), QStringLiteral("не містить"));
    // Only a.lng is used, and it lacks 20101, so GetText returns an empty text while PackText
    // would fall back to the default.
    EXPECT_TRUE(locale.GetText(20101).isEmpty());
    EXPECT_EQ(LocalText(20102, "x"), QStringLiteral("не містить"));

    const LanguageFile b = ReadLanguageFile(kUkrainian);
    EXPECT_EQ(b.languageId, kUkrainianLanguageId);
    // The texts hold only the data section, including 20215's empty text, with spaces trimmed
    // around the number and the text.
    EXPECT_EQ(b.texts.size(), 5);
    EXPECT_EQ(b.texts.value("20101"), QStringLiteral("містить"));

    QDir(folder()).remove("a.lng");
    // Switching away and back rereads the folder, so without a.lng the texts now come from b.lng.
    locale.SetLanguage(kRussianLanguageId);
    locale.SetLanguage(kUkrainianLanguageId);
    // The four-character escape for two line breaks yields a single line break, its capital
    // spelling in 31001 is read the same way, and a number the file lacks gives the caller's
    // default.
    EXPECT_EQ(locale.LocalText(31000, "d"), QStringLiteral("перший\nдругий"));
    EXPECT_EQ(locale.LocalText(31001, "d"), QStringLiteral("A\nB"));
    EXPECT_EQ(locale.LocalText(31002, "d"), QStringLiteral("d"));
}

TEST_F(LocalizationTest, AFileOfTheNumberWithoutTextsLeavesTheSearchGoing) {
    // a.lng names the right number but has no texts, so the search goes on to b.lng.
    writeFile("a.lng", "[description]\n1=1058\n[data]\n");
    writeFile("b.lng", kUkrainian);
    StoreLanguage(kUkrainianLanguageId);
    TLocaleClass locale(folder());
    EXPECT_EQ(locale.GetText(20101), QStringLiteral("містить"));
}

TEST(LanguageResource, CountsOnlyForItsNumberAndDropsLinesWithoutEquals) {
    const QString text =
        QStringLiteral("1=1058\r\nno equals\r\n 20101 =містить \r\n20101=second\n");
    // The resource counts only if its "1=" line names the requested language. Unlike a file, it
    // keeps that line among its texts.
    EXPECT_FALSE(ReadLanguageResource(text, kRussianLanguageId).has_value());
    const auto texts = ReadLanguageResource(text, kUkrainianLanguageId);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->size(), 2);
    EXPECT_EQ(texts->value("1"), QStringLiteral("1058"));
    // The number is trimmed, but the text keeps its trailing space. The later 20101 is dropped, so
    // the first copy wins.
    EXPECT_EQ(texts->value("20101"), QStringLiteral("містить "));
    // None is carried: the files are the only source.
    for (const char* name : {"RUS", "UKR", "ENG"})
        EXPECT_FALSE(QFile::exists(kLanguageResourcePrefix + name)) << name;
}

TEST_F(LocalizationTest, Windows1251FilesAndAMissingDescription) {
    QByteArray cp =
        EncodeCp1251(QStringLiteral("[description]\n1=1058\n[data]\n20141=Застосувати\n"));
    writeFile("cp.lng", cp);
    writeFile("none.lng", "[data]\n20141=nobody\n");
    // A file without a description has language 0, so no stored language picks it.
    EXPECT_EQ(ReadLanguageFile("[data]\n20141=nobody\n").languageId, 0);
    StoreLanguage(kUkrainianLanguageId);
    TLocaleClass locale(folder());
    EXPECT_EQ(PackText(PackTextId::FilterApply), QStringLiteral("Застосувати"));
}

TEST_F(LocalizationTest, TheLanguageIsWrittenBackAndAChangeIsAnnounced) {
    {
        // Instance points at the live manager and is null again once it is destroyed. Without a
        // manager, LocalText returns its default.
        TLocaleClass locale(folder());
        EXPECT_EQ(TLocaleClass::Instance(), &locale);
    }
    // Destroying the manager writes its language back, so a first run stores the Russian number.
    EXPECT_EQ(StoredLanguage(), kRussianLanguageId);
    EXPECT_EQ(TLocaleClass::Instance(), nullptr);
    EXPECT_EQ(LocalText(20214, "default without a manager"),
              QStringLiteral("default without a manager"));

    StoreLanguage(kUkrainianLanguageId);
    {
        TLocaleClass locale(folder());
        QList<int> announced;
        locale.setLanguageChangedHandler([&](int id) { announced << id; });
        // Setting the current language again announces nothing. A real change calls the handler
        // once, updates CurrentLngID and is stored when the manager is destroyed.
        locale.SetLanguage(kUkrainianLanguageId);  // the current one: nothing happens
        locale.SetLanguage(kRussianLanguageId);
        EXPECT_EQ(announced, QList<int>{kRussianLanguageId});
        EXPECT_EQ(CurrentLngID(), kRussianLanguageId);
    }
    EXPECT_EQ(StoredLanguage(), kRussianLanguageId);
}

TEST(PackTexts, TheTableAsTheLanguageFilesKnowIt) {
    const auto table = PackTextTable();
    // The table has 193 entries, 165 of them numbered. The numbers are 120 or lie from 20048 to
    // 20226, and none repeats. An entry with number 0 has no number for a language file to use,
    // and its text is shown unchanged.
    ASSERT_EQ(table.size(), 193u);
    int numbered = 0;
    QSet<int> numbers;
    for (const PackTextEntry& entry : table) {
        EXPECT_FALSE(QString::fromUtf16(entry.text).isEmpty());
        if (entry.number == 0)
            continue;
        ++numbered;
        EXPECT_TRUE(entry.number == 120 || (entry.number >= 20048 && entry.number <= 20226))
            << entry.number;
        EXPECT_FALSE(numbers.contains(entry.number)) << entry.number;
        numbers.insert(entry.number);
    }
    EXPECT_EQ(numbered, 165);

    struct Row {
        PackTextId id;
        int number;
        const char* text;
    };
    const Row rows[] = {
        {PackTextId::Ok, 20213, "OK"},
        {PackTextId::Cancel, 20214, "Отмена"},
        {PackTextId::Close, 20215, "Закрыть"},
        {PackTextId::GridGroupByBoxHint, 20048,
         "Чтобы сгруппировать данные, перетащите сюда заголовок колонки"},
        {PackTextId::GridNoData, 120, "<Нет данных>"},
        {PackTextId::GridSortAscending, 20051, "Сортровка по возрастанию"},
        {PackTextId::FilterEquals, 0, "="},
        {PackTextId::FilterGreaterEqual, 0, ">="},
        {PackTextId::FilterLike, 20101, "содержит"},
        {PackTextId::FilterNotLike, 20102, "не содержит"},
        {PackTextId::FilterBetween, 20103, "в диапазоне"},
        {PackTextId::FilterNotBetween, 20104, "не в диапазоне"},
        {PackTextId::FilterInList, 20105, "в списке"},
        {PackTextId::FilterOr, 20134, "ИЛИ"},
        {PackTextId::FilterNot, 20135, "НЕ"},
        {PackTextId::FilterBlankValue, 20136, "пустое значение"},
        {PackTextId::FilterIsBlank, 20142, "пустое значение"},
        {PackTextId::FilterIsNotBlank, 20143, "непустое значение"},
        {PackTextId::FilterEmpty, 20138, "<Фильтр пуст>"},
        {PackTextId::FilterApply, 20141, "Применить"},
        {PackTextId::Sunday, 0, "Воскресенье"},
        {PackTextId::DateWordSeventh, 0, "седьмой"},
        {PackTextId::DateWordMonthEnd, 0, "конец месяца"},
        {PackTextId::RibbonMinimize, 20222, "Свернуть ленту"},
        {PackTextId::EmptyEntry, 20223, "<пустой>"},
        {PackTextId::Ribbon, 20226, "Лента"},
        {PackTextId::QuickAccessBelowRibbon, 0, "Показать панель быстрого доступа под лентой"},
        {PackTextId::GridSummaryMin, 20070, "Mинимум"},
        {PackTextId::Yes, 20195, "Да"},
    };
    for (const Row& row : rows) {
        // The table is indexed by the enum's value, so the enum order must match the table order.
        const PackTextEntry& entry = table[static_cast<size_t>(row.id)];
        EXPECT_EQ(entry.number, row.number) << row.text;
        EXPECT_EQ(PackTextDefault(row.id), QString::fromUtf8(row.text));
    }
}

TEST(PackTexts, TheShippedUkrainianFile) {
    const QString source = QStringLiteral(ORVEL_TEST_SOURCE_DIR);
    const QString bin = QStringLiteral(ORVEL_TEST_BIN_DIR);
    const QByteArray bytes = test::ReadFileBytes(source + "/resources/locales/uk.lng");
    // The build puts the same file into the program's locales folder.
    EXPECT_EQ(test::ReadFileBytes(bin + "/locales/uk.lng"), bytes);
    const LanguageFile file = ReadLanguageFile(bytes);
    EXPECT_EQ(file.languageId, kUkrainianLanguageId);
    EXPECT_GE(file.texts.size(), 30);
    QSet<int> known;
    for (const PackTextEntry& entry : PackTextTable())
        known.insert(entry.number);
    // Every key in the shipped file must be a number that the table knows and must carry a text;
    // otherwise an entry in the file would never be looked up.
    for (auto it = file.texts.cbegin(); it != file.texts.cend(); ++it) {
        EXPECT_TRUE(known.contains(it.key().toInt())) << it.key().toStdString();
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    }

    // This test is not in the fixture, so it clears the settings itself before and after changing
    // the stored language.
    test::ClearSettings();
    StoreLanguage(kUkrainianLanguageId);
    {
        TLocaleClass locale(bin + "/locales");
        EXPECT_EQ(PackText(PackTextId::FilterLike), QStringLiteral("містить"));
        EXPECT_EQ(PackText(PackTextId::GridNoData), QStringLiteral("<Немає даних>"));
    }
    test::ClearSettings();
}
