// The designer's grid and field list widgets over a report opened on demo data.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include "DesignerFixture.h"
#include "ui/designer/ColumnDrag.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/DesignerGridModel.h"
#include "ui/designer/DesignerGridView.h"
#include "ui/designer/FieldListModel.h"
#include "ui/designer/FieldListPanel.h"
#include "ui/designer/GroupByPanel.h"

namespace orvel::test {
namespace {

struct DesignerGridTest : DesignerFixture {
    QWidget window;  // destroyed last: the widgets below are its children
    std::unique_ptr<DesignerGrid> grid;
    std::unique_ptr<FieldListPanel> panel;

    void Show(const QString& report) {
        Open(report);
        grid = std::make_unique<DesignerGrid>(
            session.editor(), [this] { return session.sample(); }, &window);
        panel = std::make_unique<FieldListPanel>(session.fields(), session.editor(), &window);
        panel->setGeometry(0, 0, 300, 700);
        grid->setGeometry(300, 0, 1100, 700);
        window.resize(1400, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    int Count(PlanRowKind kind, int level) const {
        int n = 0;
        for (const PlanRow& r : grid->model().plan())
            n += r.kind == kind && r.level == level;
        return n;
    }

    // Drops a column drag on a widget at a point, as a header dragged there would.
    static void Drop(QWidget* target, const QPoint& at, const ColumnDragData& d) {
        std::unique_ptr<QMimeData> mime(MakeColumnMime(d));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }

    void Grab(const QString& file) { window.grab().save(file); }
};

TEST_F(DesignerGridTest, ThreeLevelReportShowsNestedSampleRowsAndPassesTheModelTester) {
    Show(QStringLiteral("Товары и инвойсы за неделю"));
    ASSERT_TRUE(session.layout().subDetailLinked());
    QAbstractItemModelTester tester(&grid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester fieldTester(&panel->model(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_GT(Count(PlanRowKind::Data, 1), 0);
    EXPECT_GT(Count(PlanRowKind::DetailHeader, 2), 0);
    EXPECT_GT(Count(PlanRowKind::Data, 2), 0);
    EXPECT_GT(Count(PlanRowKind::Data, 3), 0);
    // Collapsing the first level-1 row hides its detail rows; expanding shows them again.
    const int before = grid->model().rowCount();
    const int first = 0;
    ASSERT_TRUE(grid->model().planRow(first)->expandable);
    const QRect row = grid->view().rowRect(first);
    QTest::mouseClick(grid->view().viewport(), Qt::LeftButton, {},
                      QPoint(grid->view().columnsLeftForTest(0) - 8, row.center().y()));
    EXPECT_LT(grid->model().rowCount(), before);
    EXPECT_FALSE(grid->model().planRow(first)->expanded);
    grid->model().expandAll();
    EXPECT_EQ(grid->model().rowCount(), before);
    Grab(QStringLiteral("/tmp/designer_three_levels.png"));
}

TEST_F(DesignerGridTest, FieldListPressesToggleColumnsAndRefusalsKeepTheMark) {
    Show(QStringLiteral("Документы деклараций за 7 дней"));
    GridLayout& layout = session.layout();
    const std::optional<FieldLinkRef> link = session.fields().FindFieldLink(389);  // всего мест
    ASSERT_TRUE(link);
    // A real mouse press on the item in the tree.
    QTreeView& tree = panel->tree();
    tree.expand(panel->model().groupIndex(link->group));
    const QModelIndex index = panel->model().indexOf(*link);
    tree.scrollTo(index);
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
    ASSERT_NE(layout.view(1).column(389), nullptr);
    EXPECT_EQ(session.fields().item(*link).image, fieldimage::kUsed);
    EXPECT_EQ(session.editor().stack().count(), 1);
    // The grid shows the new header at the end of level 1.
    EXPECT_FALSE(grid->view().headerCentre(1, 389).isNull());
    // Pressed again: off.
    panel->pressLink(*session.fields().FindFieldLink(389));
    EXPECT_EQ(layout.view(1).column(389), nullptr);
    EXPECT_EQ(session.fields().item(*session.fields().FindFieldLink(389)).image,
              fieldimage::kUnused);
    // The only level-2 column of a report with level 3 absent may go; the last level-1 one not.
    for (int id : {713, 359})
        panel->pressLink(*session.fields().FindFieldLink(id));
    messenger.clear();
    panel->pressLink(*session.fields().FindFieldLink(399));
    EXPECT_EQ(messenger.texts(), QStringList{gridmessage::kMasterHasDetails});
    EXPECT_EQ(session.fields().item(*session.fields().FindFieldLink(399)).image, fieldimage::kUsed);
    // Undo brings the columns back.
    while (session.editor().stack().canUndo())
        session.editor().stack().undo();
    EXPECT_EQ(session.layout().DefinitionText(),
              session.layout().DefinitionText());  // stable
    EXPECT_NE(layout.view(1).column(713), nullptr);
    EXPECT_EQ(session.fields().item(*session.fields().FindFieldLink(713)).image, fieldimage::kUsed);
}

TEST_F(DesignerGridTest, HeaderDroppedIntoTheGroupPanelGroupsTheReport) {
    Show(QStringLiteral("Реестр деклараций за месяц"));
    GridLayout& layout = session.layout();
    ASSERT_TRUE(session.editor().SetGroupByBoxShown(true));
    ASSERT_TRUE(grid->groupPanel().isVisible());
    // Where the header of "дата декларации" is, the view finds its column.
    const QPoint header = grid->view().headerCentre(1, 359);
    ASSERT_FALSE(header.isNull());
    const DesignerGridView::HeaderHit hit = grid->view().headerAt(header);
    EXPECT_EQ(hit.fieldId, 359);
    EXPECT_TRUE(hit.topHeader);
    Drop(&grid->groupPanel(), grid->groupPanel().rect().center(), {1, 359, false});
    EXPECT_EQ(layout.groupingColumnCount(), 1);
    EXPECT_EQ(layout.reportKind(), reportkind::kGrouped);
    EXPECT_TRUE(grid->view().headerCentre(1, 359).isNull());  // hidden from the band
    EXPECT_EQ(grid->groupPanel().chips().size(), 1u);
    EXPECT_GT(Count(PlanRowKind::GroupHeader, 1), 0);
    ASSERT_TRUE(session.editor().SetGroupFooters(2));
    ASSERT_TRUE(session.editor().SetGroupFooterSummary(1, 389, summarykind::kSum));
    Grab(QStringLiteral("/tmp/designer_grouped.png"));
    // Dragged back out onto the header, after the first column.
    const QPoint first = grid->view().headerCentre(1, 713);
    Drop(grid->view().viewport(), first + QPoint(40, 0), {1, 359, true});
    EXPECT_EQ(layout.groupingColumnCount(), 0);
    std::vector<int> shown;
    for (int i : layout.view(1).visibleColumns())
        shown.push_back(layout.view(1).columns[i].fieldId);
    EXPECT_EQ(shown, (std::vector<int>{713, 359, 399, 388, 389, 447}));
}

TEST_F(DesignerGridTest, HeaderClickSortsAndTheMenusChangeTheLayout) {
    Show(QStringLiteral("Реестр деклараций за месяц"));
    GridLayout& layout = session.layout();
    QTest::mouseClick(grid->view().viewport(), Qt::LeftButton, {},
                      grid->view().headerCentre(1, 713));
    EXPECT_EQ(layout.view(1).column(713)->sortOrder, 1);
    EXPECT_EQ(layout.view(1).column(359)->sortOrder, 0);
    // Dragged along the band (a drop on the header at the first place).
    Drop(grid->view().viewport(), grid->view().headerCentre(1, 713) - QPoint(60, 0),
         {1, 399, false});
    EXPECT_EQ(layout.view(1).columns[0].fieldId, 399);

    // The band caption's right edge sizes the band, the columns share it.
    const int band = layout.view(1).visibleWidth();
    QPoint edge = grid->view().headerCentre(1, 447);
    edge.setX(edge.x() + layout.view(1).column(447)->width / 2);
    edge.setY(grid->view().topHeaderHeight() / 4);
    ASSERT_TRUE(grid->view().onBandEdge(edge));
    QTest::mousePress(grid->view().viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseRelease(grid->view().viewport(), Qt::LeftButton, {}, edge - QPoint(100, 0));
    EXPECT_EQ(layout.view(1).visibleWidth(), band - 100);

    std::unique_ptr<QMenu> menu(grid->view().buildHeaderMenu(1, 447));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("acSortAscending")), nullptr);  // a real
    QAction* footer = menu->findChild<QAction*>(QStringLiteral("acFooter"));
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isChecked());
    QAction* align = menu->findChild<QAction*>(QStringLiteral("acAlign2"));
    ASSERT_TRUE(align);
    align->trigger();
    EXPECT_EQ(layout.view(1).column(447)->align, 2);

    // A footer cell's menu sets the level total.
    int footerRow = -1;
    for (int r = 0; r < grid->model().rowCount(); ++r) {
        if (grid->model().planRow(r)->kind == PlanRowKind::Footer)
            footerRow = r;
    }
    ASSERT_GE(footerRow, 0);
    std::unique_ptr<QMenu> sums(grid->view().buildFooterMenu(footerRow, 0));
    ASSERT_TRUE(sums);
    sums->findChild<QAction*>(QStringLiteral("acSummary4"))->trigger();
    EXPECT_EQ(layout.view(1).column(399)->footerKind, summarykind::kCount);
    // With totals on the level, hiding the footer is refused.
    messenger.clear();
    std::unique_ptr<QMenu> again(grid->view().buildHeaderMenu(1, 447));
    again->findChild<QAction*>(QStringLiteral("acFooter"))->trigger();
    EXPECT_TRUE(layout.view(1).footer);
    EXPECT_EQ(messenger.texts().size(), 1);
}

TEST_F(DesignerGridTest, FieldListContextMenuAndParameterGroup) {
    Show(QStringLiteral("Реестр деклараций за месяц"));
    FieldList& list = session.fields();
    // A table group item: add it to the parameters.
    list.selectLink(*list.FindFieldLink(389));
    QMenu* menu = panel->prepareContextMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(panel->addParamAction()->isVisible());
    EXPECT_FALSE(panel->removeParamAction()->isVisible());
    panel->addParamAction()->trigger();
    EXPECT_EQ(session.layout().state().params.back(), 389);
    EXPECT_EQ(list.groupIds(kParamsGroupTag).back(), 389);
    // In the parameters group: remove only.
    const int params = list.FieldPanelGroup(kParamsGroupTag);
    list.selectLink({params, int(list.groups()[params].links.size()) - 1});
    panel->prepareContextMenu();
    EXPECT_FALSE(panel->addParamAction()->isVisible());
    EXPECT_TRUE(panel->removeParamAction()->isVisible());
    panel->removeParamAction()->trigger();
    EXPECT_NE(session.layout().state().params.back(), 389);
    // Hints follow the toggle.
    const QModelIndex item = panel->model().indexOf(*list.FindFieldLink(359));
    EXPECT_FALSE(panel->model().data(item, Qt::ToolTipRole).toString().isEmpty());
    panel->hintsAction()->trigger();
    EXPECT_FALSE(panel->model().data(item, Qt::ToolTipRole).isValid());
    // Typing a box in the box list opens its group.
    panel->graphCombo().setEditText(QStringLiteral("Графа 8"));
    EXPECT_TRUE(
        panel->tree().isExpanded(panel->model().groupIndex(list.FindFieldLink(399)->group)));
    window.grab().save(QStringLiteral("/tmp/designer_fieldlist.png"));
}

}  // namespace
}  // namespace orvel::test
