#pragma once

#include <QString>
#include <functional>

#include "definitions/ReportDefinition.h"

namespace orvel {

class Messenger;
class ReportList;

// The path of the definition being designed or last run; empty for a new report. A path whose
// file does not exist leaves it empty.
class CurrentReportFile {
public:
    const QString& path() const { return path_; }
    bool isEmpty() const { return path_.isEmpty(); }
    void set(const QString& path);
    void clear() { path_.clear(); }

private:
    QString path_;
};

// The designer's state that saving checks besides the definition itself.
struct SaveContext {
    bool detailLinked = false;
    bool subDetailLinked = false;
    bool allTablesUsed = true;       // every table of the report has a column (field list)
    bool storeDefaultStyle = false;  // "По умолчанию" is pressed in the style gallery
};

// What the save-as dialog is opened with.
struct SaveDialogRequest {
    QString title = QStringLiteral("Сохранить файл  как ...");
    QString filter = QStringLiteral("Файлы отчета (*.xml)|*.xml");
    QString defaultSuffix = QStringLiteral("xml");
    QString folder;          // the library folder
    QString presetFileName;  // the library folder followed by "*"
};

// Opens the dialog; the chosen path, or empty when cancelled.
using AskSaveFileName = std::function<QString(const SaveDialogRequest&)>;

// The values a new report of the wizard's kind starts from: the new-report titles ("Новый отчет",
// an empty description, "0" for the three layout choices) and the style of the setting
// `defaultstyle` (read over `current`; an empty setting keeps it).
ReportDefinition NewReportDefinition(int kind, const StyleNumbers& current = StyleNumbers{});

// The checks before saving, in order; the first failing one shows its message ("Ошибка") and
// gives false. A report whose columns do not use every table gets a warning and passes.
bool ValidateReportForSave(const ReportDefinition& definition, const SaveContext& context,
                           Messenger& messenger);

// Save (to the current file; a new report saves as) or save as (into the library folder under the
// chosen file name, whatever folder was chosen). On success the current file becomes the written
// path, the list (when given) is rebuilt and, when asked, the style becomes the default style.
// A failed write shows "Ошибка сохранения отчета !" with the file, the reason and what to do, and
// leaves the previous file as it was.
// Returns the written path; empty when nothing was saved.
QString SaveReport(const ReportDefinition& definition, const SaveContext& context, bool saveAs,
                   const QString& libraryFolder, CurrentReportFile& current, ReportList* list,
                   const AskSaveFileName& askFileName, Messenger& messenger);

// The library path for a file name chosen in the save dialog: the name part only, with ".xml"
// added unless it already ends so. Empty for an empty name.
QString LibraryTargetPath(const QString& libraryFolder, const QString& chosenPath);

}  // namespace orvel
