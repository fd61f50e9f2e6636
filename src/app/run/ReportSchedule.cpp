#include "ReportSchedule.h"

#include <QFileInfo>

#include "definitions/DefinitionReader.h"
#include "definitions/ReportLibrary.h"

namespace orvel {

bool IsReportDue(int frequency, const QDate& day) {
    if (!day.isValid())
        return false;
    const bool first = day.day() == 1;
    switch (frequency) {
        case 0:
            return true;
        case 1:
            return day.dayOfWeek() == Qt::Monday;
        case 2:
            return first;
        case 3:
            return first && (day.month() - 1) % 3 == 0;
        case 4:
            return first && (day.month() == 1 || day.month() == 7);
        case 5:
            return first && day.month() == 1;
        default:
            return false;
    }
}

QStringList DueReportFiles(const QString& libraryFolder, const QDate& day) {
    QStringList due;
    for (const QString& file : ScanReportFiles(libraryFolder)) {
        const std::optional<ReportDefinition> definition =
            ParseDefinition(ReadDefinitionFile(file));
        if (definition && IsReportDue(definition->freq, day))
            due << file;
    }
    return due;
}

QString ScheduledOutputName(const QString& reportFile, const QDate& day) {
    return QStringLiteral("%1 %2.pdf")
        .arg(ReportCaption(QFileInfo(reportFile).fileName()), day.toString(Qt::ISODate));
}

}  // namespace orvel
