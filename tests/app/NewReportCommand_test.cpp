// "Новый" on the main window: the wizard over the carried catalogue, its result into the hook.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "TestSupport.h"
#include "app/ReportsForm.h"
#include "support/Messenger.h"
#include "ui/dialogs/WizardForm.h"

using namespace orvel;

namespace {

TEST(NewReportCommand, WizardResultGoesToTheDesignerHook) {
    test::ClearSettings();
    AppSettings app;
    app.withSplash = false;
    RecordingMessenger messages;
    TReportsForm form(&app, &messages);
    form.start();
    QAction* action = form.commands()[Cmd::New];
    EXPECT_FALSE(action->isEnabled());  // no designer to take a new report yet

    int gotKind = -1;
    std::vector<int> gotTables;
    form.hooks().startNewReport = [&](int kind, const std::vector<int>& tables) {
        gotKind = kind;
        gotTables = tables;
    };
    form.hooks().canOpenTable = [](int) { return true; };
    form.updateCommands();
    ASSERT_TRUE(action->isEnabled());

    QTimer::singleShot(0, [] {
        auto* wizard = qobject_cast<TWizardForm*>(QApplication::activeModalWidget());
        if (!wizard)
            return ADD_FAILURE() << "no wizard";
        wizard->kindButton(1)->click();
        wizard->nextButton()->click();
        wizard->tableEntry(6)->click();  // containers bring goods along
        wizard->nextButton()->click();
        wizard->nextButton()->click();  // "Создать"
        if (wizard->isVisible())
            wizard->reject();
    });
    action->trigger();
    EXPECT_EQ(gotKind, 2);
    EXPECT_EQ(gotTables, (std::vector<int>{0, 1, 6}));

    // Cancelled: the hook is not called.
    gotKind = -7;
    QTimer::singleShot(0, [] {
        if (auto* wizard = qobject_cast<TWizardForm*>(QApplication::activeModalWidget()))
            wizard->cancelButton()->click();
    });
    action->trigger();
    EXPECT_EQ(gotKind, -7);
}

}  // namespace
