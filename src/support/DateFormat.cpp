/*
 * Keeps one process-wide short date pattern, used both to format and to parse dates. The pattern
 * starts as the system locale's short format, and a `ProcessDateFormat` object overrides it for as
 * long as it lives.
 */
#include "DateFormat.h"

#include <QLocale>

namespace orvel {

namespace {
QString& CurrentFormat() {
    // Read once, on the first call from any of these functions; later changes to the system locale
    // are not seen.
    static QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    return format;
}
}  // namespace

QString ShortDateFormat() {
    return CurrentFormat();
}

QString FormatShortDate(const QDate& date) {
    return date.toString(CurrentFormat());
}

QDate ParseShortDate(const QString& text) {
    return QDate::fromString(text.trimmed(), CurrentFormat());
}

ProcessDateFormat::ProcessDateFormat() : savedFormat_(CurrentFormat()) {
    // Nested objects restore in reverse order, so each destructor puts back the pattern that was
    // in force before it.
    CurrentFormat() = QStringLiteral("dd.MM.yyyy");
}

ProcessDateFormat::~ProcessDateFormat() {
    CurrentFormat() = savedFormat_;
}

}  // namespace orvel
