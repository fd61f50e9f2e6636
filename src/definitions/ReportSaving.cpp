/*
 * Checks a report definition and saves it into the library folder. SaveReport first runs
 * ValidateReportForSave. It then takes the current file or, for a new report or save as, asks for
 * a name through the callback and reduces it with LibraryTargetPath to a file of the library
 * folder. The definition text is encoded in CP1251 and written through SaveFileAtomically. Only
 * after a successful write does the current file change, the list get rebuilt and the default
 * style get stored.
 */
#include "ReportSaving.h"

#include <QDir>
#include <QFileInfo>

#include "definitions/DefinitionWriter.h"
#include "definitions/FileFailure.h"
#include "definitions/ReportLibrary.h"
#include "support/Cp1251.h"
#include "support/Messenger.h"

namespace orvel {

void CurrentReportFile::set(const QString& path) {
    // A directory, or a path with no existing file, leaves the current file empty, so the next
    // plain save asks for a name.
    path_ = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

ReportDefinition NewReportDefinition(int kind, const StyleNumbers& current) {
    ReportDefinition d;
    d.kind = kind;
    d.style = ReadDefaultStyle(current);
    return d;
}

bool ValidateReportForSave(const ReportDefinition& d, const SaveContext& context,
                           Messenger& messenger) {
    // An absent level and a level without columns count alike.
    auto noColumns = [](const std::optional<ReportView>& v) { return !v || v->columns.empty(); };
    if (d.master.columns.empty()) {
        messenger.error(QStringLiteral(
            "Не сформирована область данных (1 уровня) отчета !\r\nДействие отменено."));
        return false;
    }
    if (context.detailLinked && noColumns(d.detail)) {
        messenger.error(
            QStringLiteral("Не сформирована область детальных данных (2 уровня) "
                           "отчета !\r\nДействие отменено."));
        return false;
    }
    if (context.subDetailLinked && noColumns(d.subDetail)) {
        messenger.error(
            QStringLiteral("Не сформирована область детальных данных (3 уровня) "
                           "отчета !\r\nДействие отменено."));
        return false;
    }
    if (d.master.params.empty()) {
        messenger.error(
            QStringLiteral("Не заданы параметры выполнения отчета !\r\nДействие отменено."));
        return false;
    }
    // Only the table check warns; it runs last and still lets the save go on.
    if (!context.allTablesUsed) {
        messenger.warning(QStringLiteral(
            "Не все источники данных,заявленные при создании отчета,\r\nиспользованы для выбора "
            "полей.\r\n"));
    }
    return true;
}

QString LibraryTargetPath(const QString& libraryFolder, const QString& chosenPath) {
    // Only the name part is kept: " C:/other/Sales " becomes Sales, then Sales.xml in the library
    // folder; "Sales.XML" keeps its own suffix.
    QString name = QFileInfo(chosenPath.trimmed()).fileName().trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    if (!name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        name += QStringLiteral(".xml");
    return QDir(libraryFolder).filePath(name);
}

QString SaveReport(const ReportDefinition& definition, const SaveContext& context, bool saveAs,
                   const QString& libraryFolder, CurrentReportFile& current, ReportList* list,
                   const AskSaveFileName& askFileName, Messenger& messenger) {
    if (!ValidateReportForSave(definition, context, messenger))
        return QString();
    QString path = saveAs ? QString() : current.path();
    if (path.isEmpty()) {
        SaveDialogRequest request;
        request.folder = libraryFolder;
        request.presetFileName = libraryFolder + QLatin1Char('*');
        // With no callback the request counts as cancelled.
        path = LibraryTargetPath(libraryFolder, askFileName ? askFileName(request) : QString());
        if (path.isEmpty())
            return QString();  // cancelled
    }
    QString reason;
    if (!SaveFileAtomically(path, EncodeCp1251(DefinitionText(definition)), &reason)) {
        messenger.error(SaveFailedText(path, reason));
        return QString();
    }
    // Set only after the write, so a failed save keeps the previous current file.
    current.set(path);
    if (list)
        list->RebuildReportList();
    if (context.storeDefaultStyle)
        WriteDefaultStyle(definition.style);
    return path;
}

}  // namespace orvel
