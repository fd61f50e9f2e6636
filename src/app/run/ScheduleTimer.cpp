/*
 * Builds and runs the `systemctl --user` calls that switch the daily report timer on or off.
 * CurrentScheduleTimerSetup gathers what the system offers: the systemctl path, the unit folder
 * beside the program's bin/, and the folders systemd searches by itself. ScheduleTimerCommands
 * turns that set-up into an ordered list of argument lists. SwitchScheduleTimer checks the
 * preconditions, probes the user manager, then runs the list and stops at the first failure. The
 * runner is a parameter, so ProcessSystemctl's QProcess runner can be swapped for any callable
 * with the same signature.
 */
#include "ScheduleTimer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "app/run/RunnerOptions.h"
#include "support/Messenger.h"

namespace orvel {

namespace {

const QString kUser = QStringLiteral("--user");

// canonicalFilePath resolves symlinks but is empty for a path that does not exist, so a missing
// folder is still compared by its lexically cleaned form, e.g. "/usr/bin/../lib/systemd/user"
// becomes "/usr/lib/systemd/user".
QString CleanFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

// Both sides go through CleanFolder, so existing folders reached through a symlink still match,
// and a unit folder that is not there is compared lexically.
bool InSearchPath(const ScheduleTimerSetup& setup) {
    const QString folder = CleanFolder(setup.unitFolder);
    for (const QString& known : setup.searchFolders) {
        if (CleanFolder(known) == folder)
            return true;
    }
    return false;
}

// Trimmed first, so leading blank lines do not give an empty first line; empty output gives an
// empty string.
QString FirstLine(const QString& text) {
    return text.trimmed().section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

// findExecutable returns an empty string when systemctl is not on PATH, which SwitchScheduleTimer
// treats as "no systemd". For a program in /opt/orvel/bin the unit folder is
// /opt/orvel/lib/systemd/user.
ScheduleTimerSetup CurrentScheduleTimerSetup(const QString& executableFolder) {
    ScheduleTimerSetup setup;
    setup.systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    setup.unitFolder =
        QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral("../lib/systemd/user")));
    setup.searchFolders = {
        QStringLiteral("/etc/systemd/user"), QStringLiteral("/usr/local/lib/systemd/user"),
        QStringLiteral("/usr/lib/systemd/user"), QStringLiteral("/lib/systemd/user")};
    return setup;
}

// Disabling needs only the unit name. Enabling from a search folder reloads systemd so it sees
// newly installed files, then enables by name. From any other folder, the service is linked by
// full path, because the timer starts it by name, and then the timer is enabled by its full path.
QList<QStringList> ScheduleTimerCommands(const ScheduleTimerSetup& setup, bool enable) {
    if (!enable)
        return {{kUser, QStringLiteral("disable"), QStringLiteral("--now"), kScheduleTimerUnit}};
    if (InSearchPath(setup))
        return {{kUser, QStringLiteral("daemon-reload")},
                {kUser, QStringLiteral("enable"), QStringLiteral("--now"), kScheduleTimerUnit}};
    // Installed under another prefix: systemd is told where the units are.
    const QDir units(setup.unitFolder);
    return {{kUser, QStringLiteral("link"), units.filePath(kScheduleServiceUnit)},
            {kUser, QStringLiteral("enable"), QStringLiteral("--now"),
             units.filePath(kScheduleTimerUnit)}};
}

// Checks run in this order and each one refuses with exit code 2: no systemctl; when enabling, no
// timer file in the unit folder (disabling skips this check); a user manager that fails
// show-environment; then the first command that fails. `folder` is used only in the success
// message.
int SwitchScheduleTimer(const ScheduleTimerSetup& setup, bool enable, const QString& folder,
                        const SystemctlRunner& systemctl, Messenger& messenger) {
    const QString manual = QStringLiteral(
        "Without it, run \"orvel-report-run --due --catch-up\" once a day some "
        "other way (cron, say).");
    if (setup.systemctl.isEmpty()) {
        messenger.error(
            QStringLiteral("systemd is not there (no systemctl): the scheduled reports need a "
                           "systemd user session. ") +
            manual);
        return runnerexit::kRefused;
    }
    if (enable && !QFileInfo(QDir(setup.unitFolder).filePath(kScheduleTimerUnit)).isFile()) {
        messenger.error(QStringLiteral("The timer %1 is not installed in %2: install the package "
                                       "(or run cmake --install) first.")
                            .arg(kScheduleTimerUnit, QDir::toNativeSeparators(setup.unitFolder)));
        return runnerexit::kRefused;
    }
    QString output;
    // Probing first gives a clear message when there is no user session, instead of the less clear
    // failure of the first real command.
    if (systemctl({kUser, QStringLiteral("show-environment")}, &output) != 0) {
        messenger.error(QStringLiteral("systemd's user manager does not answer (%1): the "
                                       "scheduled reports need a systemd user session. ")
                            .arg(FirstLine(output)) +
                        manual);
        return runnerexit::kRefused;
    }
    for (const QStringList& command : ScheduleTimerCommands(setup, enable)) {
        output.clear();
        if (systemctl(command, &output) != 0) {
            messenger.error(QStringLiteral("systemctl %1 failed: %2")
                                .arg(command.join(QLatin1Char(' ')), FirstLine(output)));
            return runnerexit::kRefused;
        }
    }
    if (enable)
        messenger.information(
            QStringLiteral(
                "Scheduled reports are on: every morning at 06:00 (a morning missed "
                "is made up at the next start) the due reports go into %1/<yyyy-mm-dd>/.")
                .arg(QDir::toNativeSeparators(folder)));
    else
        messenger.information(QStringLiteral("Scheduled reports are off."));
    return runnerexit::kDone;
}

// The program path is captured by value, so the runner outlives its argument. Output and errors
// are merged into one stream, so a failure message can quote either. Failing to start and not
// finishing within 60 s both return -1 with Qt's error text. A crash also returns -1; otherwise
// the runner returns the exit code.
SystemctlRunner ProcessSystemctl(const QString& program) {
    return [program](const QStringList& arguments, QString* output) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForStarted() || !process.waitForFinished(60000)) {
            *output = process.errorString();
            return -1;
        }
        *output = QString::fromUtf8(process.readAll());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
}

}  // namespace orvel
