/*
 * Checks where the program finds its folders and help file: the environment override of the home
 * folder, the layout chosen from the executable's folder for a build tree and an installed tree,
 * the one-time copy of sample reports into a user library, and the scoped short-date format. The
 * override variable is process-wide, so the first test unsets it at its end so it does not steer
 * the tests after it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "support/DateFormat.h"
#include "support/ProgramPaths.h"

using namespace orvel;

TEST(ProgramPaths, HomeOverrideAndHelpFile) {
    QTemporaryDir dir;
    qputenv("ORVEL_REPORTS_HOME", dir.path().toUtf8());
    EXPECT_EQ(ProgramFolder(), dir.path());
    // With the folder still empty, the lookup returns an empty string rather than a path to a file
    // that does not exist.
    EXPECT_EQ(HelpFilePathIn(dir.path(), "orvel-reports"), "");
    EXPECT_EQ(HelpFilePath(), "");
    EXPECT_FALSE(OpenHelp());  // no help file: nothing happens
    ASSERT_TRUE(test::WriteFileBytes(dir.filePath("orvel-reports.pdf"), "%PDF-1.4"));
    // The help file is found as the given base name plus the .pdf extension inside the given
    // folder.
    EXPECT_EQ(HelpFilePathIn(dir.path(), "orvel-reports"), dir.filePath("orvel-reports.pdf"));
    // The help file of this process is named after its executable.
    ASSERT_TRUE(test::WriteFileBytes(dir.filePath("test_support.pdf"), "%PDF-1.4"));
    // HelpFilePath takes its folder from the override variable set above, so it finds the file
    // written into the temporary folder.
    EXPECT_EQ(HelpFilePath(), dir.filePath("test_support.pdf"));
    qunsetenv("ORVEL_REPORTS_HOME");
}

// A build tree (bin/ alone), an installed tree (bin/ beside share/orvel-reports) and the home
// override, each with and without the override.
TEST(ProgramPaths, LayoutOfTheBuildTreeTheInstalledTreeAndTheOverride) {
    QTemporaryDir root;
    const QDir r(root.path());
    r.mkpath("build/bin");
    r.mkpath("usr/bin");
    r.mkpath("usr/share/orvel-reports/Reports");
    r.mkpath("usr/share/orvel-reports/locales");
    ASSERT_TRUE(test::WriteFileBytes(r.filePath("usr/share/orvel-reports/Reports/A.xml"), "<a/>"));
    ASSERT_TRUE(test::WriteFileBytes(r.filePath("usr/share/orvel-reports/orvel-reports.pdf"), "%"));
    const QString share = r.filePath("usr/share/orvel-reports");
    const QString data = r.filePath("home/.local/share");
    const QString home = r.filePath("portable");

    // One expected layout: exe is the executable's folder, home is the override (empty for none),
    // and the last three fields are what ProgramLayoutFor must return.
    struct Case {
        const char* name;
        QString exe;
        QString home;
        QString folder;
        QString shareFolder;
        bool installed;
    };
    // A build tree keeps everything beside the executable, and an override moves both folders
    // there. An installed tree writes under data + "/orvel-reports" but reads from the share
    // folder, and the override moves only the writable folder.
    const std::vector<Case> cases = {
        {"build tree", r.filePath("build/bin"), "", r.filePath("build/bin"),
         r.filePath("build/bin"), false},
        {"build tree, override", r.filePath("build/bin"), home, home, home, false},
        {"installed", r.filePath("usr/bin"), "", data + "/orvel-reports", share, true},
        {"installed, override", r.filePath("usr/bin"), home, home, share, true},
    };
    for (const Case& c : cases) {
        // The last argument is the share folder relative to the executable's folder. usr/bin has
        // such a sibling and build/bin does not, which is what separates installed from not
        // installed here.
        const ProgramLayout l = ProgramLayoutFor(c.exe, c.home, data, "../share/orvel-reports");
        EXPECT_EQ(l.folder, c.folder) << c.name;
        EXPECT_EQ(l.shareFolder, c.shareFolder) << c.name;
        EXPECT_EQ(l.installed, c.installed) << c.name;
    }
    // The installed layout gave the user a library of their own, writable, from the samples.
    const QString own = data + "/orvel-reports/Reports/A.xml";
    // The sample report from the share folder now has a copy with the same bytes in the user's own
    // folder.
    EXPECT_EQ(test::ReadFileBytes(own), "<a/>");
    EXPECT_TRUE(QFileInfo(own).isWritable());
}

TEST(ProgramPaths, SamplesAreCopiedOnlyOnTheFirstStart) {
    QTemporaryDir root;
    const QDir r(root.path());
    r.mkpath("samples");
    ASSERT_TRUE(test::WriteFileBytes(r.filePath("samples/A.xml"), "<a/>"));
    ASSERT_TRUE(test::WriteFileBytes(r.filePath("samples/notes.txt"), "x"));
    // The first call creates user/Reports and copies only the .xml sample, so notes.txt is left
    // out of the listing.
    EXPECT_TRUE(CopySampleLibrary(r.filePath("samples"), r.filePath("user")));
    EXPECT_EQ(QDir(r.filePath("user/Reports")).entryList(QDir::Files), QStringList{"A.xml"});
    // The user removes the sample: it does not come back on the next start.
    ASSERT_TRUE(QFile::remove(r.filePath("user/Reports/A.xml")));
    // The second call returns false and copies nothing, so a library the user has emptied is not
    // filled again.
    EXPECT_FALSE(CopySampleLibrary(r.filePath("samples"), r.filePath("user")));
    EXPECT_TRUE(QDir(r.filePath("user/Reports")).entryList(QDir::Files).isEmpty());
}

// ProcessDateFormat works as a scope: while it lives, short dates are written and read as
// two-digit day, two-digit month and four-digit year joined by dots, and its destructor restores
// the format that was current before.
TEST(DateFormat, FixedWhileTheProgramRunsAndRestoredAfter) {
    const QString before = ShortDateFormat();
    {
        ProcessDateFormat scope;
        EXPECT_EQ(FormatShortDate(QDate(2026, 1, 9)), "09.01.2026");
        EXPECT_EQ(ParseShortDate("31.12.2025"), QDate(2025, 12, 31));
    }
    EXPECT_EQ(ShortDateFormat(), before);
}
