/*
 * Runs the preview's export command. It refuses with a warning when the master query has no rows,
 * then asks for a path. It writes the file either through the request's own writer or, when none
 * is given, through ExportPagesToFile, which picks the spreadsheet format from the file's suffix.
 */
#include "ExportToSpreadsheet.h"

#include "support/Messenger.h"
#include "support/ProgramPaths.h"

namespace orvel {

SpreadsheetExportResult ExportToSpreadsheet(const SpreadsheetExportRequest& request,
                                            Messenger& messenger) {
    SpreadsheetExportResult result;
    // A missing masterHasRows callback counts as no data.
    if (!request.masterHasRows || !request.masterHasRows()) {
        messenger.show(caption::kAttention, QStringLiteral("Нет данных для иморта."),
                       MessageIcon::Warning);
        return result;
    }
    // Without anything to write or a way to choose a file, it returns quietly with success false.
    if ((!request.pages && !request.write) || !request.chooseFile)
        return result;
    result.path = request.chooseFile(ProgramFolder());
    if (result.path.isEmpty())
        return result;

    if (request.busy)
        request.busy(true);
    // busy(false) runs whatever the write returns, so the cursor is restored after a failure too.
    result.success = request.write
                         ? request.write(result.path, &result.error)
                         : sheet::ExportPagesToFile(*request.pages, result.path, request.sheetName,
                                                    &result.error, request.progress);
    if (request.busy)
        request.busy(false);

    if (!result.success)
        return result;
    if (request.openFile)
        request.openFile(result.path);
    messenger.information(QStringLiteral("Экспорт успешно завершен."));
    return result;
}

}  // namespace orvel
