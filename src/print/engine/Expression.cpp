/*
 * Compiles and evaluates the report's expression language. The recursive-descent parser appends
 * nodes to the expression's flat node array and links them by index; precedence runs from one
 * optional comparison, through + - or, then * / div mod and, down to factors. Aggregates compile
 * their argument as a separate expression registered with the compile environment and, like names
 * and system values, get their values from the evaluation context. TextTemplate cuts text into
 * literal runs and bracketed expressions, and the conversion helpers give every path the same
 * rules for numbers, truth and comparison.
 */
#include "Expression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <limits>

#include "print/engine/DataSet.h"
#include "print/engine/DisplayFormat.h"
#include "support/DateFormat.h"

namespace orvel::print {

// Booleans count as numbers, so true and false take part in arithmetic and numeric comparison as 1
// and 0.
bool IsNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

static bool IsInteger(const QVariant& v) {
    // Whole-number types, booleans included, keep integer arithmetic; only double and float make
    // results floating.
    return IsNumeric(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

double ToNumber(const QVariant& v, bool* ok) {
    if (ok)
        *ok = true;
    // Null and invalid values read as 0 and still report success.
    if (v.isNull() || !v.isValid())
        return 0;
    if (IsNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool good = false;
        double d = s.toDouble(&good);
        // The C-locale reading with '.' is tried first, then ',' is taken as the decimal mark:
        // "3,5" reads as 3.5.
        if (!good)
            d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&good);
        if (ok)
            *ok = good;
        return good ? d : 0;
    }
    // A date becomes its day count from 30.12.1899, so 31.12.1899 reads as 1.
    if (v.typeId() == QMetaType::QDate)
        return QDate(1899, 12, 30).daysTo(v.toDate());
    // Any other type, QDateTime among them, gives 0 and reports failure.
    if (ok)
        *ok = false;
    return 0;
}

bool ToBool(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Only "true" in any case, or text that reads as a non-zero number, is true; "yes" is
        // false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || ToNumber(v) != 0;
    }
    return ToNumber(v) != 0;
}

int CompareValues(const QVariant& a, const QVariant& b) {
    const bool an = IsNumeric(a) || a.isNull() || !a.isValid();
    const bool bn = IsNumeric(b) || b.isNull() || !b.isValid();
    // Numbers and nulls compare numerically with null as 0, so two nulls are equal; a number
    // against text falls through to the text comparison below.
    if ((an && bn) || (an && IsNumeric(b)) || (bn && IsNumeric(a))) {
        bool oka = true, okb = true;
        const double x = ToNumber(a, &oka), y = ToNumber(b, &okb);
        if (oka && okb)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    // Text comparison is case-sensitive and by character code, the fallback for all other pairs.
    return QString::compare(a.toString(), b.toString());
}

QString ValueToText(const QVariant& v, const QLocale& locale) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float:
            return FormatGeneral(v.toDouble(), locale);
        case QMetaType::QDate:
            return FormatShortDate(v.toDate());
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            QString s = FormatShortDate(dt.date());
            // Midnight is left out, so a date-time with no time part prints like a date.
            if (dt.time() != QTime(0, 0))
                s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
            return s;
        }
        default:
            return v.toString();
    }
}

// ---------------------------------------------------------------------------------------------

class ExpressionParser {
public:
    ExpressionParser(const QString& text, CompileEnv& env, Expression& out)
        : s_(text), env_(env), e_(out) {}

    bool parse(QString* error) {
        const int root = parseExpr();
        skipWs();
        // Reached only when the text parsed but some is left over, such as the second comparison
        // in "a = b = c", since comparisons do not chain.
        if (root >= 0 && pos_ < s_.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(s_.mid(pos_, 10)));
        if (!error_.isEmpty()) {
            // The reported position counts from 1.
            if (error)
                *error = QStringLiteral("%1 at position %2 of \"%3\"")
                             .arg(error_)
                             .arg(errorPos_ + 1)
                             .arg(s_);
            return false;
        }
        e_.root_ = root;
        return true;
    }

private:
    using Op = Expression::Op;
    static constexpr int kMaxDepth = 256;

