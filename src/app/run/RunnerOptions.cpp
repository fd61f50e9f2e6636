/*
 * Turns the report runner's command-line arguments into RunnerOptions and supplies the help text.
 * Each option's value is checked as it is read, and the combinations of options are checked after
 * the pass. Bare words, a lone "-" and everything after "--" are collected as REPORT candidates.
 * Every other argument must be a known option, whose value comes inline after "=" (long options
 * only) or from the next argument. After the pass, --help skips all combination checks; then the
 * schedule switches, --due and the single-report mode each get their own rules.
 */
#include "RunnerOptions.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orvel {

namespace {

// The pattern lets only exactly four, two and two digits reach Qt. Qt then rejects impossible days
// such as month 13. Both cases return an invalid QDate.
QDate ParseDay(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return QDate();
    return QDate::fromString(text, Qt::ISODate);
}

}  // namespace

// Looks only at the last suffix, ignoring case: "a.PDF" is Pdf and "a.tar.xlsx" is Xlsx. A name
// with no dot or any other suffix is Unknown.
OutputFormat OutputFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return OutputFormat::Pdf;
    if (suffix == QLatin1String("txt"))
        return OutputFormat::Text;
    if (suffix == QLatin1String("xls"))
        return OutputFormat::Xls;
    if (suffix == QLatin1String("xlsx"))
        return OutputFormat::Xlsx;
    return OutputFormat::Unknown;
}

