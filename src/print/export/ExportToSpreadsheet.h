#pragma once

#include "PageExport.h"

#include <QString>
#include <functional>

namespace orvel {

class Messenger;

// What the preview's "Экспорт" command works with; the window supplies the dialogs and the cursor.
struct SpreadsheetExportRequest {
    // Whether the level-1 query is open and has rows.
    std::function<bool()> masterHasRows;
    const sheet::PageSource* pages = nullptr;
    QString sheetName;
    // Asks for the file (.xls or .xlsx), starting in `folder`; empty when the user cancels.
    std::function<QString(const QString& folder)> chooseFile;
    // Hourglass cursor and the preview locked against repainting (true), and back (false).
    std::function<void(bool)> busy;
    // Opens the written file with its program; may be empty (the command line).
    std::function<void(const QString& path)> openFile;
    // Told of each page written; false stops the export (no file, no message). May be empty.
    sheet::ExportProgress progress;
    // Writes the chosen file in place of the spreadsheet writers (another format the window
    // offers, such as PDF); false with a message on failure. May be empty.
    std::function<bool(const QString& path, QString* error)> write;
};

struct SpreadsheetExportResult {
    bool success = false;
    QString path;
    QString error;  // why a started export failed; empty when refused or cancelled
};

// The prepared pages into a workbook. Without data: the warning "Нет данных для иморта." and
// nothing written. A failed export shows no message and is no success (the result says why);
// a good one opens the file and says "Экспорт успешно завершен.".
SpreadsheetExportResult ExportToSpreadsheet(const SpreadsheetExportRequest& request,
                                            Messenger& messenger);

}  // namespace orvel