    void fail(const QString& msg) {
        // Only the first error is kept, with the position where it was found; later failures while
        // the parse unwinds change nothing.
        if (error_.isEmpty()) {
            error_ = msg;
            errorPos_ = pos_;
        }
    }
    bool failed() const { return !error_.isEmpty(); }

    void skipWs() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool peek(QChar c) {
        skipWs();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    bool accept(QChar c) {
        if (peek(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool acceptStr(const char* op) {
        skipWs();
        const QLatin1String l(op);
        if (s_.mid(pos_, l.size()) == l) {
            pos_ += l.size();
            return true;
        }
        return false;
    }
    static bool IdentChar(QChar c) {
        // '#' and '.' belong to names so "Line#" and "ds.field" read as one identifier.
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') ||
               c == QLatin1Char('.');
    }
    // A keyword operator (div, mod, and, or, not) as a whole word.
    bool acceptWord(const char* w) {
        skipWs();
        const QLatin1String l(w);
        if (s_.mid(pos_, l.size()).compare(l, Qt::CaseInsensitive) != 0)
            return false;
        const int end = pos_ + int(l.size());
        // A following name character rejects the match, so "order" is not read as "or" followed by
        // "der".
        if (end < s_.size() && IdentChar(s_[end]))
            return false;
        pos_ = end;
        return true;
    }
    QString readIdent() {
        skipWs();
        const int start = pos_;
        while (pos_ < s_.size() && IdentChar(s_[pos_]))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }

    int add(Expression::Node n) {
        e_.nodes_.push_back(std::move(n));
        // Node indexes are positions in the flat array, and children are added before their
        // parent.
        return int(e_.nodes_.size()) - 1;
    }
    int binary(Op op, int a, int b) {
        Expression::Node n;
        n.op = op;
        n.a = a;
        n.b = b;
        return add(std::move(n));
    }

    int parseExpr() {
        int a = parseSimple();
        if (failed())
            return -1;
        Op op;
        // The two-character operators are tried before the single characters so "<=" is not read
        // as "<" followed by "=".
        if (acceptStr("<>"))
            op = Op::Ne;
        else if (acceptStr("<="))
            op = Op::Le;
        else if (acceptStr(">="))
            op = Op::Ge;
        else if (accept(QLatin1Char('=')))
            op = Op::Eq;
        else if (accept(QLatin1Char('<')))
            op = Op::Lt;
        else if (accept(QLatin1Char('>')))
            op = Op::Gt;
        else
            return a;
        // The right side is a simple expression, so comparisons nest only inside parentheses.
        const int b = parseSimple();
        return failed() ? -1 : binary(op, a, b);
    }

    int parseSimple() {
        int chain = 0;  // operators so far: each one is a level of the tree, counted in depth_
        int a = parseTerm();
        while (!failed()) {
            Op op;
            if (accept(QLatin1Char('+')))
                op = Op::Add;
            else if (accept(QLatin1Char('-')))
                op = Op::Sub;
            else if (acceptWord("or"))
                op = Op::Or;
            else
                break;
            const int b = parseTerm();
            // The loop builds a left-leaning tree: "1-2-3" becomes (1-2)-3, and each link deepens
            // evaluation by one level.
            a = binary(op, a, b);
            ++chain;
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("expression nested too deeply"));
        }
        // The chain's levels are released on return so that only the current nesting counts.
        depth_ -= chain;
        return failed() ? -1 : a;
    }

    int parseTerm() {
        int chain = 0;
        int a = parseFactor();
        while (!failed()) {
            Op op;
            if (accept(QLatin1Char('*')))
                op = Op::Mul;
            else if (accept(QLatin1Char('/')))
                op = Op::Div;
            else if (acceptWord("div"))
                op = Op::IntDiv;
            else if (acceptWord("mod"))
                op = Op::Mod;
            else if (acceptWord("and"))
                op = Op::And;
            else
                break;
            const int b = parseFactor();
            a = binary(op, a, b);
            ++chain;
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("expression nested too deeply"));
        }
        depth_ -= chain;
        return failed() ? -1 : a;
    }

    int parseFactor() {
        // Evaluation recurses as deep as the tree: a runaway text is refused here rather than
        // overflowing the stack later.
        struct Nesting {
            int& depth;
            // The guard raises the depth on entry and lowers it on every return path, so each
            // parenthesis and unary operator counts one level.
            explicit Nesting(int& d) : depth(++d) {}
            ~Nesting() { --depth; }
        } nesting(depth_);
        if (depth_ > kMaxDepth) {
            fail(QStringLiteral("expression nested too deeply"));
            return -1;
        }
        skipWs();
        if (pos_ >= s_.size()) {
            fail(QStringLiteral("value expected"));
            return -1;
        }
        const QChar c = s_[pos_];
        // Parentheses restart at the comparison level; a missing ')' records the error, which
        // stops the parse although the inner node is returned.
        if (c == QLatin1Char('(')) {
            ++pos_;
            const int a = parseExpr();
            if (!accept(QLatin1Char(')')))
                fail(QStringLiteral("\")\" expected"));
            return a;
        }
        if (c == QLatin1Char('-')) {
            // Unary minus binds to one factor, so "-2*3" is (-2)*3 and "--5" nests twice.
            ++pos_;
            Expression::Node n;
            n.op = Op::Neg;
            n.a = parseFactor();
            return failed() ? -1 : add(std::move(n));
        }
        if (acceptWord("not")) {
            Expression::Node n;
            n.op = Op::Not;
            n.a = parseFactor();
            return failed() ? -1 : add(std::move(n));
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return parseString(c);
        if (c.isDigit())
            return parseNumber();
        // A '<' in value position always starts a reference, never a comparison.
        if (c == QLatin1Char('<'))
            return parseReference();
        if (IdentChar(c))
            return parseName();
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
        return -1;
    }

    int parseString(QChar quote) {
        ++pos_;
        QString out;
        while (pos_ < s_.size()) {
            if (s_[pos_] == quote) {
                // A doubled quote stands for one quote character, so 'it''s' reads as it's.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == quote) {
                    out += quote;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                Expression::Node n;
                n.value = out;
                return add(std::move(n));
            }
            out += s_[pos_++];
        }
        fail(QStringLiteral("unterminated string"));
        return -1;
    }

    int parseNumber() {
        const int start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        bool isFloat = false;
        // A dot is a decimal point only when a digit follows, so "12." reads as the integer 12 and
        // leaves the dot.
        if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('.') && s_[pos_ + 1].isDigit()) {
            isFloat = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        const QString t = s_.mid(start, pos_ - start);
        Expression::Node n;
        // Whole numbers become 64-bit integers and decimals doubles, which decides integer or
        // floating arithmetic in Arith.
        n.value = isFloat ? QVariant(t.toDouble()) : QVariant(t.toLongLong());
        return add(std::move(n));
    }

    // <rdsMaster."f7">, <varnumblanks>, <Line#>
    int parseReference() {
        ++pos_;  // '<'
        QString inner;
        bool quoted = false;
        // Inside double quotes '>' belongs to the name, so <ds."a>b"> reads the field a>b.
        while (pos_ < s_.size() && (quoted || s_[pos_] != QLatin1Char('>'))) {
            if (s_[pos_] == QLatin1Char('"'))
                quoted = !quoted;
            inner += s_[pos_++];
        }
        if (pos_ >= s_.size()) {
            fail(QStringLiteral("\">\" expected"));
            return -1;
        }
        ++pos_;
        return nameNode(inner.trimmed());
    }

    int nameNode(const QString& name) {
        Expression::Node n;
        const int dot = name.indexOf(QLatin1Char('.'));
        // A dot after the first character splits data set from field; the data set is resolved
        // now, at compile time, and quotes around the field name are dropped.
        if (dot > 0) {
            QString field = name.mid(dot + 1).trimmed();
            if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) &&
                field.endsWith(QLatin1Char('"')))
                field = field.mid(1, field.size() - 2);
            n.op = Op::Field;
            n.name = field;
            n.ds = env_.dataSet(name.left(dot).trimmed());
            return add(std::move(n));
        }
        const QString upper = name.toUpper();
        // System names match regardless of case; page and total page numbers mark the expression
        // as page-dependent.
        static const std::pair<const char*, SystemValue> systems[] = {
            {"PAGE#", SystemValue::Page}, {"TOTALPAGES#", SystemValue::TotalPages},
            {"DATE", SystemValue::Date},  {"TIME", SystemValue::Time},
            {"LINE#", SystemValue::Line},
        };
        for (const auto& [sys, which] : systems) {
            if (upper == QLatin1String(sys)) {
                n.op = Op::System;
                n.id = int(which);
                if (which == SystemValue::Page || which == SystemValue::TotalPages)
                    e_.usesPage_ = true;
                return add(std::move(n));
            }
        }
        // Any other name is left for the evaluation context to resolve at run time.
        n.op = Op::Name;
        n.name = name;
        return add(std::move(n));
    }

    int parseName() {
        const QString name = readIdent();
        // A name directly followed by '(' is a call; otherwise it is a variable, field or system
        // name.
        if (!peek(QLatin1Char('(')))
            return nameNode(name);
        ++pos_;  // '('
        const QString lower = name.toLower();
        static const std::pair<const char*, AggregateFunc> aggs[] = {
            {"sum", AggregateFunc::Sum},     {"min", AggregateFunc::Min},
            {"max", AggregateFunc::Max},     {"avg", AggregateFunc::Avg},
            {"count", AggregateFunc::Count},
        };
        for (const auto& [agg, func] : aggs)
            if (lower == QLatin1String(agg))
                return parseAggregate(func);
        Expression::Node n;
        n.op = Op::Call;
        // Function names are stored in lower case, the form CallFunction matches; an empty
        // argument list "f()" is allowed.
        n.name = lower;
        if (!accept(QLatin1Char(')'))) {
            do {
                n.args.push_back(parseExpr());
                if (failed())
                    return -1;
            } while (accept(QLatin1Char(',')));
            if (!accept(QLatin1Char(')'))) {
                fail(QStringLiteral("\")\" expected"));
                return -1;
            }
        }
        return add(std::move(n));
    }

    int parseAggregate(AggregateFunc func) {
        AggregateSpec spec;
        spec.func = func;
        // COUNT takes only a band name; the other aggregates take an expression, then an optional
        // band name and an optional flags number.
        if (func != AggregateFunc::Count) {
            // The aggregated expression compiles into an expression of its own.
            const int start = pos_;
            int depth = 0;
            bool quoted = false;
            QChar quote;
            while (pos_ < s_.size()) {
                const QChar c = s_[pos_];
                if (quoted) {
                    if (c == quote)
                        quoted = false;
                } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                    quoted = true;
                    quote = c;
                } else if (c == QLatin1Char('<') && pos_ + 1 < s_.size() &&
                           (s_[pos_ + 1].isLetter() || s_[pos_ + 1] == QLatin1Char('_'))) {
                    // a reference: skip to its closing '>'
                    bool q = false;
                    // This skip runs only when '<' is directly followed by a letter or '_', so a
                    // comparison such as "a < b" with a space is still scanned normally.
                    while (pos_ < s_.size() && (q || s_[pos_] != QLatin1Char('>'))) {
                        if (s_[pos_] == QLatin1Char('"'))
                            q = !q;
                        ++pos_;
                    }
                } else if (c == QLatin1Char('(')) {
                    ++depth;
                } else if (c == QLatin1Char(')') || c == QLatin1Char(',')) {
                    // Scanning stops at the first ',' or ')' at depth 0, the end of the aggregated
                    // expression.
                    if (depth == 0)
                        break;
                    if (c == QLatin1Char(')'))
                        --depth;
                }
                ++pos_;
            }
            QString subError;
            // The sub-expression shares the compile environment, so its data sets and nested
            // aggregates resolve in the same place; its error, if any, becomes this parse's error.
            auto sub = Expression::compile(s_.mid(start, pos_ - start), env_, &subError);
            if (!sub) {
                fail(subError);
                return -1;
            }
            if (sub->usesPage())
                e_.usesPage_ = true;
            spec.expr = std::move(sub);
            if (accept(QLatin1Char(','))) {
                spec.band = readIdent();
                if (accept(QLatin1Char(','))) {
                    skipWs();
                    const QString flags = readIdent();
                    // Example: SUM(<ds."amount">, MasterData1, 1) aggregates the field over band
                    // MasterData1 with flags 1; flags that are not a number read as 0.
                    spec.flags = flags.toInt();
                }
            }
        } else {
            spec.band = readIdent();
        }
        if (!accept(QLatin1Char(')'))) {
            fail(QStringLiteral("\")\" expected"));
            return -1;
        }
        Expression::Node n;
        n.op = Op::Aggregate;
        // The node keeps only the id under which the environment registered the aggregate;
        // ctx.aggregate() supplies the value.
        n.id = env_.addAggregate(std::move(spec));
        return add(std::move(n));
    }

