#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "support/DateFormat.h"
#include "support/ProgramPaths.h"

using namespace orvel;

TEST(ProgramPaths, HomeOverrideAndHelpFile) {
    QTemporaryDir dir;
    qputenv("ORVEL_REPORTS_HOME", dir.path().toUtf8());
    EXPECT_EQ(ProgramFolder(), dir.path());
    EXPECT_EQ(HelpFilePathIn(dir.path(), "orvel-reports"), "");
    EXPECT_FALSE(OpenHelp());  // no help file: nothing happens
    ASSERT_TRUE(test::WriteFileBytes(dir.filePath("orvel-reports.pdf"), "%PDF-1.4"));
    EXPECT_EQ(HelpFilePathIn(dir.path(), "orvel-reports"), dir.filePath("orvel-reports.pdf"));
    qunsetenv("ORVEL_REPORTS_HOME");
}

TEST(DateFormat, FixedWhileTheProgramRunsAndRestoredAfter) {
    const QString before = ShortDateFormat();
    {
        ProcessDateFormat scope;
        EXPECT_EQ(FormatShortDate(QDate(2026, 1, 9)), "09.01.2026");
        EXPECT_EQ(ParseShortDate("31.12.2025"), QDate(2025, 12, 31));
    }
    EXPECT_EQ(ShortDateFormat(), before);
}
