/*
 * Wraps the native save dialog for picking a spreadsheet name with one of two Excel filters, and
 * hands a finished file to the desktop's default program for its type.
 */
#include "SpreadsheetExportDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace orvel {

QString ChooseSpreadsheetFile(QWidget* parent, const QString& folder) {
    const QString xls = QStringLiteral("Книга Excel 97-2003 (*.xls)");
    const QString xlsx = QStringLiteral("Книга Excel (*.xlsx)");
    QString selected = xls;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Экспорт в Excel"), folder,
                                                xls + QStringLiteral(";;") + xlsx, &selected);
    if (path.isEmpty())
        return {};
    // The suffix check ignores case, so "Report.XLSX" stays as typed. "report" with the .xlsx
    // filter becomes "report.xlsx", and "report.csv" with the .xls filter becomes
    // "report.csv.xls".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx"))
        path += selected == xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    return path;
}

void OpenExportedFile(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace orvel
