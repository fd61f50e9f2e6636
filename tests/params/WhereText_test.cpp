/*
 * Checks the text builders without a database: DatePeriodBounds on a fixed Sunday,
 * BuildFilterText's grammar for each operator and group join, BuildWhereText's rewrites of that
 * text (blank tests to IS NOT NULL, shortened name expressions, a false elcopy taking empty flags,
 * quoted values left alone), and how CheckFilterValues normalises values and words its messages.
 * The Filter helper wires a TFilterObject to a FilterEditorModel and passes the fixed day 13
 * December 2026 to both builders. Tests that call BuildWhereText without a day set the clock with
 * ScopedFilterToday instead. Conditions are built directly with Cond, so no dialog is involved.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "params/DatePeriod.h"
#include "params/FilterObject.h"
#include "params/FilterText.h"
#include "params/ValueChecks.h"
#include "params/WhereText.h"
#include "support/Messenger.h"

using namespace orvel;

namespace {

// Builds a condition as the editor holds it; displayText is "NULL" when no value was given and the
// value's own text otherwise.
FilterCondition Cond(const TFilterItem* field, int op, FilterValue value = {}) {
    FilterCondition c;
    c.field = field;
    c.op = op;
    c.value = std::move(value);
    c.displayText = c.value.isEmpty() ? QStringLiteral("NULL") : c.value.toText();
    return c;
}

// A two-element list, the shape range operators expect; Between with one value or a one-element
// list has no text (see Grammar).
FilterValue Pair(FilterValue a, FilterValue b) {
    return FilterValue::list({std::move(a), std::move(b)});
}

struct Filter {
    TFilterObject fields;
    FilterEditorModel editor;
    // editor.fields points at this object's own member, so a copied Filter would still point at
    // the original's fields.
    Filter() { editor.fields = &fields; }
    const TFilterItem* add(const QString& fldname, int type, EditorKind kind = EditorKind::Text) {
        // Fields are added in call order, so fields.item(0) is the first one added, which
        // ValueChecks relies on to set captions.
        return fields.AddFilterField(fldname, ParamExpression(fldname), type, kind);
    }
    QString text() const {
        QString t;
        // Today's date is passed explicitly; a false return fails the test, but whatever t holds
        // is still returned.
        EXPECT_TRUE(BuildFilterText(editor.root, editor.dateFormat, QDate(2026, 12, 13), t));
        return t;
    }
    QString where() const { return BuildWhereText(editor, QDate(2026, 12, 13)); }
};

}  // namespace

// Weeks begin on Monday: Sunday 13 December falls in the week of 7 December, so LastWeek runs from
// 30 November to 7 December.
TEST(DatePeriod, CalendarOnAFixedDay) {
    // Sunday 13 December 2026: its week began on Monday 7 December.
    const QDate t(2026, 12, 13);
    struct Case {
        int op;
        QDate first;
        QDate after;
    };
    // Every period is half-open [first, after): Last7Days runs from 6 December up to but not
    // including today, and Next7Days from tomorrow to 21 December, so the "N days" forms never
    // include today.
    const Case cases[] = {
        {filter_op::Yesterday, {2026, 12, 12}, {2026, 12, 13}},
        {filter_op::Today, {2026, 12, 13}, {2026, 12, 14}},
        {filter_op::Tomorrow, {2026, 12, 14}, {2026, 12, 15}},
        {filter_op::Last7Days, {2026, 12, 6}, {2026, 12, 13}},
        {filter_op::LastWeek, {2026, 11, 30}, {2026, 12, 7}},
        {filter_op::Last14Days, {2026, 11, 29}, {2026, 12, 13}},
        {filter_op::LastTwoWeeks, {2026, 11, 23}, {2026, 12, 7}},
        {filter_op::Last30Days, {2026, 11, 13}, {2026, 12, 13}},
        {filter_op::LastMonth, {2026, 11, 1}, {2026, 12, 1}},
        {filter_op::LastYear, {2025, 1, 1}, {2026, 1, 1}},
        {filter_op::InPast, {}, {2026, 12, 13}},
        {filter_op::ThisWeek, {2026, 12, 7}, {2026, 12, 14}},
        {filter_op::ThisMonth, {2026, 12, 1}, {2027, 1, 1}},
        {filter_op::ThisYear, {2026, 1, 1}, {2027, 1, 1}},
        {filter_op::Next7Days, {2026, 12, 14}, {2026, 12, 21}},
        {filter_op::NextWeek, {2026, 12, 14}, {2026, 12, 21}},
        {filter_op::Next14Days, {2026, 12, 14}, {2026, 12, 28}},
        {filter_op::NextTwoWeeks, {2026, 12, 14}, {2026, 12, 28}},
        {filter_op::Next30Days, {2026, 12, 14}, {2027, 1, 13}},
        {filter_op::NextMonth, {2027, 1, 1}, {2027, 2, 1}},
        {filter_op::NextYear, {2027, 1, 1}, {2028, 1, 1}},
        {filter_op::InFuture, {2026, 12, 14}, {}},
    };
    for (const Case& c : cases) {
        const auto p = DatePeriodBounds(c.op, t);
        ASSERT_TRUE(p) << c.op;
        // value_or(QDate()) turns a missing bound into an invalid date, matching the empty braces
        // in the table for InPast and InFuture.
        EXPECT_EQ(p->first.value_or(QDate()), c.first) << c.op;
        EXPECT_EQ(p->after.value_or(QDate()), c.after) << c.op;
    }
    // On a Monday the current week starts that day; January's "last month" is December.
    EXPECT_EQ(DatePeriodBounds(filter_op::LastWeek, QDate(2026, 12, 7))->first,
              QDate(2026, 11, 30));
    EXPECT_EQ(DatePeriodBounds(filter_op::LastMonth, QDate(2027, 1, 31))->first,
              QDate(2026, 12, 1));
    EXPECT_FALSE(DatePeriodBounds(filter_op::Equal, t));
}

TEST(FilterText, Grammar) {
    ScopedFilterToday today(QDate(2026, 12, 13));
    Filter f;
    const auto* name = f.add("f8_name", 1);
    const auto* num = f.add("numdecl", 3, EditorKind::WholeNumber);
    const auto* date = f.add("datedecl", 9, EditorKind::Date);
    const auto* flag = f.add("elcopy", 5, EditorKind::CheckBox);
    const auto* money = f.add("f46", 6, EditorKind::Calculator);
    struct Case {
        FilterCondition condition;
        const char* text;
    };
    // Quotes in values are doubled; Like and NotLike without a value read "= NULL" and "<> NULL"
    // here; dates are dd.MM.yyyy; reals switch to E notation for 1e20 and -1e-6 but 0.1 stays
    // plain; currencyUnits(-12345) prints -1.2345, ten thousand units to one.
    const Case cases[] = {
        {Cond(name, filter_op::Equal, FilterValue::text("O'Brien")),
         "LOWER(f8_name1+f8_name2) = 'O''Brien'"},
        {Cond(name, filter_op::Like, FilterValue::text("%ром%")),
         "LOWER(f8_name1+f8_name2) LIKE '%ром%'"},
        {Cond(name, filter_op::NotLike, FilterValue::text("a%")),
         "LOWER(f8_name1+f8_name2) NOT LIKE 'a%'"},
        {Cond(name, filter_op::Like), "LOWER(f8_name1+f8_name2) = NULL"},
        {Cond(name, filter_op::NotLike), "LOWER(f8_name1+f8_name2) <> NULL"},
        {Cond(num, filter_op::Less, FilterValue::integer(-5)), "numdecl < -5"},
        {Cond(num, filter_op::LessEqual, FilterValue::integer(7)), "numdecl <= 7"},
        {Cond(num, filter_op::Greater, FilterValue::integer(100000)), "numdecl > 100000"},
        {Cond(num, filter_op::GreaterEqual, FilterValue::integer(0)), "numdecl >= 0"},
        {Cond(num, filter_op::NotEqual), "numdecl <> NULL"},
        {Cond(num, filter_op::Between, Pair(FilterValue::integer(1), FilterValue::integer(9))),
         "numdecl BETWEEN 1 AND 9"},
        {Cond(num, filter_op::NotBetween, Pair(FilterValue::integer(1), FilterValue::integer(9))),
         "numdecl NOT BETWEEN 1 AND 9"},
        {Cond(num, filter_op::InList,
              FilterValue::list(
                  {FilterValue::integer(1), FilterValue::integer(2), FilterValue::integer(3)})),
         "numdecl IN (1, 2, 3)"},
        {Cond(name, filter_op::NotInList,
              FilterValue::list({FilterValue::text("a"), FilterValue::text("b")})),
         "LOWER(f8_name1+f8_name2) NOT IN ('a', 'b')"},
        {Cond(date, filter_op::Equal, FilterValue::date(QDate(2026, 3, 5))),
         "datedecl = '05.03.2026'"},
        {Cond(flag, filter_op::Equal, FilterValue::boolean(true)), "elcopy = True"},
        {Cond(money, filter_op::Greater, FilterValue::real(1234.5)), "f46 > 1234.5"},
        {Cond(money, filter_op::Less, FilterValue::real(1e20)), "f46 < 1E20"},
        {Cond(money, filter_op::Less, FilterValue::real(-0.000001)), "f46 < -1E-6"},
        {Cond(money, filter_op::Less, FilterValue::real(0.1)), "f46 < 0.1"},
        {Cond(money, filter_op::Less, FilterValue::currencyUnits(-12345)), "f46 < -1.2345"},
        {Cond(date, filter_op::LastMonth),
         "(datedecl >= '01.11.2026') AND (datedecl < '01.12.2026')"},
        {Cond(date, filter_op::InPast), "(datedecl < '13.12.2026')"},
        {Cond(date, filter_op::InFuture), "(datedecl >= '14.12.2026')"},
    };
    for (const Case& c : cases) {
        // Cleared on every pass, so the root holds exactly one condition and the whole text is
        // that condition in one pair of parentheses.
        f.editor.root.clear();
        f.editor.root.addCondition(c.condition);
        EXPECT_EQ(f.text(), QStringLiteral("(%1)").arg(QString::fromUtf8(c.text)));
    }

    // Groups: OR joins, NOT wraps, an empty subgroup says nothing.
    f.editor.root.clear();
    f.editor.root.join = FilterJoin::Or;
    f.editor.root.addCondition(Cond(num, filter_op::Equal, FilterValue::integer(1)));
    FilterGroup& sub = f.editor.root.addGroup(FilterJoin::NotAnd);
    sub.addCondition(Cond(num, filter_op::Equal, FilterValue::integer(2)));
    sub.addCondition(Cond(flag, filter_op::Equal, FilterValue::boolean(false)));
    f.editor.root.addGroup(FilterJoin::And);
    // OR joins the top level, NotAnd wraps its AND in NOT (...), and the empty And group adds no
    // text and no joiner.
    EXPECT_EQ(f.text(), "(numdecl = 1) OR (NOT ((numdecl = 2) AND (elcopy = False)))");

    // Values that do not fit their operator have no text.
    for (const FilterCondition& bad :
         {Cond(num, filter_op::Between, FilterValue::integer(1)),
          Cond(num, filter_op::Between, FilterValue::list({FilterValue::integer(1)})),
          Cond(num, filter_op::InList, FilterValue::list({})),
          Cond(num, filter_op::Equal, Pair(FilterValue::integer(1), FilterValue::integer(2))),
          Cond(money, filter_op::Equal, FilterValue::real(std::numeric_limits<double>::infinity())),
          Cond(nullptr, filter_op::Equal, FilterValue::integer(1))}) {
        f.editor.root.clear();
        f.editor.root.addCondition(bad);
        // Pre-set to "x" to show that the builder clears the output on failure instead of leaving
        // it as it was.
        QString text = "x";
        EXPECT_FALSE(BuildFilterText(f.editor.root, f.editor.dateFormat, QDate(2026, 1, 1), text));
        EXPECT_EQ(text, "");
        // The WHERE builder yields nothing for these conditions either, including the infinite
        // real and the condition with no field.
        EXPECT_EQ(f.where(), "");
    }
}

TEST(WhereText, UntouchedFieldsWithNonEmptyDefault) {
    Filter f;
    // NotEqual without a value, which the filter text writes as "<> NULL", becomes IS NOT NULL in
    // the WHERE text.
    f.editor.root.addCondition(Cond(f.add("f7_1", 1), filter_op::NotEqual));
    f.editor.root.addCondition(Cond(f.add("datedecl", 9, EditorKind::Date), filter_op::NotEqual));
    EXPECT_EQ(f.where(), "(f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)");
    EXPECT_EQ(f.editor.root.children.size(), 2u);  // the editor's tree is not touched
}

TEST(WhereText, EmptyDefaultLeavesNothing) {
    Filter f;
    f.editor.root.addCondition(Cond(f.add("f7_1", 1), filter_op::Equal));
    FilterGroup& sub = f.editor.root.addGroup(FilterJoin::Or);
    sub.addCondition(Cond(f.add("datedecl", 9, EditorKind::Date), filter_op::Equal));
    // Equal and Greater without values leave nothing, and the OR subgroup made only of such
    // conditions disappears with them.
    sub.addCondition(Cond(f.add("numdecl", 3), filter_op::Greater));  // no value entered
    EXPECT_EQ(f.where(), "");
}

TEST(WhereText, ConsigneeNameLike) {
    Filter f;
    const auto* name = f.add("f8_name", 1);
    f.editor.root.addCondition(Cond(name, filter_op::Like, FilterValue::text("%ромашка%")));
    EXPECT_EQ(f.where(), "(LOWER(f8_name1+f8_name2) LIKE '%ромашка%')");

    // With an "is not blank" condition anywhere, the name expressions are shortened.
    const auto* number = f.add("f7_1", 1);
    f.editor.root.addCondition(Cond(number, filter_op::NotEqual));
    // One "is not blank" condition anywhere in the tree shortens every name expression, including
    // those that come before it.
    EXPECT_EQ(f.where(), "(LOWER(f8_name1) LIKE '%ромашка%') AND (f7_1 IS NOT NULL)");

    // Goods description and the qualified f2 names shorten to their first part too.
    f.editor.root.clear();
    f.editor.root.addCondition(Cond(f.add("f31_1", 1), filter_op::NotLike));
    f.editor.root.addCondition(
        Cond(f.add("f2_name2", 1), filter_op::Like, FilterValue::text("%a%")));
    // NotLike without a value also counts as "is not blank" and becomes IS NOT NULL on the LOWER
    // form; f2_name2 shortens to the table-qualified first part.
    EXPECT_EQ(f.where(), "(LOWER(f31_1) IS NOT NULL) AND (LOWER(f2.f2_name1) LIKE '%a%')");
}

TEST(WhereText, ElcopyFalseTakesEmptyFlags) {
    Filter f;
    const auto* flag = f.add("elcopy", 5, EditorKind::CheckBox);
    f.editor.root.addCondition(Cond(flag, filter_op::Equal, FilterValue::boolean(false)));
    // A false flag also takes empty flags; a true flag does not.
    EXPECT_EQ(f.where(), "(elcopy = False OR elcopy IS NULL)");
    f.editor.root.children[0].condition.value = FilterValue::boolean(true);
    EXPECT_EQ(f.where(), "(elcopy = True)");
}

TEST(WhereText, RewritesLeaveQuotedValuesAlone) {
    Filter f;
    const auto* name = f.add("f8_name", 1);
    const auto* number = f.add("f7_1", 1);
    // The value contains text that each rewrite looks for (the elcopy form, +f8_name2 and "<>
    // NULL"), yet only the field expression outside the quotes changes.
    f.editor.root.addCondition(
        Cond(name, filter_op::Like, FilterValue::text("%elcopy = False +f8_name2 f7_1 <> NULL%")));
    f.editor.root.addCondition(Cond(number, filter_op::NotEqual));
    EXPECT_EQ(f.where(),
              "(LOWER(f8_name1) LIKE '%elcopy = False +f8_name2 f7_1 <> NULL%') AND "
              "(f7_1 IS NOT NULL)");

    // The full declaration number's expression holds quotes of its own.
    Filter g;
    g.editor.root.addCondition(Cond(g.add("f7", 1), filter_op::NotEqual));
    EXPECT_EQ(g.where(), "((f7_1 + '/' + f7_2 + '/' + f7_3) IS NOT NULL)");
}

TEST(WhereText, PeriodsFollowTheClock) {
    Filter f;
    f.editor.root.addCondition(Cond(f.add("datedecl", 9, EditorKind::Date), filter_op::LastMonth));
    {
        ScopedFilterToday today(QDate(2027, 3, 15));
        // Without a day, BuildWhereText reads FilterClock, so the period follows
        // ScopedFilterToday; from 2 January, last month is December of the previous year.
        EXPECT_EQ(BuildWhereText(f.editor),
                  "((datedecl >= '01.02.2027') AND (datedecl < '01.03.2027'))");
    }
    ScopedFilterToday today(QDate(2027, 1, 2));
    EXPECT_EQ(BuildWhereText(f.editor),
              "((datedecl >= '01.12.2026') AND (datedecl < '01.01.2027'))");
}

TEST(ValueChecks, MessagesAndLowerCase) {
    Filter f;
    const auto* name = f.add("f8_name", 1);
    // Captions name the field in the error messages below.
    f.fields.item(0)->Caption = QStringLiteral("Получатель");
    const auto* num = f.add("numdecl", 3);
    f.fields.item(1)->Caption = QStringLiteral("Номер");

    RecordingMessenger m;
    bool pendingTaken = false;
    // The checks first take over an edit still in progress, which the flag records.
    f.editor.takeOverPendingEdit = [&] { pendingTaken = true; };
    f.editor.root.addCondition(Cond(num, filter_op::NotEqual));
    f.editor.root.addCondition(Cond(name, filter_op::Like, FilterValue::text("  %Ромашка% ")));
    f.editor.root.addCondition(
        Cond(num, filter_op::Equal, FilterValue::text("")));  // no text: no value
    // The NotEqual without a value and the Equal with empty text both pass; the LIKE text is
    // trimmed and lower-cased in place, so "  %Ромашка% " becomes "%ромашка%".
    EXPECT_TRUE(CheckFilterValues(f.editor, m));
    EXPECT_TRUE(pendingTaken);
    EXPECT_TRUE(m.messages().empty());
    EXPECT_EQ(f.editor.root.children[1].condition.value, FilterValue::text("%ромашка%"));

    // A LIKE without "%" keeps the dialog open with the help text.
    f.editor.root.children[1].condition.value = FilterValue::text(QStringLiteral("ромашка"));
    // Without any "%", the LIKE value fails, and one error message with its caption and icon is
    // recorded.
    EXPECT_FALSE(CheckFilterValues(f.editor, m));
    ASSERT_EQ(m.messages().size(), 1u);
    EXPECT_EQ(m.messages()[0].caption, "Ошибка");
    EXPECT_EQ(m.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(m.messages()[0].text,
              "\"Получатель\": неверный формат условия \"(не)содержит\" !\r\n\r\n"
              "Используйте в значении символ \"%\" :\r\n"
              "товар%    - строка начинается с выражения\r\n"
              "%товар    - строка заканчивается выражением\r\n"
              "%товар% - поиск выражения внутри строки\r\n");

    // A blank element of a list, inside a subgroup; the first failure stops the checks.
    m.clear();
    f.editor.root.children[1].condition.value = FilterValue::text("%x%");
    FilterGroup& sub = f.editor.root.addGroup(FilterJoin::Or);
    // The " " element counts as blank; the trailing LIKE "x" would fail too, but only the first
    // message is recorded, because the checks stop at the first failure in tree order.
    sub.addCondition(
        Cond(num, filter_op::Between, Pair(FilterValue::text(" "), FilterValue::integer(3))));
    f.editor.root.addCondition(Cond(name, filter_op::Like, FilterValue::text("x")));
    EXPECT_FALSE(CheckFilterValues(f.editor, m));
    ASSERT_EQ(m.texts(), QStringList{"\"Номер\": не может содержать пустых значений !"});
}
