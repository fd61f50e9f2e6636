// The window's designer mode: a report of the library opened with "Конструктор", edited, undone,
// saved as a new report that appears in the list, and left with "Выйти".
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "app/DesignerMode.h"
#include "app/ReportsForm.h"
#include "data/DataModule.h"
#include "definitions/DefinitionReader.h"
#include "definitions/ReportLibrary.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "run_support.h"
#include "support/OrvelProLocation.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/DesignerGridModel.h"
#include "ui/designer/FieldListPanel.h"
#include "ui/reportlist/ReportListPane.h"

namespace orvel::test {
namespace {

class DesignerModeTest : public testing::Test {
protected:
    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(home_.isValid());
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        const QDir library(ReportLibraryFolder());
        QDir().mkpath(library.path());
        const QDir samples(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
        for (const QString& f : samples.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(samples.filePath(f), library.filePath(f));
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), RunDemoFolder());
        s.sync();
        app_.withSplash = false;
        form_ = std::make_unique<TReportsForm>(&app_, &messages_);
        host_.attach(&assembly_);
        assembly_.styleSheet = print::CreateBasicStyleSheet();
        mode_ = new DesignerMode(*form_, dm_, messages_, &assembly_,
                                 [this](const SaveDialogRequest& r) {
                                     asked_ = r;
                                     return QDir(r.folder).filePath(QStringLiteral("Мой отчет"));
                                 });
        form_->start();
        form_->resize(1280, 800);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void TearDown() override {
        form_.reset();
        qunsetenv("ORVEL_REPORTS_HOME");
    }

    QTemporaryDir home_;
    AppSettings app_;
    RecordingMessenger messages_;
    Tdm dm_{messages_};
    print::PreparingHost host_;
    print::PrintAssembly assembly_{&host_};
    std::unique_ptr<TReportsForm> form_;
    DesignerMode* mode_ = nullptr;
    SaveDialogRequest asked_;
};

TEST_F(DesignerModeTest, OpenEditUndoSaveAsAndLeave) {
    ReportListPane* list = form_->reportList();
    ASSERT_TRUE(list->selectEntryByCaption(QStringLiteral("Реестр деклараций за месяц")));
    form_->updateCommands();
    QAction* edit = form_->commands()[Cmd::ReportEdit];
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    ASSERT_EQ(form_->activeTab(), RibbonTab::Edit) << messages_.texts().join('|').toStdString();
    EXPECT_TRUE(form_->windowTitle().contains(QStringLiteral("Реестр деклараций за месяц")));
    EXPECT_GT(mode_->grid().model().rowCount(), 0);
    EXPECT_FALSE(form_->commands()[Cmd::Undo]->isEnabled());

    // A field switched on from the panel, then undone with Ctrl+Z, redone with the ribbon button.
    const std::optional<FieldLinkRef> link = mode_->session().fields().FindFieldLink(390);
    ASSERT_TRUE(link);
    mode_->fieldList().pressLink(*link);
    ASSERT_NE(mode_->session().layout().view(1).column(390), nullptr);
    EXPECT_TRUE(form_->commands()[Cmd::Undo]->isEnabled());
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mode_->session().layout().view(1).column(390), nullptr);
    ASSERT_TRUE(form_->commands()[Cmd::Redo]->isEnabled());
    form_->commands()[Cmd::Redo]->trigger();
    ASSERT_NE(mode_->session().layout().view(1).column(390), nullptr);

    // "Панель Группировок" through the window's command.
    form_->commands()[Cmd::GroupBox]->trigger();
    EXPECT_TRUE(mode_->session().layout().view(1).groupByBox);
    EXPECT_TRUE(form_->commands()[Cmd::GroupBox]->isChecked());

    // The page "Отчет": the printable report shows the new column.
    form_->pcTemplate()->setCurrentIndex(1);
    EXPECT_TRUE(host_.prepared());
    bool found = false;
    for (const print::PreparedItem& it : host_.report().items)
        found = found || host_.report().text(it) == QStringLiteral("код таможни");
    EXPECT_TRUE(found);
    form_->pcTemplate()->setCurrentIndex(0);

    // Saved as a new report: in the library folder, in the list, and nothing left to undo.
    form_->commands()[Cmd::SaveAs]->trigger();
    const QString saved = QDir(ReportLibraryFolder()).filePath(QStringLiteral("Мой отчет.xml"));
    ASSERT_TRUE(QFile::exists(saved)) << messages_.texts().join('|').toStdString();
    EXPECT_EQ(asked_.folder, ReportLibraryFolder());
    EXPECT_EQ(form_->currentReportFile(), saved);
    EXPECT_FALSE(form_->commands()[Cmd::Undo]->isEnabled());
    EXPECT_EQ(ReadViewColumns(ReadDefinitionFile(saved), kMasterView).back().id, 390);
    EXPECT_TRUE(list->selectEntryByCaption(QStringLiteral("Мой отчет")));

    // "Выйти": back to the list, the designer cleared.
    form_->commands()[Cmd::SaveCancel]->trigger();
    EXPECT_EQ(form_->activeTab(), RibbonTab::Main);
    EXPECT_EQ(mode_->session().layout().columnCount(1), 0);
}

TEST_F(DesignerModeTest, NewReportFromTheWizardOpensAnEmptyDetailedDesign) {
    // The designer fills the window's "Новый" hooks, so the command is offered.
    form_->updateCommands();
    EXPECT_TRUE(form_->commands()[Cmd::New]->isEnabled());
    ASSERT_TRUE(form_->hooks().canOpenTable);
    ASSERT_TRUE(dm_.CheckData());  // as start-up leaves the data module
    EXPECT_TRUE(form_->hooks().canOpenTable(0));
    EXPECT_TRUE(form_->hooks().canOpenTable(1));

    // What the wizard hands over on "Создать": a detailed report over declarations and goods.
    form_->hooks().startNewReport(2, {0, 1});
    ASSERT_EQ(form_->activeTab(), RibbonTab::Edit) << messages_.texts().join('|').toStdString();
    EXPECT_TRUE(form_->currentReportFile().isEmpty());
    EXPECT_TRUE(mode_->session().layout().detailLinked());
    EXPECT_EQ(mode_->session().layout().columnCount(1), 0);

    // A declaration field joins the master level of the new design.
    const std::optional<FieldLinkRef> link = mode_->session().fields().FindFieldLink(390);
    ASSERT_TRUE(link);
    mode_->fieldList().pressLink(*link);
    EXPECT_EQ(mode_->session().layout().columnCount(1), 1);
}

}  // namespace
}  // namespace orvel::test
