// The user guide: built into orvel-reports.pdf beside the program, where the help command finds
// it, with the chapters' headings as text and their pictures; and the pictures themselves, the
// program's real windows grabbed on the offscreen platform.
//
// ORVEL_WRITE_GUIDE_PICTURES=docs/guide/images build/tests/test_app
// --gtest_filter='GuidePictures.*' (the guide_pictures target) writes the pictures where the guide
// takes them from.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "TestSupport.h"
#include "app/ReportsForm.h"
#include "app/run/ReportRun.h"
#include "params/RunParameters.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "data/demo/DemoDatabase.h"
#include "definitions/DefinitionReader.h"
#include "grid/DesignerSession.h"
#include "params/DatePeriod.h"
#include "params/RunParameters.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PrintAssembly.h"
#include "print/Styles.h"
#include "support/AppSettings.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"
#include "support/OrvelProLocation.h"
#include "support/ProgramPaths.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/FieldListPanel.h"
#include "ui/params/ParamsForm.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"
#include "ui/reportlist/ReportListPane.h"

namespace orvel {
namespace {

QString GuideFolder() {
    return QStringLiteral(ORVEL_TEST_SOURCE_DIR "/docs/guide");
}

QString RunTool(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The headings and the pictures that are there, over every chapter.
struct GuideOutline {
    QStringList headings;
    int pictures = 0;
};
GuideOutline ReadOutline() {
    GuideOutline outline;
    static const QRegularExpression heading(QStringLiteral("^#{1,2} +(.+)$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
    const QDir folder(GuideFolder());
    for (const QString& name :
         folder.entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name)) {
        const QString text = QString::fromUtf8(test::ReadFileBytes(folder.filePath(name)));
        for (auto it = heading.globalMatch(text); it.hasNext();)
            outline.headings << it.next().captured(1).trimmed();
        for (auto it = picture.globalMatch(text); it.hasNext();)
            if (QFileInfo(folder.filePath(it.next().captured(1))).isFile())
                ++outline.pictures;
    }
    return outline;
}

TEST(UserGuide, TheHelpFileBesideTheProgramHasTheHeadingsAndThePictures) {
    const QString pdf = HelpFilePathIn(QStringLiteral(ORVEL_TEST_BIN_DIR), "orvel-reports");
    ASSERT_FALSE(pdf.isEmpty()) << "no orvel-reports.pdf in " ORVEL_TEST_BIN_DIR;
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";

    const GuideOutline outline = ReadOutline();
    ASSERT_GE(outline.headings.size(), 7);
    bool ok = false;
    // One line per heading: a long heading may wrap in the text, so spaces are compared loosely.
    const QString text = RunTool("pdftotext", {"-enc", "UTF-8", pdf, "-"}, &ok).simplified();
    ASSERT_TRUE(ok);
    for (const QString& title :
         {QStringLiteral("Список отчетов"), QStringLiteral("Запуск отчета с параметрами"),
          QStringLiteral("Просмотр отчета"), QStringLiteral("Печать и экспорт"),
          QStringLiteral("Конструктор отчетов"), QStringLiteral("Отчеты по расписанию")})
        EXPECT_TRUE(outline.headings.contains(title)) << title.toStdString();
    for (const QString& heading : outline.headings)
        EXPECT_TRUE(text.contains(heading.simplified())) << heading.toStdString();

    // Every picture the chapters name and the folder holds is in the PDF.
    const QString images = RunTool("pdfimages", {"-list", pdf}, &ok);
    ASSERT_TRUE(ok);
    const int listed = int(images.split('\n', Qt::SkipEmptyParts).size()) - 2;  // two header lines
    EXPECT_EQ(listed, outline.pictures) << images.toStdString();
}

// The folder the pictures go to: the guide's own when asked for, else a temporary one.
class GuidePictures : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClearSettings();
        folder_ = qEnvironmentVariable("ORVEL_WRITE_GUIDE_PICTURES");
        if (folder_.isEmpty())
            folder_ = temp_.path();
        QDir().mkpath(folder_);
    }
    // Saves the picture, scaled down to a width that reads well on an A4 page.
    void Save(QWidget& widget, const QString& name) {
        QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        if (image.width() > 1100)
            image = image.scaledToWidth(1100, Qt::SmoothTransformation);
        const QString path = QDir(folder_).filePath(name);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        const QImage back(path);
        EXPECT_EQ(back.size(), image.size());
    }

    // The sample library copied into <temp>/Reports; returns that folder.
    QString CopySamples() {
        const QDir samples(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
        const QString library = temp_.filePath(QStringLiteral("Reports"));
        QDir().mkpath(library);
        for (const QString& name : samples.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(samples.filePath(name), QDir(library).filePath(name));
        return library;
    }
    // A small demo database, registered as OrvelPro's data folder.
    void RegisterDemoData() {
        const QString folder = temp_.filePath(QStringLiteral("data"));
        ASSERT_TRUE(WriteDemoDatabase({folder, 300, 11}).ok);
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), folder);
    }

    QTemporaryDir temp_;
    QString folder_;
};

TEST_F(GuidePictures, ReportListBySchedule) {
    const QString library = CopySamples();
    ReportListPane pane(library + QLatin1Char('/'));
    pane.setGroupingMode(listmode::kByFrequency);
    pane.RebuildReportList();
    pane.resize(300, 420);
    pane.show();
    QTest::qWait(50);
    EXPECT_EQ(pane.list().itemCount(), QDir(library).entryList({QStringLiteral("*.xml")}).size());
    Save(pane, QStringLiteral("report-list.png"));
}

// The designer's field list and grid over a sample report on demo data, side by side as the
// designer page shows them.
TEST_F(GuidePictures, Designer) {
    ASSERT_NO_FATAL_FAILURE(RegisterDemoData());
    RecordingMessenger messenger;
    Tdm dm(messenger);
    DesignerSession session(dm, messenger);
    const QString text = ReadDefinitionFile(
        QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports/Платежи за месяц.xml"));
    ASSERT_TRUE(session.OpenForDesign(text)) << messenger.texts().join('|').toStdString();

    QWidget window;
    FieldListPanel panel(session.fields(), session.editor(), &window);
    DesignerGrid grid(
        session.editor(), [&session] { return session.sample(); }, &window);
    panel.tree().expandAll();
    panel.setGeometry(0, 0, 300, 480);
    grid.setGeometry(300, 0, 800, 480);
    window.resize(1100, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    Save(window, QStringLiteral("designer.png"));
}

// A sample report run on demo data into the preview pane, as the window's run does.
TEST_F(GuidePictures, Preview) {
    ASSERT_NO_FATAL_FAILURE(RegisterDemoData());
    RecordingMessenger messenger;
    Tdm dm(messenger);
    preview::PreviewPane pane;
    print::PrintAssembly assembly(pane.host());
    pane.host()->attach(&assembly);
    assembly.styleSheet = print::CreateBasicStyleSheet();
    assembly.settings = LoadAppSettings();
    print::ModuleDataSets levels(dm.master(), dm.detail(), dm.subDetail());
    levels.bind(assembly);
    ReportRun run(dm, assembly, messenger);
    StoredParameters parameters(messenger, LoadFieldCatalogue(), assembly.settings.paramValue,
                                [&dm](const QString& sql, const auto& row) {
                                    DeclarationStore* store = dm.store();
                                    return store && StoreParamQuery(*store)(sql, row);
                                });
    ProcessDateFormat dateFormat;  // dates in conditions read as dd.mm.yyyy, as in the program
    ScopedFilterToday today(QDate(2024, 1, 15));
    const QString file =
        QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports/Реестр деклараций за месяц.xml");
    ASSERT_EQ(run.Prepare(file, parameters).status, RunStatus::Done)
        << messenger.texts().join('|').toStdString();
    ASSERT_EQ(run.Execute().status, RunStatus::Done) << messenger.texts().join('|').toStdString();
    pane.resize(900, 640);
    pane.show();
    QElapsedTimer timer;
    timer.start();
    while (pane.host()->building() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(pane.host()->building());
    EXPECT_GT(pane.host()->pageCount(), 0);
    QTest::qWait(100);
    Save(pane, QStringLiteral("preview.png"));
}

// The parameter dialog of a sample report with its stored values, in run mode.
TEST_F(GuidePictures, ParamsDialog) {
    ProcessDateFormat dateFormat;
    const std::optional<ReportDefinition> definition = ParseDefinition(ReadDefinitionFile(
        QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports/Платежи за месяц.xml")));
    ASSERT_TRUE(definition.has_value());
    ASSERT_FALSE(definition->master.params.empty());
    RecordingMessenger messenger;
    TParamsForm form(ParamDialogModel::Mode::Run, messenger);
    // The declaration types would come from the data; two are enough for the picture.
    const ParamQuery types = [](const QString&,
                                const std::function<void(const QStringList&)>& row) {
        row({QStringLiteral("ИМ"), QStringLiteral("Импорт")});
        row({QStringLiteral("ЭК"), QStringLiteral("Экспорт")});
        return true;
    };
    form.fill(definition->master.params, definition->master.paramString, LoadFieldCatalogue(), 1,
              types);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(50);
    Save(form, QStringLiteral("params-dialog.png"));
    form.reject();
}

TEST_F(GuidePictures, MainWindow) {
    // The window's library is the sample library; its data the demo data.
    CopySamples();
    ASSERT_NO_FATAL_FAILURE(RegisterDemoData());
    qputenv("ORVEL_REPORTS_HOME", temp_.path().toUtf8());
    AppSettings app;
    TReportsForm form(&app);
    form.start();
    form.showNormal();
    form.resize(1100, 720);
    QTRY_VERIFY(!form.fading());
    QTest::qWait(50);
    Save(form, QStringLiteral("main-window.png"));
    form.close();
    qunsetenv("ORVEL_REPORTS_HOME");
}

}  // namespace
}  // namespace orvel
