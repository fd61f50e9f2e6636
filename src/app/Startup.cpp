#include "Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>

#include "InstanceGuard.h"
#include "ReportsForm.h"
#include "app/DesignerMode.h"
#include "app/PreviewWiring.h"
#include "data/DataModule.h"
#include "support/AppSettings.h"
#include "support/DateFormat.h"
#include "support/Localization.h"
#include "support/Messenger.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/MessageBoxMessenger.h"

namespace orvel {

int RunStartup(const StartupHooks& hooks) {
    // 1. Module initialisation, before any window.
    TLocaleClass locale;           // reads CurrentLngID, stores it back at the end
    ProcessDateFormat dateFormat;  // "dd.mm.yyyy" while running, the old format after
    MessageBoxMessenger boxes;
    Messenger& messenger = hooks.messenger ? *hooks.messenger : boxes;
    Tdm dm(messenger);
    dm.ConnectData();  // its result is looked at by the data check below
    AppSettings settings = LoadAppSettings();

    // 2. The guard: a second copy hands over to the first and ends without showing anything.
    InstanceGuard guard(InstanceName());
    if (!guard.acquire()) {
        guard.notifyRunningCopy();
        return kExitOk;
    }

    // 4. The splash.
    if (settings.withSplash) {
        if (hooks.showSplash)
            hooks.showSplash();
        else
            ShowAboutBox(true, false);
    }

    // 5. The window.
    auto form = std::make_unique<TReportsForm>(&settings, hooks.messenger);
    if (!hooks.messenger)
        boxes.setParent(form.get());
    // The preview and the run road (a child of the window, gone with it).
    auto* preview = new PreviewWiring(*form, dm, messenger);
    // The designer mode lives with the window and builds its page "Отчет" into the preview's
    // print assembly.
    new DesignerMode(*form, dm, messenger, &preview->assembly());
    if (hooks.wireWindow)
        hooks.wireWindow(*form, dm);

    // 6. The data check, then the fillers in order.
    if (!dm.CheckData())
        return kExitNoData;  // the window is destroyed unseen
    form->LoadSettings();
    QApplication::setApplicationDisplayName(QString());
    form->setWindowTitle(kApplicationTitle);
    form->ResetGridLevels();
    form->FillStyleGalleries();
    form->FillCaptionsAndHints();
    form->FillFieldList();
    form->FillReportList();
    form->ShowMainTab();
    form->PrepareEmptyPrintDocument();
    emit form->filled();
    // From here a second copy may find the window.
    guard.listen([&form, &hooks] {
        if (!form)
            return;
        form->receiveFocusRequest();
        if (hooks.onFocusRequest)
            hooks.onFocusRequest();
    });
    if (!hooks.modal) {
        form->show();
        if (hooks.onFilled)
            hooks.onFilled(*form);
        return kExitOk;
    }
    form->BeginFadeIn();
    form->show();
    if (hooks.onFilled)
        hooks.onFilled(*form);
    QApplication::exec();
    // Closing saved the settings. 7-8: the window, the guard, the data module, the date format
    // and the localization manager go in reverse order of their making.
    form.reset();
    return kExitOk;
}

namespace {

// Test hooks of the environment (the program takes no arguments):
//   ORVEL_REPORTS_MESSENGER=stderr   messages to standard error instead of message boxes;
//   ORVEL_REPORTS_FOCUS_LOG=<file>   a line "focus" appended per focus request received;
//   ORVEL_REPORTS_EXIT_WHEN_FILLED=1 print "filled <ms>" (since main) and end once filled.
struct EnvironmentHooks {
    std::unique_ptr<StderrMessenger> stderrMessenger;
    QString focusLog;
    bool exitWhenFilled = false;
};

}  // namespace

int RunProgram(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The application object comes first: nothing of Qt's windowing works without it, and it
    // shows nothing by itself.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationName(QStringLiteral("OrvelReports"));

    EnvironmentHooks env;
    StartupHooks hooks;
    if (qgetenv("ORVEL_REPORTS_MESSENGER") == "stderr") {
        env.stderrMessenger = std::make_unique<StderrMessenger>(false);
        hooks.messenger = env.stderrMessenger.get();
    }
    env.focusLog = QString::fromLocal8Bit(qgetenv("ORVEL_REPORTS_FOCUS_LOG"));
    if (!env.focusLog.isEmpty())
        hooks.onFocusRequest = [&env] {
            QFile f(env.focusLog);
            if (f.open(QIODevice::Append))
                f.write("focus\n");
        };
    if (qgetenv("ORVEL_REPORTS_EXIT_WHEN_FILLED") == "1") {
        hooks.modal = false;
        hooks.onFilled = [&sinceStart](TReportsForm&) {
            QApplication::processEvents();
            std::printf("filled %lld\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
        };
    }
    return RunStartup(hooks);
}

}  // namespace orvel
