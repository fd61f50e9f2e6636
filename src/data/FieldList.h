#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/FieldCatalogue.h"

namespace orvel {

// The designer's field list as a model: groups of links to items, one item per catalogue field of
// the report's tables, and the box list above it. A widget draws it and forwards the user's
// actions; nothing here needs a display.

// Group tags besides the table numbers.
inline constexpr int kParamsGroupTag = 888;
inline constexpr int kReportFieldsGroupTag = 777;
inline const QString kParamsGroupCaption = QStringLiteral("Панель параметров отчета");
inline const QString kReportFieldsGroupCaption = QStringLiteral("Панель полей отчета");
inline const QString kDragParameterStatus =
    QStringLiteral("Перетащите параметр внутри списка в новую позицию");

// Images of the panel's image list.
namespace fieldimage {
inline constexpr int kUnused = 0;
inline constexpr int kUsed = 1;  // also the report-fields group
inline constexpr int kTable = 6;
inline constexpr int kParams = 11;
}  // namespace fieldimage

struct FieldListItem {
    int id = 0;       // tag: the catalogue id
    QString caption;  // " <grlabel> : <fldcaption>"
    QString hint;     // fldhint
    int image = fieldimage::kUnused;
};

struct FieldListGroup {
    QString caption;
    int tag = 0;
    int image = fieldimage::kTable;
    bool expanded = false;
    std::vector<int> links;  // indices into items(), in order
    int selectedLink = -1;   // position in links
};

// Where a link sits: group index and position inside the group.
struct FieldLinkRef {
    int group = -1;
    int position = -1;
    bool operator==(const FieldLinkRef&) const = default;
};

// Which context-menu entries are visible.
struct FieldMenuVisibility {
    bool showReportFields = true;  // "Панель полей отчета"
    bool showParams = true;        // "Панель параметров отчета"
    bool addParameter = true;      // "Добавить в параметры отчета"
    bool removeParameter = false;  // "Удалить из параметров отчета"
    bool operator==(const FieldMenuVisibility&) const = default;
};

// The grid's side of pressing an item: add (true) or remove (false) the field's column. Returns
// false when the grid refuses.
class FieldColumnToggler {
public:
    virtual ~FieldColumnToggler() = default;
    virtual bool ToggleFieldColumn(const CatalogueEntry& entry, bool add) = 0;
};

class FieldList {
public:
    // Rebuilds the list for the table numbers: one group per run of catalogue entries of a chosen
    // table, then the parameters group at position 0 and the report-fields group at 1. False (and
    // an empty list) when no item was created.
    bool BuildFieldList(const std::vector<int>& tables, const FieldCatalogue& catalogue);
    bool BuildFieldList(const std::vector<int>& tables) {
        return BuildFieldList(tables, LoadFieldCatalogue());
    }
    void clear();

    const std::vector<FieldListGroup>& groups() const { return groups_; }
    const std::vector<FieldListItem>& items() const { return items_; }
    const FieldListItem& item(const FieldLinkRef& link) const;
    bool isValid(const FieldLinkRef& link) const;

    // The box list and its text.
    const QStringList& GraphCombo() const { return graphCombo_; }
    const QString& graphText() const { return graphText_; }

    // A new text in the box list: every table group with an item whose caption contains the text
    // ends expanded with its first such item selected, the last of them active; the others end
    // collapsed.
    void findBox(const QString& text);

    // A click on an item outside the parameters group puts its box part (the caption before the
    // first ":", blanks included) into the box list without searching.
    void clickItem(const FieldLinkRef& link);

    // Pressing an item outside the parameters group: flips its image and asks the grid to add or
    // remove the column (flipped back when the grid refuses); then the report-fields group follows
    // the images. Returns the item's new image, or -1 when nothing was done.
    int toggleItem(const FieldLinkRef& link, const FieldCatalogue& catalogue,
                   FieldColumnToggler& grid);
    int toggleItem(const FieldLinkRef& link, FieldColumnToggler& grid) {
        return toggleItem(link, LoadFieldCatalogue(), grid);
    }

    // The link of the field in the last group holding it (the table group).
    std::optional<FieldLinkRef> FindFieldLink(int id) const;
    // Image 1 and a link in the report-fields group; nothing when the field is not listed.
    void MarkFieldUsed(int id);
    // Image 1 exactly for the listed fields, and the report-fields group following the images
    // (the designer's undo puts the marks back this way).
    void SetUsedFields(const std::vector<int>& ids);
    // The first group with the tag, or -1.
    int FieldPanelGroup(int tag) const;
    // Collapses every group; then opens the tagged group when it has links.
    void ShowPanelGroup(int tag);

    int activeGroup() const { return activeGroup_; }
    void setActiveGroup(int group);
    void selectLink(const FieldLinkRef& link);  // also makes its group active

    bool HasReportParameters() const;
    // Every table of the report has at least one field in the report-fields group.
    bool AllTablesUsed(const std::vector<int>& tableIdList,
                       const FieldCatalogue& catalogue = LoadFieldCatalogue()) const;
    // In a detailed report only fields of `decl` can become parameters.
    bool CanAddParameter(int reportKind) const;
    bool CanAddParameterFromReportFields(
        int reportKind, const FieldCatalogue& catalogue = LoadFieldCatalogue()) const;
    FieldMenuVisibility contextMenu(int reportKind,
                                    const FieldCatalogue& catalogue = LoadFieldCatalogue()) const;

    // The ids linked in a group, in order; and the group's links for the parameter commands.
    std::vector<int> groupIds(int tag) const;
    bool addLink(int tag, int id);     // false when already there or not listed
    bool removeLink(int tag, int id);  // false when not there
    bool moveLink(int tag, int from, int to);

    // Drag state of the panel: pressing a link or dragging over a group switches reordering on
    // for the parameters group only.
    void pressGroup(int group);
    bool dragEnabled() const { return dragEnabled_; }
    const QString& statusText() const { return statusText_; }
    bool acceptsDrop(bool controlHeld, int targetGroup) const;
    void endDrag() { statusText_.clear(); }

private:
    int itemIndex(int id) const;
    void syncReportFields();

    std::vector<FieldListGroup> groups_;
    std::vector<FieldListItem> items_;
    QStringList graphCombo_;
    QString graphText_;
    int activeGroup_ = -1;
    bool dragEnabled_ = false;
    QString statusText_;
};

}  // namespace orvel
