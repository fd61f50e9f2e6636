// Switching fields on and off, moving, grouping, sorting and summing columns, the panels and the
// parameter list, with the refusals and messages the designer shows.
#include "GridFixture.h"

namespace orvel::test {
namespace {

using GridEditing = GridFixture;

// One row of the toggle table. It holds the report to build, the field to switch, and the return
// value and dialog expected from ToggleFieldColumn.
struct ToggleCase {
    const char* name;
    // Report kind passed to NewReport. The cases use 0, 1 and 2, and only kind 2 reaches the
    // level-link refusals.
    int kind;
    // Table ids passed to NewReport. Case three adds 7 so that level 3 can hold 703.
    std::vector<int> tables;
    std::vector<int> before;  // fields switched on first
    int field;
    // True asks for the field to be switched on, false for it to be switched off.
    bool add;
    // Expected return value. It can be false with no message, as for a field already shown or one
    // not shown.
    bool result;
    QString message;  // "" when nothing is shown
    // Compared only when message is non-empty.
    QString caption;
};

// Each case builds a fresh report with NewReport and then switches one field. The messenger checks
// depend on NewReport starting with no messages, because earlier cases leave a refusal message
// behind. Case two refuses to remove 358 because it is the last level-1 column while 500 fills
// level 2. Case four removes 500 without a message because 530 stays on level 2.
TEST_F(GridEditing, ToggleFieldColumnRulesAndRefusals) {
    const ToggleCase cases[] = {
        {"goods field while level 1 is empty",
         2,
         {0, 1},
         {},
         500,
         true,
         false,
         gridmessage::kNoMasterRecord,
         caption::kError},
        {"last level-1 column with level 2 filled",
         2,
         {0, 1},
         {358, 500},
         358,
         false,
         false,
         gridmessage::kMasterHasDetails,
         caption::kError},
        {"last level-2 column with level 3 filled",
         2,
         {0, 1, 7},
         {358, 500, 703},
         500,
         false,
         false,
         gridmessage::kMasterHasDetails,
         caption::kError},
        {"level-2 column with a second one left",
         2,
         {0, 1, 7},
         {358, 500, 530, 703},
         500,
         false,
         true,
         {},
         {}},
        {"a field already shown", 0, {0}, {358}, 358, true, false, {}, {}},
        {"a field not shown", 0, {0}, {358}, 359, false, false, {}, {}},
        {"a goods field in a simple report goes to level 1",
         0,
         {0, 1},
         {358},
         500,
         true,
         true,
         {},
         {}},
        {"removing a level-1 column", 1, {0}, {358, 359}, 358, false, true, {}, {}},
    };
    for (const ToggleCase& c : cases) {
        // Failure output is tagged with the case name, because every case runs inside this one
        // test.
        SCOPED_TRACE(c.name);
        NewReport(c.kind, c.tables, c.before);
        EXPECT_EQ(layout.ToggleFieldColumn(Entry(c.field), c.add), c.result);
        // An empty message means no dialog at all. Otherwise exactly one is required, and the
        // ASSERT stops the case before index 0 is read from an empty list.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messenger.messages().empty());
        } else {
            ASSERT_EQ(messenger.messages().size(), 1u);
            EXPECT_EQ(messenger.messages()[0].text, c.message);
            EXPECT_EQ(messenger.messages()[0].caption, c.caption);
        }
    }
}

// A catalogue entry missing either its table name or its field name is refused with no dialog.
// Level 1 keeps only 358.
TEST_F(GridEditing, EntryWithoutTableOrFieldNameFailsSilently) {
    NewReport(0, {0}, {358});
    CatalogueEntry e = Entry(359);
    // Only tname is cleared, so this first refusal comes from the table name alone.
    e.tname.clear();
    EXPECT_FALSE(layout.ToggleFieldColumn(e, true));
    // A fresh entry is fetched so that the second refusal comes from the missing fldname alone.
    e = Entry(359);
    e.fldname.clear();
    EXPECT_FALSE(layout.ToggleFieldColumn(e, true));
    EXPECT_TRUE(messenger.messages().empty());
    EXPECT_EQ(Ids(1), (std::vector<int>{358}));
}

// toggleItem goes through the layout, so the field list mark changes only when the layout accepts
// the change.
TEST_F(GridEditing, RefusedToggleKeepsTheFieldListMark) {
    NewReport(2, {0, 1}, {358, 500});
    const std::optional<FieldLinkRef> link = fields.FindFieldLink(358);
    ASSERT_TRUE(link);
    // Removing 358 is refused because 500 fills level 2. The image stays kUsed and the
    // kMasterHasDetails message is shown.
    EXPECT_EQ(fields.toggleItem(*link, layout), fieldimage::kUsed);  // refused: stays set
    EXPECT_EQ(messenger.texts(), QStringList{gridmessage::kMasterHasDetails});
    EXPECT_EQ(Ids(1), (std::vector<int>{358}));
    // Pressed twice: image 0, no column and no link among the report's fields.
    const std::optional<FieldLinkRef> date = fields.FindFieldLink(359);
    // The first press adds 359 to level 1 and the second press removes it.
    fields.toggleItem(*date, layout);
    fields.toggleItem(*fields.FindFieldLink(359), layout);
    // After the second press the mark is kUnused and the column is gone.
    EXPECT_EQ(fields.item(*fields.FindFieldLink(359)).image, fieldimage::kUnused);
    EXPECT_EQ(Ids(1), (std::vector<int>{358}));
    // The report-fields group drops 359 again and keeps only the two fields still in use.
    EXPECT_EQ(fields.groupIds(kReportFieldsGroupTag), (std::vector<int>{358, 500}));
}

// Both columns are widened to 600, so the visible width of level 1, less 2, exceeds the grid
// width. A third column is then refused with a warning, and the existing columns are fitted again.
TEST_F(GridEditing, TooWideLevelIsRefusedWithTheWidthWarningAndRefitted) {
    NewReport(0, {0}, {358, 399});
    for (const GridColumn& c : layout.view(1).columns)
        layout.SetColumnWidth(1, c.fieldId, 600);
    // This precondition must hold, or the refusal below would not be tested at all.
    ASSERT_GT(layout.view(1).visibleWidth() - 2, layout.gridWidth());
    EXPECT_FALSE(layout.ToggleFieldColumn(Entry(359), true));
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].caption, caption::kAttention);
    EXPECT_EQ(messenger.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messenger.messages()[0].text, gridmessage::kWidthExceeded);
    EXPECT_EQ(Ids(1), (std::vector<int>{358, 399}));
    // Fitted to content again, each at least its minimum.
    EXPECT_EQ(layout.view(1).columns[0].width, layout.ContentWidth(1, layout.view(1).columns[0]));
    EXPECT_GE(layout.view(1).columns[1].width, 100);
    EXPECT_EQ(layout.view(1).bandWidth, layout.view(1).visibleWidth());
}

