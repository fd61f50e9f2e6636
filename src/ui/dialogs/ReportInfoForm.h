#pragma once

#include <QDialog>

#include "definitions/ReportInfo.h"

class QLabel;

namespace orvel {

// The report properties dialog `TReportInfoForm` ("Свойства отчета"): its "Общие" tab with the
// read-only rows of one report file, closed with "Выход".
class TReportInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportInfoForm(const ReportInfoRows& rows, QWidget* parent = nullptr);
    // The value shown in row 0 to 4 (name, kind, description, created, modified).
    QString value(int row) const;

private:
    QLabel* values_[5] = {};
};

// Opens the dialog modally for a report file; nothing when the file cannot be read or is empty.
// Returns whether the dialog was shown.
bool ShowReportProperties(const QString& path, QWidget* parent = nullptr);

}  // namespace orvel
