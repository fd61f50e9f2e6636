/*
 * Keeps the designer's field panel as data. items_ holds one entry per catalogue field of the
 * chosen tables, and each group lists indices into items_. After a build, the parameters group
 * sits at index 0, the report-fields group at 1 and the table groups follow. An item's image (used
 * or unused) is the state of record: toggleItem and SetUsedFields change images, and
 * syncReportFields then makes the report-fields group match them. activeGroup_, each group's
 * selectedLink and the drag state are set by the widget's actions, and the menu checks read them.
 */
#include "FieldList.h"

#include <algorithm>
#include <set>

namespace orvel {

void FieldList::clear() {
    groups_.clear();
    items_.clear();
    graphCombo_.clear();
    graphText_.clear();
    activeGroup_ = -1;
    dragEnabled_ = false;
    statusText_.clear();
}

bool FieldList::BuildFieldList(const std::vector<int>& tables, const FieldCatalogue& catalogue) {
    // Starting from a cleared list keeps no links into items of a previous build.
    clear();
    int currentTable = -1;
    int currentBox = -1;
    for (const CatalogueEntry& e : catalogue.entries()) {
        if (std::find(tables.begin(), tables.end(), e.tid) == tables.end())
            continue;
        // A new group starts whenever the table number changes, so entries of one table that are
        // not adjacent give separate groups: tids 1,1,0,1 give groups 1, 0, 1.
        if (e.tid != currentTable || groups_.empty()) {
            currentTable = e.tid;
            FieldListGroup g;
            g.caption = e.tcapt;
            g.tag = e.tid;
            g.image = fieldimage::kTable;
            groups_.push_back(std::move(g));
        }
        // The box is not reset with the table: neighbouring tables sharing a box give one label.
        if (e.graph != currentBox) {
            currentBox = e.graph;
            graphCombo_ << e.grlabel;
        }
        items_.push_back(FieldListItem{e.id,
                                       QStringLiteral(" %1 : %2").arg(e.grlabel, e.fldcaption),
                                       e.fldhint, fieldimage::kUnused});
        // The link is the index of the item just appended; items_ only grows during the build, so
        // the index stays valid.
        groups_.back().links.push_back(static_cast<int>(items_.size()) - 1);
    }
    if (items_.empty()) {
        clear();
        return false;
    }
    FieldListGroup params;
    params.caption = kParamsGroupCaption;
    params.tag = kParamsGroupTag;
    params.image = fieldimage::kParams;
    FieldListGroup fields;
    fields.caption = kReportFieldsGroupCaption;
    fields.tag = kReportFieldsGroupTag;
    fields.image = fieldimage::kUsed;
    // Inserting the two panels in front shifts the table groups by two; links hold item indices,
    // not group indices, so they stay valid.
    groups_.insert(groups_.begin(), {std::move(params), std::move(fields)});
    // The box text starts with the first box label collected.
    graphText_ = graphCombo_.first();
    return true;
}

bool FieldList::isValid(const FieldLinkRef& link) const {
    return link.group >= 0 && link.group < static_cast<int>(groups_.size()) && link.position >= 0 &&
           link.position < static_cast<int>(groups_[link.group].links.size());
}

// Uses at(), so a reference that fails isValid throws instead of reading out of range.
const FieldListItem& FieldList::item(const FieldLinkRef& link) const {
    return items_.at(groups_.at(link.group).links.at(link.position));
}

// First item with the catalogue id, found by a linear scan; -1 when none.
int FieldList::itemIndex(int id) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void FieldList::findBox(const QString& text) {
    for (size_t g = 0; g < groups_.size(); ++g) {
        FieldListGroup& group = groups_[g];
        for (size_t l = 0; l < group.links.size(); ++l) {
            // This reset runs only inside the link loop, so a group without links keeps its
            // expanded flag.
            group.expanded = false;
            if (group.tag == kParamsGroupTag || group.tag == kReportFieldsGroupTag)
                continue;
            // An empty text matches nothing, so it only collapses the table groups; the break
            // keeps the first match in each group.
            if (!text.isEmpty() && items_[group.links[l]].caption.contains(text)) {
                activeGroup_ = static_cast<int>(g);
                group.expanded = true;
                group.selectedLink = static_cast<int>(l);
                break;
            }
        }
    }
    graphText_ = text;
}

void FieldList::clickItem(const FieldLinkRef& link) {
    if (!isValid(link) || groups_[link.group].tag == kParamsGroupTag)
        return;
    const QString& caption = item(link).caption;
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    // The box part is the caption up to its first colon: " Box 3 : Weight" gives " Box 3 ". A
    // caption without a colon empties the box text.
    graphText_ = colon < 0 ? QString() : caption.left(colon);
}

int FieldList::toggleItem(const FieldLinkRef& link, const FieldCatalogue& catalogue,
                          FieldColumnToggler& grid) {
    if (!isValid(link) || groups_[link.group].tag == kParamsGroupTag)
        return -1;
    // Pressing an item outside the parameters group turns reordering off and clears the status
    // text.
    pressGroup(link.group);
    FieldListItem& it = items_[groups_[link.group].links[link.position]];
    const int before = it.image;
    it.image = before == fieldimage::kUnused ? fieldimage::kUsed : fieldimage::kUnused;
    // A field missing from the catalogue keeps its flipped image without asking the grid.
    if (const CatalogueEntry* e = catalogue.find(it.id)) {
        if (!grid.ToggleFieldColumn(*e, it.image == fieldimage::kUsed))
            it.image = before;
    }
    const int image = it.image;  // syncing may move links, never items
    syncReportFields();
    return image;
}

void FieldList::syncReportFields() {
    const int g = FieldPanelGroup(kReportFieldsGroupTag);
    if (g < 0)
        return;
    FieldListGroup& fields = groups_[g];
    // Unused items are dropped first, which keeps the user's order of the remaining links; newly
    // used items are then appended in item order.
    std::erase_if(fields.links,
                  [&](int index) { return items_[index].image != fieldimage::kUsed; });
    // Items in panel order: the table groups hold every item once.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].image == fieldimage::kUsed &&
            std::find(fields.links.begin(), fields.links.end(), static_cast<int>(i)) ==
                fields.links.end())
            fields.links.push_back(static_cast<int>(i));
    }
    // A selection beyond the shortened list would point at no link, so it is cleared.
    if (fields.selectedLink >= static_cast<int>(fields.links.size()))
        fields.selectedLink = -1;
}