// Grouping moves a column to the position equal to its group index and hides it.
TEST_F(GridEditing, FourthGroupingColumnUngroupsTheFirst) {
    NewReport(0, {0}, {358, 359, 372, 390, 713});
    ASSERT_TRUE(layout.GroupColumn(359, 0));
    // 359, grouped at index 0, moves to the front.
    EXPECT_EQ(Ids(1), (std::vector<int>{359, 358, 372, 390, 713}));  // column order = group index
    EXPECT_EQ(layout.reportKind(), reportkind::kGrouped);
    // Grouping sets the column's sort order to 1.
    EXPECT_EQ(layout.view(1).column(359)->sortOrder, 1);
    ASSERT_TRUE(layout.GroupColumn(372, 1));
    ASSERT_TRUE(layout.GroupColumn(390, 2));
    // With three columns grouped, the front three positions follow group order: 359, 372, 390.
    EXPECT_EQ(Ids(1), (std::vector<int>{359, 372, 390, 358, 713}));
    // A fourth: the first (359) stops grouping and takes the moved column's place (index 4).
    ASSERT_TRUE(layout.GroupColumn(713, 3));
    // The count stays at kMaxGroupingColumns rather than growing.
    EXPECT_EQ(layout.groupingColumnCount(), kMaxGroupingColumns);
    EXPECT_TRUE(layout.view(1).column(359)->visible());
    EXPECT_EQ(layout.view(1).columnIndex(359), 4);
    EXPECT_EQ(layout.view(1).column(372)->groupIndex, 0);
    EXPECT_EQ(layout.view(1).column(390)->groupIndex, 1);
    EXPECT_EQ(layout.view(1).column(713)->groupIndex, 2);

    // When the moved column is itself first, the second gives way.
    ASSERT_TRUE(layout.GroupColumn(359, 0));
    EXPECT_EQ(layout.view(1).column(359)->groupIndex, 0);
    EXPECT_TRUE(layout.view(1).column(372)->visible());
    EXPECT_EQ(layout.groupingColumnCount(), 3);
}

