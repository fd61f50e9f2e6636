/*
 * Keeps an in-memory list of the report file names run recently; AddRecentReport strips the folder
 * and caps the list, and CaptionOf turns an entry back into a caption.
 */
#include "RecentReports.h"

#include <QFileInfo>

namespace orvel {

void RecentReports::AddRecentReport(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A path with no file name part, such as one ending in a separator, is ignored.
    if (name.isEmpty())
        return;
    if (!entries_.contains(name))
        entries_.prepend(name);
    while (entries_.size() > kMaxEntries)
        entries_.removeLast();
}

QString RecentReports::CaptionOf(const QString& entry) {
    QString caption = entry;
    caption.remove(QStringLiteral(".xml"), Qt::CaseInsensitive);
    return caption;
}

}  // namespace orvel
