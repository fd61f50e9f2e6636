/*
 * Drives the preview's export: RunExportCommand fills a SpreadsheetExportRequest with closures
 * over local state and hands it to ExportToSpreadsheet, which calls them back. chooseFile shows
 * the page options first and then the file dialog, storing the span in choice; busy creates or
 * drops the progress dialog; write sends .pdf paths to WritePdfPages through the printer and any
 * other path to the sheet exporter over a PageSpanSource of the chosen pages; openFile opens the
 * result if asked. The closures capture locals by reference, so the request must not outlive this
 * function.
 */
#include "ExportCommand.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "print/export/PreparedPageSource.h"
#include "print/export/SheetNames.h"
#include "support/Localization.h"

namespace orvel::preview {

ExportOptionsDialog::ExportOptionsDialog(int pageCount, int currentPage, QWidget* parent)
    : QDialog(parent), pageCount_(std::max(1, pageCount)), currentPage_(currentPage) {
    setWindowTitle(LocalText(32030, QStringLiteral("Экспорт в Excel")));
    auto* box = new QGroupBox(LocalText(32031, QStringLiteral("Страницы")), this);
    all_ = new QRadioButton(LocalText(32032, QStringLiteral("Все")), box);
    current_ = new QRadioButton(LocalText(32033, QStringLiteral("Текущая")), box);
    range_ = new QRadioButton(LocalText(32034, QStringLiteral("Номера:")), box);
    from_ = new QSpinBox(box);
    to_ = new QSpinBox(box);
    // The spin boxes show page numbers from 1; choice() turns them into indexes from 0.
    for (QSpinBox* s : {from_, to_})
        s->setRange(1, pageCount_);
    from_->setValue(1);
    to_->setValue(pageCount_);
    from_->setAccessibleName(LocalText(32035, QStringLiteral("С страницы")));
    to_->setAccessibleName(LocalText(32036, QStringLiteral("По страницу")));
    all_->setChecked(true);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range_);
    rangeRow->addWidget(from_);
    rangeRow->addWidget(new QLabel(QStringLiteral("–"), box));
    rangeRow->addWidget(to_);
    rangeRow->addStretch(1);
    auto* pages = new QVBoxLayout(box);
    pages->addWidget(all_);
    pages->addWidget(current_);
    pages->addLayout(rangeRow);
    open_ = new QCheckBox(LocalText(32037, QStringLiteral("Открыть после экспорта")), this);
    open_->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LocalText(20213, QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(LocalText(20214, QStringLiteral("Отмена")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The range boxes are editable only while "Номера:" is chosen; the call below sets the start
    // state, since toggled fires only on a change.
    auto enableRange = [this] {
        from_->setEnabled(range_->isChecked());
        to_->setEnabled(range_->isChecked());
    };
    connect(range_, &QRadioButton::toggled, this, enableRange);
    enableRange();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(open_);
    layout->addWidget(buttons);
}

ExportChoice ExportOptionsDialog::choice() const {
    ExportChoice c;
    c.openAfter = open_->isChecked();
    // currentPage_ goes into the span unchanged, as an index from 0 like the other two cases.
    if (current_->isChecked())
        c.span = {currentPage_, currentPage_};
    else if (range_->isChecked())
        c.span = {std::min(from_->value(), to_->value()) - 1,
                  std::max(from_->value(), to_->value()) - 1};
    else
        c.span = {0, pageCount_ - 1};
    return c;
}

QString ChooseExportFile(QWidget* parent, const QString& folder) {
    const QString xls = LocalText(32038, QStringLiteral("Книга Excel 97-2003 (*.xls)"));
    const QString xlsx = LocalText(32039, QStringLiteral("Книга Excel (*.xlsx)"));
    const QString pdf = LocalText(32040, QStringLiteral("Документ PDF (*.pdf)"));
    // The .xls filter is preselected; selected comes back holding the filter the user chose.
    QString selected = xls;
    QString path = QFileDialog::getSaveFileName(
        parent, LocalText(32030, QStringLiteral("Экспорт в Excel")), folder,
        xls + QStringLiteral(";;") + xlsx + QStringLiteral(";;") + pdf, &selected);
    if (path.isEmpty())
        return {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only an unknown suffix gets one added: report.txt under the .xlsx filter becomes
    // report.txt.xlsx, while report.pdf chosen under .xls keeps .pdf.
    if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx") &&
        suffix != QLatin1String("pdf"))
        path += selected == xlsx  ? QStringLiteral(".xlsx")
                : selected == pdf ? QStringLiteral(".pdf")
                                  : QStringLiteral(".xls");
    return path;
}

bool WritePdfPages(const print::PreparedReport& report, const QString& path, PageSpan span,
                   QString* error, const std::function<bool(int, int)>& progress) {
    // Written beside the target and moved over it only when whole.
    const QString part = path + QStringLiteral(".part");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part);
    printer.setCreator(QStringLiteral("Orvel Reports"));
    const bool ok = PrintPages(printer, report, span, progress);
    // A failed print and a missing part file both end with the part removed and the same message.
    if (!ok || !QFile::exists(part)) {
        QFile::remove(part);
        if (error)
            *error = QStringLiteral("cannot write \"%1\"").arg(path);
        return false;
    }
    // The old target is removed first because QFile::rename does not overwrite an existing file;
    // if the rename then fails, the target is gone and only the error remains.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        if (error)
            *error = QStringLiteral("cannot write \"%1\"").arg(path);
        return false;
    }
    return true;
}

SpreadsheetExportResult RunExportCommand(QWidget* parent, const print::PreparedReport& report,
                                         int currentPage, const QString& sheetName,
                                         const std::function<bool()>& masterHasRows,
                                         Messenger& messenger, const ExportCommandHooks& hooks) {
    const int pageCount = report.pageCount();
    ExportChoice choice;
    // The default span covers every page; with zero pages it is 0..-1, which PageSpanSource counts
    // as empty.
    choice.span = {0, pageCount - 1};
    bool choseOptions = false;
    std::unique_ptr<QProgressDialog> progressDialog;

    const sheet::PreparedPageSource all(report);
    SpreadsheetExportRequest request;
    // masterHasRows may be empty; a report with no pages counts as having no rows.
    request.masterHasRows = [&] { return masterHasRows && masterHasRows() && pageCount > 0; };
    request.sheetName = sheet::UniqueSheetName(sheetName, {});
    // The options come first, then the file; cancelling either ends the command quietly.
    request.chooseFile = [&](const QString& folder) -> QString {
        if (hooks.askOptions) {
            // A test hook edits choice in place; its result alone decides whether to go on.
            choseOptions = hooks.askOptions(choice);
        } else {
            ExportOptionsDialog dialog(pageCount, currentPage, parent);
            choseOptions = dialog.exec() == QDialog::Accepted;
            if (choseOptions)
                choice = dialog.choice();
        }
        if (!choseOptions)
            return {};
        return hooks.chooseFile ? hooks.chooseFile(folder) : ChooseExportFile(parent, folder);
    };
    auto progress = [&](int done, int total) {
        // Without a progress dialog (showProgress false, or before busy(true)) the export is never
        // cancelled from here.
        if (!progressDialog)
            return true;
        progressDialog->setMaximum(std::max(1, total));
        progressDialog->setValue(done);
        // Events are pumped so the dialog repaints and a Cancel click registers; returning false
        // asks the writer to stop.
        QCoreApplication::processEvents();
        return !progressDialog->wasCanceled();
    };
    request.busy = [&](bool on) {
        if (on && hooks.showProgress) {
            progressDialog = std::make_unique<QProgressDialog>(
                LocalText(32041, QStringLiteral("Экспорт страниц ...")),
                LocalText(20214, QStringLiteral("Отмена")), 0, 1, parent);
            progressDialog->setWindowTitle(LocalText(32030, QStringLiteral("Экспорт в Excel")));
            progressDialog->setWindowModality(Qt::WindowModal);
            // The dialog appears only if the work lasts longer than 300 ms.
            progressDialog->setMinimumDuration(300);
        } else if (!on) {
            progressDialog.reset();
        }
    };
    request.write = [&](const QString& path, QString* error) {
        // The suffix test ignores case, so FILE.PDF also goes to the PDF writer.
        if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return WritePdfPages(report, path, choice.span, error, progress);
        const PageSpanSource pages(all, choice.span);
        return sheet::ExportPagesToFile(pages, path, request.sheetName, error, progress);
    };
    request.pages = &all;
    request.openFile = [&](const QString& path) {
        if (!choice.openAfter)
            return;
        if (hooks.openFile)
            hooks.openFile(path);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return ExportToSpreadsheet(request, messenger);
}

}  // namespace orvel::preview
