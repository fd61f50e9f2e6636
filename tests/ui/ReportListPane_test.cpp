/*
 * Tests the report list pane against a small library written into a temporary folder. The fixture
 * writes four definitions as CP1251 text, builds a pane with a recording messenger and a scripted
 * input box, rebuilds the list and shows the pane. Each test then drives the view with real mouse
 * and key events and checks grouping modes, clicks that run reports, the context menu, renaming
 * and deleting, recent reports, kept selection, looks, hints and accessible names. The rename,
 * delete and file-lookup paths are also checked after files vanish behind the pane's back.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "definitions/DefinitionWriter.h"
#include "support/Cp1251.h"
#include "support/Messenger.h"
#include "ui/reportlist/ReportListPane.h"
#include "ui/reportlist/ReportListView.h"

using namespace orvel;

namespace {

// Builds the smallest definition the tests need: the given kind, frequency and description, plus
// one column whose id is also the only master parameter.
ReportDefinition Report(int kind, int freq, const QString& description) {
    ReportDefinition d;
    d.kind = kind;
    d.freq = freq;
    d.titles.description = description;
    ReportColumn c;
    c.id = 358;
    d.master.columns = {c};
    d.master.params = {358};
    return d;
}

// A small library in a temporary folder and a pane over it, shown so the mouse can reach it.
class ReportListPaneTest : public testing::Test {
protected:
    // The kinds 0, 2, 1, 0 and frequencies 2, 0, 5, 0 give every grouping mode more than one
    // group. One file has an upper-case ".XML" extension, and one has no description, so there is
    // no hint text for it.
    void SetUp() override {
        folder_ = ReportLibraryFolderIn(dir_.path());
        Put("Платежи.xml", Report(0, 2, "Платежи за месяц"));
        Put("Товары.xml", Report(2, 0, "Товары по декларациям"));
        Put("Итоги.XML", Report(1, 5, "Итоги года"));
        Put("Акты.xml", Report(0, 0, QString()));
        pane_ = std::make_unique<ReportListPane>(folder_);
        pane_->setMessenger(&messenger_);
        // Stands in for the modal input box: each call records "caption|prompt" and returns
        // typed_, where an empty optional plays a cancelled box.
        pane_->setInputBox([this](QWidget*, const QString& caption, const QString& prompt) {
            asked_ << caption + "|" + prompt;
            return typed_;
        });
        pane_->resize(300, 480);
        pane_->RebuildReportList();
        pane_->show();
        // The window must be exposed before mouse events can land at item rectangles inside the
        // viewport.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
    }

    void Put(const QString& name, const ReportDefinition& d) {
        // The ASSERT here ends only this helper; the failure is still recorded, and the calling
        // test goes on.
        ASSERT_TRUE(test::WriteFileBytes(folder_ + name, EncodeCp1251(DefinitionText(d))));
    }

    ReportListView* view() const { return pane_->view(); }

    // "caption: entry, entry" per group as the view shows them.
    QStringList Shown() const {
        // For the by-kind library, the result is {"Простые отчеты: Акты, Платежи", "Группированные
        // отчеты: Итоги", "Детализированные отчеты: Товары"}.
        QStringList out;
        for (int g = 0; g < view()->topLevelItemCount(); ++g) {
            QTreeWidgetItem* header = view()->topLevelItem(g);
            QStringList entries;
            for (int i = 0; i < header->childCount(); ++i)
                entries << header->child(i)->text(0);
            out << header->text(0) + ": " + entries.join(", ");
        }
        return out;
    }

    QTreeWidgetItem* Entry(const QString& caption) const {
        // The search is recursive, so group headers match as well as entries; captions used here
        // must be unique across both. The result is null when nothing matches.
        const auto found = view()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QPoint At(QTreeWidgetItem* item) const {
        // Scrolls first so the rectangle lies inside the viewport; an off-screen centre would send
        // the click nowhere.
        view()->scrollToItem(item);
        return view()->visualItemRect(item).center();
    }

    void ChooseMode(int mode) {
        pane_->groupingBox()->setCurrentIndex(mode);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to mimic picking a mode.
        emit pane_->groupingBox()->activated(mode);
    }

    QString Selected() const {
        const ReportListItem* entry = pane_->list().selectedEntry();
        return entry ? entry->caption : QString();
    }

    QStringList MenuTexts() const {
        // Separators show as "-", and hidden actions get a " (hidden)" suffix so visibility shows
        // up in the comparison.
        QStringList out;
        for (QAction* a : pane_->contextMenu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + (a->isVisible() ? "" : " (hidden)"));
        return out;
    }

    QTemporaryDir dir_;
    QString folder_;
    RecordingMessenger messenger_;
    // Answer the scripted input box returns; empty means Cancel.
    std::optional<QString> typed_;
    QStringList asked_;
    std::unique_ptr<ReportListPane> pane_;
};

}  // namespace

// Checks the combo box entries, the three groupings of the fixture library and the count text. It
// also checks which mode changes rebuild the list.
TEST_F(ReportListPaneTest, GroupingModesAndTheCountText) {
    EXPECT_EQ(pane_->groupingBox()->objectName(), "ReportListCombo");
    QStringList items;
    for (int i = 0; i < pane_->groupingBox()->count(); ++i)
        items << pane_->groupingBox()->itemText(i);
    EXPECT_EQ(items, (QStringList{" по наименованию", " по расписанию", " по типу"}));
    EXPECT_EQ(Shown(), (QStringList{"Все отчеты: Акты, Итоги, Платежи, Товары"}));
    EXPECT_EQ(pane_->countText(), "Отчеты : 4");

    QSignalSpy rebuilt(pane_.get(), &ReportListPane::listRebuilt);
    QSignalSpy modes(pane_.get(), &ReportListPane::groupingModeChanged);
    // Each user choice rebuilds once, so two choices give two listRebuilt signals, each carrying
    // the report count 4.
    ChooseMode(listmode::kByKind);
    EXPECT_EQ(Shown(), (QStringList{"Простые отчеты: Акты, Платежи", "Группированные отчеты: Итоги",
                                    "Детализированные отчеты: Товары"}));
    ChooseMode(listmode::kByFrequency);
    EXPECT_EQ(Shown(), (QStringList{"Ежедневные отчеты: Акты, Товары",
                                    "Ежемесячные отчеты: Платежи", "Годовые отчеты: Итоги"}));
    ASSERT_EQ(rebuilt.size(), 2);
    EXPECT_EQ(rebuilt.last().at(0).toInt(), 4);
    EXPECT_EQ(modes.size(), 2);

    // Restoring the stored mode does not rebuild; an emptied library falls back to "by name".
    pane_->setGroupingMode(listmode::kByKind);
    EXPECT_EQ(pane_->groupingBox()->currentIndex(), listmode::kByKind);
    EXPECT_EQ(rebuilt.size(), 2);
    for (const QString& name : QDir(folder_).entryList(QDir::Files))
        QFile::remove(folder_ + name);
    // With every file gone the rebuild falls back to "by name" and the count becomes 0.
    pane_->RebuildReportList();
    EXPECT_EQ(pane_->groupingBox()->currentIndex(), listmode::kByName);
    EXPECT_EQ(pane_->countText(), "Отчеты : 0");
    EXPECT_EQ(ReportListPane::ReportCountText(17), "Отчеты : 17");
}

// Checks what a left click and a right press do on entries and headers, how run mode limits them,
// and how entries whose file has vanished stop reacting.
TEST_F(ReportListPaneTest, ClicksRunRightPressesOpenTheMenuAndRunModeOnlySelects) {
    ChooseMode(listmode::kByKind);
    QSignalSpy runs(pane_.get(), &ReportListPane::runRequested);

    // In by-kind mode Итоги is alone in group 1, so a click selects it, makes group 1 active and
    // requests one run. The file path keeps the real ".XML" case.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(Entry("Итоги")));
    EXPECT_EQ(Selected(), "Итоги");
    EXPECT_EQ(pane_->list().activeGroup(), 1);
    EXPECT_EQ(runs.size(), 1);
    EXPECT_EQ(pane_->SelectedReportFile(), folder_ + "Итоги.XML");

    // A press on another group makes it the active one; the selection belonged to the old one.
    // (Each press on the header folds or unfolds the group as well.)
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(view()->topLevelItem(2)));
    EXPECT_EQ(pane_->list().activeGroup(), 2);
    EXPECT_FALSE(view()->topLevelItem(2)->isExpanded());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(view()->topLevelItem(2)));
    EXPECT_TRUE(view()->topLevelItem(2)->isExpanded());
    EXPECT_EQ(Selected(), QString());
    EXPECT_EQ(runs.size(), 1);

    // A right press selects the entry under the pointer and opens the menu without running
    // anything.
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, At(Entry("Товары")));
    EXPECT_EQ(Selected(), "Товары");
    EXPECT_TRUE(pane_->contextMenu()->isVisible());
    EXPECT_EQ(MenuTexts(), (QStringList{"Выполнить", "-", "Редактировать", "Перименовать",
                                        "Удалить", "-", "Свойства отчета"}));
    pane_->contextMenu()->hide();
    EXPECT_EQ(runs.size(), 1);

    pane_->setRunMode(true);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(Entry("Платежи")));
    EXPECT_EQ(Selected(), "Платежи");  // the click selects...
    EXPECT_EQ(runs.size(), 1);         // ... and runs nothing while a report is building
    // In run mode a right press neither opens the menu nor moves the selection away from Платежи.
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, At(Entry("Акты")));
    EXPECT_FALSE(pane_->contextMenu()->isVisible());
    EXPECT_EQ(Selected(), "Платежи");
    pane_->setRunMode(false);

    // A report deleted outside: asking for it disables its entry, which then takes no clicks.
    ASSERT_TRUE(QFile::remove(folder_ + "Платежи.xml"));
    EXPECT_EQ(pane_->SelectedReportFile(), QString());
    EXPECT_FALSE(Entry("Платежи")->flags() & Qt::ItemIsEnabled);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(Entry("Платежи")));
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, At(Entry("Платежи")));
    EXPECT_EQ(runs.size(), 1);
    EXPECT_FALSE(pane_->contextMenu()->isVisible());
}

// Checks keyboard selection, Return to run, Shift+F10 for the menu, and how arrow keys cross group
// headers.
TEST_F(ReportListPaneTest, KeysMoveRunAndOpenTheMenu) {
    QSignalSpy runs(pane_.get(), &ReportListPane::runRequested);
    view()->setFocus();
    view()->setCurrentItem(Entry("Акты"));
    EXPECT_EQ(Selected(), "Акты");
    // In by-name order the entries are Акты, Итоги, Платежи, Товары, so Down moves from Акты to
    // Итоги.
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(Selected(), "Итоги");
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(runs.size(), 1);
    QTest::keyClick(view(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(pane_->contextMenu()->isVisible());
    pane_->contextMenu()->hide();

    // Across groups: the header makes its group active, the next entry is selected.
    ChooseMode(listmode::kByKind);
    view()->setCurrentItem(Entry("Платежи"));
    // Платежи is the last entry of group 0, so Down lands on the header of group 1. That header
    // becomes current and its group active, and no entry is selected.
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(view()->currentItem(), view()->topLevelItem(1));
    EXPECT_EQ(pane_->list().activeGroup(), 1);
    EXPECT_EQ(Selected(), QString());
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(Selected(), "Итоги");
    // Up from Итоги returns to its header; Left then folds that group and Right unfolds it.
    QTest::keyClick(view(), Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_Left);
    EXPECT_FALSE(view()->topLevelItem(1)->isExpanded());
    QTest::keyClick(view(), Qt::Key_Right);
    EXPECT_TRUE(view()->topLevelItem(1)->isExpanded());
}

// Checks when the rename command is visible: both as a plain rule and through the context menu
// with pointer moves.
TEST_F(ReportListPaneTest, TheRenameEntryShowsOnlyOverAnEntry) {
    struct Case {
        int items;
        bool overEntry;
        bool visible;
    };
    // Rename shows only when the list has entries and the pointer is over one; zero entries hide
    // it even over an entry.
    for (const Case& c :
         {Case{0, false, false}, Case{0, true, false}, Case{3, false, false}, Case{3, true, true}})
        EXPECT_EQ(ReportRenameVisible(c.items, c.overEntry), c.visible) << c.items << c.overEntry;

    // The window's commands take the place of the pane's own.
    QAction run("Выполнить"), edit("Редактировать"), rename("Перименовать"), remove("Удалить"),
        props("Свойства отчета");
    // With the window's actions installed, the menu shows them in place of its own. Showing it
    // with false as the second argument leaves rename hidden.
    pane_->setContextActions({&run, &edit, &rename, &remove, &props});
    pane_->showContextMenu(QPoint(10, 10), false);
    EXPECT_FALSE(rename.isVisible());
    EXPECT_EQ(pane_->contextMenu()->actions().at(0), &run);
    pane_->contextMenu()->hide();
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, At(Entry("Итоги")));
    EXPECT_TRUE(rename.isVisible());
    // The pointer goes over to the menu: the entry still counts as under it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view(), &leave);
    EXPECT_TRUE(pane_->hasEntryUnderPointer());
    EXPECT_EQ(MenuTexts(), (QStringList{"Выполнить", "-", "Редактировать", "Перименовать",
                                        "Удалить", "-", "Свойства отчета"}));
    pane_->contextMenu()->hide();

    // The pointer over an entry, then over nothing.
    QSignalSpy under(pane_.get(), &ReportListPane::entryUnderPointerChanged);
    QTest::mouseMove(view()->viewport(), At(Entry("Акты")));
    EXPECT_TRUE(pane_->hasEntryUnderPointer());
    // This point near the bottom of the 480-high pane lies below the four entries. Moving onto an
    // entry and then off it gives exactly two change signals.
    QTest::mouseMove(view()->viewport(), QPoint(150, 470));
    EXPECT_FALSE(pane_->hasEntryUnderPointer());
    EXPECT_EQ(under.size(), 2);
}

// Checks that rename refuses cancel, empty, taken and invalid names without touching anything,
// that a valid rename moves the file, and that a vanished file is reported.
TEST_F(ReportListPaneTest, RenameAndItsRefusals) {
    QSignalSpy rebuilt(pane_.get(), &ReportListPane::listRebuilt);
    pane_->renameSelected();  // nothing selected: no box
    EXPECT_TRUE(asked_.isEmpty());
    ASSERT_TRUE(pane_->selectEntryByCaption("Акты"));
    const QByteArray bytes = test::ReadFileBytes(folder_ + "Акты.xml");

    // Cancel, empty names, a taken name, characters file names refuse: nothing moves, nothing is
    // said, nothing is rebuilt.
    for (std::optional<QString> entry :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>(" .XML "),
          std::optional<QString>("Итоги"), std::optional<QString>("Товары.xml"),
          std::optional<QString>("a/b"), std::optional<QString>("a:b"),
          std::optional<QString>("что?"), std::optional<QString>("<Акты>")}) {
        typed_ = entry;
        pane_->renameSelected();
        EXPECT_EQ(test::ReadFileBytes(folder_ + "Акты.xml"), bytes)
            << entry.value_or("(cancel)").toStdString();
    }
    // The box is shown even for the cancel case: the caption is the command name and the prompt is
    // the current caption.
    EXPECT_EQ(asked_.first(), "Переименовать|Акты");
    EXPECT_TRUE(messenger_.messages().empty());
    EXPECT_EQ(rebuilt.size(), 0);
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files).size(), 4);

    // The surrounding spaces are trimmed and the ".xml" is not doubled. The file keeps its bytes,
    // so it is moved rather than rewritten, and the renamed entry stays selected and current.
    typed_ = " Акты сверки.xml ";
    pane_->renameSelected();
    EXPECT_EQ(test::ReadFileBytes(folder_ + "Акты сверки.xml"), bytes);
    EXPECT_FALSE(QFileInfo::exists(folder_ + "Акты.xml"));
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(Selected(), "Акты сверки");
    EXPECT_EQ(view()->currentItem()->text(0), "Акты сверки");

    // The file went away outside: the message, and the entry is disabled.
    ASSERT_TRUE(QFile::remove(folder_ + "Акты сверки.xml"));
    typed_ = "Другое";
    pane_->renameSelected();
    ASSERT_EQ(messenger_.messages().size(), 1u);
    // The message joins the path, "file does not exist" and "action cancelled" with CRLF line
    // breaks.
    EXPECT_EQ(messenger_.messages()[0].text,
              folder_ + "Акты сверки.xml\r\nФайл не существует !\r\nДействие отменено.");
    EXPECT_EQ(messenger_.messages()[0].caption, "Ошибка");
    EXPECT_FALSE(Entry("Акты сверки")->flags() & Qt::ItemIsEnabled);
}

// Checks that delete asks first, keeps the file on No, removes it and rebuilds otherwise, and
// reports a file already gone.
TEST_F(ReportListPaneTest, DeleteAsksAndRebuilds) {
    ASSERT_TRUE(pane_->selectEntryByCaption("Товары"));
    messenger_.queueAnswer(MessageAnswer::No);
    pane_->deleteSelected();
    EXPECT_TRUE(QFileInfo::exists(folder_ + "Товары.xml"));
    ASSERT_EQ(messenger_.messages().size(), 1u);
    EXPECT_EQ(messenger_.messages()[0].text, folder_ + "Товары.xml\r\nУдалить выбранный отчет ?");
    EXPECT_EQ(messenger_.messages()[0].caption, "Подтвержение");
    EXPECT_EQ(messenger_.messages()[0].icon, MessageIcon::Question);

    QSignalSpy rebuilt(pane_.get(), &ReportListPane::listRebuilt);
    // No answer is queued this time and the file goes, so the recording messenger's reply counts
    // as Yes here. The rebuild carries the new count 3.
    pane_->deleteSelected();  // Yes
    EXPECT_FALSE(QFileInfo::exists(folder_ + "Товары.xml"));
    EXPECT_EQ(Shown(), (QStringList{"Все отчеты: Акты, Итоги, Платежи"}));
    ASSERT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(rebuilt.first().at(0).toInt(), 3);

    // Gone outside the program: the missing-file message instead of the question.
    ASSERT_TRUE(pane_->selectEntryByCaption("Итоги"));
    ASSERT_TRUE(QFile::remove(folder_ + "Итоги.XML"));
    pane_->deleteSelected();
    // The expected path ends in lower-case ".xml" although the removed file was "Итоги.XML".
    EXPECT_EQ(messenger_.texts().last(),
              folder_ + "Итоги.xml\r\nФайл не существует !\r\nДействие отменено.");
    EXPECT_FALSE(Entry("Итоги")->flags() & Qt::ItemIsEnabled);
}

// Checks that a recent report name selects its entry, unfolds and activates its group and runs it,
// but only selects it in run mode.
TEST_F(ReportListPaneTest, RecentReportsSelectByCaptionAndRunUnlessBuilding) {
    ChooseMode(listmode::kByKind);
    view()->topLevelItem(1)->setExpanded(false);  // the group folded by the user
    QSignalSpy runs(pane_.get(), &ReportListPane::runRequested);
    // A name made of the real file name "Итоги.XML" plus ".xml" still finds the entry, and its
    // folded group is opened again.
    EXPECT_TRUE(pane_->openRecentReport("Итоги.XML.xml"));
    EXPECT_EQ(Selected(), "Итоги");
    EXPECT_EQ(pane_->list().activeGroup(), 1);
    EXPECT_TRUE(view()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(view()->currentItem(), Entry("Итоги"));
    EXPECT_EQ(runs.size(), 1);

    pane_->setRunMode(true);
    EXPECT_TRUE(pane_->openRecentReport("Товары.xml"));
    EXPECT_EQ(Selected(), "Товары");
    EXPECT_EQ(runs.size(), 1);
    pane_->setRunMode(false);

    // An unknown name returns false and leaves both the selection and the run count as they were.
    EXPECT_FALSE(pane_->openRecentReport("Нет такого.xml"));
    EXPECT_EQ(Selected(), "Товары");
    EXPECT_EQ(runs.size(), 1);
}

// Checks that the selection survives a rebuild and a mode change, and how the tabs and groups
// looks fold the groups.
TEST_F(ReportListPaneTest, SelectionSurvivesRebuildsAndLooks) {
    ChooseMode(listmode::kByFrequency);
    ASSERT_TRUE(pane_->selectEntryByCaption("Платежи"));
    // Adding a fifth report and rebuilding must keep Платежи current; the count then reads 5.
    Put("Новый.xml", Report(0, 0, QString()));
    pane_->RebuildReportList();
    EXPECT_EQ(view()->currentItem(), Entry("Платежи"));
    ChooseMode(listmode::kByKind);
    EXPECT_EQ(view()->currentItem(), Entry("Платежи"));
    EXPECT_EQ(pane_->countText(), "Отчеты : 5");

    // Look 17 shows only the active group open; a press on another header switches to it.
    pane_->setLook(listlook::kTabs);
    EXPECT_TRUE(view()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(view()->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(view()->topLevelItem(2)->isExpanded());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(view()->topLevelItem(2)));
    EXPECT_FALSE(view()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(view()->topLevelItem(2)->isExpanded());

    // Look 18 opens every group; a header press folds and unfolds it.
    pane_->setLook(listlook::kGroups);
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(view()->topLevelItem(g)->isExpanded());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(view()->topLevelItem(1)));
    EXPECT_FALSE(view()->topLevelItem(1)->isExpanded());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(view()->topLevelItem(1)));
    EXPECT_TRUE(view()->topLevelItem(1)->isExpanded());

    // The single group of "by name" has no fold mark.
    ChooseMode(listmode::kByName);
    // In "by name" there is a single group, and a header click leaves it expanded.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, At(view()->topLevelItem(0)));
    EXPECT_TRUE(view()->topLevelItem(0)->isExpanded());
}

// Checks that asking for the selected file neither scrolls the list nor unfolds a group.
TEST_F(ReportListPaneTest, AskingForTheSelectedFileMovesNothing) {
    // The window asks on every pointer move; the list must not scroll or unfold for it.
    for (int i = 0; i < 40; ++i)
        Put(QStringLiteral("Отчет %1.xml").arg(i, 2, 10, QLatin1Char('0')), Report(1, 0, {}));
    ChooseMode(listmode::kByKind);
    ASSERT_TRUE(pane_->selectEntryByCaption("Акты"));
    // With Акты selected inside a folded group 0 and the list at the bottom, any reveal of the
    // selection would change the scroll value or unfold the group.
    view()->topLevelItem(0)->setExpanded(false);
    view()->scrollToBottom();
    const int scrolled = view()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    EXPECT_EQ(pane_->SelectedReportFile(), folder_ + "Акты.xml");
    EXPECT_EQ(view()->verticalScrollBar()->value(), scrolled);
    EXPECT_FALSE(view()->topLevelItem(0)->isExpanded());
}

// Checks that hints follow the switch, that the view and its items have accessible names, and
// saves pictures of two looks.
TEST_F(ReportListPaneTest, HintsAndAccessibleNames) {
    EXPECT_EQ(Entry("Платежи")->toolTip(0), QString());
    // The hint is the report description, shown as the tooltip only while hints are on.
    pane_->setHintsShown(true);
    EXPECT_EQ(Entry("Платежи")->toolTip(0), "Платежи за месяц");
    pane_->setHintsShown(false);
    EXPECT_EQ(Entry("Платежи")->toolTip(0), QString());

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Список отчетов");
    QStringList names;
    // Walks the whole accessible tree depth first, skipping null children, and collects every name
    // so headers and entries can be found at any depth.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child)
                continue;
            names << child->text(QAccessible::Name);
            walk(child);
        }
    };
    walk(list);
    for (const char* caption : {"Все отчеты", "Акты", "Итоги", "Платежи", "Товары"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(caption))) << caption;

    const QString png = QDir::temp().filePath("orvel-report-list.png");
    ChooseMode(listmode::kByKind);
    pane_->selectEntryByCaption("Итоги");
    // Pictures of the by-kind list in the default look and in the tabs look go to the temporary
    // folder for manual inspection.
    pane_->grab().save(png);
    pane_->setLook(listlook::kTabs);
    pane_->grab().save(QDir::temp().filePath("orvel-report-list-tabs.png"));
}