// `systemDay` is used only as the --due day when --due gives no day, so the caller decides what
// today is. Parsing stops at the first error with ok false and the options filled in so far.
ParsedRunnerOptions ParseRunnerOptions(const QStringList& arguments, const QDate& systemDay) {
    ParsedRunnerOptions parsed;
    RunnerOptions& o = parsed.options;
    // Returns a copy of `parsed` after recording the error, so `return fail(...)` ends parsing in
    // one statement.
    auto fail = [&](const QString& error) {
        parsed.ok = false;
        parsed.error = error;
        return parsed;
    };
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        // A lone "-" is positional, not an option. Once "--" is seen, even words starting with "-"
        // become positional. More than one positional is refused after the loop.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        QString inlineValue;
        bool hasInline = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        // Only "--name=value" splits, and only when "=" comes after at least one name character:
        // "--=x" has eq 2, stays whole and fails as unknown. Short options never take inline
        // values, so "-h=1" is unknown.
        if (arg.startsWith(QLatin1String("--")) && eq > 2) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
            hasInline = true;
        }
        // The value of an option that needs one: inline or the next argument.
        auto value = [&](QString* out) {
            // An inline value is used even when empty. Otherwise the next argument is consumed
            // whatever it looks like, so "--where --stats" takes "--stats" as the condition.
            if (hasInline) {
                *out = inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size())
                return false;
            *out = arguments.at(++i);
            return true;
        };
        // Flags refuse an inline value: "--stats=1" fails this test and falls through to the
        // unknown-option error.
        auto flagOnly = [&] { return !hasInline; };
        QString v;
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            o.help = true;
        } else if (name == QLatin1String("--data")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--data needs a folder"));
            o.dataFolder = v;
        } else if (name == QLatin1String("--library")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--library needs a folder"));
            o.libraryFolder = v;
        } else if (name == QLatin1String("--where")) {
            // Unlike the folder and file options, an empty condition is accepted. hasWhere records
            // that --where was given even when its text is empty.
            if (!value(&v))
                return fail(QStringLiteral("--where needs a condition"));
            o.hasWhere = true;
            o.where = v;
        } else if (name == QLatin1String("--out")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--out needs a file"));
            // The extension is checked while parsing, so a bad --out fails before anything runs.
            // Repeated --out options accumulate in order.
            if (OutputFormatOf(v) == OutputFormat::Unknown)
                return fail(QStringLiteral("--out %1: the format follows the extension: .pdf, "
                                           ".txt, .xls or .xlsx")
                                .arg(v));
            o.outputs << v;
        } else if (name == QLatin1String("--out-dir")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--out-dir needs a folder"));
            o.outDir = v;
        } else if (name == QLatin1String("--today")) {
            // Assigns and validates in one step. A missing value and a malformed day give the same
            // message.
            if (!value(&v) || !(o.today = ParseDay(v)).isValid())
                return fail(QStringLiteral("--today needs a day as yyyy-mm-dd"));
        } else if (name == QLatin1String("--due")) {
            // The day after --due is optional: the next argument is taken only when it parses as a
            // day. "--due Name" leaves Name positional, and the --due checks then refuse it.
            // "--due=" with nothing after falls back to systemDay, while "--due=junk" fails.
            o.due = true;
            QString day;
            if (hasInline) {
                day = inlineValue;
            } else if (i + 1 < arguments.size() && ParseDay(arguments.at(i + 1)).isValid()) {
                day = arguments.at(++i);
            }
            if (day.isEmpty()) {
                o.dueDay = systemDay;
            } else if (!(o.dueDay = ParseDay(day)).isValid()) {
                return fail(QStringLiteral("--due takes a day as yyyy-mm-dd, not \"%1\"").arg(day));
            }
        } else if (name == QLatin1String("--catch-up") && flagOnly()) {
            o.catchUp = true;
        } else if (name == QLatin1String("--enable-schedule") && flagOnly()) {
            o.enableSchedule = true;
        } else if (name == QLatin1String("--disable-schedule") && flagOnly()) {
            o.disableSchedule = true;
        } else if (name == QLatin1String("--stats") && flagOnly()) {
            o.stats = true;
        } else if (name == QLatin1String("--print-sql") && flagOnly()) {
            o.printSql = true;
        } else {
            return fail(QStringLiteral("unknown option %1 (see --help)").arg(arg));
        }
    }
    // --help wins over REPORT and over every combination check, but errors met during the loop
    // have already failed.
    if (o.help) {
        parsed.ok = true;
        return parsed;
    }

    // Several positionals are refused together, and the message lists them all, comma-separated.
    if (positional.size() > 1)
        return fail(QStringLiteral("one REPORT at a time, not %1").arg(positional.join(", ")));
    if (!positional.isEmpty())
        o.report = positional.first();
    // The schedule switches stand alone: besides --help they accept only --out-dir, and only with
    // --enable-schedule. Asking for both switches is reported before any other conflict. An unset
    // o.today stays invalid, so only an explicit --today trips that test.
    if (o.enableSchedule || o.disableSchedule) {
        if (o.enableSchedule && o.disableSchedule)
            return fail(QStringLiteral("--enable-schedule or --disable-schedule, not both"));
        if (o.disableSchedule && !o.outDir.isEmpty())
            return fail(QStringLiteral("--out-dir goes with --enable-schedule, not --disable"));
        if (!o.report.isEmpty() || o.due || o.catchUp || !o.outputs.isEmpty() || o.printSql ||
            o.stats || o.hasWhere || o.today.isValid() || !o.dataFolder.isEmpty() ||
            !o.libraryFolder.isEmpty())
            return fail(
                QStringLiteral("--enable-schedule and --disable-schedule take only "
                               "--out-dir (the folder of the scheduled reports)"));
        parsed.ok = true;
        return parsed;
    }
    // --catch-up without --due is refused before the mode split, even when a REPORT is given.
    if (o.catchUp && !o.due)
        return fail(QStringLiteral("--catch-up goes with --due"));
    // --due mode refuses REPORT, --out and --print-sql but allows --where, --stats, --today,
    // --data and --library. Single-report mode needs a REPORT and refuses --out-dir.
    if (o.due) {
        if (!o.report.isEmpty())
            return fail(QStringLiteral("--due runs the library's due reports and takes no REPORT"));
        if (!o.outputs.isEmpty() || o.printSql)
            return fail(QStringLiteral("--due writes its own files: no --out or --print-sql"));
    } else {
        if (o.report.isEmpty())
            return fail(QStringLiteral("REPORT is missing (see --help)"));
        if (!o.outDir.isEmpty())
            return fail(QStringLiteral("--out-dir goes with --due or --enable-schedule"));
    }
    parsed.ok = true;
    return parsed;
}

