#pragma once

#include <QString>

class QWidget;

namespace orvel {

// The desktop side of the export: the save dialog (Excel 97 first, .xlsx offered; the system's
// overwrite prompt on) starting in `folder`, and opening the written file with its program.
// Empty when the user cancels; a name typed without an extension gets the chosen type's.
QString ChooseSpreadsheetFile(QWidget* parent, const QString& folder);
void OpenExportedFile(const QString& path);

}  // namespace orvel
