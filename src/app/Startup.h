#pragma once

#include <functional>

namespace orvel {

class Messenger;
class TReportsForm;
class Tdm;

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoData = 1;  // the data check failed; the window never showed

// What the surrounding code may change about one start-up (tests, the benchmark, later surfaces).
struct StartupHooks {
    Messenger* messenger = nullptr;                       // default: message boxes over the window
    std::function<void()> showSplash;                     // the about box in splash mode
    std::function<void(TReportsForm&, Tdm&)> wireWindow;  // surfaces attach to the new window
    std::function<void()> onFocusRequest;                 // after the window came to the front
    bool modal = true;  // false: return once the window is filled and shown (no fade-in)
    std::function<void(TReportsForm&)> onFilled;
};

// The life of the program after the application object exists: module initialisation, the
// single-instance guard, the splash, the window, the data check, the window's fillers, the fade-in
// and the modal run, then everything undone in reverse order.
int RunStartup(const StartupHooks& hooks);

// main(): the application object, the test hooks of the environment, RunStartup.
int RunProgram(int argc, char** argv);

}  // namespace orvel