// Grouping is refused while level 2 is linked (kind 2). It is also refused for columns that are
// not groupable, such as the real 447 and 495. A sortable level-1 column groups.
TEST_F(GridEditing, OnlyGroupableLevelOneColumnsGroup) {
    NewReport(2, {0, 1}, {358, 447, 500});
    EXPECT_FALSE(layout.GroupColumn(358, 0));  // level 2 is linked
    NewReport(0, {0, 1}, {358, 447, 495});
    EXPECT_FALSE(layout.GroupColumn(447, 0));  // a real
    EXPECT_FALSE(layout.GroupColumn(495, 0));  // f31_1
    EXPECT_TRUE(layout.GroupColumn(358, 0));
}

// HeaderClicked remembers the clicked column's position: 390 is fourth, at position 3. MoveColumn
// drops the column into band row 0 at position 1, which shifts 359 and 372 right.
TEST_F(GridEditing, MovesAlongTheBandAndOutOfTheGroupPanel) {
    NewReport(0, {0}, {358, 359, 372, 390});
    layout.HeaderClicked(1, 390);
    EXPECT_EQ(layout.rememberedHeader().position, 3);
    ASSERT_TRUE(layout.MoveColumn(1, 390, 0, 1));
    EXPECT_EQ(Ids(1), (std::vector<int>{358, 390, 359, 372}));
    // Dropped into another band row: put back, nothing changes.
    layout.HeaderClicked(1, 358);
    // A drop into band row 1 is refused and the order stays as it was.
    EXPECT_FALSE(layout.MoveColumn(1, 358, 1, 3));
    EXPECT_EQ(Ids(1), (std::vector<int>{358, 390, 359, 372}));
    // Grouped, then dragged out onto the band at the end.
    ASSERT_TRUE(layout.GroupColumn(359, 0));
    EXPECT_EQ(Ids(1), (std::vector<int>{359, 358, 390, 372}));
    // Ungrouping 359 with position 99, past the end, appends it at the end. With no grouping
    // column left, the kind returns to simple.
    ASSERT_TRUE(layout.UngroupColumn(359, 99));
    EXPECT_EQ(Ids(1), (std::vector<int>{358, 390, 372, 359}));
    EXPECT_EQ(layout.reportKind(), reportkind::kSimple);
    // A move keeps the visible order as dropped even with a hidden column in front.
    ASSERT_TRUE(layout.GroupColumn(372, 0));
    ASSERT_TRUE(layout.MoveColumn(1, 359, 0, 1));
    std::vector<int> shown;
    for (int i : layout.view(1).visibleColumns())
        shown.push_back(layout.view(1).columns[i].fieldId);
    EXPECT_EQ(shown, (std::vector<int>{358, 359, 390}));
}

// Header clicks on the non-sortable real 447 are refused. Repeated plain clicks on 358 go from
// sort order 1 to 2. Shift keeps 358 sorted and adds 359 at sort position 1. A plain click on 359
// clears the sort on 358. Ctrl clears the sort on 359 itself.
TEST_F(GridEditing, HeaderClicksSortOnlySortableColumns) {
    NewReport(0, {0}, {358, 359, 447});
    EXPECT_FALSE(layout.ClickSort(1, 447, false, false));
    ASSERT_TRUE(layout.ClickSort(1, 358, false, false));
    EXPECT_EQ(layout.view(1).column(358)->sortOrder, 1);
    ASSERT_TRUE(layout.ClickSort(1, 358, false, false));
    EXPECT_EQ(layout.view(1).column(358)->sortOrder, 2);
    ASSERT_TRUE(layout.ClickSort(1, 359, true, false));  // Shift: both sort
    EXPECT_EQ(layout.view(1).column(358)->sortOrder, 2);
    EXPECT_EQ(layout.view(1).column(359)->sortPosition, 1);
    ASSERT_TRUE(layout.ClickSort(1, 359, false, false));  // alone again
    EXPECT_EQ(layout.view(1).column(358)->sortOrder, 0);
    ASSERT_TRUE(layout.ClickSort(1, 359, false, true));  // Ctrl: cleared
    EXPECT_EQ(layout.view(1).column(359)->sortOrder, 0);
}

