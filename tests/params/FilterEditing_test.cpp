// The filter editor's rules without its widget: operators per field, value texts, tree edits,
// the sample filter's stream, the failing condition's path, the count statement and the decimal
// separator of the dialog.
#include <gtest/gtest.h>

#include <QLocale>

#include "SampleFilter.h"
#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "params/DatePeriod.h"
#include "params/DecimalPoint.h"
#include "params/FilterEditing.h"
#include "params/FilterObject.h"
#include "params/MatchCount.h"
#include "params/ParamDialogModel.h"
#include "params/ParamString.h"
#include "params/ValueChecks.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"

using namespace orvel;

namespace {

// Opens a store-mode dialog on the sample parameter ids with no stored string, the loaded
// catalogue, parameter value 0 and the sample type query, so every test starts from the fields and
// default tree that open() builds. The date format member is declared first, so it is constructed
// before the dialog and destroyed after it.
struct SampleDialog {
    ProcessDateFormat dateFormat;
    ParamDialogModel dialog{ParamDialogModel::Mode::Store};
    SampleDialog() {
        dialog.open(test::kSampleParamIds, QString(), LoadFieldCatalogue(), 0,
                    test::SampleTypeQuery());
    }
    // Dereferences item(i) without a check, so i must be below the number of fields the sample ids
    // produce.
    const TFilterItem& field(int i) { return *dialog.fields().item(i); }
    FilterGroup& root() { return dialog.editor().root; }
};

// Maps choice codes to their display texts in the given order, so the expectations check both
// which operators are offered and their order.
QStringList Texts(const std::vector<int>& choices) {
    QStringList out;
    for (const int c : choices)
        out << OperatorChoiceText(c);
    return out;
}

}  // namespace

// Field 0 gets all fourteen operators. The number field 1 and the calculator field 2 share one
// list that has ranges but no containment or periods. The date field 3 adds the periods, and
// fields 4 and 5 offer only equality, lists where allowed, and the blank tests.
TEST(FilterEditing, OperatorsPerFieldKind) {
    SampleDialog d;
    const QStringList text = Texts(OperatorChoicesFor(d.field(0)));
    EXPECT_EQ(text, QStringList({"=", "<>", "<", "<=", ">", ">=", "содержит", "не содержит",
                                 "в диапазоне", "не в диапазоне", "в списке", "не в списке",
                                 "пустое значение", "непустое значение"}));
    const QStringList number = Texts(OperatorChoicesFor(d.field(1)));
    EXPECT_FALSE(number.contains("содержит"));
    EXPECT_TRUE(number.contains("в диапазоне"));
    EXPECT_FALSE(number.contains("Сегодня"));
    EXPECT_EQ(Texts(OperatorChoicesFor(d.field(2))), number);  // calculator: the same numbers
    const QStringList date = Texts(OperatorChoicesFor(d.field(3)));
    // Period codes 12 through 33 inclusive make 33 - 12 + 1 = 22 choices on top of the number
    // list.
    EXPECT_EQ(date.size(), number.size() + 22);  // codes 12 to 33
    for (const char* period : {"Вчера", "Сегодня", "Завтра", "В прошлом месяце", "В этом году",
                               "В прошлом", "В ближайшие две недели", "В будущем"})
        EXPECT_TRUE(date.contains(QString::fromUtf8(period))) << period;
    EXPECT_EQ(Texts(OperatorChoicesFor(d.field(4))),
              QStringList({"=", "<>", "пустое значение", "непустое значение"}));
    EXPECT_EQ(Texts(OperatorChoicesFor(d.field(5))),
              QStringList(
                  {"=", "<>", "в списке", "не в списке", "пустое значение", "непустое значение"}));
}

