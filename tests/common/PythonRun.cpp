/*
 * Finds a python3 that can import the requested module, probing a fixed path and then the one on
 * PATH, runs the script through -c with the arguments, and parses its standard output as JSON. ran
 * becomes true only when the probe, the run and the parse all succeed; skipReason tells a missing
 * interpreter from a missing module, and error carries stderr or the parse message.
 */
#include "PythonRun.h"

#include <QProcess>
#include <QStandardPaths>

namespace orvel::test {

PythonResult RunPython(const QString& module, const QString& script, const QStringList& args) {
    PythonResult r;
    // Debian's modules belong to the system's interpreter, which may not be the first python3 on
    // the PATH: take the first interpreter that has the module.
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    QString python;
    bool anyInterpreter = false;
    for (const QString& candidate : candidates) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        // An interpreter that does not start within 10 s is skipped and does not count as present.
        if (!probe.waitForStarted(10000))
            continue;
        anyInterpreter = true;
        probe.waitForFinished(60000);
        if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty()) {
        r.skipReason = anyInterpreter
                           ? QStringLiteral(
                                 "python3 module %1 is not installed "
                                 "(scripts/deps/export.txt)")
                                 .arg(module)
                           : QStringLiteral("python3 is not installed (scripts/deps/export.txt)");
        return r;
    }
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), script} + args);
    // A run over ten minutes or a non-zero exit yields its stderr as error.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        r.error = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    QJsonParseError pe;
    r.json = QJsonDocument::fromJson(p.readAllStandardOutput(), &pe);
    if (pe.error != QJsonParseError::NoError) {
        r.error = pe.errorString();
        return r;
    }
    r.ran = true;
    return r;
}

}  // namespace orvel::test
