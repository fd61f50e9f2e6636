// Faults that could lose a report: a save killed at any moment, a full disk, a read-only library
// folder, and definition files cut short.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <random>

#include "TestSupport.h"
#include "definitions/DefinitionReader.h"
#include "definitions/DefinitionWriter.h"
#include "definitions/ReportLibrary.h"
#include "definitions/ReportSaving.h"
#include "support/Cp1251.h"
#include "support/Messenger.h"

namespace orvel {
namespace {

ReportDefinition Report(const QString& description, int columns) {
    ReportDefinition d;
    d.titles.description = description;
    for (int i = 0; i < columns; ++i) {
        ReportColumn c;
        c.id = 358;
        c.footerFormat = QStringLiteral("Итого %1").arg(i);
        d.master.columns.push_back(c);
    }
    d.master.params = {358};
    return d;
}

QByteArray Bytes(const ReportDefinition& d) {
    return EncodeCp1251(DefinitionText(d));
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A folder the file system refuses to change: a read-only mount when the tests run as root (who
// writes through any permission bits), else a folder without write permission.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder) : folder_(std::move(folder)) {}
    ~ReadOnlyFolder() { release(); }
    // Mounts an empty file system over the folder when that is the way to make it read-only; the
    // caller fills the folder before `lock`.
    bool prepare() {
        if (geteuid() != 0)
            return true;
        mounted_ = mount("none", Path(), "tmpfs", 0, "size=1m") == 0;
        return mounted_;
    }
    bool lock() {
        if (mounted_)
            return mount("none", Path(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
        chmoded_ = chmod(Path(), 0555) == 0;
        return chmoded_;
    }
    void release() {
        if (mounted_)
            umount2(Path(), MNT_DETACH);
        if (chmoded_)
            chmod(Path(), 0755);
        mounted_ = chmoded_ = false;
    }

private:
    const char* Path() {
        path_ = QFile::encodeName(QDir(folder_).absolutePath());
        return path_.constData();
    }
    QString folder_;
    QByteArray path_;
    bool mounted_ = false;
    bool chmoded_ = false;
};

class LibraryFaults : public testing::Test {
protected:
    void SetUp() override { folder_ = ReportLibraryFolderIn(dir_.path()); }
    QString File(const QString& name) const { return folder_ + name; }
    QTemporaryDir dir_;
    QString folder_;
    RecordingMessenger messenger_;
};

// A child saves two definitions in turn without end; it is killed after a random time. Whatever
// the moment, the file holds one of the two whole, and the library lists that report alone.
TEST_F(LibraryFaults, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    // Each save flushes to the disk; on a memory file system (where this runs as root) the loop
    // takes seconds rather than minutes, and renames behave the same.
    const QByteArray mountPoint = QFile::encodeName(QDir(folder_).absolutePath());
    const bool mounted =
        geteuid() == 0 && mount("none", mountPoint.constData(), "tmpfs", 0, "size=1m") == 0;
    struct Unmount {
        bool on;
        QByteArray at;
        ~Unmount() {
            if (on)
                umount2(at.constData(), MNT_DETACH);
        }
    } unmount{mounted, mountPoint};
    const int iterations = mounted ? 1000 : 200;
    const QString path = File(QStringLiteral("a.xml"));
    const QByteArray first = Bytes(Report(QStringLiteral("первый"), 3));
    const QByteArray second = Bytes(Report(QStringLiteral("второй"), 40));
    ASSERT_TRUE(SaveFileAtomically(path, first));
    std::mt19937 random(20);
    // Microseconds: on a disk a save waits for its flush, so the kills must spread wider there.
    std::uniform_int_distribution<int> delay(0, mounted ? 1500 : 30000);
    int sawFirst = 0;
    int sawSecond = 0;
    for (int i = 0; i < iterations; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned n = 0;; ++n)
                SaveFileAtomically(path, n % 2 ? first : second);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const QByteArray now = test::ReadFileBytes(path);
        ASSERT_TRUE(now == first || now == second)
            << "iteration " << i << ": " << now.size() << " bytes";
        (now == first ? sawFirst : sawSecond)++;
    }
    // Both ends were seen, so the kills did land while saving was under way.
    EXPECT_GT(sawFirst, 0);
    EXPECT_GT(sawSecond, 0);
    ASSERT_TRUE(ParseDefinition(DecodeCp1251(test::ReadFileBytes(path))).has_value());
    QStringList reports =
        QDir(folder_).entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files);
    EXPECT_EQ(reports, QStringList{QStringLiteral("a.xml")});
    ReportList list(folder_);
    list.RebuildReportList();
    EXPECT_EQ(list.itemCount(), 1);
}

// Save, rename and delete in a folder that refuses changes: each says which file and what to do,
// and the library is as it was.
TEST_F(LibraryFaults, AReadOnlyFolderRefusesSaveRenameAndDeleteAndSaysSo) {
    ReadOnlyFolder readOnly(folder_);
    if (!readOnly.prepare())
        GTEST_SKIP() << "no way to make a read-only folder here";
    const QString path = File(QStringLiteral("a.xml"));
    const QByteArray old = Bytes(Report(QStringLiteral("старый"), 2));
    ASSERT_TRUE(test::WriteFileBytes(path, old));
    ReportList list(folder_);
    list.RebuildReportList();
    ASSERT_TRUE(readOnly.lock());
    if (test::WriteFileBytes(File(QStringLiteral("probe.xml")), "x"))
        GTEST_SKIP() << "the folder stays writable";

    CurrentReportFile current;
    current.set(path);
    EXPECT_EQ(SaveReport(Report(QStringLiteral("новый"), 5), {}, false, folder_, current, nullptr,
                         nullptr, messenger_),
              QString());
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("a")));
    EXPECT_FALSE(list.renameSelected(QStringLiteral("b"), messenger_));
    messenger_.queueAnswer(MessageAnswer::Yes);
    EXPECT_FALSE(list.deleteSelected(messenger_));

