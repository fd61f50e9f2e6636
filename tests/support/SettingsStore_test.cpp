#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "TestSupport.h"
#include "support/AppSettings.h"
#include "support/OrvelProLocation.h"
#include "support/SettingsStore.h"

using namespace orvel;

namespace {
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override { test::ClearSettings(); }
    void TearDown() override {
        test::ClearSettings();
        // The store folder is set back here because ReadOnlyStoreRunsOnDefaultsAndWritesNothing
        // points it at an unusable path. Without this, later tests would run against a store they
        // cannot write.
        UseSettingsFolder(test::SettingsFolder());
    }
};
}  // namespace

TEST_F(SettingsStoreTest, FirstRunGivesEveryDefault) {
    const AppSettings s = LoadAppSettings();
    EXPECT_TRUE(s.withSplash);
    EXPECT_EQ(s.pageOrient, 0);
    EXPECT_EQ(s.paramValue, 1);
    EXPECT_EQ(s.keepGroup, 0);
    EXPECT_FALSE(s.repeatedValue);
    EXPECT_FALSE(s.emptyDetail);
    EXPECT_EQ(s.colorSchemaName, QStringLiteral("Office2010Black"));
    // When nothing is stored, ReadDefaultStyle gives all zeros, not the numbers passed in. This
    // differs from ParseStyleNumbers of an empty text, which keeps the current ones.
    EXPECT_EQ(ReadDefaultStyle({7, 7, 7}), (StyleNumbers{0, 0, 0}));
    // Reads without an open key would also return their defaults, so asserting that the key opened
    // shows that the defaults below come from an empty store.
    ScopedSettingsKey key(kSettingsKeyPath);
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadIntSetting("CurrentLngID", 1049), 1049);
    EXPECT_FALSE(ReadBoolSetting("FieldsListHint", false));
}

TEST_F(SettingsStoreTest, ValuesKeepTheirTypesAndWrongTypesReadAsDefaults) {
    {
        // The key closes at the end of this block, so the reads below go through a newly opened
        // key and see only what was saved.
        ScopedSettingsKey key(kSettingsKeyPath);
        ASSERT_TRUE(key);
        WriteBoolSetting("WithSplash", false);
        WriteIntSetting("KeepGroup", 3);
        // A comma inside the text must come back unchanged, as one string.
        WriteStrSetting("ColorSchemaName", "Blue, with a comma");
        WriteStrSetting("PageOprient", "not a number");
        WriteStrSetting("EmptyDetail", "7");  // a text holding a number reads as the number
    }
    ScopedSettingsKey key(kSettingsKeyPath);
    EXPECT_FALSE(ReadBoolSetting("WithSplash", true));
    EXPECT_EQ(ReadIntSetting("KeepGroup", 0), 3);
    EXPECT_EQ(ReadStrSetting("ColorSchemaName", ""), QStringLiteral("Blue, with a comma"));
    // A text that does not parse as a number reads as the passed default, 42, and not as zero.
    EXPECT_EQ(ReadIntSetting("PageOprient", 42), 42);
    // The text "7" stored under EmptyDetail reads as true through the bool reader.
    EXPECT_TRUE(ReadBoolSetting("EmptyDetail", false));
    EXPECT_EQ(ReadIntSetting("Missing", -5), -5);
    // The write probe left nothing behind.
    EXPECT_EQ(ReadIntSetting("_test", -1), -1);
}

