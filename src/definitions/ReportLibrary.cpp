/*
 * Manages the report library folder and the grouped report list shown to the user. The free
 * functions locate the folder, scan it for .xml files sorted without regard to case, map captions
 * to files and check new names. ReportList rebuilds its groups from a scan, reading each
 * definition's kind or freq to group by. It keeps the active group and the selected item as
 * indices into groups_. Rename and delete resolve the selected caption to a file, act through
 * QFile, report refusals through the Messenger and rebuild the list, which resets the selection.
 */
#include "ReportLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "definitions/DefinitionReader.h"
#include "definitions/FileFailure.h"
#include "support/Messenger.h"
#include "support/ProgramPaths.h"
#include "support/SplitPart.h"

namespace orvel {

namespace {

// The caption of any group whose key lies outside the known kinds or frequencies.
const QString kOtherReports = QStringLiteral("Прочие отчеты");
const QString kXml = QStringLiteral(".xml");

bool LessIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// One line of the scan: the group key as stored, the file, the hint. A file that is not a
// definition keeps only its path, which then stands for all three parts.
struct ListLine {
    QString key;
    QString path;
    QString hint;
    bool definition = false;
    // The key comes first, so after sorting, the lines sharing a key lie next to each other.
    QString sortText() const {
        return definition ? key + QLatin1Char('|') + path + QLatin1Char('|') + hint : path;
    }
    QString part(int n) const {
        if (!definition)
            return path;
        return n == 0 ? key : n == 1 ? path : hint;
    }
};

// A file that fails to parse, or whose root is not RSchema, comes back with definition false and
// only its path.
ListLine ReadLine(const QString& path, int mode) {
    ListLine line;
    line.path = path;
    const std::optional<XmlElement> root = ParseXmlDocument(ReadDefinitionFile(path));
    if (!root || root->name != QLatin1String("RSchema"))
        return line;
    line.definition = true;
    // In frequency mode the key goes through childInt, so a missing freq becomes "0". Otherwise
    // the kind text is kept as written and turned into a number only when the groups are formed.
    line.key = mode == listmode::kByFrequency
                   ? QString::number(root->childInt(QStringLiteral("freq")))
                   : root->childText(QStringLiteral("kind"));
    const QString title = root->childText(QStringLiteral("title"));
    // The hint is taken from the title split on '|'; an empty title leaves the hint empty.
    if (!title.isEmpty())
        line.hint = SplitPart(title, 1, QLatin1Char('|'));
    return line;
}

}  // namespace

QString ReportLibraryFolderIn(const QString& programFolder) {
    const QString folder = QDir(programFolder).filePath(QStringLiteral("Reports"));
    // Creates the Reports folder when it is not yet a directory, so later scans and saves have a
    // place.
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // cleanPath drops any trailing separator and exactly one '/' is appended, so a file name can
    // be joined on directly.
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

QString ReportLibraryFolder() {
    return ReportLibraryFolderIn(ProgramFolder());
}

QStringList ReportListModeNames() {
    return {QStringLiteral(" по наименованию"), QStringLiteral(" по расписанию"),
            QStringLiteral(" по типу")};
}

QString KindGroupCaption(int kind) {
    static const QStringList captions = {QStringLiteral("Простые отчеты"),
                                         QStringLiteral("Группированные отчеты"),
                                         QStringLiteral("Детализированные отчеты")};
    // A negative kind or one above 2 falls into "Прочие отчеты".
    return kind >= 0 && kind < captions.size() ? captions.at(kind) : kOtherReports;
}

QString FrequencyGroupCaption(int freq) {
    static const QStringList captions = {
        QStringLiteral("Ежедневные отчеты"),  QStringLiteral("Еженедельные отчеты"),
        QStringLiteral("Ежемесячные отчеты"), QStringLiteral("Квартальные отчеты"),
        QStringLiteral("Полугодовые отчеты"), QStringLiteral("Годовые отчеты")};
    return freq >= 0 && freq < captions.size() ? captions.at(freq) : kOtherReports;
}

QStringList ScanReportFiles(const QString& folder) {
    QDir dir(folder);
    QStringList names;
    // Hidden and system files are listed too, so no report is skipped for its attributes;
    // QDir::Files keeps directories out.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries) {
        // The extension check ignores case, so "A.XML" counts as a report.
        if (info.fileName().endsWith(kXml, Qt::CaseInsensitive))
            names << info.fileName();
    }
    // The stable sort keeps names that differ only in case in the directory's own order.
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    QStringList paths;
    for (const QString& name : names)
        paths << dir.filePath(name);
    return paths;
}

QString ReportCaption(const QString& fileName) {
    QString caption = QFileInfo(fileName).fileName();
    caption.remove(kXml, Qt::CaseInsensitive);
    return caption;
}

// Tries the exact name first, then a case-insensitive scan: caption " Sales " looks for
// "Sales.xml", then would find "sales.XML". Returns empty when neither exists.
QString ResolveReportFile(const QString& folder, const QString& caption) {
    const QString name = caption.trimmed() + kXml;
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    for (const QString& path : ScanReportFiles(folder)) {
        if (QFileInfo(path).fileName().compare(name, Qt::CaseInsensitive) == 0)
            return path;
    }
    return QString();
}

// Rejects empty, "." and "..", control characters and the characters refused in Windows file
// names, path separators among them, so a name can only stand for a file inside the library
// folder.
bool IsValidReportName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            return false;
    }
    return true;
}

