#pragma once

// orvel-report-run without its process: one report or the library's due reports, run on the road
// the window takes, written to the files asked for. Messages go through the messenger; what the
// tool prints on standard output (the --stats line, the --print-sql texts) goes to `out`.

#include <QString>
#include <functional>

#include "app/run/RunnerOptions.h"

namespace orvel {

class Messenger;

using RunnerOutput = std::function<void(const QString& text)>;

// The library folder of the options: --library, else Reports/ beside the program.
QString RunnerLibraryFolder(const RunnerOptions& options);

// REPORT as a file: an existing file as given, else the library's report of that name (with or
// without ".xml"). Empty when there is none.
QString ResolveRunnerReport(const RunnerOptions& options);

// Runs what the options ask for and returns the exit code (runnerexit).
int RunReportCommand(const RunnerOptions& options, Messenger& messenger, const RunnerOutput& out);

}  // namespace orvel
