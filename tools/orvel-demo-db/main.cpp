// orvel-demo-db: writes a demo declaration database into a data folder and, on request, registers
// that folder as OrvelPro's data location for the current user; or probes a data folder.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <cstdio>

#include "data/demo/DemoDatabase.h"
#include "data/demo/ParadoxDemo.h"
#include "data/store/DeclarationStore.h"
#include "support/OrvelProLocation.h"

namespace {

// Prints the message to stderr with the tool's prefix and returns exit code 1, so callers can
// return it straight from main.
int Fail(const QString& message) {
    std::fprintf(stderr, "orvel-demo-db: %s\n", qPrintable(message));
    return 1;
}

// OrvelPro's own location values, in the store that ReadOrvelProValue reads (user scope).
bool Register(const QString& dataFolder, const QString& commonFolder) {
    // Opens the native settings store for the current user, under OrvelPro's organisation and
    // application names.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, orvel::kOrvelProOrganisation,
                orvel::kOrvelProApplication);
    s.setValue(QStringLiteral("UserData"), dataFolder);
    s.setValue(QStringLiteral("CommonData"), commonFolder);
    // sync flushes the values before status is read, so a failed write shows up as false.
    s.sync();
    return s.status() == QSettings::NoError;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvel-demo-db"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a demo declaration database into a folder: declarations.sqlite, or "
                       "the Paradox tables decl.db, goods.db, ... with --format paradox."));
    parser.addHelpOption();
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                                 QStringLiteral("The data folder to write (created when missing)."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption count({QStringLiteral("n"), QStringLiteral("declarations")},
                                   QStringLiteral("Number of declarations (default 1000)."),
                                   QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the generator (default 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption reg(
        QStringLiteral("register"),
        QStringLiteral("Register the folder as OrvelPro's data folder (UserData, CommonData) for "
                       "the current user."));
    const QCommandLineOption probe(
        QStringLiteral("probe"),
        QStringLiteral("Only probe the data folder DIR: prints readable, held or unreadable (with "
                       "the engine's message) and exits with 0, 1 or 2."),
        QStringLiteral("DIR"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("sqlite (default) or paradox: the kind of data folder to write."),
        QStringLiteral("FORMAT"), QStringLiteral("sqlite"));
    parser.addOptions({out, count, seed, reg, probe, format});
    parser.process(app);

    // Probe mode runs before the --out checks and writes nothing. The numeric result picks the
    // printed name and is also the exit code: 0 readable, 1 held, 2 unreadable, as the help text
    // says.
    if (parser.isSet(probe)) {
        const auto store = orvel::OpenDeclarationStore(parser.value(probe));
        const orvel::ProbeOutcome p = store->probe();
        static const char* const names[] = {"readable", "held", "unreadable"};
        const int code = static_cast<int>(p.result);
        if (p.message.isEmpty())
            std::printf("%s\n", names[code]);
        else
            std::printf("%s: %s\n", names[code], qPrintable(p.message));
        std::printf("engine: %s\n", qPrintable(store->engine()));
        return code;
    }

    // --out is required only when not probing.
    if (!parser.isSet(out))
        return Fail(QStringLiteral("--out DIR is required (see --help)"));
    bool ok = false;
    const int declarations = parser.value(count).toInt(&ok);
    // Text that fails to parse and negative counts are refused. 0 is accepted, and the default is
    // 1000.
    if (!ok || declarations < 0)
        return Fail(QStringLiteral("--declarations needs a whole number of 0 or more"));
    // Any seed text that does not parse as an unsigned 64-bit number is refused.
    const quint64 seedValue = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return Fail(QStringLiteral("--seed needs a whole number of 0 or more"));

    // The absolute path is what gets written, printed and registered, so the registered folder
    // does not depend on the working directory.
    const QString folder = QDir(parser.value(out)).absolutePath();
    QElapsedTimer timer;
    timer.start();
    // The format is compared in lower case, so "Paradox" is accepted as paradox.
    const QString kind = parser.value(format).toLower();
    if (kind != QStringLiteral("sqlite") && kind != QStringLiteral("paradox"))
        return Fail(QStringLiteral("--format needs sqlite or paradox"));
    const orvel::DemoOptions options{folder, declarations, seedValue};
    const orvel::DemoResult result = kind == QStringLiteral("paradox")
                                         ? orvel::WriteDemoParadoxFolder(options)
                                         : orvel::WriteDemoDatabase(options);
    if (!result.ok)
        return Fail(result.message);
    // Elapsed milliseconds divided by 1000.0 give seconds with one decimal: 2345 ms prints 2.3 s.
    std::printf("%s: %d declarations, %lld goods lines in %.1f s\n",
                qPrintable(QDir::toNativeSeparators(result.databaseFile)), declarations,
                static_cast<long long>(result.goodsLines), timer.elapsed() / 1000.0);

    if (parser.isSet(reg)) {
        // Registration happens only after a successful write. A Common subfolder is made inside
        // the data folder; mkpath also succeeds when the folder already exists.
        const QString common = QDir(folder).filePath(QStringLiteral("Common"));
        if (!QDir().mkpath(common))
            return Fail(QStringLiteral("Cannot create \"%1\"").arg(common));
        // The data folder becomes UserData and its Common subfolder becomes CommonData.
        if (!Register(folder, common))
            return Fail(QStringLiteral("Cannot write OrvelPro's settings"));
        std::printf("Registered as OrvelPro's data folder for this user (UserData, CommonData).\n");
    }
    return 0;
}