// With no value, Equal maps to the blank-test choice and NotEqual to the not-blank one. Once the
// condition holds a value, the choice is the operator itself.
TEST(FilterEditing, ChoicesOfConditionsAndJoins) {
    FilterCondition c;
    c.op = filter_op::Equal;
    EXPECT_EQ(OperatorChoiceOf(c), op_choice::IsBlank);
    c.op = filter_op::NotEqual;
    EXPECT_EQ(OperatorChoiceOf(c), op_choice::IsNotBlank);
    c.value = FilterValue::integer(1);
    EXPECT_EQ(OperatorChoiceOf(c), filter_op::NotEqual);
    EXPECT_EQ(JoinText(FilterJoin::And), "И");
    EXPECT_EQ(JoinText(FilterJoin::Or), "ИЛИ");
    EXPECT_EQ(JoinText(FilterJoin::NotAnd), "НЕ И");
    EXPECT_EQ(JoinText(FilterJoin::NotOr), "НЕ ИЛИ");
}

// Trace: 7 is set and shown as "7". Between doubles it into a list of two shown as "7 и 7", and
// InList keeps both items. Greater returns to the single 7. The not-blank choice stores NotEqual
// with an empty value shown as NULL, and Today clears both value and text while still fitting its
// operator.
TEST(FilterEditing, OperatorChangesKeepWhatFits) {
    SampleDialog d;
    FilterCondition c;
    c.field = &d.field(1);
    SetConditionValue(c, FilterValue::integer(7));
    EXPECT_EQ(c.displayText, "7");
    ApplyOperatorChoice(c, filter_op::Between);
    EXPECT_EQ(c.value, FilterValue::list({FilterValue::integer(7), FilterValue::integer(7)}));
    EXPECT_EQ(c.displayText, "7 и 7");
    ApplyOperatorChoice(c, filter_op::InList);
    EXPECT_EQ(c.value.items().size(), 2u);  // a list of two stays a list
    ApplyOperatorChoice(c, filter_op::Greater);
    EXPECT_EQ(c.value, FilterValue::integer(7));
    ApplyOperatorChoice(c, op_choice::IsNotBlank);
    EXPECT_EQ(c.op, filter_op::NotEqual);
    EXPECT_TRUE(c.value.isEmpty());
    EXPECT_EQ(c.displayText, "NULL");
    ApplyOperatorChoice(c, filter_op::Today);
    EXPECT_TRUE(c.value.isEmpty());
    EXPECT_EQ(c.displayText, "");
    EXPECT_TRUE(c.valueFitsOperator());
}

// Today is passed in, so dates that do not parse fall back to a fixed value rather than the clock.
TEST(FilterEditing, TypedValues) {
    SampleDialog d;
    const QDate today(2025, 6, 30);
    const QString fmt = QStringLiteral("dd.MM.yyyy");
    struct Case {
        int field;
        const char* text;
        std::optional<FilterValue> value;
    };
    // The cases trace the limits. 2147483647 is accepted and one more is refused. "1 234,5" reads
    // with a blank between digit groups and a decimal comma. "(2+3)*4/8" is 20 / 8 = 2.5, and
    // division by zero is refused. An impossible day or an unfilled mask gives today, and the list
    // field matches either its description or its value.
    const Case cases[] = {
        {0, "ООО Ромашка", FilterValue::text("ооо ромашка")},  // a name field: lower case
        {6, "Ab", FilterValue::text("Ab")},
        {1, "2147483647", FilterValue::integer(2147483647)},
        {1, "2147483648", std::nullopt},  // above the editor's range
        {1, "-1", std::nullopt},
        {1, "12a", std::nullopt},
        {2, "1 234,5", FilterValue::real(1234.5)},
        {2, "(2+3)*4/8", FilterValue::real(2.5)},
        {2, "1/0", std::nullopt},
        {3, "05.03.2024", FilterValue::date(QDate(2024, 3, 5))},
        {3, "31.02.2024", FilterValue::date(today)},  // unreadable: today
        {3, "__.__.____", FilterValue::date(today)},
        {4, "True", FilterValue::boolean(true)},
        {4, "false", FilterValue::boolean(false)},
        {4, "maybe", std::nullopt},
        {5, "ЭК 10", FilterValue::integer(2)},  // by the description
        {5, "1", FilterValue::integer(1)},      // by the value
        {5, "ТТ", std::nullopt},
    };
    // Presence is compared first, and values only when both sides exist, so a refused parse is
    // never dereferenced.
    for (const Case& c : cases) {
        const std::optional<FilterValue> v =
            ParseFieldValue(d.field(c.field), QString::fromUtf8(c.text), fmt, today);
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v && c.value)
            EXPECT_EQ(*v, *c.value) << c.text;
    }
    // Turning a value back into text, the list field shows its description with the blanks kept,
    // and an empty value shows as NULL.
    EXPECT_EQ(FieldValueText(d.field(5), FilterValue::integer(1), fmt), "ИМ 40  ");
    EXPECT_EQ(FieldValueText(d.field(3), FilterValue::date(QDate(2024, 3, 5)), fmt), "05.03.2024");
    EXPECT_EQ(FieldValueText(d.field(4), FilterValue(), fmt), "NULL");
}