QString MissingReportFileText(const QString& path) {
    return path + QStringLiteral("\r\nФайл не существует !\r\nДействие отменено.");
}

ReportList::ReportList(QString folder) : folder_(std::move(folder)) {}

int ReportList::itemCount() const {
    int count = 0;
    for (const ReportListGroup& g : groups_)
        count += static_cast<int>(g.items.size());
    return count;
}

// Items and the selection are cleared first. An empty folder returns early: the old groups remain
// with no items, and the mode falls back to by name.
void ReportList::RebuildReportList() {
    for (ReportListGroup& g : groups_)
        g.items.clear();
    clearSelection();
    const QStringList files = ScanReportFiles(folder_);
    if (files.isEmpty()) {
        mode_ = listmode::kByName;
        return;
    }
    groups_.clear();
    std::vector<ListLine> lines;
    lines.reserve(files.size());
    for (const QString& path : files)
        lines.push_back(ReadLine(path, mode_));
    // By-name mode keeps the file-name order of ScanReportFiles; the grouped modes sort by key,
    // then path, then hint.
    if (mode_ != listmode::kByName) {
        std::stable_sort(lines.begin(), lines.end(), [](const ListLine& a, const ListLine& b) {
            return LessIgnoringCase(a.sortText(), b.sortText());
        });
    }
    // The caption comes from part(1), the file path, and the hint from part(2), which for a file
    // that is not a definition is the path again.
    auto item = [](const ListLine& line) {
        return ReportListItem{ReportCaption(line.part(1)), line.part(2), true};
    };
    if (mode_ == listmode::kByName) {
        ReportListGroup all;
        all.caption = kAllReportsCaption;
        all.expandButton = false;
        all.stretch = false;
        for (const ListLine& line : lines)
            all.items.push_back(item(line));
        groups_.push_back(std::move(all));
    } else {
        bool first = true;
        int previousKey = 0;
        for (const ListLine& line : lines) {
            const int key = XmlInt(line.part(0));
            // A group starts wherever the key changes between neighbouring lines, relying on the
            // sort above; kinds "0", "0", "2" give "Простые отчеты" with two items and
            // "Детализированные отчеты" with one.
            if (first || key != previousKey) {
                ReportListGroup g;
                g.caption =
                    mode_ == listmode::kByKind ? KindGroupCaption(key) : FrequencyGroupCaption(key);
                groups_.push_back(std::move(g));
                previousKey = key;
                first = false;
            }
            groups_.back().items.push_back(item(line));
        }
    }
    // The first group becomes active, but no item is selected, since clearSelection left
    // selectedItem_ at -1.
    activeGroup_ = groups_.empty() ? -1 : 0;
}

// The captions are copied before the rebuild because pointers into groups_ do not outlive it. The
// same item is then reselected by caption; failing that, the group with the same caption is made
// active.
void ReportList::RebuildKeepingSelection() {
    const ReportListItem* item = selected();
    const QString caption = item ? item->caption : QString();
    const ReportListGroup* group = activeGroupPtr();
    const QString groupCaption = group ? group->caption : QString();
    RebuildReportList();
    if (!caption.isEmpty() && selectByCaption(caption))
        return;
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (!groupCaption.isEmpty() && groups_[g].caption == groupCaption) {
            setActiveGroup(static_cast<int>(g));
            return;
        }
    }
}

ReportListGroup* ReportList::activeGroupPtr() {
    if (activeGroup_ < 0 || activeGroup_ >= static_cast<int>(groups_.size()))
        return nullptr;
    return &groups_[activeGroup_];
}

const ReportListItem* ReportList::selectedEntry() const {
    // Reuses the non-const lookup, which only reads the indices.
    return const_cast<ReportList*>(this)->selected();
}