TEST_F(SettingsStoreTest, KeyNamesIgnoreCase) {
    {
        ScopedSettingsKey key(kSettingsKeyPath);
        WriteIntSetting("CurrentLngID", 1033);
    }
    // This literal path reaches the same key as kSettingsKeyPath even though its letter case may
    // differ, so the value written through one is read through the other.
    ScopedSettingsKey key("\\Software\\Kestrin\\OrvelReports\\settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadIntSetting("CurrentLngID", 1049), 1033);
}

// No ScopedSettingsKey is alive here, so the write is dropped and both reads return the default
// passed in.
TEST_F(SettingsStoreTest, NoKeyOpenReadsDefaultsAndSkipsWrites) {
    WriteIntSetting("KeepGroup", 2);
    EXPECT_EQ(ReadIntSetting("KeepGroup", 0), 0);
    EXPECT_EQ(ReadStrSetting("X", "d"), QStringLiteral("d"));
}

TEST_F(SettingsStoreTest, ReadOnlyStoreRunsOnDefaultsAndWritesNothing) {
    // A store below a regular file can be neither created nor written, even by root.
    const QString blocker = test::SettingsFolder() + "/blocker";
    ASSERT_TRUE(test::WriteFileBytes(blocker, "x"));
    UseSettingsFolder(blocker);
    // OpenSettingsKey returns null when the store cannot be opened, and the Load/Save calls below
    // have to run without a key.
    EXPECT_EQ(OpenSettingsKey(kSettingsKeyPath), nullptr);
    AppSettings changed;
    changed.keepGroup = 2;
    changed.withSplash = false;
    SaveAppSettings(changed);
    // Saving did nothing, so the reload gives first-run defaults, and the blocking file still
    // holds its single byte.
    const AppSettings s = LoadAppSettings();
    EXPECT_EQ(s.keepGroup, 0);
    EXPECT_TRUE(s.withSplash);
    EXPECT_EQ(test::ReadFileBytes(blocker), QByteArray("x"));
}

TEST_F(SettingsStoreTest, AppSettingsRoundTrip) {
    // Every field is set away from its first-run default, so a field that is not saved or not
    // loaded shows up as a mismatch.
    AppSettings s;
    s.pageOrient = 1;
    s.paramValue = 0;
    s.keepGroup = 1;
    s.repeatedValue = true;
    s.emptyDetail = true;
    s.withSplash = false;
    SaveAppSettings(s);
    const AppSettings back = LoadAppSettings();
    EXPECT_EQ(back.pageOrient, 1);
    EXPECT_EQ(back.paramValue, 0);
    EXPECT_EQ(back.keepGroup, 1);
    EXPECT_TRUE(back.repeatedValue);
    EXPECT_TRUE(back.emptyDetail);
    EXPECT_FALSE(back.withSplash);
}

TEST(DefaultStyle, Parsing) {
    const StyleNumbers current{5, 6, 7};
    // ParseStyleNumbers reads up to three comma-separated ints. An empty text keeps current,
    // missing or non-numeric parts become 0, and parts past the third are dropped; for example
    // "2,x,4" gives 2, 0, 4.
    EXPECT_EQ(ParseStyleNumbers("", current), current);
    EXPECT_EQ(ParseStyleNumbers("3,1", current), (StyleNumbers{3, 1, 0}));
    EXPECT_EQ(ParseStyleNumbers("2,x,4", current), (StyleNumbers{2, 0, 4}));
    EXPECT_EQ(ParseStyleNumbers("1,2,3,9", current), (StyleNumbers{1, 2, 3}));
    EXPECT_EQ(FormatStyleNumbers({3, 1, 0}), QStringLiteral("3,1,0"));
}

TEST_F(SettingsStoreTest, OrvelProValuesAreReadFromItsOwnKeyWithoutWriting) {
    // With nothing stored, ReadOrvelProValue returns a null string.
    EXPECT_EQ(ReadOrvelProValue("UserData"), QString());
    {
        QSettings s(QSettings::IniFormat, QSettings::SystemScope, "Kestrin", "Orvelpro");
        s.setValue("CommonData", "/srv/common");
        s.setValue("UserData", "/srv/system-data");
    }
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Kestrin", "Orvelpro");
        s.setValue("UserData", "/home/u/data");
    }
    // A key present in both the user-scope file and the system-scope file reads from the user
    // file, and a key present only in the system-wide file is still found.
    EXPECT_EQ(ReadOrvelProValue("UserData"), QStringLiteral("/home/u/data"));
    EXPECT_EQ(ReadOrvelProValue("CommonData"), QStringLiteral("/srv/common"));  // system-wide file
}
