/*
 * Builds the user-facing Russian texts for failed file operations on the report library.
 * FileFailureReason turns a QFileDevice error code into one sentence and appends the system's own
 * text in parentheses. The three failure texts wrap a path and such a reason with advice on what
 * to do. They join their lines with CR LF and all end with the same cancellation sentence.
 */
#include "FileFailure.h"

namespace orvel {

namespace {

// The closing sentence shared by every failure text, so the save, rename and delete messages all
// end alike.
const QString kCancelled = QStringLiteral("Действие отменено.");

}  // namespace

QString FileFailureReason(QFileDevice::FileError error, const QString& systemText) {
    QString reason;
    switch (error) {
        case QFileDevice::ResourceError:
            reason = QStringLiteral("На диске недостаточно места.");
            break;
        case QFileDevice::PermissionsError:
            reason = QStringLiteral("Нет права на запись в папку отчетов.");
            break;
        case QFileDevice::RemoveError:
            reason = QStringLiteral("Файл не удалось удалить.");
            break;
        case QFileDevice::RenameError:
            reason = QStringLiteral("Файл не удалось переименовать.");
            break;
        // Any other code, NoError included, reads as a plain write failure.
        default:
            reason = QStringLiteral("Файл не удалось записать.");
            break;
    }
    // An empty system text adds nothing, so no empty "()" appears; PermissionsError with "Access
    // denied" gives "Нет права на запись в папку отчетов. (Access denied)".
    if (!systemText.isEmpty())
        reason += QStringLiteral(" (") + systemText + QLatin1Char(')');
    return reason;
}

QString ShortWriteReason() {
    return QStringLiteral("На диске недостаточно места: файл записан не полностью.");
}

// The reason gets its own line between the path and the advice, so the text of FileFailureReason
// or ShortWriteReason fits here.
QString SaveFailedText(const QString& path, const QString& reason) {
    return QStringLiteral("Ошибка сохранения отчета !\r\n") + path + QStringLiteral("\r\n") +
           reason +
           QStringLiteral(
               "\r\nПрежний файл не изменен. Освободите место на диске или проверьте "
               "право на запись в папку отчетов и сохраните снова.\r\n") +
           kCancelled;
}

QString RenameFailedText(const QString& oldPath, const QString& newName, const QString& reason) {
    return oldPath + QStringLiteral("\r\nНе удалось переименовать отчет в \"") + newName +
           QStringLiteral("\": ") + reason +
           QStringLiteral(
               "\r\nОтчет остался под прежним именем. Проверьте право на запись в "
               "папку отчетов и место на диске и повторите.\r\n") +
           kCancelled;
}

QString DeleteFailedText(const QString& path, const QString& reason) {
    return path + QStringLiteral("\r\nНе удалось удалить отчет: ") + reason +
           QStringLiteral(
               "\r\nФайл остался в папке отчетов. Проверьте право на запись в папку "
               "отчетов и что файл не открыт другой программой, и повторите.\r\n") +
           kCancelled;
}

}  // namespace orvel