    const QString& s_;
    CompileEnv& env_;
    Expression& e_;
    int pos_ = 0;
    int depth_ = 0;
    QString error_;
    int errorPos_ = 0;
};

std::unique_ptr<Expression> Expression::compile(const QString& text, CompileEnv& env,
                                                QString* error) {
    auto e = std::make_unique<Expression>();
    e->source_ = text;
    ExpressionParser p(text, env, *e);
    if (!p.parse(error))
        return nullptr;
    return e;
}

QVariant Expression::eval(EvalContext& ctx) const {
    // A negative root gives a null value instead of indexing the node array.
    return root_ < 0 ? QVariant() : evalNode(root_, ctx);
}

namespace {

// A number cut to a whole 64-bit integer; values out of range (or not numbers) do not convert, so
// they saturate instead.
qlonglong ToInt64(double v) {
    if (std::isnan(v))
        return 0;
    const double t = std::trunc(v);
    // The literal rounds to 2^63 as a double, so >= sends every value too large for the type to
    // the maximum.
    if (t >= 9223372036854775807.0)
        return std::numeric_limits<qlonglong>::max();
    if (t <= -9223372036854775808.0)
        return std::numeric_limits<qlonglong>::min();
    return qlonglong(t);
}

QVariant Arith(Expression::Op op, const QVariant& x, const QVariant& y) {
    using Op = Expression::Op;
    const bool xs = x.typeId() == QMetaType::QString, ys = y.typeId() == QMetaType::QString;
    if (op == Op::Add && (xs || ys)) {
        // Two texts join; a text and a number add when the text reads as a number.
        bool okx = true, oky = true;
        if (!(xs && ys)) {
            ToNumber(x, &okx);
            ToNumber(y, &oky);
        }
        // Example: "a"+"b" gives "ab", "2"+3 gives 5, "x"+3 gives "x3", and a null beside text
        // joins as empty text.
        if ((xs && ys) || !okx || !oky || x.isNull() || y.isNull())
            return x.toString() + y.toString();
    }
    // Results stay integers only when both sides are integer-typed or null: 2+3 gives the integer
    // 5, 2+3.0 a double.
    const bool ints = (IsInteger(x) || x.isNull()) && (IsInteger(y) || y.isNull());
    const double a = ToNumber(x), b = ToNumber(y);
    switch (op) {
        case Op::Add:
            return ints ? QVariant(qlonglong(a) + qlonglong(b)) : QVariant(a + b);
        case Op::Sub:
            return ints ? QVariant(qlonglong(a) - qlonglong(b)) : QVariant(a - b);
        case Op::Mul:
            return ints ? QVariant(qlonglong(a) * qlonglong(b)) : QVariant(a * b);
        case Op::Div:
            // Division always gives a double, so 7/2 is 3.5; division by zero gives null.
            return b == 0 ? QVariant() : QVariant(a / b);
        case Op::IntDiv: {
            // div first cuts both sides to whole numbers: 7.9 div 2 is 3.
            const qlonglong n = ToInt64(a), d = ToInt64(b);
            if (d == 0)
                return {};
            // The lowest value divided by -1 traps on the processor; it wraps as the other
            // integer operations do.
            return d == -1 ? QVariant(qlonglong(0ULL - quint64(n))) : QVariant(n / d);
        }
        case Op::Mod: {
            const qlonglong d = ToInt64(b);
            // Any number modulo -1 is 0, so that result is given directly, without a division that
            // could trap as the lowest value divided by -1 does.
            return d == 0    ? QVariant()
                   : d == -1 ? QVariant(qlonglong(0))
                             : QVariant(ToInt64(a) % d);
        }
        default:
            return {};
    }
}

QVariant CallFunction(const QString& f, const QVector<QVariant>& args, const QLocale& locale) {
    // Missing arguments read as null.
    auto arg = [&](int i) { return i < args.size() ? args[i] : QVariant(); };
    if (f == QLatin1String("inttostr"))
        return QString::number(std::llround(ToNumber(arg(0))));
    if (f == QLatin1String("floattostr"))
        return FormatGeneral(ToNumber(arg(0)), locale);
    if (f == QLatin1String("datetostr")) {
        const QVariant v = arg(0);
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.isValid() ? FormatShortDate(d) : QString();
    }
    if (f == QLatin1String("timetostr")) {
        const QVariant v = arg(0);
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    if (f == QLatin1String("formatdatetime"))
        return FormatValue(arg(1), {FormatKind::DateTime, arg(0).toString()}, locale);
    if (f == QLatin1String("formatfloat"))
        return FormatValue(arg(1), {FormatKind::Numeric, arg(0).toString()}, locale);
    if (f == QLatin1String("trim"))
        return arg(0).toString().trimmed();
    if (f == QLatin1String("uppercase"))
        return arg(0).toString().toUpper();
    if (f == QLatin1String("lowercase"))
        return arg(0).toString().toLower();
    if (f == QLatin1String("length"))
        return qlonglong(arg(0).toString().size());
    if (f == QLatin1String("copy"))
        return arg(0).toString().mid(int(ToNumber(arg(1))) - 1, int(ToNumber(arg(2))));
    if (f == QLatin1String("round"))
        return qlonglong(std::llround(ToNumber(arg(0))));
    if (f == QLatin1String("trunc"))
        return qlonglong(std::trunc(ToNumber(arg(0))));
    if (f == QLatin1String("abs")) {
        const QVariant v = arg(0);
        return IsInteger(v) ? QVariant(std::llabs(v.toLongLong()))
                            : QVariant(std::fabs(ToNumber(v)));
    }
    if (f == QLatin1String("strtoint"))
        return qlonglong(ToNumber(arg(0)));
    if (f == QLatin1String("strtofloat"))
        return ToNumber(arg(0));
    // All arguments are evaluated before the call, so both branches of iif run whichever one is
    // returned.
    if (f == QLatin1String("iif"))
        return ToBool(arg(0)) ? arg(1) : arg(2);
    // An unknown function name gives null.
    return {};
}

}  // namespace

QVariant Expression::evalNode(int i, EvalContext& ctx) const {
    const Node& n = nodes_[size_t(i)];
    switch (n.op) {
        case Op::Const:
            return n.value;
        case Op::Field:
            if (!n.ds || !n.ds->isOpen())
                return {};
            // -2 marks a field index not yet looked up; the first evaluation stores the index in
            // the node, and a missing field stays -1, which value() answers with null.
            if (n.fieldIndex == -2)
                n.fieldIndex = n.ds->fieldIndex(n.name);
            return n.ds->value(n.fieldIndex);
        case Op::Name:
            return ctx.variable(n.name);
        case Op::System:
            return ctx.system(SystemValue(n.id));
        case Op::Aggregate:
            return ctx.aggregate(n.id);
        case Op::Neg: {
            const QVariant v = evalNode(n.a, ctx);
            // Negation keeps integers as integers; everything else becomes a negated double.
            return IsInteger(v) ? QVariant(-v.toLongLong()) : QVariant(-ToNumber(v));
        }
        case Op::Not:
            return !ToBool(evalNode(n.a, ctx));
        case Op::And:
            // && and || skip the right side once the left decides, so "x or y" evaluates y only
            // when x is false.
            return ToBool(evalNode(n.a, ctx)) && ToBool(evalNode(n.b, ctx));
        case Op::Or:
            return ToBool(evalNode(n.a, ctx)) || ToBool(evalNode(n.b, ctx));
        case Op::Eq:
            return CompareValues(evalNode(n.a, ctx), evalNode(n.b, ctx)) == 0;
        case Op::Ne:
            return CompareValues(evalNode(n.a, ctx), evalNode(n.b, ctx)) != 0;
        case Op::Lt:
            return CompareValues(evalNode(n.a, ctx), evalNode(n.b, ctx)) < 0;
        case Op::Le:
            return CompareValues(evalNode(n.a, ctx), evalNode(n.b, ctx)) <= 0;
        case Op::Gt:
            return CompareValues(evalNode(n.a, ctx), evalNode(n.b, ctx)) > 0;
        case Op::Ge:
            return CompareValues(evalNode(n.a, ctx), evalNode(n.b, ctx)) >= 0;
        case Op::Call: {
            QVector<QVariant> args;
            for (int a : n.args)
                args.push_back(evalNode(a, ctx));
            return CallFunction(n.name, args, ctx.locale());
        }
        default:
            // The remaining operators are arithmetic; both sides are evaluated before Arith sees
            // them.
            return Arith(n.op, evalNode(n.a, ctx), evalNode(n.b, ctx));
    }
}

// ---------------------------------------------------------------------------------------------

TextTemplate TextTemplate::compile(const QString& text, CompileEnv& env, QStringList* errors) {
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quotes and references.
        int depth = 0, j = i;
        // Brackets nest, and brackets inside quoted text do not count, so "[iif(a, ']', 'b')]" is
        // one expression.
        bool quoted = false;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (quoted) {
                if (c == quote)
                    quoted = false;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quoted = true;
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']')) {
                if (--depth == 0)
                    break;
            }
        }
        if (j >= text.size()) {  // no closing bracket: the rest prints as typed
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        QString error;
        auto e = Expression::compile(source, env, &error);
        if (!e) {
            if (errors)
                errors->push_back(error);
            // The failed text is kept with its brackets, and the message goes to errors when a
            // list is given.
            literal += text.mid(i, j - i + 1);  // a bad expression prints as typed
        } else {
            if (!literal.isEmpty())
                t.segments_.push_back({literal, nullptr});
            literal.clear();
            // A template is page-dependent when any of its expressions is.
            t.usesPage_ = t.usesPage_ || e->usesPage();
            t.hasExpressions_ = true;
            // Expressions are held by shared pointer so copies of a template share them.
            t.segments_.push_back({QString(), std::shared_ptr<Expression>(std::move(e))});
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.segments_.push_back({literal, nullptr});
    return t;
}

QString TextTemplate::evaluate(EvalContext& ctx, const QLocale& locale) const {
    // A template that is a single literal returns it without building a new string; an empty
    // template gives empty text.
    if (segments_.size() == 1 && !segments_[0].expr)
        return segments_[0].literal;
    QString out;
    // Example: "Page [Page#] of [TotalPages#]" yields "Page ", the page number, " of " and the
    // page count, each value converted by ValueToText.
    for (const Segment& s : segments_)
        out += s.expr ? ValueToText(s.expr->eval(ctx), locale) : s.literal;
    return out;
}

}  // namespace orvel::print