std::optional<FieldLinkRef> FieldList::FindFieldLink(int id) const {
    std::optional<FieldLinkRef> found;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const auto& links = groups_[g].links;
        for (size_t l = 0; l < links.size(); ++l) {
            // The break leaves only this group's loop. Later groups overwrite the result, so a
            // table group, which comes after the report-fields group, wins.
            if (items_[links[l]].id == id) {
                found = FieldLinkRef{static_cast<int>(g), static_cast<int>(l)};
                break;
            }
        }
    }
    return found;
}

void FieldList::MarkFieldUsed(int id) {
    const int index = itemIndex(id);
    if (index < 0)
        return;
    items_[index].image = fieldimage::kUsed;
    // addLink appends only when the link is not already there, so marking twice adds one link.
    addLink(kReportFieldsGroupTag, id);
}

void FieldList::SetUsedFields(const std::vector<int>& ids) {
    for (FieldListItem& it : items_) {
        // Ids that are not listed are ignored; every listed item gets exactly one of the two
        // images.
        const bool used = std::find(ids.begin(), ids.end(), it.id) != ids.end();
        it.image = used ? fieldimage::kUsed : fieldimage::kUnused;
    }
    syncReportFields();
}

int FieldList::FieldPanelGroup(int tag) const {
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].tag == tag)
            return static_cast<int>(g);
    }
    return -1;
}

void FieldList::ShowPanelGroup(int tag) {
    for (FieldListGroup& g : groups_)
        g.expanded = false;
    const int g = FieldPanelGroup(tag);
    // A missing or empty group leaves every group collapsed and the active group unchanged.
    if (g >= 0 && !groups_[g].links.empty()) {
        activeGroup_ = g;
        groups_[g].expanded = true;
    }
}

void FieldList::setActiveGroup(int group) {
    // -1 means no active group; any other out-of-range value is ignored.
    if (group >= -1 && group < static_cast<int>(groups_.size()))
        activeGroup_ = group;
}

void FieldList::selectLink(const FieldLinkRef& link) {
    if (!isValid(link))
        return;
    activeGroup_ = link.group;
    groups_[link.group].selectedLink = link.position;
}

bool FieldList::HasReportParameters() const {
    const int g = FieldPanelGroup(kParamsGroupTag);
    return g >= 0 && !groups_[g].links.empty();
}

