/*
 * Derives the level-2 and level-3 links of a report from its kind and table list, and tests a
 * LevelLinks value for the standard key names. Both lower links take the record key of the
 * report's last table as keyFields.
 */
#include "LevelLinks.h"

#include "data/QueryBuilder.h"

namespace orvel {

namespace {
constexpr int kDetailedReport = 2;

LevelLink Linked(const QString& keyFields, const QString& linkKeys) {
    return {true, keyFields, linkKeys, linkKeys};
}
}  // namespace

QString LevelKeyFields(const std::vector<int>& tableIdList) {
    return DetailKeyFields(tableIdList);
}

bool HasSubDetailLevel(const std::vector<int>& tableIdList) {
    return HasThreeLevels(tableIdList);
}

LevelLinks SetupLevelLinks(int reportKind, const std::vector<int>& tableIdList) {
    LevelLinks links;
    // Any kind other than the detailed report returns the default links: both levels hidden and
    // every key empty.
    if (reportKind != kDetailedReport)
        return links;
    const QString keys = LevelKeyFields(tableIdList);
    links.detail = Linked(keys, kDetailLinkKeys);
    if (HasSubDetailLevel(tableIdList))
        links.subDetail = Linked(keys, kSubDetailLinkKeys);
    return links;
}

bool IsDetailLinked(const LevelLinks& links) {
    return links.detail.visible && links.detail.masterKeyFieldNames == kDetailLinkKeys &&
           links.detail.detailKeyFieldNames == kDetailLinkKeys;
}

bool IsSubDetailLinked(const LevelLinks& links) {
    return links.subDetail.visible && links.subDetail.masterKeyFieldNames == kSubDetailLinkKeys &&
           links.subDetail.detailKeyFieldNames == kSubDetailLinkKeys;
}

}  // namespace orvel