    QStringList texts = messenger_.texts();
    // The save's error, the rename's error, the delete's question and its error.
    ASSERT_EQ(texts.size(), 4) << texts.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Ошибка сохранения отчета !\r\n") + path +
                                    QStringLiteral("\r\n")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Прежний файл не изменен.")));
    EXPECT_TRUE(
        texts[1].startsWith(path + QStringLiteral("\r\nНе удалось переименовать отчет в \"b\"")));
    EXPECT_TRUE(texts[3].startsWith(path + QStringLiteral("\r\nНе удалось удалить отчет: ")));
    texts.removeAt(2);
    for (const QString& t : texts) {
        EXPECT_TRUE(t.contains(QStringLiteral("Проверьте")) ||
                    t.contains(QStringLiteral("проверьте")));
        EXPECT_TRUE(t.endsWith(QStringLiteral("\r\nДействие отменено.")));
    }
    EXPECT_EQ(messenger_.messages()[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(test::ReadFileBytes(path), old);
    EXPECT_EQ(Entries(folder_), QStringList{QStringLiteral("a.xml")});
    EXPECT_EQ(current.path(), path);
    EXPECT_EQ(list.itemCount(), 1);
    ASSERT_NE(list.selectedEntry(), nullptr);
    EXPECT_EQ(list.selectedEntry()->caption, QStringLiteral("a"));
}

// A disk with no room left: the save says so and keeps the old file; rename and delete, which
// need no room, still work and lose nothing.
TEST_F(LibraryFaults, AFullDiskKeepsTheOldFileAndStillRenamesAndDeletes) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a small mount; the size limit test covers the save";
    const QByteArray mountPoint = QFile::encodeName(QDir(folder_).absolutePath());
    if (mount("none", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { umount2(at.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    const QString path = File(QStringLiteral("a.xml"));
    const QByteArray old = Bytes(Report(QStringLiteral("старый"), 2));
    ASSERT_TRUE(test::WriteFileBytes(path, old));
    ASSERT_TRUE(test::WriteFileBytes(File(QStringLiteral("b.xml")), old));
    {  // fill the disk
        QFile filler(File(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    CurrentReportFile current;
    current.set(path);
    ReportDefinition bigger = Report(QString(20000, QLatin1Char('x')), 30);
    EXPECT_EQ(SaveReport(bigger, {}, false, folder_, current, nullptr, nullptr, messenger_),
              QString());
    ASSERT_EQ(messenger_.texts().size(), 1);
    EXPECT_TRUE(messenger_.texts()[0].startsWith(QStringLiteral("Ошибка сохранения отчета !\r\n") +
                                                 path +
                                                 QStringLiteral("\r\nНа диске недостаточно места")))
        << messenger_.texts()[0].toStdString();
    EXPECT_EQ(test::ReadFileBytes(path), old);

    ReportList list(folder_);
    list.RebuildReportList();
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("a")));
    EXPECT_TRUE(list.renameSelected(QStringLiteral("c"), messenger_));
    EXPECT_EQ(test::ReadFileBytes(File(QStringLiteral("c.xml"))), old);
    ASSERT_TRUE(list.selectByCaption(QStringLiteral("b")));
    messenger_.queueAnswer(MessageAnswer::Yes);
    EXPECT_TRUE(list.deleteSelected(messenger_));
    EXPECT_EQ(messenger_.texts().size(), 2);  // the save's error and the delete's question
    EXPECT_EQ(Entries(folder_), (QStringList{QStringLiteral("c.xml"), QStringLiteral("filler")}));
}

// Every sample report cut after each of its bytes: the readers refuse what lacks the end of the
// document and never crash; the whole document reads as before.
TEST(DefinitionTruncation, EveryCutOfTheSampleReportsIsRefused) {
    const QDir samples(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
    const QStringList files = samples.entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const QByteArray bytes = test::ReadFileBytes(samples.filePath(name));
        const std::optional<ReportDefinition> whole = ParseDefinition(DecodeCp1251(bytes));
        ASSERT_TRUE(whole.has_value()) << name.toStdString();
        const qsizetype end = bytes.lastIndexOf("</RSchema>") + qsizetype(sizeof("</RSchema>") - 1);
        ASSERT_GT(end, 10);
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            const QString text = DecodeCp1251(bytes.left(n));
            const std::optional<ReportDefinition> read = ParseDefinition(text);
            ASSERT_EQ(read.has_value(), n >= end) << name.toStdString() << " cut at " << n;
            // The other readers share the document reader; a sample of the cuts is enough there.
            if (n % 13 == 0 || n + 64 > bytes.size()) {
                (void)ParseDefinitionForPrint(text);
                (void)ReadReportKind(text);
                (void)ReadViewSql(text, QStringLiteral("MasterView"));
                (void)ReadParamFields(text);
                EXPECT_EQ(CheckDefinitionLoadable(text) == DefinitionProblem::NoRoot, n < end)
                    << name.toStdString() << " cut at " << n;
            }
            if (n >= end) {
                ASSERT_TRUE(read.has_value() && *read == *whole) << name.toStdString() << " " << n;
            }
        }
    }
}

}  // namespace
}  // namespace orvel
