// The user guide: built into orvel-reports.pdf beside the program, where the help command finds
// it, with the chapters' headings as text and their pictures; and the pictures themselves, the
// program's real windows grabbed on the offscreen platform.
//
// ORVEL_WRITE_GUIDE_PICTURES=docs/guide/images build/tests/test_app
// --gtest_filter='GuidePictures.*' (the guide_pictures target) writes the pictures where the guide
// takes them from.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "app/ReportsForm.h"
#include "support/ProgramPaths.h"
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

    QTemporaryDir temp_;
    QString folder_;
};

TEST_F(GuidePictures, ReportListBySchedule) {
    // The sample library, grouped by frequency.
    const QDir samples(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
    const QString library = temp_.filePath(QStringLiteral("Reports"));
    QDir().mkpath(library);
    for (const QString& name : samples.entryList({QStringLiteral("*.xml")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(samples.filePath(name), QDir(library).filePath(name)));
    ReportListPane pane(library + QLatin1Char('/'));
    pane.setGroupingMode(listmode::kByFrequency);
    pane.RebuildReportList();
    pane.resize(300, 420);
    pane.show();
    QTest::qWait(50);
    EXPECT_EQ(pane.list().itemCount(), samples.entryList({QStringLiteral("*.xml")}).size());
    Save(pane, QStringLiteral("report-list.png"));
}

TEST_F(GuidePictures, MainWindow) {
    AppSettings app;
    TReportsForm form(&app);
    form.start();
    form.showNormal();
    form.resize(1100, 720);
    QTRY_VERIFY(!form.fading());
    QTest::qWait(50);
    Save(form, QStringLiteral("main-window.png"));
    form.close();
}

}  // namespace
}  // namespace orvel
