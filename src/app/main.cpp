// orvel-reports: the desktop program. It takes no arguments.
#include <QApplication>

#include "ReportsForm.h"
#include "support/AppSettings.h"
#include "support/DateFormat.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationName(QStringLiteral("OrvelReports"));
    orvel::ProcessDateFormat dateFormat;

    orvel::AppSettings settings = orvel::LoadAppSettings();
    orvel::TReportsForm form(&settings);
    form.start();
    form.show();
    return QApplication::exec();
}
