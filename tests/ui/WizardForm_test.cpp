/*
 * Drives the new-report wizard the way a user would. A zero-delay timer fires once the modal
 * dialog is running, finds it as the active modal widget, clicks through its pages and checks
 * buttons, captions and the summary tree, while RunNewReportWizard blocks until the dialog closes.
 * Its result and chosen table ids are then checked, and in the first test they are handed to the
 * designer session. A predicate on table ids tells the wizard which tables have records. A third
 * test builds the form directly, without a modal loop, and saves each page as a picture.
 */
#include "ui/dialogs/WizardForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "DesignerFixture.h"
#include "data/FieldCatalogue.h"

namespace orvel {
namespace {

using test::DesignerFixture;

// Compares everything after the first ';' of each entry, so "a;b" matches "b". Returns the first
// match, or -1 when none matches.
int IndexOf(const QStringList& tables, const QString& caption) {
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].section(QLatin1Char(';'), 1) == caption)
            return i;
    return -1;
}

// Drives an open wizard through the clicks a user makes: detailed, containers, on to "Создать".
void ChooseDetailedWithContainers(TWizardForm& form, int containers) {
    form.kindButton(1)->click();
    form.nextButton()->click();
    form.tableEntry(containers)->click();
    form.nextButton()->click();
}

using WizardFormTest = DesignerFixture;

TEST_F(WizardFormTest, DetailedReportWithContainersReachesTheDesigner) {
    const QStringList tables = CatalogueTables();
    const int containers = IndexOf(tables, QStringLiteral("Контейнеры"));
    // Index 6 must agree with the ids {0,1,6} expected later; the joined list is printed on
    // failure.
    ASSERT_EQ(containers, 6) << tables.join('|').toStdString();

    std::vector<int> chosen;
    // Runs inside the modal loop started by RunNewReportWizard below, capturing chosen and
    // containers by reference.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TWizardForm*>(QApplication::activeModalWidget());
        if (!form)
            return ADD_FAILURE() << "no wizard";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый отчет"));
        EXPECT_TRUE(form->kindButton(0)->isChecked());
        // The first page has no previous page, so Back is off.
        EXPECT_FALSE(form->backButton()->isEnabled());
        ChooseDetailedWithContainers(*form, containers);
        EXPECT_EQ(form->infoLine()->text(), QStringLiteral("Конфигурация шаблона"));
        EXPECT_EQ(form->nextButton()->text(), QStringLiteral("Создать"));
        EXPECT_TRUE(form->nextButton()->isEnabled());
        // Focus counts only in an active window, so the check also passes when the window is not
        // active.
        EXPECT_TRUE(form->backButton()->hasFocus() || !form->isActiveWindow());
        // Templates, sources (three tables), no reason row.
        EXPECT_EQ(form->summaryView()->topLevelItemCount(), 2);
        // Three children match the three ids the wizard returns.
        EXPECT_EQ(form->summaryView()->topLevelItem(1)->childCount(), 3);
        // Create should close the dialog. Rejecting only if it is still visible makes sure the
        // modal loop ends either way.
        form->nextButton()->click();
        if (form->isVisible())
            form->reject();
    });
    // The predicate passed below consults dm.HasRecords, so ids 0, 1 and 6 must have records
    // first.
    ASSERT_TRUE(dm.CheckData());
    for (int id : {0, 1, 6})
        ASSERT_TRUE(dm.HasRecords(id)) << id;
    // Returns 2 for the detailed kind on Create and fills chosen. Picking only the containers
    // table yields {0,1,6}.
    const int kind =
        RunNewReportWizard(tables, chosen, [this](int id) { return dm.HasRecords(id); });
    ASSERT_EQ(kind, 2);
    ASSERT_EQ(chosen, (std::vector<int>{0, 1, 6}));

    // The layout state then mirrors the kind and ids exactly.
    ASSERT_TRUE(session.StartNewReport(kind, chosen));
    const DesignState& state = session.layout().state();
    EXPECT_EQ(state.reportKind, 2);
    EXPECT_EQ(state.tableIdList, chosen);
    EXPECT_EQ(session.layout().designKind(), 2);
    // The field list offers the containers' fields for the third level.
    QStringList groups;
    for (const FieldListGroup& g : session.fields().groups())
        groups << g.caption;
    EXPECT_TRUE(groups.contains(QStringLiteral("Контейнеры"))) << groups.join('|').toStdString();
}

TEST_F(WizardFormTest, UnreadableTableBlocksCreateAndCancelLeavesNothing) {
    const QStringList tables = CatalogueTables();
    std::vector<int> chosen;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TWizardForm*>(QApplication::activeModalWidget());
        if (!form)
            return ADD_FAILURE() << "no wizard";
        // Goes on with the default kind, which the first test shows is kindButton(0).
        form->nextButton()->click();
        // The predicate rejects id 2, so Create is disabled and the summary gains a third, reason
        // row.
        form->tableEntry(2)->click();
        form->nextButton()->click();
        EXPECT_FALSE(form->nextButton()->isEnabled());
        EXPECT_EQ(form->summaryView()->topLevelItemCount(), 3);
        // Guards topLevelItem(2) against a null result if the count check failed.
        if (form->summaryView()->topLevelItemCount() == 3)
            EXPECT_EQ(form->summaryView()->topLevelItem(2)->text(0),
                      QStringLiteral("Причина ошибки"));
        // Going back re-enables Next and keeps table 2 checked.
        form->backButton()->click();
        EXPECT_TRUE(form->nextButton()->isEnabled());
        EXPECT_TRUE(form->tableEntry(2)->isChecked());
        form->cancelButton()->click();
        if (form->isVisible())
            form->reject();
    });
    // Cancel yields -1 and leaves chosen empty.
    EXPECT_EQ(RunNewReportWizard(tables, chosen, [](int id) { return id != 2; }), -1);
    EXPECT_TRUE(chosen.empty());
}

// For the eyes: every page of the wizard as a picture under /tmp.
TEST(WizardFormPictures, SavePages) {
    // Built without a modal loop; id 2 is rejected, so the last page ends with Next disabled.
    TWizardForm form(CatalogueTables(), [](int id) { return id != 2; });
    form.show();
    // The pictures are overwritten on every run.
    form.grab().save(QStringLiteral("/tmp/dialogs-wizard-1.png"));
    form.kindButton(1)->click();
    form.nextButton()->click();
    form.grab().save(QStringLiteral("/tmp/dialogs-wizard-2.png"));
    form.tableEntry(2)->click();
    form.nextButton()->click();
    form.grab().save(QStringLiteral("/tmp/dialogs-wizard-3.png"));
    EXPECT_FALSE(form.nextButton()->isEnabled());
}

}  // namespace
}  // namespace orvel
