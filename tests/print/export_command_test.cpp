/*
 * Drives ExportToSpreadsheet through its request callbacks for six cases and checks what follows:
 * the result, the messages shown, whether the file dialog was asked and for which folder, the busy
 * toggles, the file opened and what was left in a temporary folder. Each Case names what the
 * dialog returns and the outcome expected; the callbacks only record what they receive.
 */
#include "print/export/ExportToSpreadsheet.h"
#include "support/Messenger.h"
#include "support/ProgramPaths.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orvel;
using namespace orvel::sheet;

namespace {

// One page holding one text run is enough data for a successful export.
MemoryPageSource OnePage() {
    MemoryPageSource src;
    ExportRun run;
    run.width = 100;
    run.height = 20;
    run.text = QStringLiteral("Декларация");
    src.pages.push_back({run});
    return src;
}

struct Case {
    const char* name;
    bool hasRows;
    const char* file;  // "" cancels the dialog
    bool success;
    // An empty message means the messenger must stay silent.
    const char* message;
    bool written;
};

class ExportCommand : public testing::TestWithParam<Case> {};

TEST_P(ExportCommand, FollowsTheDataAndTheOutcome) {
    const Case c = GetParam();
    QTemporaryDir dir;
    const MemoryPageSource pages = OnePage();
    RecordingMessenger messenger;
    QString askedFolder, opened;
    std::vector<bool> busy;
    bool asked = false;

    SpreadsheetExportRequest request;
    request.masterHasRows = [&] { return c.hasRows; };
    request.pages = &pages;
    request.sheetName = QStringLiteral("Отчет");
    request.chooseFile = [&](const QString& folder) {
        asked = true;
        askedFolder = folder;
        // The chosen name is placed inside the temporary folder, so the file count at the end sees
        // only this export's output.
        return QString::fromUtf8(c.file).isEmpty() ? QString() : dir.filePath(c.file);
    };
    request.busy = [&](bool on) { busy.push_back(on); };
    request.openFile = [&](const QString& path) { opened = path; };

    const SpreadsheetExportResult r = ExportToSpreadsheet(request, messenger);
    EXPECT_EQ(r.success, c.success);
    const QStringList expected =
        *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
    EXPECT_EQ(messenger.texts(), expected);
    if (!c.hasRows) {
        EXPECT_FALSE(asked);
        EXPECT_EQ(messenger.messages()[0].caption, caption::kAttention);
        EXPECT_EQ(messenger.messages()[0].icon, MessageIcon::Warning);
    } else {
        EXPECT_EQ(askedFolder, ProgramFolder());
    }
    if (c.success) {
        EXPECT_EQ(messenger.messages()[0].caption, caption::kInformation);
        EXPECT_EQ(opened, r.path);
    } else {
        EXPECT_TRUE(opened.isEmpty());
    }
    // The cursor and the preview lock always come back once the export has started.
    if (asked && *c.file)
        EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    else
        EXPECT_TRUE(busy.empty());
    // An error text is expected exactly when a file was chosen and the export still failed, as in
    // WriteFails, whose "missing" subfolder does not exist, and UnknownFormat.
    EXPECT_EQ(!r.error.isEmpty(), asked && *c.file && !c.success);
    // Hidden files are counted too, so a hidden leftover from a failed write would also be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.written ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportCommand,
    testing::Values(Case{"NoRows", false, "out.xls", false, "Нет данных для иморта.", false},
                    Case{"Cancelled", true, "", false, "", false},
                    Case{"Xls", true, "out.xls", true, "Экспорт успешно завершен.", true},
                    Case{"Xlsx", true, "out.xlsx", true, "Экспорт успешно завершен.", true},
                    Case{"WriteFails", true, "missing/out.xls", false, "", false},
                    Case{"UnknownFormat", true, "out.txt", false, "", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
