/*
 * Builds a read-only properties dialog for one report. The constructor lays out one tab of five
 * caption/value rows from a ReportInfoRows and keeps the value labels in values_ so that value()
 * can read them back. A single exit button closes the dialog through reject. ShowReportProperties
 * checks the file first and only then reads the report info and runs the dialog modally.
 */
#include "ui/dialogs/ReportInfoForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "definitions/DefinitionReader.h"
#include "support/Localization.h"

namespace orvel {

TReportInfoForm::TReportInfoForm(const ReportInfoRows& rows, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TReportInfoForm"));
    setWindowTitle(LocalText(36023, QStringLiteral("Свойства отчета")));
    setAccessibleName(windowTitle());
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget;
    auto* form = new QFormLayout(general);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const QString captions[5] = {LocalText(36024, QStringLiteral("Название :")),
                                 LocalText(36025, QStringLiteral("Тип :")),
                                 LocalText(36026, QStringLiteral("Описание :")),
                                 LocalText(36027, QStringLiteral("Создан :")),
                                 LocalText(36028, QStringLiteral("Изменен :"))};
    const QString texts[5] = {rows.name, rows.kindCaption, rows.description, rows.created,
                              rows.modified};
    for (int i = 0; i < 5; ++i) {
        values_[i] = new QLabel(texts[i], general);
        values_[i]->setWordWrap(i == 2);  // only the description runs long
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
        // The caption is a separate label in the form row, so each value's accessible name repeats
        // it, giving a screen reader both parts at once.
        values_[i]->setAccessibleName(captions[i] + QLatin1Char(' ') + texts[i]);
        form->addRow(captions[i], values_[i]);
    }
    tabs->addTab(general, LocalText(36029, QStringLiteral("Общие")));
    root->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* exit =
        buttons->addButton(LocalText(36030, QStringLiteral("Выход")), QDialogButtonBox::RejectRole);
    exit->setAccessibleName(exit->text());
    // Exit is the default button, so Enter closes the dialog; its RejectRole makes the box emit
    // rejected, which is wired to reject().
    exit->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
    setMinimumWidth(480);
    resize(480, 260);
}

QString TReportInfoForm::value(int row) const {
    // A row outside 0..4 gives an empty string rather than indexing past values_.
    return row >= 0 && row < 5 ? values_[row]->text() : QString();
}

bool ShowReportProperties(const QString& path, QWidget* parent) {
    // The definition is read here only as a check; an empty path or an empty definition skips the
    // dialog, returns false and never calls ReadReportInfo.
    if (path.isEmpty() || ReadDefinitionFile(path).isEmpty())
        return false;
    TReportInfoForm form(ReadReportInfo(path), parent);
    // exec blocks until the dialog closes; its result is ignored because the dialog only shows
    // data.
    form.exec();
    return true;
}

}  // namespace orvel
