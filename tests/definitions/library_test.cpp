/*
 * Tests of the report library: its folder, the grouped list of report files, selection, rename,
 * delete, save and save-as, new-report defaults, the current report file and the recent reports
 * list. Each `Library` test gets a fresh fixture with its own temporary library folder. It writes
 * definitions there with `Put` or raw bytes with `PutRaw`, builds a `ReportList` over the folder
 * and checks the groups through `Shape`. Every message and question goes to a
 * `RecordingMessenger`, which records the text, caption, icon and buttons and hands out queued
 * answers. Tests that touch stored settings clear them both before and after.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>

#include "TestSupport.h"
#include "definitions/DefinitionWriter.h"
#include "definitions/RecentReports.h"
#include "definitions/ReportLibrary.h"
#include "definitions/ReportSaving.h"
#include "support/AppSettings.h"
#include "support/Cp1251.h"
#include "support/Messenger.h"

namespace orvel {
namespace {

// Builds the smallest definition the save checks accept: one level-1 column and one parameter,
// both with id 358. `kind` picks the group in by-kind mode, `freq` picks it in by-frequency mode,
// and `description` becomes the item's hint.
ReportDefinition Report(int kind, int freq, const QString& description) {
    ReportDefinition d;
    d.kind = kind;
    d.freq = freq;
    d.titles.description = description;
    ReportColumn c;
    c.id = 358;
    d.master.columns = {c};
    d.master.params = {358};
    return d;
}

class Library : public testing::Test {
protected:
    void SetUp() override { folder_ = ReportLibraryFolderIn(dir_.path()); }
    // A fatal assertion inside a void helper only returns from the helper, so a failed write here
    // fails the test but does not stop it.
    void Put(const QString& name, const ReportDefinition& d) {
        ASSERT_TRUE(test::WriteFileBytes(folder_ + name, EncodeCp1251(DefinitionText(d))));
    }
    void PutRaw(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(folder_ + name, bytes));
    }
    // "caption: item, item" per group.
    static QStringList Shape(const ReportList& list) {
        QStringList out;
        for (const ReportListGroup& g : list.groups()) {
            QStringList items;
            for (const ReportListItem& i : g.items)
                items << i.caption;
            // A group with no items still gives "caption: " with a trailing space; the
            // empty-folder test relies on that form.
            out << g.caption + QStringLiteral(": ") + items.join(QStringLiteral(", "));
        }
        return out;
    }
    // Removed with its contents when the fixture is destroyed. gtest builds a new fixture for each
    // test, so no files or messages carry over between tests.
    QTemporaryDir dir_;
    QString folder_;
    RecordingMessenger messenger_;
};

// `ReportLibraryFolderIn` creates "Reports/" under the given folder, parents included, and returns
// the path with a trailing slash. Calling it again on an existing folder returns the same path.
TEST_F(Library, FolderIsCreatedWithItsParents) {
    const QString program = dir_.filePath(QStringLiteral("a/b"));
    const QString folder = ReportLibraryFolderIn(program);
    EXPECT_EQ(folder, program + QStringLiteral("/Reports/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ReportLibraryFolderIn(program), folder);
}

// Only files ending in .xml, in any letter case, are listed. The .txt file and the folder named
// sub.xml are left out, and each caption is the file name without its extension.
TEST_F(Library, GroupingModesAndTheirOrder) {
    Put(QStringLiteral("b.xml"), Report(2, 0, QStringLiteral("детальный")));
    Put(QStringLiteral("A.xml"), Report(0, 5, QStringLiteral("простой А")));
    Put(QStringLiteral("C.XML"), Report(1, 2, QStringLiteral("группы")));
    Put(QStringLiteral("d.xml"), Report(0, 0, QString()));
    Put(QStringLiteral("e.txt"), Report(0, 0, QString()));
    ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("sub.xml")));

    ReportList list(folder_);
    list.setMode(listmode::kByKind);
    list.RebuildReportList();
    // Kinds 0, 1 and 2 map to simple, grouped and detailed groups in that order. Within a group
    // the captions sort without regard to case, so "A" comes before "d".
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Простые отчеты: A, d"),
                                        QStringLiteral("Группированные отчеты: C"),
                                        QStringLiteral("Детализированные отчеты: b")}));
    EXPECT_EQ(list.itemCount(), 4);
    EXPECT_EQ(list.groups()[0].items[0].hint, QStringLiteral("простой А"));
    EXPECT_TRUE(list.groups()[0].expandButton);

    list.setMode(listmode::kByFrequency);
    list.RebuildReportList();
    // Frequency 0 falls under daily, 2 under monthly and 5 under yearly, so b and d share the
    // daily group.
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Ежедневные отчеты: b, d"),
                                        QStringLiteral("Ежемесячные отчеты: C"),
                                        QStringLiteral("Годовые отчеты: A")}));

    list.setMode(listmode::kByName);
    list.RebuildReportList();
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Все отчеты: A, b, C, d")}));
    // By-name mode gives one group, always expanded, with no expand button and no stretch. The
    // grouped modes do have the button.
    EXPECT_FALSE(list.groups()[0].expandButton);
    EXPECT_FALSE(list.groups()[0].stretch);
    EXPECT_TRUE(list.groups()[0].expanded);

    list.setMode(7);  // an unknown stored mode lists by name
    EXPECT_EQ(list.mode(), listmode::kByName);
}

// Files that can't be read as definitions stay in the list under key 0, so "broken" and "other"
// land in the simple group. A definition with kind 7 falls into "other reports", and "x.xml.xml"
// is captioned "x".
TEST_F(Library, FilesThatAreNotDefinitionsAndOddKeys) {
    Put(QStringLiteral("good.xml"), Report(0, 0, QStringLiteral("описание")));
    Put(QStringLiteral("odd.xml"), Report(7, 9, QString()));
    PutRaw(QStringLiteral("other.xml"), "<root/>");
    PutRaw(QStringLiteral("broken.xml"), "<RSchema><kind>");
    PutRaw(QStringLiteral("x.xml.xml"), EncodeCp1251(DefinitionText(Report(0, 0, {}))));

    ReportList list(folder_);
    list.setMode(listmode::kByKind);
    list.RebuildReportList();
    // A file that is not a definition is listed by its path alone (key 0, the path as hint); one
    // broken file does not hide the others.
    ASSERT_EQ(list.itemCount(), 5);
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Простые отчеты: broken, other, good, x"),
                                        QStringLiteral("Прочие отчеты: odd")}));
    EXPECT_EQ(list.groups()[0].items[0].hint, folder_ + QStringLiteral("broken.xml"));
    EXPECT_EQ(list.groups()[0].items[2].hint, QStringLiteral("описание"));
    // Keys outside the known ranges, such as kind -1 or frequency 6, map to the same "other
    // reports" caption.
    EXPECT_EQ(KindGroupCaption(-1), QStringLiteral("Прочие отчеты"));
    EXPECT_EQ(FrequencyGroupCaption(6), QStringLiteral("Прочие отчеты"));
}

// The first build, in by-kind mode, has one group holding a, of kind 1. Once the folder is empty,
// the rebuild switches the mode to by-name, yet the old group caption stays with no items.
TEST_F(Library, EmptyFolderSwitchesToModeZeroAndKeepsEmptyGroups) {
    Put(QStringLiteral("a.xml"), Report(1, 0, {}));
    ReportList list(folder_);
    list.setMode(listmode::kByKind);
    list.RebuildReportList();
    ASSERT_EQ(list.itemCount(), 1);
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("a.xml")));
    list.RebuildReportList();
    EXPECT_EQ(list.mode(), listmode::kByName);
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Группированные отчеты: ")}));
}

// The default mode lists by name, and nothing is selected until `selectByCaption` picks an item.
TEST_F(Library, SelectedFileAndAFileDeletedOutside) {
    Put(QStringLiteral("a.xml"), Report(0, 0, {}));
    Put(QStringLiteral("B.XML"), Report(0, 0, {}));
    ReportList list(folder_);
    list.RebuildReportList();
    EXPECT_EQ(list.SelectedReportFile(), QString());  // nothing selected
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("B")));
    EXPECT_EQ(list.SelectedReportFile(), folder_ + QStringLiteral("B.XML"));
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("a")));
    EXPECT_EQ(list.SelectedReportFile(), folder_ + QStringLiteral("a.xml"));

    // With the file removed outside the list, the item stays until the next rebuild.
    // `SelectedReportFile` now returns empty and the item reads as disabled.
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("a.xml")));
    EXPECT_EQ(list.itemCount(), 2);  // stays until the next rebuild
    EXPECT_EQ(list.SelectedReportFile(), QString());
    EXPECT_FALSE(list.groups()[0].items[0].enabled);

    // Rename and delete each report the missing file with the same text, the "Ошибка" caption and
    // the error icon. Delete doesn't ask first.
    EXPECT_FALSE(list.renameSelected(QStringLiteral("z"), messenger_));
    EXPECT_FALSE(list.deleteSelected(messenger_));
    const QString missing = folder_ + QStringLiteral("a.xml") +
                            QStringLiteral("\r\nФайл не существует !\r\nДействие отменено.");
    EXPECT_EQ(messenger_.texts(), (QStringList{missing, missing}));
    EXPECT_EQ(messenger_.messages()[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(messenger_.messages()[0].icon, MessageIcon::Error);
}

// Each refused rename returns false without a message. The refusals cover names that clash with
// "b" in any letter case, names empty after trimming and dropping ".xml", path parts, and
// characters file names refuse.
TEST_F(Library, Rename) {
    Put(QStringLiteral("a.xml"), Report(0, 0, {}));
    Put(QStringLiteral("b.xml"), Report(1, 0, {}));
    const QByteArray a = test::ReadFileBytes(folder_ + QStringLiteral("a.xml"));
    const QByteArray b = test::ReadFileBytes(folder_ + QStringLiteral("b.xml"));
    ReportList list(folder_);
    list.RebuildReportList();
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("a")));

    // Onto an existing name, empty names, paths and characters file names refuse: nothing
    // happens and nothing is said.
    for (const char* entry : {"b", "b.XML", "B", "  .xml ", "", "../a2", "sub/a2", "..", "a\\b",
                              "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb"}) {
        EXPECT_FALSE(list.renameSelected(QString::fromUtf8(entry), messenger_)) << entry;
    }
    EXPECT_TRUE(messenger_.messages().empty());
    EXPECT_EQ(test::ReadFileBytes(folder_ + QStringLiteral("a.xml")), a);
    EXPECT_EQ(test::ReadFileBytes(folder_ + QStringLiteral("b.xml")), b);
    // `dir_` is the parent of the library folder, so this checks that "../a2" did not write
    // outside the library.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("a2.xml"))));

    // Only the report itself may change the letter case of its name.
    EXPECT_TRUE(list.renameSelected(QStringLiteral("A"), messenger_));
    EXPECT_EQ(test::ReadFileBytes(folder_ + QStringLiteral("A.xml")), a);
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("A")));
    // Surrounding spaces are trimmed, and the ".XML" given is replaced by a lower-case ".xml". The
    // list is updated without an explicit rebuild.
    EXPECT_TRUE(list.renameSelected(QStringLiteral(" Отчет за год.XML "), messenger_));
    EXPECT_EQ(test::ReadFileBytes(folder_ + QStringLiteral("Отчет за год.xml")), a);
    EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("a.xml")));
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Все отчеты: b, Отчет за год")}));
}

// In by-kind mode the groups are simple (a) and detailed (b, c). No kind-1 file exists, so no
// grouped group is made and "c" sits in group 1.
TEST_F(Library, ARebuildKeepsTheSelectionOrTheActiveGroup) {
    Put(QStringLiteral("a.xml"), Report(0, 0, {}));
    Put(QStringLiteral("b.xml"), Report(2, 0, {}));
    Put(QStringLiteral("c.xml"), Report(2, 0, {}));
    ReportList list(folder_);
    list.setMode(listmode::kByKind);
    list.RebuildReportList();
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("c")));
    list.RebuildKeepingSelection();
    ASSERT_NE(list.selectedEntry(), nullptr);
    EXPECT_EQ(list.selectedEntry()->caption, QStringLiteral("c"));
    EXPECT_EQ(list.activeGroup(), 1);

    // The mode changes: the report is found in its new group.
    list.setMode(listmode::kByName);
    list.RebuildKeepingSelection();
    EXPECT_EQ(list.activeGroup(), 0);
    EXPECT_EQ(list.selectedItem(), 2);

    // The selected report is gone: its group stays active, nothing is selected.
    list.setMode(listmode::kByKind);
    list.RebuildKeepingSelection();
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("c.xml")));
    list.RebuildKeepingSelection();
    EXPECT_EQ(list.activeGroup(), 1);
    EXPECT_EQ(list.selectedEntry(), nullptr);
}

// Delete asks a yes/no question first, naming the file, with the caption compared exactly as
// written. With a "No" answer it returns false and the file stays.
TEST_F(Library, DeleteAsksFirst) {
    Put(QStringLiteral("a.xml"), Report(0, 0, {}));
    Put(QStringLiteral("b.xml"), Report(0, 0, {}));
    ReportList list(folder_);
    list.RebuildReportList();
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("a")));
    messenger_.queueAnswer(MessageAnswer::No);
    EXPECT_FALSE(list.deleteSelected(messenger_));
    EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("a.xml")));
    ASSERT_EQ(messenger_.messages().size(), 1u);
    EXPECT_EQ(messenger_.messages()[0].text,
              folder_ + QStringLiteral("a.xml\r\nУдалить выбранный отчет ?"));
    EXPECT_EQ(messenger_.messages()[0].caption, QStringLiteral("Подтвержение"));
    EXPECT_EQ(messenger_.messages()[0].buttons, MessageButtons::YesNo);

    EXPECT_TRUE(list.deleteSelected(messenger_));  // answered Yes
    EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("a.xml")));
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Все отчеты: b")}));
}

// Each case breaks one rule, and the message shows which check fires first. The first case clears
// both columns and parameters yet gets the level-1 message, so that check comes before the
// parameter check. The second case also clears parameters but gets the level-2 message.
TEST_F(Library, SaveChecksInOrder) {
    struct Case {
        const char* name;
        void (*change)(ReportDefinition&, SaveContext&);
        const char* message;  // empty: saved
    };
    const Case cases[] = {
        {"no level-1 column",
         [](ReportDefinition& d, SaveContext& c) {
             d.master.columns.clear();
             d.master.params.clear();
         },
         "Не сформирована область данных (1 уровня) отчета !\r\nДействие отменено."},
        {"level 2 linked, empty",
         [](ReportDefinition& d, SaveContext& c) {
             c.detailLinked = true;
             d.master.params.clear();
         },
         "Не сформирована область детальных данных (2 уровня) отчета !\r\nДействие отменено."},
        {"level 3 linked, empty",
         [](ReportDefinition& d, SaveContext& c) {
             c.detailLinked = c.subDetailLinked = true;
             d.detail = ReportView{};
             d.detail->columns.push_back(d.master.columns[0]);
         },
         "Не сформирована область детальных данных (3 уровня) отчета !\r\nДействие отменено."},
        {"no parameters", [](ReportDefinition& d, SaveContext& c) { d.master.params.clear(); },
         "Не заданы параметры выполнения отчета !\r\nДействие отменено."},
    };
    // Every case starts from a fresh definition, context, messenger and current file. `saveAs` is
    // true, yet `asked` must stay 0, so the checks run before the save dialog is shown.
    for (const Case& c : cases) {
        ReportDefinition d = Report(0, 0, {});
        SaveContext context;
        c.change(d, context);
        RecordingMessenger m;
        CurrentReportFile current;
        int asked = 0;
        EXPECT_EQ(SaveReport(
                      d, context, true, folder_, current, nullptr,
                      [&](const SaveDialogRequest&) {
                          ++asked;
                          return QStringLiteral("x.xml");
                      },
                      m),
                  QString())
            << c.name;
        EXPECT_EQ(asked, 0) << c.name;
        EXPECT_EQ(m.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(m.messages()[0].caption, QStringLiteral("Ошибка"));
    }
    // No case may leave a file behind in the library.
    EXPECT_TRUE(QDir(folder_).isEmpty());
}

// Save-as keeps only the file name of the dialog's answer and writes it into the library folder
// with ".xml" appended. The folder that was chosen stays empty.
TEST_F(Library, SaveAsWritesIntoTheLibraryWhateverFolderWasChosen) {
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ReportList list(folder_);
    list.RebuildReportList();
    CurrentReportFile current;
    SaveContext context;
    context.allTablesUsed = false;
    SaveDialogRequest seen;
    const ReportDefinition d = Report(0, 0, QStringLiteral("новый"));
    const QString path = SaveReport(
        d, context, false, folder_, current, &list,
        [&](const SaveDialogRequest& r) {
            seen = r;
            return elsewhere + QStringLiteral("/Новый");
        },
        messenger_);
    EXPECT_EQ(path, folder_ + QStringLiteral("Новый.xml"));
    // A successful save makes the written file current, and the list passed in is rebuilt to show
    // it.
    EXPECT_EQ(current.path(), path);
    EXPECT_EQ(test::ReadFileBytes(path), EncodeCp1251(DefinitionText(d)));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(Shape(list), (QStringList{QStringLiteral("Все отчеты: Новый")}));
    EXPECT_EQ(seen.title, QStringLiteral("Сохранить файл  как ..."));
    EXPECT_EQ(seen.filter, QStringLiteral("Файлы отчета (*.xml)|*.xml"));
    EXPECT_EQ(seen.folder, folder_);
    // The dialog starts in the library folder with the library path plus "*" as the preset name.
    EXPECT_EQ(seen.presetFileName, folder_ + QStringLiteral("*"));
    // The warning about unused tables does not stop the save.
    ASSERT_EQ(messenger_.messages().size(), 1u);
    EXPECT_EQ(messenger_.messages()[0].caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(messenger_.messages()[0].text,
              QStringLiteral("Не все источники данных,заявленные при создании отчета,\r\n"
                             "использованы для выбора полей.\r\n"));

    // Save goes to the current file without asking; cancelling save-as writes nothing.
    const ReportDefinition changed = Report(1, 2, QStringLiteral("изменен"));
    // With a current file and `saveAs` false, the save writes straight to that path; a null dialog
    // callback is fine because it is never called.
    EXPECT_EQ(SaveReport(changed, {}, false, folder_, current, &list, nullptr, messenger_), path);
    EXPECT_EQ(test::ReadFileBytes(path), EncodeCp1251(DefinitionText(changed)));
    // A dialog answer of an empty string cancels: it returns empty and creates no file.
    EXPECT_EQ(SaveReport(
                  changed, {}, true, folder_, current, &list,
                  [](const SaveDialogRequest&) { return QString(); }, messenger_),
              QString());
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{QStringLiteral("Новый.xml")});
}

// The path handed in as the library folder ends inside the regular file a.xml, so creating "a.xml"
// under it fails.
TEST_F(Library, AFailedSaveKeepsThePreviousFile) {
    const QString path = folder_ + QStringLiteral("a.xml");
    Put(QStringLiteral("a.xml"), Report(0, 0, QStringLiteral("старый")));
    const QByteArray old = test::ReadFileBytes(path);
    CurrentReportFile current;
    current.set(path);
    ASSERT_EQ(current.path(), path);

    // The library folder path runs through a regular file: nothing can be written there.
    const QString blocked = path + QStringLiteral("/");
    const QString written = SaveReport(
        Report(2, 0, QStringLiteral("новый")), {}, true, blocked, current, nullptr,
        [](const SaveDialogRequest&) { return QStringLiteral("a.xml"); }, messenger_);
    EXPECT_EQ(written, QString());
    ASSERT_EQ(messenger_.texts().size(), 1);
    // The error message starts with the header and the path that was attempted, and ends with
    // "Действие отменено.".
    EXPECT_TRUE(messenger_.texts()[0].startsWith(QStringLiteral("Ошибка сохранения отчета !\r\n") +
                                                 blocked + QStringLiteral("a.xml\r\n")))
        << messenger_.texts()[0].toStdString();
    EXPECT_TRUE(messenger_.texts()[0].endsWith(QStringLiteral("\r\nДействие отменено.")));
    EXPECT_EQ(current.path(), path);
    EXPECT_EQ(test::ReadFileBytes(path), old);
    // Hidden entries are listed too, so any leftover working file of the failed save would show up
    // here.
    EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("a.xml")});
}

// Limits the size of files this process may write, as a full disk would; writes past it fail
// (the signal the system sends for that is ignored meanwhile).
class FileSizeLimit {
public:
    // Lowers the soft `RLIMIT_FSIZE` limit for this process and ignores `SIGXFSZ`. Under POSIX a
    // write past the limit then fails with `EFBIG` instead of killing the process. `ok()` reports
    // only whether `setrlimit` succeeded.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the saved limit and the previous signal handler, so later writes in the same
    // process are no longer limited.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(Library, ASaveThatRunsOutOfSpaceKeepsTheCurrentFile) {
    const QString path = folder_ + QStringLiteral("a.xml");
    Put(QStringLiteral("a.xml"), Report(0, 0, QStringLiteral("старый")));
    const QByteArray old = test::ReadFileBytes(path);
    CurrentReportFile current;
    current.set(path);
    // A 4000-character description makes the encoded file larger than the 1024-byte limit set
    // below, while the old file fits.
    ReportDefinition bigger = Report(2, 1, QString(4000, QLatin1Char('x')));
    QString written;
    {
        // The inner block ends the limit before the assertions and before the retry below.
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        written = SaveReport(bigger, {}, false, folder_, current, nullptr, nullptr, messenger_);
    }
    EXPECT_EQ(written, QString());
    ASSERT_EQ(messenger_.texts().size(), 1);
    // The size-limit failure is reported as lack of disk space, naming the current path.
    EXPECT_TRUE(messenger_.texts()[0].startsWith(QStringLiteral("Ошибка сохранения отчета !\r\n") +
                                                 path +
                                                 QStringLiteral("\r\nНа диске недостаточно места")))
        << messenger_.texts()[0].toStdString();
    EXPECT_EQ(test::ReadFileBytes(path), old);
    EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("a.xml")});
    // With room again the same save succeeds.
    EXPECT_EQ(SaveReport(bigger, {}, false, folder_, current, nullptr, nullptr, messenger_), path);
    EXPECT_EQ(test::ReadFileBytes(path), EncodeCp1251(DefinitionText(bigger)));
}

// The first save goes through save-as with `storeDefaultStyle` false and leaves the stored default
// style at its cleared value. The second save goes to the current file the first one set and
// stores {3, 2, 1}.
TEST_F(Library, SaveStoresTheDefaultStyleWhenAsked) {
    test::ClearSettings();
    CurrentReportFile current;
    ReportDefinition d = Report(0, 0, {});
    d.style = StyleNumbers{3, 2, 1};
    SaveContext context;
    auto ask = [](const SaveDialogRequest&) { return QStringLiteral("s"); };
    ASSERT_FALSE(
        SaveReport(d, context, true, folder_, current, nullptr, ask, messenger_).isEmpty());
    EXPECT_EQ(ReadDefaultStyle({}), StyleNumbers{});
    context.storeDefaultStyle = true;
    ASSERT_FALSE(
        SaveReport(d, context, false, folder_, current, nullptr, ask, messenger_).isEmpty());
    EXPECT_EQ(ReadDefaultStyle({}), (StyleNumbers{3, 2, 1}));
    test::ClearSettings();
}

// A new definition takes its kind from the argument and its titles from fixed defaults. Its style
// is read from the stored setting, so {1, 1, 1} passed here does not show up once settings are
// cleared.
TEST(NewReport, DefaultsAndTheStoredDefaultStyle) {
    test::ClearSettings();
    const ReportDefinition fresh = NewReportDefinition(2, StyleNumbers{1, 1, 1});
    EXPECT_EQ(fresh.kind, 2);
    EXPECT_EQ(fresh.style, StyleNumbers{});  // the setting's default "0,0,0"
    EXPECT_EQ(fresh.titles,
              (ReportTitles{QStringLiteral("Новый отчет"), QString(), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0")}));
    // After a style is stored, a new report of any kind starts with it.
    WriteDefaultStyle(StyleNumbers{4, 5, 6});
    EXPECT_EQ(NewReportDefinition(0).style, (StyleNumbers{4, 5, 6}));
    test::ClearSettings();
}

// `set` leaves the current file empty when the path does not exist or is a folder.
TEST(CurrentReport, AMissingFileLeavesItEmpty) {
    QTemporaryDir dir;
    CurrentReportFile current;
    current.set(dir.filePath(QStringLiteral("none.xml")));
    EXPECT_TRUE(current.isEmpty());
    current.set(dir.path());  // a folder is not a report file
    EXPECT_TRUE(current.isEmpty());
}

// Only the file name is kept. A new name goes to the front, while one already listed keeps its
// place.
TEST(Recent, AddingKeepsTenNewestFirstWithoutMoving) {
    RecentReports recent;
    recent.AddRecentReport(QStringLiteral("/lib/Reports/a.xml"));
    recent.AddRecentReport(QStringLiteral("/lib/Reports/b.xml"));
    recent.AddRecentReport(QStringLiteral("/lib/Reports/a.xml"));  // run again: stays where it is
    EXPECT_EQ(recent.entries(), (QStringList{QStringLiteral("b.xml"), QStringLiteral("a.xml")}));
    // Nine more names make 11 entries, r8 to r0 then b and a, so the oldest, a, is dropped to keep
    // 10.
    for (int i = 0; i < 9; ++i)
        recent.AddRecentReport(QStringLiteral("/lib/Reports/r%1.xml").arg(i));
    EXPECT_EQ(recent.entries().size(), 10);
    EXPECT_EQ(recent.entries().first(), QStringLiteral("r8.xml"));
    EXPECT_FALSE(recent.entries().contains(QStringLiteral("a.xml")));  // the first run left
    EXPECT_TRUE(recent.entries().contains(QStringLiteral("b.xml")));
    // An empty path is ignored, and `CaptionOf` drops the extension whatever its letter case.
    recent.AddRecentReport(QString());
    EXPECT_EQ(recent.entries().first(), QStringLiteral("r8.xml"));
    EXPECT_EQ(RecentReports::CaptionOf(QStringLiteral("Итоги.XML")), QStringLiteral("Итоги"));
}

}  // namespace
}  // namespace orvel
