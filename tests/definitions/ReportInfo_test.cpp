/*
 * Checks the helpers behind a report's information panel: the kind captions for kinds 0 to 2, the
 * text shown as a report's creation time, and ReadReportInfo, which gathers a report file's name,
 * kind caption, description and modified time.
 */
#include "definitions/ReportInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace orvel {
namespace {

TEST(ReportInfo, KindCaptions) {
    EXPECT_EQ(ReportKindGroupCaption(0), QStringLiteral("Простые отчеты"));
    EXPECT_EQ(ReportKindGroupCaption(1), QStringLiteral("Группированные отчеты"));
    EXPECT_EQ(ReportKindGroupCaption(2), QStringLiteral("Детализированные отчеты"));
}

// ReportCreatedText shows the earlier of the created and written times as dd.MM.yyyy hh:mm:ss, so
// a copy made ten days after the write shows the write time; an invalid created time gives an
// empty text.
TEST(ReportInfo, CopiedFileShowsTheLastWriteAsCreated) {
    const QDateTime written(QDate(2024, 3, 5), QTime(9, 7, 3));
    const QDateTime copied = written.addDays(10);
    EXPECT_EQ(ReportCreatedText(copied, written), QStringLiteral("05.03.2024 09:07:03"));
    EXPECT_EQ(ReportCreatedText(written.addDays(-1), written),
              QStringLiteral("04.03.2024 09:07:03"));
    EXPECT_EQ(ReportCreatedText(QDateTime(), written), QString());
    EXPECT_EQ(ReportInfoTime(QDateTime()), QString());
}

TEST(ReportInfo, RowsFromAFile) {
    QTemporaryDir dir;
    // The name drops both extensions, so "Итоги.XML.xml" gives "Итоги"; the description is the
    // second title part.
    const QString path = dir.filePath(QStringLiteral("Итоги.XML.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
        "<RSchema><kind>2</kind><title>A|B</title><MasterView/><DetailView/></RSchema>");
    f.close();
    const ReportInfoRows rows = ReadReportInfo(path);
    EXPECT_EQ(rows.name, QStringLiteral("Итоги"));
    EXPECT_EQ(rows.kindCaption, QStringLiteral("Детализированные отчеты"));
    EXPECT_EQ(rows.description, QStringLiteral("B"));
    EXPECT_FALSE(rows.modified.isEmpty());

    // A missing file still yields its name; the other fields stay empty.
    const ReportInfoRows missing = ReadReportInfo(dir.filePath(QStringLiteral("нет.xml")));
    EXPECT_EQ(missing.name, QStringLiteral("нет"));
    EXPECT_TRUE(missing.kindCaption.isEmpty());
    EXPECT_TRUE(missing.modified.isEmpty());
}

}  // namespace
}  // namespace orvel
