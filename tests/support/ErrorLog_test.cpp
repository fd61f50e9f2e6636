/*
 * Checks the error log's text and file. ErrorLogText puts a block of star lines, the program
 * version, the system name, the data folder and a timestamp before the message. QueryErrorLogText
 * adds the SQL ahead of the time. WriteErrorLog and WriteQueryErrorLog replace the file in the
 * folder named by ORVEL_REPORTS_HOME and report failure with a false result.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "support/Cp1251.h"
#include "support/ErrorLog.h"
#include "support/VersionText.h"

using namespace orvel;

namespace {
ErrorLogContext Context() {
    return {"1.1", "Windows 7 Professional Edition (x32) Service Pack 1", "C:\\OrvelPro\\Data\\",
            QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
}
// A line of 50 stars separates the log's blocks in both layouts.
const QByteArray kStars(50, '*');
}  // namespace

TEST(ErrorLog, DataModuleLayout) {
    const QByteArray expected = kStars + "\r\n" + EncodeCp1251("Версия OrvelReports: 1.1") +
                                "\r\n" + EncodeCp1251("Версия Windows  : ") +
                                "Windows 7 Professional Edition (x32) Service Pack 1\r\n" + kStars +
                                "\r\nOrvelPro Data: C:\\OrvelPro\\Data\\\r\n" + kStars + "\r\n" +
                                EncodeCp1251("Ошибка: 05.03.2026 14:07:09") + "\r\n" + kStars +
                                "\r\nfirst line\r\nsecond line\r\n";
    // Newlines in the message come out as CR LF. The whole text is compared after encoding to
    // Windows-1251, as the file holds it.
    EXPECT_EQ(EncodeCp1251(ErrorLogText(Context(), "first line\nsecond line")), expected);
}

TEST(ErrorLog, QueryLayoutPutsTheSqlBeforeTheTime) {
    const QString text =
        QueryErrorLogText(Context(), "SELECT decl.declid\r\n\tFROM decl", "Table not found\r\n");
    // Splitting on CR LF leaves an empty last element after the final line ending. The SQL's own
    // CR LF and tab survive, and the error message's trailing CR LF is not doubled.
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 13);  // 12 lines, each ended by CR LF
    EXPECT_EQ(lines[6], "SELECT decl.declid");
    EXPECT_EQ(lines[7], "\tFROM decl");
    EXPECT_EQ(lines[8], QString(kStars));
    EXPECT_EQ(lines[9], "Ошибка: 05.03.2026 14:07:09");
    EXPECT_EQ(lines[10], QString(kStars));
    EXPECT_EQ(lines[11], "Table not found");
    EXPECT_EQ(lines[12], "");
}

TEST(ErrorLog, EachWriteReplacesTheFileAndAFailedWriteIsSkipped) {
    QTemporaryDir dir;
    // ErrorLogPath follows this variable, which is unset at the end so later tests fall back to
    // the default folder.
    qputenv("ORVEL_REPORTS_HOME", dir.path().toUtf8());
    EXPECT_EQ(ErrorLogPath(), dir.path() + "/errorlog.txt");
    ASSERT_TRUE(WriteErrorLog("первая ошибка"));
    ASSERT_TRUE(WriteQueryErrorLog("SELECT 1", "вторая ошибка"));
    const QString text = DecodeCp1251(test::ReadFileBytes(ErrorLogPath()));
    // The second write replaces the first. The version line comes from ProgramVersionText, not
    // from a context supplied by the caller.
    EXPECT_FALSE(text.contains("первая"));
    EXPECT_TRUE(text.endsWith("вторая ошибка\r\n"));
    EXPECT_TRUE(text.contains("Версия OrvelReports: " + ProgramVersionText() + "\r\n"));

    // A program folder that cannot hold the file: the writer says so and throws nothing.
    qputenv("ORVEL_REPORTS_HOME", (dir.path() + "/errorlog.txt/below-a-file").toUtf8());
    // A folder path that runs below a regular file cannot be created, so the write returns false.
    EXPECT_FALSE(WriteErrorLog("third"));
    qunsetenv("ORVEL_REPORTS_HOME");
}
