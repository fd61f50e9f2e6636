// The designer's page "Шаблон" with its commands: undo and redo, the "Элементы" toggles.
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "DesignerFixture.h"
#include "ui/designer/DesignerCommands.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/DesignerGridModel.h"
#include "ui/designer/DesignerGridView.h"
#include "ui/designer/DesignerPage.h"
#include "ui/designer/FieldListModel.h"
#include "ui/designer/FieldListPanel.h"
#include "ui/designer/GroupByPanel.h"

namespace orvel::test {
namespace {

using DesignerPageTest = DesignerFixture;

TEST_F(DesignerPageTest, UndoRedoAndTheElementsToggles) {
    Open(QStringLiteral("Декларации по таможням за год"));  // grouped, with level totals
    DesignerPage page(session);
    page.resize(1400, 720);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.reload();
    DesignerCommands& c = page.commands();
    EXPECT_FALSE(c.undo()->isEnabled());
    EXPECT_EQ(c.undo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(c.redo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Grouped: the group panel toggle is disabled; the footer toggle shows pressed.
    EXPECT_FALSE(c.groupPanel()->isEnabled());
    EXPECT_TRUE(c.footerPanel()->isChecked());
    // Hiding the totals panel while the level has totals is refused and it stays pressed.
    c.footerPanel()->trigger();
    EXPECT_TRUE(session.layout().view(1).footer);
    EXPECT_TRUE(c.footerPanel()->isChecked());
    EXPECT_EQ(messenger.texts(),
              QStringList{gridmessage::kLevelHasSummaries.arg(QStringLiteral("данные 1 уровня"))});

    const QString before = session.layout().DefinitionText();
    page.fieldList().pressLink(*session.fields().FindFieldLink(685));
    ASSERT_NE(session.layout().view(1).column(685), nullptr);
    EXPECT_TRUE(c.undo()->isEnabled());
    QTest::keyClick(&page.grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(session.layout().view(1).column(685), nullptr);
    EXPECT_EQ(session.layout().DefinitionText(), before);
    EXPECT_TRUE(c.redo()->isEnabled());
    QCoreApplication::processEvents();  // the field list reads the marks again
    const QModelIndex item = page.fieldList().model().indexOf(*session.fields().FindFieldLink(685));
    EXPECT_EQ(page.fieldList().model().data(item, FieldListModel::ImageRole).toInt(),
              fieldimage::kUnused);
    c.redo()->trigger();
    EXPECT_NE(session.layout().view(1).column(685), nullptr);

    // On the printable page the toggles are off.
    c.setLayoutPageShowing(false);
    EXPECT_FALSE(c.footerPanel()->isEnabled());
    EXPECT_FALSE(c.elementsMenu()->isEnabled());
    c.setLayoutPageShowing(true);
    EXPECT_EQ(page.grid().view().horizontalScrollBar()->value(), 0);
    page.grab().save(QStringLiteral("/tmp/designer_page_grouped.png"));
    // Saving clears the undo stack.
    EXPECT_FALSE(session.Save(QString()).isEmpty());
    EXPECT_TRUE(c.undo()->isEnabled());  // no file: nothing was saved
    QTemporaryDir dir;
    EXPECT_FALSE(session.Save(dir.filePath(QStringLiteral("r.xml"))).isEmpty());
    EXPECT_FALSE(c.undo()->isEnabled());
}

}  // namespace
}  // namespace orvel::test
