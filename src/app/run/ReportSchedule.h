#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace orvel {

// Whether a report of the frequency (`freq`: 0 daily, 1 weekly, 2 monthly, 3 quarterly,
// 4 half-yearly, 5 yearly) is due on the day: daily every day, weekly on Mondays, monthly on the
// 1st, quarterly on 1 January, April, July and October, half-yearly on 1 January and July, yearly
// on 1 January. Unknown frequencies are never due.
bool IsReportDue(int frequency, const QDate& day);

// The report files of the library folder that are due on the day, in the library's order.
QStringList DueReportFiles(const QString& libraryFolder, const QDate& day);

// The file name a scheduled run writes: "<report name> <yyyy-mm-dd>.pdf".
QString ScheduledOutputName(const QString& reportFile, const QDate& day);

}  // namespace orvel
