#pragma once

#include <QString>
#include <vector>

namespace orvel {

// How one lower level of the grid is tied to the level above: whether it is shown, the record key
// of its rows, and the key names on the master and the detail side.
struct LevelLink {
    bool visible = false;
    QString keyFields;
    QString masterKeyFieldNames;
    QString detailKeyFieldNames;

    bool operator==(const LevelLink&) const = default;
};

// The links of level 2 (to level 1, by "declid") and level 3 (to level 2, by "declid;number").
struct LevelLinks {
    LevelLink detail;
    LevelLink subDetail;

    bool operator==(const LevelLinks&) const = default;
};

inline const QString kDetailLinkKeys = QStringLiteral("declid");
inline const QString kSubDetailLinkKeys = QStringLiteral("declid;number");

// The record key of the lower levels: that of the report's last table; "declid" without one.
QString LevelKeyFields(const std::vector<int>& tableIdList);

// Level 3 exists when the report uses more than two tables.
bool HasSubDetailLevel(const std::vector<int>& tableIdList);

// The links of a report kind: a detailed report shows level 2, and level 3 when it has one; any
// other kind hides both and clears every key.
LevelLinks SetupLevelLinks(int reportKind, const std::vector<int>& tableIdList);

// Level 2 is shown and linked on "declid" on both sides.
bool IsDetailLinked(const LevelLinks& links);
// Level 3 is shown and linked on "declid;number" on both sides.
bool IsSubDetailLinked(const LevelLinks& links);

}  // namespace orvel