void ReportList::setActiveGroup(int group) {
    if (group < 0 || group >= static_cast<int>(groups_.size()))
        return;
    // Moving to another group drops the item selection, because item indices belong to one group.
    if (group != activeGroup_)
        selectedItem_ = -1;
    activeGroup_ = group;
}

void ReportList::select(int group, int item) {
    if (group < 0 || group >= static_cast<int>(groups_.size()) || item < 0 ||
        item >= static_cast<int>(groups_[group].items.size()))
        return;
    activeGroup_ = group;
    selectedItem_ = item;
}

void ReportList::clearSelection() {
    activeGroup_ = -1;
    selectedItem_ = -1;
}

bool ReportList::selectByCaption(const QString& caption) {
    for (size_t g = 0; g < groups_.size(); ++g) {
        const auto& items = groups_[g].items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].caption == caption) {
                select(static_cast<int>(g), static_cast<int>(i));
                return true;
            }
        }
    }
    return false;
}

ReportListItem* ReportList::selected() {
    ReportListGroup* group = activeGroupPtr();
    if (!group)
        return nullptr;
    auto& items = group->items;
    if (selectedItem_ < 0 || selectedItem_ >= static_cast<int>(items.size()))
        return nullptr;
    return &items[selectedItem_];
}

// A caption with no file on disk greys out its item and yields an empty path.
QString ReportList::SelectedReportFile() {
    ReportListItem* item = selected();
    if (!item)
        return QString();
    const QString path = ResolveReportFile(folder_, item->caption);
    if (path.isEmpty())
        item->enabled = false;
    return path;
}

void ReportList::disableSelectedMissing(const QString& path, Messenger& messenger) {
    if (ReportListItem* item = selected())
        item->enabled = false;
    messenger.error(MissingReportFileText(path));
}

bool ReportList::renameSelected(const QString& entry, Messenger& messenger) {
    ReportListItem* item = selected();
    if (!item)
        return false;
    QString name = entry;
    // Every ".xml" is removed, in any case, before trimming: "Q1.XML " becomes "Q1".
    name.remove(kXml, Qt::CaseInsensitive);
    name = name.trimmed();
    // A name is a name in the library, never a path elsewhere; a name the file system refuses
    // fails as silently as a move onto a taken name.
    if (!IsValidReportName(name))
        return false;
    const QString oldPath = ResolveReportFile(folder_, item->caption);
    if (oldPath.isEmpty()) {
        disableSelectedMissing(QDir(folder_).filePath(item->caption + kXml), messenger);
        return false;
    }
    const QString newPath = QDir(folder_).filePath(name + kXml);
    // A name is taken whatever the letter case of the file holding it, as on the system the
    // library comes from; only the report itself may change the case of its own name.
    const QString taken = ResolveReportFile(folder_, name);
    // A match on the report's own file, as with a case-only change, passes the first check; a file
    // already at the exact new path still refuses the move.
    if ((!taken.isEmpty() && taken != oldPath) || QFileInfo::exists(newPath))
        return false;
    // Past the name checks a refusal is the file system's (a read-only folder, a full disk): the
    // user is told, as the report keeps its old name.
    QFile file(oldPath);
    if (!file.rename(newPath)) {
        messenger.error(
            RenameFailedText(oldPath, name, FileFailureReason(file.error(), file.errorString())));
        return false;
    }
    // The caption is set before the rebuild, which reads the items afresh from disk;
    // selectByCaption then selects the renamed report again.
    item->caption = name;
    RebuildReportList();
    selectByCaption(name);
    return true;
}

bool ReportList::deleteSelected(Messenger& messenger) {
    ReportListItem* item = selected();
    if (!item)
        return false;
    const QString path = ResolveReportFile(folder_, item->caption);
    if (path.isEmpty()) {
        disableSelectedMissing(QDir(folder_).filePath(item->caption + kXml), messenger);
        return false;
    }
    // Deletion needs the user's confirmation; a refusal returns false with no message.
    if (!messenger.confirm(path + QStringLiteral("\r\nУдалить выбранный отчет ?")))
        return false;
    QFile file(path);
    if (!file.remove()) {
        messenger.error(
            DeleteFailedText(path, FileFailureReason(file.error(), file.errorString())));
        return false;
    }
    // The indices are the ones selected() checked above; the rebuild that follows replaces the
    // groups and leaves nothing selected.
    groups_[activeGroup_].items.erase(groups_[activeGroup_].items.begin() + selectedItem_);
    RebuildReportList();
    return true;
}

}  // namespace orvel
