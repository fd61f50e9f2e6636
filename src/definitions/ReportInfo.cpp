/*
 * Fills the properties dialog rows for one report file: the name comes from the file name, the
 * kind and description from the parsed definition, and the times from the file system, shown in
 * local time.
 */
#include "definitions/ReportInfo.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "definitions/DefinitionReader.h"
#include "support/Localization.h"

namespace orvel {

QString ReportKindGroupCaption(int kind) {
    switch (kind) {
        case 1:
            return LocalText(36021, QStringLiteral("Группированные отчеты"));
        case 2:
            return LocalText(36022, QStringLiteral("Детализированные отчеты"));
        default:
            return LocalText(36020, QStringLiteral("Простые отчеты"));
    }
}

QString ReportInfoTime(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                          : QString();
}

QString ReportCreatedText(const QDateTime& created, const QDateTime& modified) {
    if (!created.isValid())
        return {};
    // A birth time later than the last write, as with a copied file, shows the write time instead:
    // created 10.05 and modified 02.03 shows 02.03.
    return ReportInfoTime(modified.isValid() && created > modified ? modified : created);
}

ReportInfoRows ReadReportInfo(const QString& path) {
    ReportInfoRows rows;
    const QFileInfo file(path);
    rows.name = file.fileName().remove(
        QRegularExpression(QStringLiteral("\\.xml"), QRegularExpression::CaseInsensitiveOption));
    // A definition that cannot be read or parsed leaves the kind and description empty, while the
    // name and times are still filled.
    if (const auto definition = ParseDefinition(ReadDefinitionFile(path))) {
        rows.kindCaption = ReportKindGroupCaption(definition->kind);
        rows.description = definition->titles.description;
    }
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    rows.created = ReportCreatedText(file.fileTime(QFileDevice::FileBirthTime), modified);
    rows.modified = ReportInfoTime(modified);
    return rows;
}

}  // namespace orvel
