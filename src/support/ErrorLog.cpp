/*
 * Writes the error log text that support reads. A text builder stacks the header (program and
 * system version, data folder), an optional SQL block, the time and the message, with star
 * separator lines between them. The result is encoded as windows-1251 with CR LF line ends, and
 * `WriteLog` replaces the file in one step.
 */
#include "ErrorLog.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include "Cp1251.h"
#include "OrvelProLocation.h"
#include "ProgramPaths.h"
#include "VersionText.h"

namespace orvel {

namespace {

const QString kSeparator(50, QLatin1Char('*'));

// A text as the lines it has; a trailing line break adds no empty line.
QStringList Lines(const QString& text) {
    // The alternatives list "\r\n" first, so a CR LF pair counts as one break and does not produce
    // an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList Head(const ErrorLogContext& c) {
    return {kSeparator,
            QStringLiteral("Версия OrvelReports: %1").arg(c.programVersion),
            QStringLiteral("Версия Windows  : %1").arg(c.systemVersion),
            kSeparator,
            QStringLiteral("OrvelPro Data: %1").arg(c.dataFolder),
            kSeparator};
}

QString When(const ErrorLogContext& c) {
    return QStringLiteral("Ошибка: %1").arg(c.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

QString Join(const QStringList& lines) {
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

bool WriteLog(const QString& text) {
    // `QSaveFile` writes to a temporary file and replaces the log only on `commit`, so a failed
    // write leaves the previous log in place.
    QSaveFile file(ErrorLogPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = EncodeCp1251(text);
    // A short write is cancelled instead of committed, so the log is never left holding half its
    // text.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

QString ErrorLogPath() {
    return ProgramFile(QStringLiteral("errorlog.txt"));
}

ErrorLogContext CurrentErrorLogContext() {
    return {ProgramVersionText(), CurrentWindowsVersionText(),
            ReadOrvelProValue(QStringLiteral("UserData")), QDateTime::currentDateTime()};
}

QString ErrorLogText(const ErrorLogContext& context, const QString& message) {
    QStringList lines = Head(context);
    lines << When(context) << kSeparator << Lines(message);
    return Join(lines);
}

QString QueryErrorLogText(const ErrorLogContext& context, const QString& sql,
                          const QString& message) {
    QStringList lines = Head(context);
    // For query failures the SQL comes right after the header, before the time, and is split into
    // lines like the message.
    lines << Lines(sql) << kSeparator << When(context) << kSeparator << Lines(message);
    return Join(lines);
}

bool WriteErrorLog(const QString& message) {
    return WriteLog(ErrorLogText(CurrentErrorLogContext(), message));
}

bool WriteQueryErrorLog(const QString& sql, const QString& message) {
    return WriteLog(QueryErrorLogText(CurrentErrorLogContext(), sql, message));
}

}  // namespace orvel