// A level's footer cannot be hidden while any of its columns has a summary. The refusal text names
// the level through arg: level 1 and level 2 each get their own text.
TEST_F(GridEditing, FooterPanelCannotBeHiddenWhileItHasSummaries) {
    NewReport(2, {0, 1}, {358, 500});
    ASSERT_TRUE(layout.SetFooterShown(1, true));
    ASSERT_TRUE(layout.SetFooterSummary(1, 358, summarykind::kSum));
    EXPECT_FALSE(layout.SetFooterShown(1, false));
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].text,
              gridmessage::kLevelHasSummaries.arg(QStringLiteral("данные 1 уровня")));
    EXPECT_EQ(messenger.messages()[0].caption, caption::kAttention);
    EXPECT_TRUE(layout.view(1).footer);
    // Setting the summary back to kNone removes it, and then hiding the footer succeeds.
    ASSERT_TRUE(layout.SetFooterSummary(1, 358, summarykind::kNone));
    EXPECT_TRUE(layout.SetFooterShown(1, false));

    ASSERT_TRUE(layout.SetFooterShown(2, true));
    ASSERT_TRUE(layout.SetFooterSummary(2, 500, summarykind::kCount));
    // The messenger is cleared so that only the level-2 refusal is compared.
    messenger.clear();
    EXPECT_FALSE(layout.SetFooterShown(2, false));
    EXPECT_EQ(messenger.texts(),
              QStringList{gridmessage::kLevelHasSummaries.arg(QStringLiteral("данные 2 уровня"))});
}

// groupingAllowed is true for a simple report with nothing grouped. It becomes false once a column
// groups, and it is false while level 2 is linked. The header menu's group entries follow it, and
// its footer entries follow whether the layout page is showing.
TEST_F(GridEditing, GroupPanelToggleAndHeaderMenuFollowGroupingAllowed) {
    NewReport(0, {0}, {358, 359});
    EXPECT_TRUE(layout.groupingAllowed());
    EXPECT_TRUE(layout.headerMenu(1, 358).groupEntries);
    EXPECT_TRUE(layout.headerMenu(1, 358).footerEntries);
    EXPECT_FALSE(layout.headerMenu(1, 358).columnChooser);
    ASSERT_TRUE(layout.SetGroupByBoxShown(true));
    ASSERT_TRUE(layout.GroupColumn(359, 0));
    EXPECT_FALSE(layout.groupingAllowed());
    EXPECT_FALSE(layout.headerMenu(1, 358).groupEntries);
    // The group-by box cannot be hidden while a column is grouped.
    EXPECT_FALSE(layout.SetGroupByBoxShown(false));
    layout.setLayoutPageShowing(false);
    EXPECT_FALSE(layout.headerMenu(1, 358).footerEntries);
    NewReport(2, {0, 1}, {358, 500});
    EXPECT_FALSE(layout.groupingAllowed());
    // With level 2 linked, the box cannot be shown.
    EXPECT_FALSE(layout.SetGroupByBoxShown(true));
}

// Adding a parameter clears a stored parameter string without a message. Adding the same field
// twice is refused with a message that names the field's caption. The params group in the field
// list follows each change in order.
TEST_F(GridEditing, ParametersAddRemoveAndMoveWithTheirMessages) {
    NewReport(0, {0}, {358});
    // A non-empty parameter string is stored so that the first add has something to reset.
    ASSERT_TRUE(layout.SetParamString(QStringLiteral("AAEC")));
    ASSERT_TRUE(layout.AddParameter(359));
    EXPECT_TRUE(layout.state().paramString.isEmpty());  // reset quietly
    EXPECT_TRUE(messenger.messages().empty());
    EXPECT_FALSE(layout.AddParameter(359));
    EXPECT_EQ(messenger.texts(),
              QStringList{QStringLiteral("Графа : дата декларации\r\nуже добавлена в параметры "
                                         "отчета !")});
    ASSERT_TRUE(layout.AddParameter(390));
    // The string is stored again, so the move below shows the kParametersReset message.
    ASSERT_TRUE(layout.SetParamString(QStringLiteral("AAEC")));
    messenger.clear();
    ASSERT_TRUE(layout.MoveParameter(1, 0));
    EXPECT_EQ(layout.state().params, (std::vector<int>{390, 359}));
    EXPECT_EQ(messenger.texts(), QStringList{gridmessage::kParametersReset});
    EXPECT_EQ(fields.groupIds(kParamsGroupTag), (std::vector<int>{390, 359}));
    // Index 0 now holds 390, so only 359 is left.
    ASSERT_TRUE(layout.RemoveParameter(0));
    EXPECT_EQ(fields.groupIds(kParamsGroupTag), (std::vector<int>{359}));
}

}  // namespace
}  // namespace orvel::test
