/*
 * Translates one statement of the dialect into SQLite SQL for a given schema. The text is
 * tokenized, parsed into a Select tree, and then printed back by a Translator that checks each
 * table, column and function against the schema as it goes. Every printed piece carries its SQL,
 * an inferred column type and a binding level. These drive the parentheses, the conversion of date
 * literals, the numeric casts of text columns and the NULL-safe concatenation. Scopes chain from a
 * subquery to its enclosing query so that correlated names resolve outward. Any fault, whether
 * from the tokenizer or thrown as SqlError by the parser or printer, ends in a result with ok
 * false, empty SQL and columns, and a message with a one-based position.
 */
#include "TranslateSql.h"

#include <sqlite3.h>

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include "SqlParser.h"

namespace orvel {

using namespace sql;

namespace {

// Binding strength of what a printed piece is, so that a piece is put in parentheses only when
// the place it goes to binds tighter.
enum Level {
    kOr = 1,
    kAnd = 2,
    kNot = 3,
    kCompare = 4,
    // kCompare + 1 is 5, which no piece uses. It is the bar for operands of comparisons, LIKE,
    // BETWEEN, IN and IS: AND, OR, NOT and comparisons placed there get parentheses, while sums,
    // products and concatenations do not.
    kAdd = 6,
    kMultiply = 7,
    kConcat = 8,
    kUnary = 9,
    kPrimary = 10,
};

// One translated expression: its SQL, the type the printer infers for it and the level of its
// outermost operator. For a concatenation it also keeps the flat list of operands, so a chain of
// || can grow without nesting.
struct Printed {
    QString sql;
    ColumnType type = ColumnType::Unknown;
    int level = kPrimary;
    QStringList concatParts;  // set when the piece is a concatenation
};

// A piece at the same level as its place stays bare, since 6 < 6 is false for a - b as a left
// operand of +. Callers ask for level + 1 on the right side, where the same piece would be
// wrapped.
QString Wrap(const Printed& p, int level) {
    return p.level < level ? QLatin1Char('(') + p.sql + QLatin1Char(')') : p.sql;
}

// A name that matches the plain pattern and is no SQLite keyword prints bare. Any other name is
// double-quoted with inner quotes doubled, so order becomes "order" and my col becomes "my col".
QString Ident(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QByteArray utf8 = name.toUtf8();
    if (plain.match(name).hasMatch() && !sqlite3_keyword_check(utf8.constData(), int(utf8.size())))
        return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Inner single quotes are doubled, so O'Neil prints as 'O''Neil'.
QString Quote(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool IsTemporal(ColumnType t) {
    return t == ColumnType::Date || t == ColumnType::DateTime;
}

bool IsNumeric(ColumnType t) {
    // Boolean counts as numeric, so adding two Booleans gives Integer.
    return t == ColumnType::Integer || t == ColumnType::Real || t == ColumnType::Boolean;
}

// Each Paren node has exactly one child. The loop strips any depth, so ((('x'))) is seen as the
// String 'x'.
const Expr* Unparen(const Expr* e) {
    while (e->kind == Expr::Kind::Paren)
        e = e->children[0].get();
    return e;
}

// A date as the dialect writes it ('dd.mm.yyyy', optionally with a time, or ISO) in the form
// the database stores it. Empty when the text is no date.
QString StoredDate(const QString& text, bool withTime) {
    static const QRegularExpression dotted(QStringLiteral(
        "^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    QDate date;
    QTime time(0, 0);
    bool hasTime = false;
    QRegularExpressionMatch m = dotted.match(text);
    if (m.hasMatch()) {
        // The dotted captures are day, month, year, while QDate takes year, month, day: '5.3.2024'
        // gives QDate(2024, 3, 5).
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    } else if ((m = iso.match(text)).hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else {
        return {};
    }
    // Both patterns capture the hour in group 4. Missing seconds come out empty, which toInt reads
    // as 0, so '5.3.2024 9:30' gives 09:30:00.
    if (!m.captured(4).isEmpty()) {
        hasTime = true;
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    // Parts out of range, such as 31.02.2024 or 25:00, make an invalid QDate or QTime, and the
    // text then counts as no date.
    if (!date.isValid() || !time.isValid())
        return {};
    QString out = date.toString(Qt::ISODate);
    // The time is dropped when the comparison is against a Date. Against a DateTime, a text with
    // no time keeps only the date, for example '2024-03-05'.
    if (withTime && hasTime)
        out += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    return out;
}

// One FROM entry. Qualifiers are matched against ref without regard to case, and ref is printed as
// the qualifier.
struct Source {
    const TableInfo* table = nullptr;
    QString ref;  // the name that qualifies its columns: the alias, else the table as written
};

// A select-list entry as the later clauses see it. expr is null for columns expanded from *, so
// those can never stand in for an alias.
struct Item {
    const Expr* expr = nullptr;
    QString alias;
    ColumnType type = ColumnType::Unknown;
};

// The names visible while one SELECT is printed. For a subquery, outer points to the enclosing
// query's scope; at the top it is null.
struct Scope {
    std::vector<Source> sources;
    std::vector<Item> items;
    const Scope* outer = nullptr;
};

// The place an expression is printed. It decides whether select-list aliases are named directly
// (ORDER BY) or expanded into their expressions (WHERE, GROUP BY, HAVING, ORDER BY).
enum class Clause { SelectList, On, Where, GroupBy, Having, OrderBy };

struct FunctionRule {
    const char* name;
    int minArgs;
    int maxArgs;
    // The result's type: a fixed one, or that of the first argument (Unknown here).
    ColumnType type;
};

// A linear search of a fixed table that ignores case and returns a pointer into static storage.
// COALESCE takes 2 to 16 arguments, ROUND 1 or 2, and every other function exactly 1.
const FunctionRule* FindFunction(const QString& name) {
    static const FunctionRule rules[] = {
        {"COUNT", 1, 1, ColumnType::Integer},     {"SUM", 1, 1, ColumnType::Unknown},
        {"AVG", 1, 1, ColumnType::Real},          {"MIN", 1, 1, ColumnType::Unknown},
        {"MAX", 1, 1, ColumnType::Unknown},       {"LOWER", 1, 1, ColumnType::Text},
        {"UPPER", 1, 1, ColumnType::Text},        {"TRIM", 1, 1, ColumnType::Text},
        {"COALESCE", 2, 16, ColumnType::Unknown}, {"ABS", 1, 1, ColumnType::Unknown},
        {"ROUND", 1, 2, ColumnType::Real},        {"LENGTH", 1, 1, ColumnType::Integer},
    };
    for (const FunctionRule& r : rules)
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Holds the statement text and the schema by reference for a single run, so both must outlive it.
// expanding_ is its only state that changes while nested print calls run.
class Translator {
public:
    Translator(const QString& text, const Schema& schema) : text_(text), schema_(schema) {}

    // A tokenizer error never reaches the parser; its token is the single character at the error
    // offset. Parser and printer faults arrive as a thrown SqlError and are caught here, so no
    // SqlError escapes run.
    SqlTranslation run() {
        SqlTranslation out;
        const TokenizeResult tokens = Tokenize(text_);
        if (!tokens.error.isEmpty()) {
            setError(out, SqlError{tokens.error, tokens.errorPosition,
                                   text_.mid(tokens.errorPosition, 1)});
            return out;
        }
        try {
            const std::unique_ptr<Select> select = ParseStatement(text_, tokens.tokens);
            out.sql = printSelect(*select, nullptr, &out.columns);
            out.ok = true;
        } catch (const SqlError& e) {
            setError(out, e);
        }
        return out;
    }

private:
    // The message's position is one-based, so a fault at offset 0 reads "at position 1". An empty
    // token means the fault lies at the end of the text.
    void setError(SqlTranslation& out, const SqlError& e) {
        out.ok = false;
        out.sql.clear();
        out.columns.clear();
        out.errorPosition = e.position;
        out.errorToken = e.token;
        out.error = e.token.isEmpty() ? QStringLiteral("%1 at position %2 (end of the text)")
                                            .arg(e.message)
                                            .arg(e.position + 1)
                                      : QStringLiteral("%1 at position %2 near \"%3\"")
                                            .arg(e.message)
                                            .arg(e.position + 1)
                                            .arg(e.token);
    }

    // The quoted token is the expression's source span. It is at least one character long, even
    // when end equals position.
    [[noreturn]] void fail(const QString& message, const Expr& at) const {
        throw SqlError{message, at.position,
                       text_.mid(at.position, std::max(1, at.end - at.position))};
    }

    // simplified collapses runs of whitespace, so "a  +" followed by a line break and " b" names
    // its column "a + b".
    QString sourceText(const Expr& e) const {
        return text_.mid(e.position, e.end - e.position).simplified();
    }

    // FROM is printed first so the scope holds every table before any name resolves. The select
    // list follows, then WHERE, GROUP BY, HAVING and ORDER BY. A subquery passes its enclosing
    // scope as outer. When columns is not null, it receives the name and type of each output
    // column.
    QString printSelect(const Select& s, const Scope* outer, QVector<ColumnInfo>* columns) {
        Scope scope;
        scope.outer = outer;
        QString from;
        for (const TableRef& ref : s.from) {
            // An unknown table is reported at the table reference, with the table name as the
            // token.
            const TableInfo* table = schema_.table(ref.table);
            if (!table)
                throw SqlError{QStringLiteral("Unknown table \"%1\"").arg(ref.table), ref.position,
                               ref.table};
            // The source is pushed before its ON is printed, so ON can name this table and every
            // earlier one, but none joined later.
            scope.sources.push_back({table, ref.alias.isEmpty() ? ref.table : ref.alias});
            QString one = Ident(table->name);
            if (!ref.alias.isEmpty())
                one += QLatin1Char(' ') + Ident(ref.alias);
            // The first table has empty join text and a comma list has ",". "INNER" prints as a
            // plain JOIN, and any other join text, such as LEFT, is printed before " JOIN ".
            if (ref.join.isEmpty())
                from = one;
            else if (ref.join == QLatin1String(","))
                from += QStringLiteral(", ") + one;
            else if (ref.join == QLatin1String("INNER"))
                from += QStringLiteral(" JOIN ") + one;
            else
                from += QLatin1Char(' ') + ref.join + QStringLiteral(" JOIN ") + one;
            // ON sees the tables joined so far and the one being joined.
            if (ref.on)
                from += QStringLiteral(" ON ") + print(*ref.on, scope, Clause::On).sql;
        }

        QStringList items;
        QVector<ColumnInfo> cols;
        for (const SelectItem& item : s.items) {
            if (item.expr->kind == Expr::Kind::Star) {
                bool found = false;
                for (const Source& src : scope.sources) {
                    // An unqualified * takes every source in FROM order. A qualified one takes
                    // only the sources whose ref matches, ignoring case.
                    if (!item.expr->qualifier.isEmpty() &&
                        src.ref.compare(item.expr->qualifier, Qt::CaseInsensitive) != 0)
                        continue;
                    found = true;
                    for (const ColumnInfo& c : src.table->columns) {
                        // Expanded columns are qualified only when FROM has more than one source:
                        // t.id with a join, but a bare id for a single table.
                        items << (scope.sources.size() > 1 ? Ident(src.ref) + QLatin1Char('.')
                                                           : QString()) +
                                     Ident(c.name);
                        cols.append(c);
                        scope.items.push_back({nullptr, QString(), c.type});
                    }
                }
                // Reached when no source matched the qualifier of t.*.
                if (!found)
                    fail(QStringLiteral("Unknown table \"%1\"").arg(item.expr->qualifier),
                         *item.expr);
                continue;
            }
            const Printed p = print(*item.expr, scope, Clause::SelectList);
            QString name = item.alias;
            const Expr* bare = Unparen(item.expr.get());
            // With no alias, a column, even in parentheses, takes the schema's spelling of its
            // name. Any other expression takes its source text, such as count(*) as written.
            if (name.isEmpty())
                name = bare->kind == Expr::Kind::Column ? columnName(*bare, scope)
                                                        : sourceText(*item.expr);
            items << (item.alias.isEmpty() ? p.sql
                                           : p.sql + QStringLiteral(" AS ") + Ident(item.alias));
            cols.append({name, p.type});
            // The item is pushed only after it is printed, keeping its expression and alias so
            // that later clauses can name or expand it.
            scope.items.push_back({item.expr.get(), item.alias, p.type});
        }

        QString sql = QStringLiteral("SELECT ");
        if (s.distinct)
            sql += QStringLiteral("DISTINCT ");
        sql += items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
        if (s.where)
            sql += QStringLiteral(" WHERE ") + print(*s.where, scope, Clause::Where).sql;
        if (!s.groupBy.empty()) {
            QStringList g;
            for (const auto& e : s.groupBy)
                g << positionOr(*e, scope, Clause::GroupBy, int(cols.size()));
            sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
        }
        if (s.having)
            sql += QStringLiteral(" HAVING ") + print(*s.having, scope, Clause::Having).sql;
        if (!s.orderBy.empty()) {
            QStringList o;
            for (const OrderItem& item : s.orderBy) {
                QString one = positionOr(*item.expr, scope, Clause::OrderBy, int(cols.size()));
                if (!item.direction.isEmpty())
                    one += QLatin1Char(' ') + item.direction;
                o << one;
            }
            sql += QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
        }
        if (columns)
            *columns = cols;
        return sql;
    }

    // GROUP BY and ORDER BY take a column position as well as an expression.
    QString positionOr(const Expr& e, const Scope& scope, Clause clause, int count) {
        // Only a bare number literal is a position. "1.5" fails toInt, and 0 or a number above the
        // select list's size is rejected. A number in parentheses or with a sign is printed as an
        // expression.
        if (e.kind == Expr::Kind::Number) {
            bool ok = false;
            const int n = e.text.toInt(&ok);
            if (!ok || n < 1 || n > count)
                fail(QStringLiteral("No select item at this position"), e);
            return e.text;
        }
        return print(e, scope, clause).sql;
    }

    // Searches the scopes from inner to outer and returns the schema's spelling from the first
    // source that holds the column. If none does, the text is kept as written.
    QString columnName(const Expr& column, const Scope& scope) const {
        for (const Scope* s = &scope; s; s = s->outer)
            for (const Source& src : s->sources)
                if (column.qualifier.isEmpty() ||
                    src.ref.compare(column.qualifier, Qt::CaseInsensitive) == 0)
                    if (const ColumnInfo* c = src.table->column(column.text))
                        return c->name;
        return column.text;
    }

    Printed printColumn(const Expr& e, const Scope& scope, Clause clause) {
        // A qualifier picks the first source whose ref matches, innermost scope first. The column
        // must then exist in that very table; other sources with the same ref are not tried.
        if (!e.qualifier.isEmpty()) {
            for (const Scope* s = &scope; s; s = s->outer) {
                for (const Source& src : s->sources) {
                    if (src.ref.compare(e.qualifier, Qt::CaseInsensitive) != 0)
                        continue;
                    const ColumnInfo* c = src.table->column(e.text);
                    if (!c)
                        fail(QStringLiteral("Unknown column \"%1\" in table \"%2\"")
                                 .arg(e.text, src.table->name),
                             e);
                    return {
                        Ident(src.ref) + QLatin1Char('.') + Ident(c->name), c->type, kPrimary, {}};
                }
            }
            fail(QStringLiteral("Unknown table \"%1\"").arg(e.qualifier), e);
        }
        // ORDER BY names the select list first, as the engine does.
        if (clause == Clause::OrderBy)
            for (const Item& item : scope.items)
                if (!item.alias.isEmpty() && item.alias.compare(e.text, Qt::CaseInsensitive) == 0)
                    return {Ident(item.alias), item.type, kPrimary, {}};
        // Unqualified names are looked up scope by scope, so a column in a nearer scope hides one
        // of the same name in an enclosing query.
        for (const Scope* s = &scope; s; s = s->outer) {
            std::vector<const Source*> holders;
            for (const Source& src : s->sources)
                if (src.table->column(e.text))
                    holders.push_back(&src);
            if (!holders.empty()) {
                // Several joined tables hold the name: the first table of FROM is meant.
                const Source& src = *holders.front();
                const ColumnInfo* c = src.table->column(e.text);
                // The name is qualified when more than one table in this scope holds it, or when
                // it comes from an enclosing query, such as o.id inside a subquery.
                const bool qualify = holders.size() > 1 || s != &scope;
                return {(qualify ? Ident(src.ref) + QLatin1Char('.') : QString()) + Ident(c->name),
                        c->type,
                        kPrimary,
                        {}};
            }
            // A name of the select list standing for its expression.
            if (s == &scope && clause != Clause::SelectList && clause != Clause::On) {
                for (const Item& item : scope.items) {
                    if (!item.expr || item.alias.compare(e.text, Qt::CaseInsensitive) != 0)
                        continue;
                    // The alias stays marked while its expression prints and is unmarked
                    // afterwards, so a reference back to the same alias fails instead of recursing
                    // without end.
                    if (expanding_.contains(item.alias.toLower()))
                        fail(QStringLiteral("The name refers to itself"), e);
                    expanding_.insert(item.alias.toLower());
                    Printed p = print(*item.expr, scope, clause);
                    expanding_.remove(item.alias.toLower());
                    // Wrapping at kPrimary keeps the expansion a single operand: an alias t for a
                    // + b, used in t * 2, prints (a + b) * 2.
                    return {Wrap(p, kPrimary), p.type, kPrimary, {}};
                }
            }
        }
        // fail never returns, so no value is needed after this call.
        fail(QStringLiteral("Unknown column \"%1\"").arg(e.text), e);
    }

    // A text literal where a date is compared: the stored date form, or an error.
    Printed dateOperand(const Expr& e, const Printed& printed, ColumnType against) {
        // Only a string literal, under any parentheses, compared with a Date or DateTime is
        // rewritten, for example '05.03.2024' to '2024-03-05'. Everything else keeps its printed
        // SQL.
        const Expr* bare = Unparen(&e);
        if (!IsTemporal(against) || bare->kind != Expr::Kind::String)
            return printed;
        const QString stored = StoredDate(bare->text, against == ColumnType::DateTime);
        if (stored.isEmpty())
            fail(QStringLiteral("\"%1\" is not a date (dd.mm.yyyy)").arg(bare->text), *bare);
        // The result takes the compared type, so a later AsNumber on it finds no Text and leaves
        // it alone.
        return {Quote(stored), against, kPrimary, {}};
    }

    // A text compared with a number is compared as a number (places held as text, "12" > "5").
    static bool IsNumberLiteral(const Expr& e) {
        // A leading sign is looked through once, so -5 and (-5) count as number literals; NOT 5
        // does not.
        const Expr* bare = Unparen(&e);
        if (bare->kind == Expr::Kind::Unary && bare->text != QLatin1String("NOT"))
            bare = Unparen(bare->children[0].get());
        return bare->kind == Expr::Kind::Number;
    }
    static Printed AsNumber(const Printed& text, const Expr& textExpr,
                            const std::vector<const Expr*>& others) {
        // Applies only to a Text piece that is not itself a string literal, such as a text column,
        // and only when some other operand is a number literal. code > 5 prints CAST(code AS
        // INTEGER) > 5, and code > 5.5 casts to REAL. A comparison with another column leaves the
        // text as it is.
        if (text.type != ColumnType::Text || Unparen(&textExpr)->kind == Expr::Kind::String)
            return text;
        bool number = false, real = false;
        for (const Expr* other : others) {
            if (!IsNumberLiteral(*other))
                continue;
            const Expr* bare = Unparen(other);
            if (bare->kind == Expr::Kind::Unary)
                bare = Unparen(bare->children[0].get());
            number = true;
            // One literal with a point or an exponent makes the cast REAL for the whole list, as
            // in IN (1, 2.5).
            real = real || bare->text.contains(QLatin1Char('.')) ||
                   bare->text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        }
        if (!number)
            return text;
        return {QStringLiteral("CAST(%1 AS %2)")
                    .arg(text.sql, real ? QStringLiteral("REAL") : QStringLiteral("INTEGER")),
                real ? ColumnType::Real : ColumnType::Integer,
                kPrimary,
                {}};
    }

    // A piece that is already a concatenation adds its parts, so a || b || c stays one flat chain.
    // Non-literal parts are wrapped in COALESCE(x, '') so that one NULL does not turn the whole
    // text NULL: name || ', ' || city prints COALESCE(name, '') || ', ' || COALESCE(city, '').
    Printed concat(const Printed& left, const Expr& leftExpr, const Printed& right,
                   const Expr& rightExpr) {
        QStringList parts;
        auto add = [&](const Printed& p, const Expr& e) {
            if (!p.concatParts.isEmpty())
                parts += p.concatParts;
            else if (Unparen(&e)->kind == Expr::Kind::String)
                parts << p.sql;
            else
                parts << QStringLiteral("COALESCE(%1, '')").arg(p.sql);
        };
        add(left, leftExpr);
        add(right, rightExpr);
        Printed out;
        out.sql = parts.join(QStringLiteral(" || "));
        out.type = ColumnType::Text;
        out.level = kConcat;
        out.concatParts = parts;
        return out;
    }

    // Dispatches on the node kind and returns the SQL with its type and level. Names resolve in
    // scope, and each subquery prints with this scope as its outer one.
    Printed print(const Expr& e, const Scope& scope, Clause clause) {
        switch (e.kind) {
            case Expr::Kind::Column:
                return printColumn(e, scope, clause);
            case Expr::Kind::String:
                return {Quote(e.text), ColumnType::Text, kPrimary, {}};
            case Expr::Kind::Number:
                // A point or an exponent makes a Real literal, as in 2.0 or 1e3; anything else is
                // Integer. The text prints as written.
                return {e.text,
                        e.text.contains(QLatin1Char('.')) ||
                                e.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)
                            ? ColumnType::Real
                            : ColumnType::Integer,
                        kPrimary,
                        {}};
            case Expr::Kind::Boolean:
                // True and false print as 1 and 0, typed Boolean.
                return {e.flag ? QStringLiteral("1") : QStringLiteral("0"),
                        ColumnType::Boolean,
                        kPrimary,
                        {}};
            case Expr::Kind::Null:
                return {QStringLiteral("NULL"), ColumnType::Unknown, kPrimary, {}};
            case Expr::Kind::Star:
                fail(QStringLiteral("\"*\" is not a value here"), e);
            case Expr::Kind::Paren: {
                // The source's parentheses are kept and the piece becomes primary, so no caller
                // adds a second pair.
                Printed p = print(*e.children[0], scope, clause);
                return {QLatin1Char('(') + p.sql + QLatin1Char(')'), p.type, kPrimary, {}};
            }
            case Expr::Kind::Unary: {
                const Printed p = print(*e.children[0], scope, clause);
                if (e.text == QLatin1String("NOT"))
                    return {QStringLiteral("NOT ") + Wrap(p, kNot), ColumnType::Boolean, kNot, {}};
                // A sign may precede numbers, Booleans and values of unknown type, but never text
                // or dates.
                if (p.type == ColumnType::Text || IsTemporal(p.type))
                    fail(
                        QStringLiteral("A sign does not apply to a %1").arg(ColumnTypeName(p.type)),
                        e);
                // "- -1" must not print as "--1", which the engine reads as a comment.
                const QString operand = Wrap(p, kUnary);
                return {
                    e.text +
                        (operand.startsWith(QLatin1Char('-')) ? QStringLiteral(" ") : QString()) +
                        operand,
                    p.type,
                    kUnary,
                    {}};
            }
            case Expr::Kind::Binary:
                return printBinary(e, scope, clause);
            case Expr::Kind::Like: {
                const Printed l = print(*e.children[0], scope, clause);
                const Printed r = print(*e.children[1], scope, clause);
                // Operands below kCompare + 1 are wrapped, so an AND or a comparison used as a
                // pattern gets parentheses, while a || b does not.
                QString sql = Wrap(l, kCompare + 1) +
                              (e.flag ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                              Wrap(r, kCompare + 1);
                if (e.children.size() > 2)
                    sql += QStringLiteral(" ESCAPE ") +
                           Wrap(print(*e.children[2], scope, clause), kCompare + 1);
                return {sql, ColumnType::Boolean, kCompare, {}};
            }
            case Expr::Kind::Between: {
                Printed l = print(*e.children[0], scope, clause);
                // The tested value is cast first, so its possibly new type decides how the bounds
                // are read. With a Date column, BETWEEN '01.01.2024' AND '31.01.2024' prints both
                // bounds in their stored form.
                l = AsNumber(l, *e.children[0], {e.children[1].get(), e.children[2].get()});
                const Printed lo =
                    dateOperand(*e.children[1], print(*e.children[1], scope, clause), l.type);
                const Printed hi =
                    dateOperand(*e.children[2], print(*e.children[2], scope, clause), l.type);
                return {
                    Wrap(l, kCompare + 1) +
                        (e.flag ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
                        Wrap(lo, kCompare + 1) + QStringLiteral(" AND ") + Wrap(hi, kCompare + 1),
                    ColumnType::Boolean,
                    kCompare,
                    {}};
            }
            case Expr::Kind::InList: {
                Printed l = print(*e.children[0], scope, clause);
                std::vector<const Expr*> listed;
                for (size_t k = 1; k < e.children.size(); ++k)
                    listed.push_back(e.children[k].get());
                // As with BETWEEN, the list's number literals may turn a text column into a number
                // before each item is checked against the value's type for date conversion.
                l = AsNumber(l, *e.children[0], listed);
                QStringList values;
                for (size_t k = 1; k < e.children.size(); ++k)
                    values << dateOperand(*e.children[k], print(*e.children[k], scope, clause),
                                          l.type)
                                  .sql;
                return {Wrap(l, kCompare + 1) +
                            (e.flag ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                            values.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        ColumnType::Boolean,
                        kCompare,
                        {}};
            }
            case Expr::Kind::InSelect: {
                const Printed l = print(*e.children[0], scope, clause);
                QVector<ColumnInfo> cols;
                // The subquery sees this scope as its outer one, so it may name the enclosing
                // query's columns. Its column count is taken after * is expanded.
                const QString sub = printSelect(*e.select, &scope, &cols);
                if (cols.size() != 1)
                    fail(QStringLiteral("The subquery of IN must select one column"), e);
                return {Wrap(l, kCompare + 1) +
                            (e.flag ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + sub +
                            QLatin1Char(')'),
                        ColumnType::Boolean,
                        kCompare,
                        {}};
            }
            case Expr::Kind::IsNull: {
                const Printed l = print(*e.children[0], scope, clause);
                return {Wrap(l, kCompare + 1) +
                            (e.flag ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")),
                        ColumnType::Boolean,
                        kCompare,
                        {}};
            }
            case Expr::Kind::Function:
                return printFunction(e, scope, clause);
            case Expr::Kind::Cast:
                return printCast(e, scope, clause);
            case Expr::Kind::Subquery: {
                QVector<ColumnInfo> cols;
                const QString sub = printSelect(*e.select, &scope, &cols);
                if (cols.size() != 1)
                    fail(QStringLiteral("A subquery used as a value must select one column"), e);
                // The value takes the type of the subquery's single column.
                return {QLatin1Char('(') + sub + QLatin1Char(')'), cols[0].type, kPrimary, {}};
            }
            case Expr::Kind::Exists: {
                // EXISTS puts no limit on the subquery's columns, so none are collected.
                const QString sub = printSelect(*e.select, &scope, nullptr);
                return {(e.flag ? QStringLiteral("NOT EXISTS (") : QStringLiteral("EXISTS (")) +
                            sub + QLatin1Char(')'),
                        ColumnType::Boolean,
                        kPrimary,
                        {}};
            }
        }
        // Reached for any kind the switch above does not return for.
        fail(QStringLiteral("Unsupported expression"), e);
    }

    Printed printBinary(const Expr& e, const Scope& scope, Clause clause) {
        const Expr& le = *e.children[0];
        const Expr& re = *e.children[1];
        const QString& op = e.text;
        // An OR operand of AND is wrapped because kOr is below kAnd. The right side asks for level
        // + 1, so an operand of the same operator placed there is wrapped too.
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            const int level = op == QLatin1String("AND") ? kAnd : kOr;
            const Printed l = print(le, scope, clause);
            const Printed r = print(re, scope, clause);
            return {Wrap(l, level) + QLatin1Char(' ') + op + QLatin1Char(' ') + Wrap(r, level + 1),
                    ColumnType::Boolean,
                    level,
                    {}};
        }
        // "= NULL" and "<> NULL" are the filter's "is blank" and "is not blank".
        if ((op == QLatin1String("=") || op == QLatin1String("<>")) &&
            (Unparen(&re)->kind == Expr::Kind::Null || Unparen(&le)->kind == Expr::Kind::Null)) {
            // The side that is not NULL is tested; when both are NULL, NULL = NULL prints NULL IS
            // NULL.
            const Expr& value = Unparen(&re)->kind == Expr::Kind::Null ? le : re;
            const Printed v = print(value, scope, clause);
            return {
                Wrap(v, kCompare + 1) + (op == QLatin1String("=") ? QStringLiteral(" IS NULL")
                                                                  : QStringLiteral(" IS NOT NULL")),
                ColumnType::Boolean,
                kCompare,
                {}};
        }
        Printed l = print(le, scope, clause);
        Printed r = print(re, scope, clause);
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String("<=") || op == QLatin1String(">") || op == QLatin1String(">=")) {
            // Each side turns into a stored date when the other side is temporal, right against
            // left first and then left against right, so a literal works on either side: both
            // '01.02.2024' < d and d > '01.02.2024' compare against '2024-02-01'. After that, a
            // text column facing a number literal is cast.
            r = dateOperand(re, r, l.type);
            l = dateOperand(le, l, r.type);
            l = AsNumber(l, le, {&re});
            r = AsNumber(r, re, {&le});
            return {Wrap(l, kCompare + 1) + QLatin1Char(' ') + op + QLatin1Char(' ') +
                        Wrap(r, kCompare + 1),
                    ColumnType::Boolean,
                    kCompare,
                    {}};
        }
        // + with a text operand on either side means concatenation: 'No. ' + 5 prints 'No. ' ||
        // COALESCE(5, '').
        const bool textual = l.type == ColumnType::Text || r.type == ColumnType::Text;
        if (op == QLatin1String("||") || (op == QLatin1String("+") && textual))
            return concat(l, le, r, re);
        // Every other arithmetic operator rejects dates and text on either side.
        if (IsTemporal(l.type) || IsTemporal(r.type) || textual)
            fail(QStringLiteral("\"%1\" does not apply to a %2 and a %3")
                     .arg(op, ColumnTypeName(l.type), ColumnTypeName(r.type)),
                 e);
        // Real wins. Two numeric types give Integer, and anything with an Unknown operand, such as
        // NULL, stays Unknown.
        const ColumnType numeric = (l.type == ColumnType::Real || r.type == ColumnType::Real)
                                       ? ColumnType::Real
                                   : (IsNumeric(l.type) && IsNumeric(r.type)) ? ColumnType::Integer
                                                                              : ColumnType::Unknown;
        if (op == QLatin1String("/")) {
            // Division gives a fraction, also of two whole numbers.
            const QString left = numeric == ColumnType::Real
                                     ? Wrap(l, kMultiply)
                                     : QStringLiteral("CAST(%1 AS REAL)").arg(l.sql);
            // 7 / 2 prints CAST(7 AS REAL) / 2 and yields 3.5 instead of SQLite's integer result
            // 3. CAST brings its own parentheses, so the left side needs no Wrap.
            return {left + QStringLiteral(" / ") + Wrap(r, kMultiply + 1),
                    ColumnType::Real,
                    kMultiply,
                    {}};
        }
        // Only * prints at kMultiply; every other operator that reaches this point prints at kAdd.
        const int level = op == QLatin1String("*") ? kMultiply : kAdd;
        return {Wrap(l, level) + QLatin1Char(' ') + op + QLatin1Char(' ') + Wrap(r, level + 1),
                numeric,
                level,
                {}};
    }

    Printed printFunction(const Expr& e, const Scope& scope, Clause clause) {
        const FunctionRule* rule = FindFunction(e.text);
        if (!rule)
            fail(QStringLiteral("Unknown function \"%1\"").arg(e.text), e);
        const int n = int(e.children.size());
        if (n < rule->minArgs || n > rule->maxArgs)
            fail(QStringLiteral("Wrong number of arguments of %1").arg(QLatin1String(rule->name)),
                 e);
        const QString name = QLatin1String(rule->name);
        // The argument count is checked before this, so only a lone * argument is special, and it
        // is accepted for COUNT alone.
        if (n == 1 && e.children[0]->kind == Expr::Kind::Star) {
            if (name != QLatin1String("COUNT"))
                fail(QStringLiteral("\"*\" is only an argument of COUNT"), e);
            return {QStringLiteral("COUNT(*)"), ColumnType::Integer, kPrimary, {}};
        }
        QStringList args;
        ColumnType first = ColumnType::Unknown;
        for (int k = 0; k < n; ++k) {
            const Printed p = print(*e.children[k], scope, clause);
            if (k == 0)
                first = p.type;
            args << p.sql;
        }
        // A rule type of Unknown means the first argument's type, so MAX(price) is Real when price
        // is. SUM over a Boolean becomes Integer, since it adds up the 1 and 0 values.
        ColumnType type = rule->type;
        if (type == ColumnType::Unknown)
            type = (name == QLatin1String("SUM") && first == ColumnType::Boolean)
                       ? ColumnType::Integer
                       : first;
        // The name prints in the rule's upper-case spelling, so sum(x) becomes SUM(x).
        return {name + QLatin1Char('(') + (e.flag ? QStringLiteral("DISTINCT ") : QString()) +
                    args.join(QStringLiteral(", ")) + QLatin1Char(')'),
                type,
                kPrimary,
                {}};
    }

    Printed printCast(const Expr& e, const Scope& scope, Clause clause) {
        // Type names are compared in upper case, so varchar and VARCHAR are the same type.
        const QString t = e.text.toUpper();
        const Printed p = print(*e.children[0], scope, clause);
        auto cast = [&](const char* engineType, ColumnType type) {
            return Printed{QStringLiteral("CAST(%1 AS %2)").arg(p.sql, QLatin1String(engineType)),
                           type,
                           kPrimary,
                           {}};
        };
        if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") ||
            t == QLatin1String("SMALLINT"))
            return cast("INTEGER", ColumnType::Integer);
        if (t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE") ||
            t == QLatin1String("REAL") || t == QLatin1String("NUMERIC") ||
            t == QLatin1String("DECIMAL") || t == QLatin1String("MONEY"))
            return cast("REAL", ColumnType::Real);
        if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR") ||
            t == QLatin1String("CHARACTER") || t == QLatin1String("TEXT"))
            return cast("TEXT", ColumnType::Text);
        // A Boolean is stored as INTEGER but typed Boolean, so it prints as a number and still
        // counts as numeric.
        if (t == QLatin1String("BOOLEAN"))
            return cast("INTEGER", ColumnType::Boolean);
        if (t == QLatin1String("DATE") || t == QLatin1String("TIMESTAMP")) {
            const ColumnType type =
                t == QLatin1String("DATE") ? ColumnType::Date : ColumnType::DateTime;
            const Expr* bare = Unparen(e.children[0].get());
            // A literal is converted during translation, so CAST('05.03.2024' AS DATE) prints
            // '2024-03-05'. A literal that is no date fails the same way as a compared one.
            if (bare->kind == Expr::Kind::String)
                return dateOperand(*bare, p, type);
            // Any other date, text or untyped value goes through SQLite's date() or datetime().
            // Numbers and Booleans are rejected.
            if (IsTemporal(p.type) || p.type == ColumnType::Text || p.type == ColumnType::Unknown)
                return {type == ColumnType::Date ? QStringLiteral("date(%1)").arg(p.sql)
                                                 : QStringLiteral("datetime(%1)").arg(p.sql),
                        type,
                        kPrimary,
                        {}};
            fail(QStringLiteral("A %1 cannot become a date").arg(ColumnTypeName(p.type)), e);
        }
        fail(QStringLiteral("Unknown type \"%1\"").arg(e.text), e);
    }

    // Held by reference; error tokens and column names are cut from this text by the offsets that
    // expressions carry.
    const QString& text_;
    const Schema& schema_;
    // The lower-cased aliases whose expressions are being expanded right now; the set is empty
    // between top-level prints.
    QSet<QString> expanding_;
};

}  // namespace

// Each call builds a new Translator, so no state passes from one statement to the next.
SqlTranslation TranslateSql(const QString& dialectSql, const Schema& schema) {
    return Translator(dialectSql, schema).run();
}

}  // namespace orvel
