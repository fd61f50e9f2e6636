/*
 * Drives NewReportWizardModel the way its dialog would. setKind picks Simple (0) or Detailed (1),
 * press toggles a table mark under rules that depend on the kind, and next moves from the kind
 * page to the tables page and then to the summary page, given a callback that says whether a table
 * id can be opened. The parameterised cases pin the marking rules with concrete press sequences,
 * and the summary tests check the rows, captions, button states and result kind that come out at
 * the end.
 */
#include "definitions/NewReportWizard.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// As the carried catalogue lists them.
const QStringList kTables = {
    "0;Декларация", "1;Товары",     "2;Документы", "3;Платежи", "4;Дополнительные участники",
    "5;Транспорт",  "6;Контейнеры", "7;Инвойс"};

std::vector<int> Marked(const NewReportWizardModel& m) {
    return m.chosenTables();
}

// One parameter row: the kind, the table ids pressed in order, the marks expected afterwards, and
// whether the tables page lets next through.
struct MarkCase {
    const char* name;
    int kind;
    std::vector<int> presses;
    std::vector<int> marked;
    bool nextAllowed;
};

class WizardMarking : public ::testing::TestWithParam<MarkCase> {};

TEST_P(WizardMarking, PressesLeaveTheseMarks) {
    const MarkCase& c = GetParam();
    NewReportWizardModel m(kTables);
    m.setKind(c.kind);
    for (int p : c.presses)
        m.press(p);
    EXPECT_EQ(Marked(m), c.marked);
    // The first next leaves the kind page without consulting the callback, so an empty one is
    // passed.
    ASSERT_TRUE(m.next({}));  // kind page to tables page
    // An accepting callback isolates the marking rules: next is refused only when the marks
    // themselves are not allowed, and the page then stays on the tables page.
    EXPECT_EQ(m.next([](int) { return true; }), c.nextAllowed);
    EXPECT_EQ(m.page(),
              c.nextAllowed ? NewReportWizardModel::SummaryPage : NewReportWizardModel::TablesPage);
}

// In Detailed, declarations (0) stay marked and cannot be unmarked, a third-level press (6 or 7)
// also marks goods (1), and a second-level press replaces the earlier one. In Simple, transport
// (5) alone and the hidden third level leave no marks, participants (4) join declarations, another
// table replaces the first, and unmarking declarations clears all.
INSTANTIATE_TEST_SUITE_P(
    Cases, WizardMarking,
    ::testing::Values(MarkCase{"DetailedContainersBringGoods", 1, {6}, {0, 1, 6}, true},
                      MarkCase{"DetailedOnlyDeclarations", 1, {}, {0}, false},
                      MarkCase{"DetailedSecondLevelReplaced", 1, {1, 2}, {0, 2}, true},
                      MarkCase{"DetailedDeclarationsCannotBeUnmarked", 1, {0}, {0}, false},
                      MarkCase{"DetailedInvoicesAfterContainers", 1, {6, 7}, {0, 1, 7}, true},
                      MarkCase{"SimpleTransportAloneIsDropped", 0, {5}, {}, false},
                      MarkCase{"SimpleParticipantsWithDeclarations", 0, {0, 4}, {0, 4}, true},
                      MarkCase{"SimpleDeclGoodsPayments", 0, {0, 1, 3}, {0, 3}, true},
                      MarkCase{"SimpleOneTableWithoutDeclarations", 0, {1}, {1}, true},
                      MarkCase{"SimpleOtherTableReplaces", 0, {1, 2}, {2}, true},
                      MarkCase{"SimpleUnmarkingDeclarationsClearsAll", 0, {0, 1, 0}, {}, false},
                      MarkCase{"SimpleThirdLevelHidden", 0, {6}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WizardKind, SwitchingClearsMarksAndShowsThirdLevel) {
    NewReportWizardModel m(kTables);
    // A new model starts Simple, with the third level hidden and disabled.
    EXPECT_FALSE(m.tables()[6].shown);
    EXPECT_FALSE(m.tables()[7].enabled);
    m.press(0);
    m.press(2);
    // Switching to Detailed keeps only declarations, now fixed on (disabled), and shows and
    // enables the third level.
    m.setKind(NewReportWizardModel::Detailed);
    EXPECT_EQ(Marked(m), std::vector<int>{0});
    EXPECT_FALSE(m.tables()[0].enabled);
    EXPECT_TRUE(m.tables()[6].shown);
    EXPECT_TRUE(m.tables()[7].enabled);
    m.press(3);
    // Switching back clears every mark and hides the third level again.
    m.setKind(NewReportWizardModel::Simple);
    EXPECT_TRUE(Marked(m).empty());
    EXPECT_TRUE(m.tables()[0].enabled);
    EXPECT_FALSE(m.tables()[6].shown);
}

TEST(WizardSummary, TablesThatFailBlockCreate) {
    NewReportWizardModel m(kTables);
    m.setKind(NewReportWizardModel::Detailed);
    m.press(2);
    m.next({});
    EXPECT_EQ(m.infoText(),
              QStringLiteral("Выберите источники данных (не более двух), на "
                             "основании которых будет построен шаблон нового отчета"));
    EXPECT_EQ(m.nextCaption(), QStringLiteral(">>"));
    // The callback rejects table 2, so the summary lists it as failing with a reason row, and the
    // create button stays disabled.
    ASSERT_TRUE(m.next([](int id) { return id != 2; }));
    EXPECT_EQ(m.nextCaption(), QStringLiteral("Создать"));
    EXPECT_FALSE(m.nextEnabled());
    const auto& rows = m.summary();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].category, QStringLiteral("Шаблон"));
    EXPECT_EQ(rows[0].text, QStringLiteral("тип отчета: Детализированный"));
    EXPECT_EQ(rows[1].text, QStringLiteral("Декларация"));
    EXPECT_EQ(rows[1].icon, NewReportWizardModel::TableOpens);
    EXPECT_EQ(rows[2].text, QStringLiteral("Документы"));
    EXPECT_EQ(rows[2].icon, NewReportWizardModel::TableFails);
    EXPECT_EQ(rows[3].category, QStringLiteral("Причина ошибки"));
    // Back re-enables the next button; a second pass with readable tables allows "Создать".
    m.back();
    EXPECT_TRUE(m.nextEnabled());
    EXPECT_TRUE(m.backEnabled());
    ASSERT_TRUE(m.next([](int) { return true; }));
    EXPECT_TRUE(m.nextEnabled());
    EXPECT_EQ(m.summary().size(), 3u);
    EXPECT_EQ(m.resultKind(), 2);
    EXPECT_EQ(m.chosenTables(), (std::vector<int>{0, 2}));
}

TEST(WizardSummary, SimpleKindGivesZero) {
    NewReportWizardModel m(kTables);
    m.press(3);
    m.next({});
    ASSERT_TRUE(m.next([](int) { return true; }));
    EXPECT_EQ(m.summary()[0].text, QStringLiteral("тип отчета: Простой"));
    EXPECT_EQ(m.resultKind(), 0);
    // A fresh model is on its first page, so back is disabled.
    EXPECT_FALSE(NewReportWizardModel(kTables).backEnabled());
}

}  // namespace
}  // namespace orvel
