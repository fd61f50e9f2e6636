#pragma once

#include <QDateTime>
#include <QString>

namespace orvel {

// "errorlog.txt" in the program's folder: the latest data-access failure, for support. Each write
// replaces the whole file; windows-1251, CR LF.
QString ErrorLogPath();

struct ErrorLogContext {
    QString programVersion;  // "Версия OrvelReports: %s"
    QString systemVersion;   // "Версия Windows  : %s"
    QString dataFolder;      // "OrvelPro Data: %s"
    QDateTime when;
};

// The context of now: the program and system version texts, OrvelPro's UserData, the local time.
ErrorLogContext CurrentErrorLogContext();

// The file's text: without SQL for data-module failures, with it for query failures.
QString ErrorLogText(const ErrorLogContext& context, const QString& message);
QString QueryErrorLogText(const ErrorLogContext& context, const QString& sql,
                          const QString& message);

// Write the log. A log that cannot be written is skipped (false); the caller's own message to the
// user stands either way.
bool WriteErrorLog(const QString& message);
bool WriteQueryErrorLog(const QString& sql, const QString& message);

}  // namespace orvel