// Both '.' and ',' act as decimal points, and blanks inside a number are skipped. Exponent
// notation, an unclosed bracket, empty text and division by zero give no value, while "--2" reads
// as 2.
TEST(FilterEditing, Calculator) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1+2*3", 7},         {"-(1.5+0,5)", -2}, {"2 000", 2000},       {"1e5", std::nullopt},
        {"(1", std::nullopt}, {"", std::nullopt}, {"3/0", std::nullopt}, {"--2", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateCalculatorText(QString::fromUtf8(c.text)), c.value) << c.text;
    // Runaway brackets end in "does not compute", not in a crash.
    EXPECT_FALSE(EvaluateCalculatorText(QString(10000, QLatin1Char('(')) + "1"));
}

// The sample root has seven children, so a new group lands at path {7}. It starts with a condition
// on the given field, so the next two conditions get indices 1 and 2 and the group counts three.
TEST(FilterEditing, TreeEditsAndSentences) {
    SampleDialog d;
    FilterGroup& root = d.root();
    ASSERT_EQ(root.children.size(), 7u);
    EXPECT_EQ(GroupSentence(root), "И, 7 условий");
    const FilterPath g = *AddGroupAt(root, {}, FilterJoin::Or, &d.field(0));
    EXPECT_EQ(g, FilterPath({7}));
    EXPECT_EQ(*AddConditionAt(root, g, &d.field(1)), FilterPath({7, 1}));
    EXPECT_EQ(*AddConditionAt(root, g, &d.field(2)), FilterPath({7, 2}));
    EXPECT_EQ(GroupSentence(*GroupAt(root, g)), "ИЛИ, 3 условия");
    EXPECT_EQ(GroupSentence(root), "И, 7 условий, 1 группа");
    EXPECT_FALSE(AddConditionAt(root, {0}, &d.field(1)));  // a condition is no group
    EXPECT_FALSE(GroupAt(root, {9}));

    // Moving index 2 up swaps it with index 1 and returns the new path; the first child cannot
    // move up. Removing a child that has a successor returns the same index, because the successor
    // slides into it.
    EXPECT_EQ(*MoveWithinGroup(root, {7, 2}, -1), FilterPath({7, 1}));
    EXPECT_EQ(NodeAt(root, {7, 1})->condition.field, &d.field(2));
    EXPECT_FALSE(MoveWithinGroup(root, {7, 0}, -1));
    EXPECT_EQ(*RemoveAt(root, {7, 2}), FilterPath({7, 1}));  // the last: the one before
    EXPECT_EQ(*RemoveAt(root, {7, 0}), FilterPath({7, 0}));
    EXPECT_EQ(GroupSentence(*GroupAt(root, g)), "ИЛИ, 1 условие");
    EXPECT_EQ(*RemoveAt(root, {7, 0}), FilterPath({7}));  // emptied: the group itself
    // The emptied group stays in the tree, and its sentence shows the empty-filter text.
    EXPECT_EQ(GroupSentence(*GroupAt(root, g)), "ИЛИ, <Фильтр пуст>");
    EXPECT_FALSE(RemoveAt(root, {}));

    FilterCondition& c = root.children[0].condition;
    ApplyOperatorChoice(c, filter_op::Like);
    SetConditionValue(c, FilterValue::text("%а%"));
    EXPECT_EQ(ConditionSentence(c, "dd.MM.yyyy"), "получатель содержит %а%");
}

