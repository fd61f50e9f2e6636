/*
 * Checks that the report properties dialog shows the name, kind caption and modified time from the
 * rows it is built from and saves a picture of itself, and that showing properties for an empty or
 * missing path reports failure.
 */
#include "ui/dialogs/ReportInfoForm.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace orvel {
namespace {

TEST(ReportInfoForm, ShowsTheRowsAndSavesAPicture) {
    const ReportInfoRows rows{
        QStringLiteral("Сводка по товарам за месяц"), QStringLiteral("Детализированные отчеты"),
        QStringLiteral("Декларации и их товары с итогами по таможенной "
                       "стоимости"),
        QStringLiteral("05.03.2024 09:07:03"), QStringLiteral("06.03.2024 10:00:00")};
    TReportInfoForm form(rows);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Свойства отчета"));
    EXPECT_EQ(form.value(0), rows.name);
    EXPECT_EQ(form.value(1), rows.kindCaption);
    EXPECT_EQ(form.value(4), rows.modified);
    form.show();
    form.grab().save(QStringLiteral("/tmp/dialogs-reportinfo.png"));
}

TEST(ReportInfoForm, NothingShownForAnUnreadableFile) {
    // Both an empty path and a path to a file that does not exist make ShowReportProperties return
    // false.
    EXPECT_FALSE(ShowReportProperties(QString()));
    EXPECT_FALSE(ShowReportProperties(QStringLiteral("/nonexistent/отчет.xml")));
}

}  // namespace
}  // namespace orvel
