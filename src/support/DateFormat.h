#pragma once

#include <QDate>
#include <QString>

namespace orvel {

// The process-wide short date format. While the program runs it is "dd.mm.yyyy" with "." whatever
// the regional settings; outside that scope it is the system locale's.
QString ShortDateFormat();  // in Qt's pattern letters
QString FormatShortDate(const QDate& date);
QDate ParseShortDate(const QString& text);

// Fixes the short date format for the life of the object and puts the previous one back after.
class ProcessDateFormat {
public:
    ProcessDateFormat();
    ~ProcessDateFormat();
    ProcessDateFormat(const ProcessDateFormat&) = delete;
    ProcessDateFormat& operator=(const ProcessDateFormat&) = delete;

private:
    QString savedFormat_;
};

}  // namespace orvel
