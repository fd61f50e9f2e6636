// orvel-report-run: runs a report definition of Orvel Reports without a window (see --help).
#include <QDate>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "app/run/ReportRunner.h"
#include "app/run/RunnerOptions.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"

namespace {

// Qt's own notes (a missing runtime folder on a headless machine, say) would mix with the tool's
// messages; only real warnings pass.
void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietQtMessages);
    // Pages are laid out and painted with fonts, which needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvel-report-run"));
    // Dates in conditions and parameter values read and print as the program's "dd.mm.yyyy".
    orvel::ProcessDateFormat dateFormat;

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const orvel::ParsedRunnerOptions parsed =
        orvel::ParseRunnerOptions(arguments, QDate::currentDate());
    if (!parsed.ok) {
        std::fprintf(stderr, "orvel-report-run: %s\n", qPrintable(parsed.error));
        return orvel::runnerexit::kRefused;
    }
    if (parsed.options.help) {
        std::fputs(orvel::RunnerHelpText().toUtf8().constData(), stdout);
        return orvel::runnerexit::kDone;
    }

    orvel::StderrMessenger messenger(false);
    return orvel::RunReportCommand(parsed.options, messenger, [](const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fflush(stdout);
    });
}