// The help text repeats the rules enforced above: the option combinations, the --due frequencies
// and exit codes 0 to 3. Changes to the parsing or the exit codes need matching edits here.
QString RunnerHelpText() {
    return QStringLiteral(
        "Usage: orvel-report-run [options] REPORT\n"
        "  or:  orvel-report-run [options] --due [yyyy-mm-dd] [--catch-up] [--out-dir DIR]\n"
        "  or:  orvel-report-run --enable-schedule [--out-dir DIR] | --disable-schedule\n"
        "\n"
        "Runs a report definition of Orvel Reports without a window. REPORT is a definition file\n"
        "or the name of a report in the library.\n"
        "\n"
        "Options:\n"
        "  --data DIR          the declaration data folder, in place of OrvelPro's UserData\n"
        "  --library DIR       the report library, in place of the program's: Reports/ beside\n"
        "                      the program, or ~/.local/share/orvel-reports/Reports when\n"
        "                      installed (copied from the samples on the first run)\n"
        "  --where CONDITION   a condition in the system's SQL dialect, in place of the stored\n"
        "                      parameters (it becomes the WHERE clause of the report's SELECT,\n"
        "                      so a \";\", a comment or ORDER BY, GROUP BY, UNION ... outside\n"
        "                      brackets is refused)\n"
        "  --out FILE          write the report; repeatable; the format follows the extension:\n"
        "                      .pdf, .txt (the text dump of the pages), .xls, .xlsx\n"
        "  --stats             print one JSON line on standard output:\n"
        "                      {\"rows\":{\"master\":N,\"detail\":N,\"subdetail\":N},\"pages\":N,\n"
        "                      "
        "\"sql\":\"...\",\"where\":\"...\",\"seconds\":{\"query\":x,\"layout\":y,\n"
        "                      \"output\":z}}\n"
        "  --print-sql         print the composed query in the system's dialect, a blank line and\n"
        "                      the text the engine would run; nothing is fetched\n"
        "  --due [yyyy-mm-dd]  run every library report whose frequency is due that day (today\n"
        "                      when no day is given): daily every day, weekly on Mondays,\n"
        "                      monthly on the 1st, quarterly on 1 January, April, July and\n"
        "                      October, half-yearly on 1 January and July, yearly on 1 January\n"
        "  --out-dir DIR       with --due: writes \"<report name> <yyyy-mm-dd>.pdf\" there;\n"
        "                      without it each day goes into its own folder <yyyy-mm-dd> of\n"
        "                      the scheduled-reports folder of the settings (ScheduleFolder,\n"
        "                      \"~/Отчеты OrvelPro\" by default). A day done leaves the marker\n"
        "                      \"orvel-reports-due <yyyy-mm-dd>.done\" and is not run again;\n"
        "                      every report adds a line to orvel-reports-due.log there\n"
        "                      (rows, pages, seconds, or why it failed)\n"
        "  --catch-up          with --due: also the days missed since the last day done (up\n"
        "                      to 31 days back)\n"
        "  --enable-schedule   run the due reports every morning at 06:00 through the systemd\n"
        "                      user timer orvel-reports-due (a morning missed is made up at\n"
        "                      the next start); with --out-dir DIR the scheduled-reports\n"
        "                      folder becomes DIR\n"
        "  --disable-schedule  stop the scheduled runs\n"
        "  --today yyyy-mm-dd  the day the date periods of the parameters (\"last month\", ...)\n"
        "                      count from; by default the system date, or the --due day\n"
        "  -h, --help          this text\n"
        "\n"
        "Exit codes:\n"
        "  0  done\n"
        "  1  no rows (\"Нет данных, отвечающих условию отчета.\")\n"
        "  2  refused or bad input: a missing or unreadable definition, no condition, a bad\n"
        "     option (the reason on standard error)\n"
        "  3  the data unreachable or held by another program, or a failed query (errorlog.txt\n"
        "     written beside the program)\n"
        "\n"
        "Messages go to standard error.\n");
}

}  // namespace orvel
