/*
 * Tests the engine's expression language and its display formatting. Env serves both as the
 * compile environment, resolving the data set named rdsMaster and registering aggregates, and as
 * the evaluation context, giving variables, fixed system values, aggregate results and the Russian
 * locale. Env::text compiles a TextTemplate against Env and evaluates it, so results use a decimal
 * comma. Later tests call FormatValue and IsZeroValue directly, with no Env.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QLocale>

#include <limits>

#include "print/engine/DataSet.h"
#include "print/engine/DisplayFormat.h"
#include "print/engine/Expression.h"
#include "support/DateFormat.h"

using namespace orvel::print;

namespace {

// Keeps every aggregate registered during compilation and every variable name asked during
// evaluation, so tests can check what the compiler and evaluator requested.
struct Env : CompileEnv, EvalContext {
    MemoryDataSet master{{"f7", "n", "d"}};
    std::vector<AggregateSpec> aggs;
    QHash<QString, QVariant> vars;
    QStringList asked;

    // The name is compared ignoring case, which is why "rdsmaster" in the cases resolves too. Any
    // other name gives null, making it unknown to the compiler.
    DataSet* dataSet(const QString& name) override {
        return name.compare("rdsMaster", Qt::CaseInsensitive) == 0 ? &master : nullptr;
    }
    // The returned id is the aggregate's index in aggs. Evaluation later turns it into 100 + id,
    // so the printed values show registration order.
    int addAggregate(AggregateSpec spec) override {
        aggs.push_back(std::move(spec));
        return int(aggs.size()) - 1;
    }
    // Records each asked name as given, then looks it up lowercased, so keys in vars must be
    // inserted in lower case.
    QVariant variable(const QString& name) override {
        asked << name;
        return vars.value(name.toLower());
    }
    QVariant system(SystemValue w) override {
        switch (w) {
            case SystemValue::Page:
                return 3;
            case SystemValue::TotalPages:
                return 12;
            case SystemValue::Line:
                return 4;
            default:
                return QDate(2024, 5, 1);
        }
    }
    QVariant aggregate(int id) override { return 100 + id; }
    QLocale locale() const override { return QLocale(QLocale::Russian); }

    // Any compile error fails the test, but the template is still evaluated, so the output can be
    // compared as well.
    QString text(const QString& t) {
        QStringList errors;
        const TextTemplate tt = TextTemplate::compile(t, *this, &errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(';').toStdString();
        return tt.evaluate(*this, locale());
    }
};

}  // namespace

TEST(EngineExpression, ValuesOperatorsAndNames) {
    orvel::ProcessDateFormat dates;
    Env env;
    env.master.addRow({"Москва", 7, QDate(2024, 1, 2)});
    env.master.first();
    env.vars.insert("varnumblanks", 5);
    struct Case {
        const char* text;
        const char* expected;
    };
    // Worked values: N is 7, so 7 * 2 + 1 gives 15 between a and b. Line# is 4, so "mod 2 = 0" is
    // True. 7 div 2 and 7 mod 2 are integer division, while 7 / 2 gives 3,5 with the Russian
    // decimal comma. A doubled quote is one quote inside a string, and an unclosed bracket stays
    // literal text.
    const Case cases[] = {
        {"[<rdsMaster.\"f7\">]", "Москва"},
        {"a[<rdsmaster.\"N\"> * 2 + 1]b", "a15b"},
        {"[<varnumblanks>] [varnumblanks]", "5 5"},
        {"[PAGE#] из [TOTALPAGES#]", "3 из 12"},
        {"[<Line#> mod 2 = 0]", "True"},
        {"[7 div 2]/[7 mod 2]/[7 / 2]", "3/1/3,5"},
        {"[IntToStr(<rdsMaster.\"n\">) + ' шт']", "7 шт"},
        {"[DateToStr(<rdsMaster.\"d\">)]", "02.01.2024"},
        {"[<rdsMaster.\"f7\"> + DateToStr(<rdsMaster.\"d\">)]", "Москва02.01.2024"},
        {"[(1 < 2) and not (3 >= 4)]", "True"},
        {"['it''s']", "it's"},
        {"[-<rdsMaster.\"n\">]", "-7"},
        {"no brackets [", "no brackets ["},
    };
    for (const Case& c : cases)
        EXPECT_EQ(env.text(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// A name not known at compile time is asked from the context when evaluated. usesPage is true only
// for a template that refers to the page number, and a template without brackets is literal.
TEST(EngineExpression, UnknownNamesGoToTheContextAndPageUseIsKnown) {
    Env env;
    env.text("[varf31goodname]");
    EXPECT_EQ(env.asked, QStringList{"varf31goodname"});
    EXPECT_TRUE(TextTemplate::compile("[PAGE#]", env).usesPage());
    EXPECT_FALSE(TextTemplate::compile("[DATE]", env).usesPage());
    EXPECT_TRUE(TextTemplate::compile("plain", env).isLiteral());
}

TEST(EngineExpression, AggregatesRegisterBandFlagsAndExpression) {
    Env env;
    // Four aggregates register in text order, so they print as ids 100 to 103. The third argument
    // is the flags value; an empty or absent one gives 0. COUNT has no expression, and a stored
    // expression keeps its spacing, hence the trimmed() below.
    EXPECT_EQ(env.text("[SUM(<rdsMaster.\"n\">,MasterData,1)]|[COUNT(DetailData)]|"
                       "[AVG(<var47tax>, DetailData, )]|[MIN(<rdsMaster.\"n\"> * 2,DetailData)]"),
              "100|101|102|103");
    ASSERT_EQ(env.aggs.size(), 4u);
    EXPECT_EQ(env.aggs[0].func, AggregateFunc::Sum);
    EXPECT_EQ(env.aggs[0].band, "MasterData");
    EXPECT_EQ(env.aggs[0].flags, 1);
    EXPECT_EQ(env.aggs[1].func, AggregateFunc::Count);
    EXPECT_EQ(env.aggs[1].band, "DetailData");
    EXPECT_FALSE(env.aggs[1].expr);
    EXPECT_EQ(env.aggs[2].band, "DetailData");
    EXPECT_EQ(env.aggs[2].flags, 0);
    EXPECT_EQ(env.aggs[2].expr->source().trimmed(), "<var47tax>");
    EXPECT_EQ(env.aggs[3].func, AggregateFunc::Min);
}

TEST(EngineExpression, SyntaxErrorsAreReportedWithPosition) {
    Env env;
    // Each text breaks the syntax in a different place: a missing operand, an unclosed
    // parenthesis, an unclosed string, an unclosed field reference, an unclosed call, and two
    // values with no operator. Each error message names a position.
    for (const char* bad : {"1 +", "(1", "'open", "<rdsMaster.\"f7\"", "SUM(1,Band", "1 2"}) {
        QString error;
        EXPECT_FALSE(Expression::compile(QString::fromLatin1(bad), env, &error)) << bad;
        EXPECT_TRUE(error.contains("position")) << bad;
    }
    QStringList errors;
    // A bracket that fails to compile is reported once and printed verbatim in the template's
    // output.
    const TextTemplate t = TextTemplate::compile("x [1 +] y", env, &errors);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(t.evaluate(env, QLocale::c()), "x [1 +] y");
}

TEST(EngineExpression, IntegerDivisionEdgesAndRunawayTextsFailCleanly) {
    Env env;
    // n is the lowest qlonglong, used to test overflow in div and mod.
    env.master.addRow({"", std::numeric_limits<qlonglong>::min(), QDate()});
    env.master.first();
    // The lowest integer divided by -1 wraps like the other integer operations; by zero gives
    // nothing.
    EXPECT_EQ(env.text("[<rdsMaster.\"n\"> div -1]"), "-9223372036854775808");
    EXPECT_EQ(env.text("[<rdsMaster.\"n\"> mod -1]"), "0");
    // Division or remainder by zero prints nothing at all, not an error text.
    EXPECT_EQ(env.text("[7 div 0][7 mod 0]"), "");
    // Integer division truncates toward zero, so -7 div 2 is -3 and -7 mod 2 keeps the dividend's
    // sign as -1.
    EXPECT_EQ(env.text("[-7 div 2] [-7 mod 2]"), "-3 -1");

    // Reasonable nesting compiles; a runaway one is an error, not a stack overflow.
    EXPECT_EQ(env.text("[" + QString(50, '(') + "1 + 2" + QString(50, ')') + "]"), "3");
    QString chain = "1";
    for (int i = 0; i < 100; ++i)
        chain += " + 1";
    // A flat chain of 100 additions still compiles and gives 1 + 100 = 101.
    EXPECT_EQ(env.text("[" + chain + "]"), "101");
    // 100000 levels of parentheses, of unary minus, or of chained additions all exceed the nesting
    // limit. The long chain also counts as depth, even though it has no parentheses.
    for (const QString& runaway :
         {QString(100000, '(') + "1" + QString(100000, ')'), QString(100000, '-') + "1",
          "1" + QString(" + 1").repeated(100000)}) {
        QString error;
        EXPECT_FALSE(Expression::compile(runaway, env, &error));
        EXPECT_TRUE(error.contains("too deeply")) << error.left(80).toStdString();
    }
}

// Cases under the Russian locale: decimal comma and a non-breaking space as the group separator.
// %g writes a tiny value as 1E-5, %2.2n groups and gives two decimals, and nn in a date mask is
// minutes. A Boolean format lists the false text, then the true text. A null value gives empty
// text.
TEST(EngineDisplayFormat, FormatsByKind) {
    orvel::ProcessDateFormat dates;
    const QLocale ru(QLocale::Russian);
    const QString nbsp = QString(QChar(0x00A0));
    struct Case {
        QVariant value;
        FormatKind kind;
        const char* format;
        QString expected;
    };
    const Case cases[] = {
        {12.5, FormatKind::Numeric, "%g", "12,5"},
        {0.00001, FormatKind::Numeric, "%g", "1E-5"},
        {1234567.891, FormatKind::Numeric, "%2.2n", "1" + nbsp + "234" + nbsp + "567,89"},
        {7, FormatKind::Numeric, "%2.2n", "7,00"},
        {1234.5, FormatKind::Numeric, "#,##0.00", "1" + nbsp + "234,50"},
        {QDate(2024, 3, 9), FormatKind::DateTime, "dd.mm.yyyy", "09.03.2024"},
        {QDateTime(QDate(2024, 3, 9), QTime(7, 5)), FormatKind::DateTime, "hh:nn dd.mm",
         "07:05 09.03"},
        {true, FormatKind::Boolean, "нет,да", "да"},
        {0, FormatKind::Boolean, "нет,да", "нет"},
        {"abc", FormatKind::Text, "", "abc"},
        {QVariant(), FormatKind::Numeric, "%g", ""},
        // Runaway widths and precisions are held to 255 characters.
        {7, FormatKind::Numeric, "%2000000000d", QString(254, ' ') + "7"},
        {7, FormatKind::Numeric, "%.2000000000f", "7," + QString(255, '0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValue(c.value, {c.kind, QString::fromUtf8(c.format)}, ru), c.expected)
            << c.format;
}

// Zero values for hideZeros include an invalid date and the date 1899-12-30, besides numeric zero
// and null. A real date, a non-zero number and text are not zero.
TEST(EngineDisplayFormat, ZeroValuesForHideZeros) {
    EXPECT_TRUE(IsZeroValue(0));
    EXPECT_TRUE(IsZeroValue(0.0));
    EXPECT_TRUE(IsZeroValue(QVariant()));
    EXPECT_TRUE(IsZeroValue(QDate()));
    EXPECT_TRUE(IsZeroValue(QDate(1899, 12, 30)));
    EXPECT_FALSE(IsZeroValue(QDate(2024, 1, 1)));
    EXPECT_FALSE(IsZeroValue(3));
    EXPECT_FALSE(IsZeroValue("text"));
}
