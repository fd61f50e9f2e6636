#pragma once

// Expressions inside square brackets of memo texts: data fields (<rdsMaster."f7">), variables
// (<varnumblanks> or a bare name), <Line#>, PAGE#, TOTALPAGES#, DATE, TIME, arithmetic with
// div and mod, comparisons, and/or/not, string concatenation with +, a few functions
// (IntToStr, DateToStr, ...) and the aggregates SUM, MIN, MAX, AVG (expression, band, flags) and
// COUNT (band). Names the engine does not know are asked of the value callback.

#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

namespace orvel::print {

class DataSet;
class Expression;

enum class SystemValue { Page, TotalPages, Date, Time, Line };
enum class AggregateFunc { Sum, Min, Max, Avg, Count };

enum AggregateFlags {
    AggregateCountInvisible = 1,  // rows count even when the band does not print
    AggregateRunning = 2,         // the total is not reset when its band prints
};

struct AggregateSpec {
    AggregateFunc func = AggregateFunc::Sum;
    std::shared_ptr<Expression> expr;  // none for COUNT
    QString band;                      // data band whose rows are aggregated; empty: none given
    int flags = 0;
};

// What the compiler needs from the document: data sets by user name and a place for aggregates.
class CompileEnv {
public:
    virtual ~CompileEnv() = default;
    virtual DataSet* dataSet(const QString& userName) = 0;
    // Registers an aggregate and returns its id for evaluation.
    virtual int addAggregate(AggregateSpec spec) = 0;
};

// What evaluation asks of the running engine.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant variable(const QString& name) = 0;  // declared variables, then the callback
    virtual QVariant system(SystemValue which) = 0;
    virtual QVariant aggregate(int id) = 0;
    virtual QLocale locale() const { return QLocale(); }
};

class Expression {
public:
    // Compiles one expression; on failure returns none and sets the error with its position.
    static std::unique_ptr<Expression> compile(const QString& text, CompileEnv& env,
                                               QString* error = nullptr);

    QVariant eval(EvalContext& ctx) const;
    // True when the value depends on the page number or the page count.
    bool usesPage() const { return usesPage_; }
    const QString& source() const { return source_; }

    enum class Op {
        Const,
        Field,
        Name,
        System,
        Aggregate,
        Neg,
        Not,
        Add,
        Sub,
        Mul,
        Div,
        IntDiv,
        Mod,
        And,
        Or,
        Eq,
        Ne,
        Lt,
        Le,
        Gt,
        Ge,
        Call,
    };
    struct Node {
        Op op = Op::Const;
        QVariant value;  // Const
        QString name;    // Name, Field (field name), Call (function name, lower case)
        DataSet* ds = nullptr;
        mutable int fieldIndex = -2;  // Field: resolved on first use
        int a = -1, b = -1;           // operands
        int id = 0;                   // System (SystemValue), Aggregate (id)
        std::vector<int> args;        // Call
    };

private:
    friend class ExpressionParser;
    QVariant evalNode(int n, EvalContext& ctx) const;

    std::vector<Node> nodes_;
    int root_ = -1;
    bool usesPage_ = false;
    QString source_;
};

// A memo text split into literal parts and bracketed expressions, compiled once.
class TextTemplate {
public:
    struct Segment {
        QString literal;
        std::shared_ptr<Expression> expr;  // none: literal
    };
    static TextTemplate compile(const QString& text, CompileEnv& env,
                                QStringList* errors = nullptr);

    QString evaluate(EvalContext& ctx, const QLocale& locale) const;
    bool usesPage() const { return usesPage_; }
    bool isLiteral() const { return !hasExpressions_; }
    const std::vector<Segment>& segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
    bool usesPage_ = false;
    bool hasExpressions_ = false;
};

// Plain text of a value as the engine prints it without a display format.
QString ValueToText(const QVariant& v, const QLocale& locale);

// Helpers shared with aggregates and formats.
bool IsNumeric(const QVariant& v);
double ToNumber(const QVariant& v, bool* ok = nullptr);
bool ToBool(const QVariant& v);
int CompareValues(const QVariant& a, const QVariant& b);

}  // namespace orvel::print