// The stream of the sample filter, as the parameter string stores it.
TEST(FilterEditing, SampleFilterStream) {
    // With the filter's today held fixed for this scope, the stored string must match the sample
    // constant exactly.
    ScopedFilterToday today(QDate(2025, 6, 30));
    SampleDialog d;
    test::BuildSampleFilter(d.dialog.editor());
    RecordingMessenger m;
    ASSERT_TRUE(d.dialog.confirm(m)) << m.texts().join("|").toStdString();
    const QString stored = d.dialog.storedParamString();
    EXPECT_EQ(stored, test::kSampleParamString);

    // It reads back into the same tree over the same fields.
    SampleDialog again;
    ASSERT_TRUE(LoadParamString(again.dialog.editor(), stored));
    // Saving the reloaded tree gives the same string, so the format round-trips. Child 7 is the
    // group the sample builder adds after the seven defaults.
    EXPECT_EQ(again.root().children.size(), d.root().children.size());
    EXPECT_EQ(SaveParamString(again.dialog.editor()), stored);
    EXPECT_EQ(GroupSentence(again.root().children[7].group), "ИЛИ, 1 условие, 1 группа");
}

// A blank text under Greater on the nested condition at {7, 1, 0} makes confirm fail, and the out
// parameter receives that path while one message names the field. After a valid value, confirm
// passes and the path comes back empty, so confirm clears it rather than keeping the old one.
TEST(FilterEditing, FailingConditionPath) {
    SampleDialog d;
    test::BuildSampleFilter(d.dialog.editor());
    FilterCondition& inner = NodeAt(d.root(), {7, 1, 0})->condition;
    ApplyOperatorChoice(inner, filter_op::Greater);
    SetConditionValue(inner, FilterValue::text("  "));
    RecordingMessenger m;
    std::vector<int> failing;
    EXPECT_FALSE(d.dialog.confirm(m, failing));
    EXPECT_EQ(failing, std::vector<int>({7, 1, 0}));
    ASSERT_EQ(m.messages().size(), 1u);
    EXPECT_EQ(m.messages()[0].text, "\"справочный номер\": не может содержать пустых значений !");
    SetConditionValue(inner, FilterValue::integer(3));
    EXPECT_TRUE(d.dialog.confirm(m, failing));
    EXPECT_TRUE(failing.empty());
}

// The select list is replaced by count(*), and everything from the outer FROM on is kept, with the
// WHERE text appended after CRLF. A FROM inside a bracketed subquery is not taken, and an empty
// WHERE adds nothing. DISTINCT, a non-select or a select without FROM give an empty string.
TEST(MatchCount, CountStatements) {
    const QString base =
        "SELECT decl.numdecl, cast(f31_places as integer) as f31_places\r\n"
        "FROM decl\r\nLEFT JOIN goods ON (decl.declid = goods.declid)\r\n";
    EXPECT_EQ(MatchCountSql(base, "WHERE (numdecl > 3)"),
              "SELECT count(*)\r\nFROM decl\r\nLEFT JOIN goods ON (decl.declid = goods.declid)"
              "\r\nWHERE (numdecl > 3)");
    EXPECT_EQ(MatchCountSql("SELECT (SELECT max(a) FROM b) AS m FROM decl", ""),
              "SELECT count(*)\r\nFROM decl");
    EXPECT_EQ(MatchCountSql("SELECT DISTINCT f7_1 FROM decl", "WHERE x = 1"), "");
    EXPECT_EQ(MatchCountSql("not a select", "WHERE x = 1"), "");
    EXPECT_EQ(MatchCountSql("SELECT 1", "WHERE x = 1"), "");
}

// The default locale is set to one with a decimal comma. While ScopedDecimalPoint lives,
// formatting and parsing through the default locale use a dot, and the comma returns once it is
// gone. The original default is restored at the end so later tests see it.
TEST(DecimalPoint, DotWhileTheDialogLives) {
    const QLocale before = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    {
        ScopedDecimalPoint dot;
        EXPECT_EQ(QLocale().decimalPoint(), ".");
        EXPECT_EQ(QLocale().toString(1.5), "1.5");
        bool ok = false;
        EXPECT_EQ(QLocale().toDouble(QStringLiteral("2.25"), &ok), 2.25);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    QLocale::setDefault(before);
}
