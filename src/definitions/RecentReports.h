#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// The reports run since the program started: file names (with extension, without folder), newest
// first, at most ten. Not kept between runs.
class RecentReports {
public:
    static constexpr int kMaxEntries = 10;

    // A name already listed stays where it is; a new one goes to the top and the oldest beyond
    // ten leaves.
    void AddRecentReport(const QString& path);
    const QStringList& entries() const { return entries_; }

    // The report-list caption an entry stands for: the entry with every ".xml" removed.
    static QString CaptionOf(const QString& entry);

private:
    QStringList entries_;
};

}  // namespace orvel
