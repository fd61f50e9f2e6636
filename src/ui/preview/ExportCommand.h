#pragma once

// The "Экспорт" command of the preview: the options (page range, open after export), the file
// (Excel 97 by default, .xlsx or PDF), the export with a progress dialog that can cancel, and the
// messages of the shared export road.

#include <QDialog>
#include <QString>

#include <functional>

#include "print/engine/PreparedReport.h"
#include "print/export/ExportToSpreadsheet.h"
#include "ui/preview/PreviewPrinting.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace orvel {
class Messenger;
}

namespace orvel::preview {

struct ExportChoice {
    PageSpan span;
    bool openAfter = true;
};

class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ExportOptionsDialog(int pageCount, int currentPage, QWidget* parent = nullptr);
    ExportChoice choice() const;

private:
    int pageCount_;
    int currentPage_;
    QRadioButton* all_;
    QRadioButton* current_;
    QRadioButton* range_;
    QSpinBox* from_;
    QSpinBox* to_;
    QCheckBox* open_;
};

// The save dialog: "Книга Excel 97-2003 (*.xls)" chosen first, "Книга Excel (*.xlsx)" and
// "Документ PDF (*.pdf)"; a name without a known extension gets the chosen type's.
QString ChooseExportFile(QWidget* parent, const QString& folder);

// Pages `span` of another page source, numbered from 0.
class PageSpanSource : public sheet::PageSource {
public:
    PageSpanSource(const sheet::PageSource& pages, PageSpan span) : pages_(pages), span_(span) {}
    int pageCount() const override { return std::max(0, span_.last - span_.first + 1); }
    bool pageRuns(int page, std::vector<sheet::ExportRun>& runs, QString* error) const override {
        return pages_.pageRuns(span_.first + page, runs, error);
    }
    bool pageBoxes(int page, std::vector<sheet::RunBox>& boxes, QString* error) const override {
        return pages_.pageBoxes(span_.first + page, boxes, error);
    }

private:
    const sheet::PageSource& pages_;
    PageSpan span_;
};

// Pages `span` into a PDF file, through the printer road; the file appears whole or not at all.
bool WritePdfPages(const print::PreparedReport& report, const QString& path, PageSpan span,
                   QString* error, const std::function<bool(int done, int total)>& progress = {});

// What the command asks of the user; each is a dialog unless replaced (tests).
struct ExportCommandHooks {
    std::function<bool(ExportChoice& choice)> askOptions;
    std::function<QString(const QString& folder)> chooseFile;
    std::function<void(const QString& path)> openFile;
    bool showProgress = true;
};

SpreadsheetExportResult RunExportCommand(QWidget* parent, const print::PreparedReport& report,
                                         int currentPage, const QString& sheetName,
                                         const std::function<bool()>& masterHasRows,
                                         Messenger& messenger,
                                         const ExportCommandHooks& hooks = {});

}  // namespace orvel::preview