bool FieldList::AllTablesUsed(const std::vector<int>& tableIdList,
                              const FieldCatalogue& catalogue) const {
    // Counts the distinct tables of the report fields and compares only that count with the list's
    // size. Tables {0,1} with fields of tids 0, 0 and 1 give {0,1}, so the result is true.
    std::set<int> tids;
    const int g = FieldPanelGroup(kReportFieldsGroupTag);
    if (g >= 0) {
        for (int index : groups_[g].links) {
            const CatalogueEntry* e = catalogue.find(items_[index].id);
            if (!e) {  // an error empties the collection
                tids.clear();
                break;
            }
            tids.insert(e->tid);
        }
    }
    return tids.size() == tableIdList.size();
}

bool FieldList::CanAddParameter(int reportKind) const {
    // Only report kind 2 restricts parameters. There the active group must be the table group with
    // tag 0, `decl`.
    if (reportKind != 2 || activeGroup_ < 0)
        return true;
    return groups_[activeGroup_].tag == 0;
}

bool FieldList::CanAddParameterFromReportFields(int reportKind,
                                                const FieldCatalogue& catalogue) const {
    if (reportKind != 2 || activeGroup_ < 0)
        return true;
    const FieldListGroup& g = groups_[activeGroup_];
    const FieldLinkRef link{activeGroup_, g.selectedLink};
    // When no valid link is selected the check allows the parameter.
    if (!isValid(link))
        return true;
    const CatalogueEntry* e = catalogue.find(item(link).id);
    // A selected field missing from the catalogue cannot become a parameter.
    return e && e->tid == 0;
}

FieldMenuVisibility FieldList::contextMenu(int reportKind, const FieldCatalogue& catalogue) const {
    FieldMenuVisibility v;
    // With no active group, every entry keeps its default visibility.
    if (activeGroup_ < 0)
        return v;
    const int tag = groups_[activeGroup_].tag;
    if (tag == kReportFieldsGroupTag) {
        v.showReportFields = false;
        v.addParameter = CanAddParameterFromReportFields(reportKind, catalogue);
    } else if (tag == kParamsGroupTag) {
        v.showParams = false;
        v.addParameter = false;
        v.removeParameter = true;
    } else {
        v.addParameter = CanAddParameter(reportKind);
    }
    return v;
}

std::vector<int> FieldList::groupIds(int tag) const {
    std::vector<int> ids;
    const int g = FieldPanelGroup(tag);
    if (g >= 0) {
        for (int index : groups_[g].links)
            ids.push_back(items_[index].id);
    }
    return ids;
}

bool FieldList::addLink(int tag, int id) {
    const int g = FieldPanelGroup(tag);
    const int index = itemIndex(id);
    if (g < 0 || index < 0)
        return false;
    auto& links = groups_[g].links;
    // Each item is linked at most once per group.
    if (std::find(links.begin(), links.end(), index) != links.end())
        return false;
    links.push_back(index);
    return true;
}

bool FieldList::removeLink(int tag, int id) {
    const int g = FieldPanelGroup(tag);
    const int index = itemIndex(id);
    if (g < 0 || index < 0)
        return false;
    auto& links = groups_[g].links;
    const auto at = std::find(links.begin(), links.end(), index);
    if (at == links.end())
        return false;
    links.erase(at);
    // Removing the last link can leave the selection one past the end, so it is cleared.
    if (groups_[g].selectedLink >= static_cast<int>(links.size()))
        groups_[g].selectedLink = -1;
    return true;
}

bool FieldList::moveLink(int tag, int from, int to) {
    const int g = FieldPanelGroup(tag);
    if (g < 0)
        return false;
    auto& links = groups_[g].links;
    const int n = static_cast<int>(links.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    const int moved = links[from];
    // `to` counts in the list after the removal: links [a,b,c] with from 0 and to 2 become
    // [b,c,a].
    links.erase(links.begin() + from);
    links.insert(links.begin() + to, moved);
    return true;
}

void FieldList::pressGroup(int group) {
    statusText_.clear();
    // Only the parameters group can be reordered by dragging; a press anywhere else switches
    // dragging off.
    dragEnabled_ = group >= 0 && group < static_cast<int>(groups_.size()) &&
                   groups_[group].tag == kParamsGroupTag;
    if (dragEnabled_)
        statusText_ = kDragParameterStatus;
}

bool FieldList::acceptsDrop(bool controlHeld, int targetGroup) const {
    // Holding Control refuses the drop; otherwise only the parameters group accepts it.
    return !controlHeld && targetGroup >= 0 && targetGroup < static_cast<int>(groups_.size()) &&
           groups_[targetGroup].tag == kParamsGroupTag;
}

}  // namespace orvel
