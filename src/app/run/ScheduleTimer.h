#pragma once

// Switching the scheduled runs on and off: the systemd user timer orvel-reports-due, installed
// with the program (<prefix>/lib/systemd/user), enabled through `systemctl --user`.

#include <QString>
#include <QStringList>
#include <functional>

namespace orvel {

class Messenger;

inline const QString kScheduleTimerUnit = QStringLiteral("orvel-reports-due.timer");
inline const QString kScheduleServiceUnit = QStringLiteral("orvel-reports-due.service");

// Runs systemctl with the arguments; returns its exit code (-1 when it could not start) and its
// output (standard output and error together).
using SystemctlRunner = std::function<int(const QStringList& arguments, QString* output)>;

struct ScheduleTimerSetup {
    QString systemctl;   // the systemctl program; empty when systemd is not there
    QString unitFolder;  // where the units were installed
    // The folders systemd looks in for user units without being told (a unit elsewhere is linked).
    QStringList searchFolders;
};

// The set-up of this system for a runner in `executableFolder`: systemctl from PATH, the units
// in <prefix>/lib/systemd/user beside its bin/.
ScheduleTimerSetup CurrentScheduleTimerSetup(const QString& executableFolder);

// The systemctl calls that switch the timer on (enable and start) or off, in order.
QList<QStringList> ScheduleTimerCommands(const ScheduleTimerSetup& setup, bool enable);

// Switches the timer on or off: checks that systemd's user manager answers, runs the commands,
// tells the outcome through the messenger. Returns the runner's exit code (0 done, 2 refused).
int SwitchScheduleTimer(const ScheduleTimerSetup& setup, bool enable, const QString& folder,
                        const SystemctlRunner& systemctl, Messenger& messenger);

// Runs the real systemctl.
SystemctlRunner ProcessSystemctl(const QString& program);

}  // namespace orvel
