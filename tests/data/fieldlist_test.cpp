/*
 * Tests FieldList, which builds grouped lists of catalogue fields for chosen tables and then
 * drives box search, selection, toggling, panel groups, the context menu and dragging. Every test
 * calls BuildFieldList first, because each other call works on the groups and items it made.
 * Groups 0 and 1 (tags 888 and 777) are the parameters and report-fields panels, and the table
 * groups follow, tagged with their table id. Toggling goes through a FieldColumnToggler, here
 * FakeGrid, whose answer decides whether FieldList keeps the change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "data/FieldList.h"

namespace orvel {
namespace {

// The eight table ids in order; the build test expects table group g to carry tag g - 2, that is,
// these ids after the two panel groups.
const std::vector<int> kAllTables = {0, 1, 2, 3, 4, 5, 6, 7};

// The grid side: records the calls and answers as told.
class FakeGrid : public FieldColumnToggler {
public:
    // Logs every request, refused or not, and changes columns only when answer is true, so a test
    // can check both what FieldList asked for and what the grid ends up holding. Removal erases
    // every copy of the id.
    bool ToggleFieldColumn(const CatalogueEntry& entry, bool add) override {
        calls.emplace_back(entry.id, add);
        if (answer && add)
            columns.push_back(entry.id);
        if (answer && !add)
            std::erase(columns, entry.id);
        return answer;
    }
    // Returned by every later call; setting it false makes the grid refuse, which FieldList must
    // then undo on its side.
    bool answer = true;
    // Each request as (id, add), in call order.
    std::vector<std::pair<int, bool>> calls;
    // Ids of the columns the grid currently shows, in the order they were added.
    std::vector<int> columns;
};

// Captions of all groups in list order, panels included, so the whole layout is compared in one
// check.
QStringList GroupCaptions(const FieldList& list) {
    QStringList out;
    for (const FieldListGroup& g : list.groups())
        out << g.caption;
    return out;
}

// With all tables there are two panel groups followed by eight table groups; the 90 catalogue
// items are linked only from the table groups, since both panels start empty.
TEST(FieldListBuild, AllEightTables) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList(kAllTables));
    EXPECT_EQ(
        GroupCaptions(list),
        (QStringList{
            QStringLiteral("Панель параметров отчета"), QStringLiteral("Панель полей отчета"),
            QStringLiteral("Декларация"), QStringLiteral("Товары"), QStringLiteral("Документы"),
            QStringLiteral("Платежи"), QStringLiteral("Дополнительные участники"),
            QStringLiteral("Транспорт"), QStringLiteral("Контейнеры"), QStringLiteral("Инвойс")}));
    EXPECT_EQ(list.groups()[0].tag, 888);
    EXPECT_EQ(list.groups()[0].image, 11);
    EXPECT_EQ(list.groups()[1].tag, 777);
    EXPECT_EQ(list.groups()[1].image, 1);
    // items() holds each catalogue entry once and table-group links refer into it, so the total of
    // their links equals the item count.
    EXPECT_EQ(list.items().size(), 90u);
    size_t linked = 0;
    // Starts at 2 to skip the two panel groups.
    for (size_t g = 2; g < list.groups().size(); ++g) {
        EXPECT_EQ(list.groups()[g].tag, static_cast<int>(g) - 2);
        EXPECT_EQ(list.groups()[g].image, 6);
        EXPECT_FALSE(list.groups()[g].expanded);
        linked += list.groups()[g].links.size();
    }
    EXPECT_EQ(linked, 90u);
    EXPECT_TRUE(list.groups()[0].links.empty());
    EXPECT_TRUE(list.groups()[1].links.empty());

    // GraphCombo starts with the bare label, which is also the initial graphText, and may repeat a
    // box: boxes 2 and 31 each appear twice among the 43 entries.
    const QStringList& boxes = list.GraphCombo();
    EXPECT_EQ(boxes.size(), 43);
    EXPECT_EQ(boxes.count(QStringLiteral("Графа 2")), 2);
    EXPECT_EQ(boxes.count(QStringLiteral("Графа 31")), 2);
    EXPECT_EQ(boxes.first(), QStringLiteral("Графа"));
    EXPECT_EQ(list.graphText(), QStringLiteral("Графа"));

    // FindFieldLink maps a catalogue id to a group and link reference, and item() resolves that to
    // the shared item, whose caption is built from the box label and the field caption and whose
    // hint is the catalogue entry's.
    const std::optional<FieldLinkRef> link = list.FindFieldLink(495);
    ASSERT_TRUE(link);
    const FieldListItem& item = list.item(*link);
    EXPECT_EQ(item.caption, QStringLiteral(" Графа 31 : наименования товара"));
    EXPECT_EQ(item.hint, FindCatalogueEntry(495)->fldhint);
    EXPECT_EQ(item.id, 495);
    // Image 0 marks an unused field; MarkFieldUsed and toggling switch it to 1.
    EXPECT_EQ(item.image, 0);
}

// Tables given out of order still give two panels plus two table groups; with only these tables
// box 31 appears once.
TEST(FieldListBuild, DeclarationAndGoods) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({1, 0}));
    EXPECT_EQ(list.groups().size(), 4u);
    EXPECT_EQ(list.items().size(), 64u);
    EXPECT_EQ(list.GraphCombo().last(), QStringLiteral("Графа 47"));
    EXPECT_EQ(list.GraphCombo().count(QStringLiteral("Графа 31")), 1);
}

TEST(FieldListBuild, FailuresAndSplitTables) {
    FieldList list;
    // An empty catalogue makes the build fail and leaves no groups and no box labels; an unknown
    // table id or an empty table list fails as well.
    EXPECT_FALSE(list.BuildFieldList({0}, FieldCatalogue()));
    EXPECT_TRUE(list.groups().empty());
    EXPECT_TRUE(list.GraphCombo().isEmpty());
    EXPECT_FALSE(list.BuildFieldList({9}));
    EXPECT_FALSE(list.BuildFieldList({}));
    EXPECT_TRUE(list.items().empty());

    // A table whose entries are not contiguous gives two groups of the same caption and tag.
    auto entry = [](int id, int tid, int graph) {
        CatalogueEntry e;
        e.id = id;
        e.tid = tid;
        e.tcapt = QStringLiteral("T%1").arg(tid);
        e.graph = graph;
        e.grlabel = QStringLiteral("Графа %1").arg(graph);
        e.fldcaption = QStringLiteral("f%1").arg(id);
        return e;
    };
    // Entries run through tables 0, 1, 0, 2: table 2 is not requested and is dropped, and the
    // second run of table 0 opens a new group instead of joining the first. Each box label appears
    // once in GraphCombo although two entries carry it.
    const FieldCatalogue split({entry(1, 0, 5), entry(2, 1, 5), entry(3, 0, 6), entry(4, 2, 6)});
    ASSERT_TRUE(list.BuildFieldList({0, 1}, split));
    EXPECT_EQ(GroupCaptions(list),
              (QStringList{kParamsGroupCaption, kReportFieldsGroupCaption, QStringLiteral("T0"),
                           QStringLiteral("T1"), QStringLiteral("T0")}));
    EXPECT_EQ(list.GraphCombo(),
              (QStringList{QStringLiteral("Графа 5"), QStringLiteral("Графа 6")}));
}

TEST(FieldListBoxSearch, SubstringOverTableGroups) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0, 1}));
    // findBox expands each table group holding a matching box, makes one of them active, selects
    // its first matching link and keeps the search text as graphText; the goods group has no match
    // and stays collapsed.
    list.findBox(QStringLiteral("Графа 2"));
    const int decl = list.FieldPanelGroup(0);
    EXPECT_EQ(list.activeGroup(), decl);
    EXPECT_TRUE(list.groups()[decl].expanded);
    EXPECT_EQ(list.item({decl, list.groups()[decl].selectedLink}).id, 381);
    EXPECT_FALSE(list.groups()[list.FieldPanelGroup(1)].expanded);
    EXPECT_EQ(list.graphText(), QStringLiteral("Графа 2"));

    // Rebuilding with table 4 adds a second group holding the box; both expand and the later one
    // becomes active.
    ASSERT_TRUE(list.BuildFieldList({0, 1, 4}));
    list.findBox(QStringLiteral("Графа 2"));
    const int f2 = list.FieldPanelGroup(4);
    EXPECT_TRUE(list.groups()[list.FieldPanelGroup(0)].expanded);
    EXPECT_TRUE(list.groups()[f2].expanded);
    EXPECT_EQ(list.activeGroup(), f2);
    EXPECT_EQ(list.item({f2, list.groups()[f2].selectedLink}).id, 383);

    // A later box: the first of its items in catalogue order is selected.
    list.findBox(QStringLiteral("Графа 20"));
    const int d = list.FieldPanelGroup(0);
    EXPECT_EQ(list.item({d, list.groups()[d].selectedLink}).id, 461);
    // A group without the new box collapses again, so each search resets expansion.
    EXPECT_FALSE(list.groups()[f2].expanded);

    // With no match every group stays collapsed, panels included.
    list.findBox(QStringLiteral("нет такой"));
    for (const FieldListGroup& g : list.groups())
        EXPECT_FALSE(g.expanded) << g.caption.toStdString();
}

TEST(FieldListBoxSearch, ClickPutsTheBoxPartWithoutSearching) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0}));
    const FieldLinkRef link = *list.FindFieldLink(390);
    // clickItem only copies the item's box part into graphText, padded with spaces, and neither
    // expands a group nor makes one active.
    list.clickItem(link);
    EXPECT_EQ(list.graphText(), QStringLiteral(" Графа A "));
    for (const FieldListGroup& g : list.groups())
        EXPECT_FALSE(g.expanded);
    EXPECT_EQ(list.activeGroup(), -1);
}

TEST(FieldListToggle, PressedTwiceEndsUnused) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0, 1}));
    FakeGrid grid;
    const FieldLinkRef link = *list.FindFieldLink(495);
    // toggleItem returns 1 when the field became used: it is appended to the report-fields group
    // and asked of the grid as an added column.
    EXPECT_EQ(list.toggleItem(link, LoadFieldCatalogue(), grid), 1);
    EXPECT_EQ(list.groupIds(777), std::vector<int>{495});
    // A second press returns 0, removes the field from group 777 and from the grid, and restores
    // image 0.
    EXPECT_EQ(list.toggleItem(link, LoadFieldCatalogue(), grid), 0);
    EXPECT_EQ(list.item(link).image, 0);
    EXPECT_TRUE(grid.columns.empty());
    EXPECT_TRUE(list.groupIds(777).empty());
    EXPECT_EQ(grid.calls, (std::vector<std::pair<int, bool>>{{495, true}, {495, false}}));

    // A refusal puts the image back.
    grid.answer = false;
    // With the grid refusing the add, the field stays unused and out of group 777, and the result
    // is 0.
    EXPECT_EQ(list.toggleItem(link, LoadFieldCatalogue(), grid), 0);
    EXPECT_TRUE(list.groupIds(777).empty());

    // Pressing the link inside the report-fields group removes it there.
    grid.answer = true;
    list.toggleItem(link, LoadFieldCatalogue(), grid);
    list.toggleItem(*list.FindFieldLink(358), LoadFieldCatalogue(), grid);
    // Report fields keep press order.
    EXPECT_EQ(list.groupIds(777), (std::vector<int>{495, 358}));
    // Link 0 of the report-fields group is 495; pressing it there unmarks the field as pressing it
    // in its table group would.
    EXPECT_EQ(list.toggleItem({list.FieldPanelGroup(777), 0}, LoadFieldCatalogue(), grid), 0);
    EXPECT_EQ(list.groupIds(777), std::vector<int>{358});
    EXPECT_EQ(grid.columns, std::vector<int>{358});

    // Items of the parameters group are not toggled.
    ASSERT_TRUE(list.addLink(888, 359));
    // -1 means nothing was toggled: links in the parameters group (group 0) are refused.
    EXPECT_EQ(list.toggleItem({0, 0}, LoadFieldCatalogue(), grid), -1);
}

TEST(FieldListPanels, MarkFindShowAndAllTables) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0, 1}));
    EXPECT_FALSE(list.HasReportParameters());
    // Marking twice or marking an id missing from the catalogue adds nothing, so group 777 ends
    // with one entry.
    list.MarkFieldUsed(358);
    list.MarkFieldUsed(358);
    list.MarkFieldUsed(9999);
    EXPECT_EQ(list.groupIds(777), std::vector<int>{358});
    EXPECT_EQ(list.item(*list.FindFieldLink(358)).image, 1);
    EXPECT_EQ(list.FindFieldLink(358)->group, list.FieldPanelGroup(0));  // the last holder
    EXPECT_FALSE(list.FindFieldLink(9999));

    // AllTablesUsed needs the tables of the used fields to match the given list: false for {0, 1}
    // with only 358 used, true once 500 adds table 1.
    EXPECT_FALSE(list.AllTablesUsed({0, 1}, LoadFieldCatalogue()));
    list.MarkFieldUsed(500);
    EXPECT_TRUE(list.AllTablesUsed({0, 1}, LoadFieldCatalogue()));
    EXPECT_FALSE(list.AllTablesUsed({0}, LoadFieldCatalogue()));  // more tables than declared

    list.ShowPanelGroup(888);  // empty: everything collapsed, nothing made active
    EXPECT_EQ(list.activeGroup(), -1);
    // ShowPanelGroup takes a tag, expands that group, makes it active and collapses the one shown
    // before.
    list.ShowPanelGroup(777);
    EXPECT_EQ(list.activeGroup(), 1);
    EXPECT_TRUE(list.groups()[1].expanded);
    list.ShowPanelGroup(0);
    EXPECT_EQ(list.activeGroup(), list.FieldPanelGroup(0));
    EXPECT_FALSE(list.groups()[1].expanded);
    // FieldPanelGroup maps a tag to a group index and gives -1 for a table that was not built.
    EXPECT_EQ(list.FieldPanelGroup(5), -1);

    ASSERT_TRUE(list.addLink(888, 359));
    ASSERT_TRUE(list.addLink(888, 390));
    // addLink refuses an id already in the group; moveLink(tag, from, to) reorders and fails for a
    // position out of range; removeLink fails once the id is gone.
    EXPECT_FALSE(list.addLink(888, 359));
    EXPECT_TRUE(list.HasReportParameters());
    EXPECT_TRUE(list.moveLink(888, 1, 0));
    EXPECT_EQ(list.groupIds(888), (std::vector<int>{390, 359}));
    EXPECT_FALSE(list.moveLink(888, 2, 0));
    EXPECT_TRUE(list.removeLink(888, 390));
    EXPECT_FALSE(list.removeLink(888, 390));
    EXPECT_EQ(list.groupIds(888), std::vector<int>{359});
}

TEST(FieldListMenu, VisibilityByActiveGroupAndKind) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0, 1}));
    const FieldCatalogue& c = LoadFieldCatalogue();
    using V = FieldMenuVisibility;
    // The four flags follow the active group and the selected link; with no active group the first
    // three show.
    EXPECT_EQ(list.contextMenu(2, c), (V{true, true, true, false}));  // no active group

    const FieldLinkRef goods = *list.FindFieldLink(500);
    const FieldLinkRef decl = *list.FindFieldLink(358);
    list.selectLink(goods);
    // With the goods field selected the third entry hides for the argument 2 but shows for 0.
    EXPECT_EQ(list.contextMenu(2, c), (V{true, true, false, false}));
    EXPECT_EQ(list.contextMenu(0, c), (V{true, true, true, false}));
    list.selectLink(decl);
    EXPECT_EQ(list.contextMenu(2, c), (V{true, true, true, false}));

    list.MarkFieldUsed(358);
    list.MarkFieldUsed(500);
    list.setActiveGroup(1);  // report fields, nothing selected there
    // In the report-fields group the first entry is always hidden.
    EXPECT_EQ(list.contextMenu(2, c), (V{false, true, true, false}));
    list.selectLink({1, 1});  // the goods field
    EXPECT_EQ(list.contextMenu(2, c), (V{false, true, false, false}));
    EXPECT_EQ(list.contextMenu(1, c), (V{false, true, true, false}));
    // False when the catalogue lookup for the selection finds nothing.
    EXPECT_FALSE(list.CanAddParameterFromReportFields(2, FieldCatalogue()));  // lookup fails

    list.setActiveGroup(0);
    // Only the parameters group shows the fourth entry, hiding the second and third.
    EXPECT_EQ(list.contextMenu(2, c), (V{true, false, false, true}));
}

TEST(FieldListDrag, OnlyInsideTheParametersGroup) {
    FieldList list;
    ASSERT_TRUE(list.BuildFieldList({0}));
    // Pressing the parameters group enables dragging and shows the drag status; drops are accepted
    // only onto group 0 and only with the first argument false.
    list.pressGroup(0);
    EXPECT_TRUE(list.dragEnabled());
    EXPECT_EQ(list.statusText(), kDragParameterStatus);
    EXPECT_TRUE(list.acceptsDrop(false, 0));
    EXPECT_FALSE(list.acceptsDrop(true, 0));
    EXPECT_FALSE(list.acceptsDrop(false, 2));
    // endDrag clears the status text.
    list.endDrag();
    EXPECT_TRUE(list.statusText().isEmpty());
    // Pressing a table group leaves dragging off and the status empty.
    list.pressGroup(2);
    EXPECT_FALSE(list.dragEnabled());
    EXPECT_TRUE(list.statusText().isEmpty());
}

}  // namespace
}  // namespace orvel
