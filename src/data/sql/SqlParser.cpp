/*
 * Parses a token list into a Select tree by recursive descent. There is one method per precedence
 * level, from loosest to tightest: OR, AND, NOT, predicates (comparisons, IS NULL, LIKE, BETWEEN,
 * IN), + - ||, * /, signs and primaries. Each node records the offset of its first token and the
 * offset just past its last. Every error is thrown as an SqlError carrying the offending token's
 * offset and text. Only one SELECT is accepted; other statements, combined queries, LIMIT and
 * subqueries in FROM are refused with their own messages. Nesting depth and the total number of
 * binary operators are capped so that no input can exhaust the stack.
 */
#include "SqlParser.h"

namespace orvel::sql {

namespace {

class Parser {
public:
    // Keeps references to the text and tokens, so the parser must not outlive them. The token list
    // must be non-empty and end with an End token, which peek and statement rely on.
    Parser(const QString& text, const QVector<Token>& tokens) : text_(text), t_(tokens) {}

    // After the SELECT, an optional semicolon is consumed and whatever remains decides the
    // message. In "SELECT a FROM t; SELECT b FROM t" the semicolon is taken and the second SELECT
    // is left. Because the previous token is ";", the result is "Only one statement may be run".
    std::unique_ptr<Select> statement() {
        if (!peek().is(Keyword::Select))
            fail(QStringLiteral("Only a SELECT statement may be run"));
        auto select = parseSelect();
        if (peek().isSymbol(";"))
            ++i_;
        if (peek().kind != TokenKind::End) {
            if (peek().is(Keyword::Union) || peek().is(Keyword::Intersect) ||
                peek().is(Keyword::Except))
                fail(QStringLiteral("Combined queries are not supported"));
            fail(i_ > 0 && t_[i_ - 1].isSymbol(";")
                     ? QStringLiteral("Only one statement may be run")
                     : QStringLiteral("Unexpected text after the statement"));
        }
        return select;
    }

private:
    // Clamped to the last token, so looking past the end yields the End token instead of reading
    // outside the list.
    const Token& peek(int ahead = 0) const {
        const int k = std::min(i_ + ahead, int(t_.size()) - 1);
        return t_[k];
    }
    // Never moves past End, so repeated takes at the end keep returning it; the reference stays
    // valid because the token list is not changed.
    const Token& take() {
        const Token& t = peek();
        if (t.kind != TokenKind::End)
            ++i_;
        return t;
    }
    [[noreturn]] void fail(const QString& message) const { failAt(message, peek()); }
    // The token text is cut from the statement by offset and length. At the end there is nothing
    // to quote, so it is empty.
    [[noreturn]] void failAt(const QString& message, const Token& t) const {
        throw SqlError{message, t.position,
                       t.kind == TokenKind::End ? QString() : text_.mid(t.position, t.length)};
    }
    bool accept(Keyword k) {
        if (!peek().is(k))
            return false;
        ++i_;
        return true;
    }
    bool acceptSymbol(const char* s) {
        if (!peek().isSymbol(s))
            return false;
        ++i_;
        return true;
    }
    void expect(Keyword k, const char* word) {
        if (!accept(k))
            fail(QStringLiteral("Expected %1").arg(QLatin1String(word)));
    }
    void expectSymbol(const char* s) {
        if (!acceptSymbol(s))
            fail(QStringLiteral("Expected \"%1\"").arg(QLatin1String(s)));
    }
    bool isName(const Token& t) const {
        return t.kind == TokenKind::Name || t.kind == TokenKind::QuotedName;
    }
    // Unquoted and quoted names are both accepted but keywords are not, so "SELECT a FROM WHERE"
    // fails here with "Expected a table name".
    QString name(const char* what) {
        if (!isName(peek()))
            fail(QStringLiteral("Expected %1").arg(QLatin1String(what)));
        return take().text;
    }
    // The offset just past the last consumed token, which finish stores as a node's end. For "a +
    // b" at offset 0, the Binary node spans 0 to 5.
    int endOfPrevious() const { return i_ > 0 ? t_[i_ - 1].position + t_[i_ - 1].length : 0; }

    std::unique_ptr<Expr> node(Expr::Kind kind, int position) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->position = position;
        return e;
    }
    std::unique_ptr<Expr> finish(std::unique_ptr<Expr> e) {
        e->end = endOfPrevious();
        return e;
    }

    std::unique_ptr<Select> parseSelect() {
        auto s = std::make_unique<Select>();
        s->position = peek().position;
        expect(Keyword::Select, "SELECT");
        // DISTINCT sets the flag; an explicit ALL is accepted and leaves the default.
        if (accept(Keyword::Distinct))
            s->distinct = true;
        else
            accept(Keyword::All);
        do {
            SelectItem item;
            item.position = peek().position;
            if (peek().isSymbol("*")) {
                item.expr = finish(node(Expr::Kind::Star, take().position));
            } else if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
                auto star = node(Expr::Kind::Star, peek().position);
                star->qualifier = take().text;
                take();
                take();
                item.expr = finish(std::move(star));
            } else {
                item.expr = expression();
                // An alias may follow with or without AS. In "price * 2 total" the bare name total
                // becomes the alias, since a name cannot continue an expression.
                if (accept(Keyword::As))
                    item.alias = name("a name after AS");
                else if (isName(peek()))
                    item.alias = take().text;
            }
            s->items.push_back(std::move(item));
        } while (acceptSymbol(","));

        expect(Keyword::From, "FROM");
        // The first table has an empty join; each later one records how it was joined.
        s->from.push_back(tableRef(QString()));
        for (;;) {
            QString join;
            if (acceptSymbol(",")) {
                join = QStringLiteral(",");
            } else if (accept(Keyword::Left) || accept(Keyword::Right) || accept(Keyword::Full)) {
                // The keyword token's own text, upper-cased, names the join, so "left outer join"
                // gives "LEFT". OUTER is optional and JOIN is required.
                join = t_[i_ - 1].text.toUpper();
                accept(Keyword::Outer);
                expect(Keyword::Join, "JOIN");
            } else if (accept(Keyword::Inner)) {
                join = QStringLiteral("INNER");
                expect(Keyword::Join, "JOIN");
            } else if (accept(Keyword::Cross)) {
                join = QStringLiteral("CROSS");
                expect(Keyword::Join, "JOIN");
            } else if (accept(Keyword::Join)) {
                join = QStringLiteral("INNER");
            } else {
                break;
            }
            TableRef ref = tableRef(join);
            // Comma and CROSS joins take no condition; every other join needs ON.
            if (join != QLatin1String(",") && join != QLatin1String("CROSS")) {
                expect(Keyword::On, "ON");
                ref.on = expression();
            }
            s->from.push_back(std::move(ref));
        }
        if (accept(Keyword::Where))
            s->where = expression();
        if (accept(Keyword::Group)) {
            expect(Keyword::By, "BY");
            do
                s->groupBy.push_back(expression());
            while (acceptSymbol(","));
        }
        if (accept(Keyword::Having))
            s->having = expression();
        if (accept(Keyword::Order)) {
            expect(Keyword::By, "BY");
            do {
                OrderItem o;
                o.expr = expression();
                if (accept(Keyword::Asc))
                    o.direction = QStringLiteral("ASC");
                else if (accept(Keyword::Desc))
                    o.direction = QStringLiteral("DESC");
                s->orderBy.push_back(std::move(o));
            } while (acceptSymbol(","));
        }
        // Any other trailing text is left for statement to report.
        if (peek().is(Keyword::Limit))
            fail(QStringLiteral("LIMIT is not part of the dialect"));
        return s;
    }

    TableRef tableRef(const QString& join) {
        TableRef ref;
        ref.position = peek().position;
        ref.join = join;
        if (peek().isSymbol("("))
            fail(QStringLiteral("Subqueries in FROM are not supported"));
        ref.table = name("a table name");
        // As with select items, a bare name after the table is its alias. Keywords such as WHERE
        // are not names, so they end the reference.
        if (accept(Keyword::As))
            ref.alias = name("a name after AS");
        else if (isName(peek()))
            ref.alias = take().text;
        return ref;
    }

    // Nesting is bounded so that no text can exhaust the stack.
    std::unique_ptr<Expr> expression() {
        // depth_ counts the open calls through expression, which every parenthesis, function
        // argument, CAST operand and subquery condition passes through. The count is restored on
        // return, so it measures nesting, not length: 201 nested parentheses fail.
        if (++depth_ > kMaxDepth)
            fail(QStringLiteral("The statement is nested too deeply"));
        auto e = orExpr();
        --depth_;
        return e;
    }

    // operators_ is never decreased, so it caps the total for the whole statement. The loops below
    // build left-deep trees without recursing, so a long a + b + c ... chain would otherwise
    // escape the depth limit.
    std::unique_ptr<Expr> binary(std::unique_ptr<Expr> left, const QString& op,
                                 std::unique_ptr<Expr> right) {
        // Chains of operators make trees as deep as they are long; bound them as well.
        if (++operators_ > kMaxOperators)
            fail(QStringLiteral("The statement has too many operators"));
        // The node starts where its left operand starts and ends after the right one.
        auto e = node(Expr::Kind::Binary, left->position);
        e->text = op;
        e->children.push_back(std::move(left));
        e->children.push_back(std::move(right));
        return finish(std::move(e));
    }

    // OR binds loosest and AND tighter, both left-associative: a OR b AND c gives OR(a, AND(b,
    // c)).
    std::unique_ptr<Expr> orExpr() {
        auto left = andExpr();
        while (accept(Keyword::Or))
            left = binary(std::move(left), QStringLiteral("OR"), andExpr());
        return left;
    }

    std::unique_ptr<Expr> andExpr() {
        auto left = notExpr();
        while (accept(Keyword::And))
            left = binary(std::move(left), QStringLiteral("AND"), notExpr());
        return left;
    }

    std::unique_ptr<Expr> notExpr() {
        // A NOT before EXISTS is left to primary, which folds it into the Exists node's flag
        // instead of making a Unary NOT. Stacked NOTs recurse without passing through expression,
        // so they count toward depth_ here.
        if (peek().is(Keyword::Not) && !peek(1).is(Keyword::Exists)) {
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("The statement is nested too deeply"));
            auto e = node(Expr::Kind::Unary, take().position);
            e->text = QStringLiteral("NOT");
            e->children.push_back(notExpr());
            --depth_;
            return finish(std::move(e));
        }
        return predicate();
    }

    // A predicate allows one operator after its left operand, and after a comparison it returns at
    // once. In "a = b = c" the second "=" is left over, and the statement then fails on it.
    std::unique_ptr<Expr> predicate() {
        auto left = additive();
        const Token& t = peek();
        if (t.kind == TokenKind::Symbol &&
            (t.text == QLatin1String("=") || t.text == QLatin1String("<>") ||
             t.text == QLatin1String("!=") || t.text == QLatin1String("<") ||
             t.text == QLatin1String("<=") || t.text == QLatin1String(">") ||
             t.text == QLatin1String(">="))) {
            QString op = take().text;
            // "!=" is stored as "<>", so the tree has one spelling for inequality.
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            return binary(std::move(left), op, additive());
        }
        // IS [NOT] NULL is the only IS form; anything else after IS fails at expect.
        if (accept(Keyword::Is)) {
            auto e = node(Expr::Kind::IsNull, left->position);
            e->flag = accept(Keyword::Not);
            expect(Keyword::Null, "NULL after IS");
            e->children.push_back(std::move(left));
            return finish(std::move(e));
        }
        bool negated = false;
        // NOT is taken here only when LIKE, BETWEEN or IN follows; otherwise it is left in place
        // for the caller.
        if (peek().is(Keyword::Not) && (peek(1).is(Keyword::Like) || peek(1).is(Keyword::Between) ||
                                        peek(1).is(Keyword::In))) {
            take();
            negated = true;
        }
        if (accept(Keyword::Like)) {
            auto e = node(Expr::Kind::Like, left->position);
            e->flag = negated;
            e->children.push_back(std::move(left));
            e->children.push_back(additive());
            if (accept(Keyword::Escape))
                e->children.push_back(additive());
            return finish(std::move(e));
        }
        // The bounds are parsed at additive level so that the AND between them is not read as a
        // logical AND. Thus x BETWEEN 1 AND 5 AND y gives AND(BETWEEN(x, 1, 5), y).
        if (accept(Keyword::Between)) {
            auto e = node(Expr::Kind::Between, left->position);
            e->flag = negated;
            e->children.push_back(std::move(left));
            e->children.push_back(additive());
            expect(Keyword::And, "AND of BETWEEN");
            e->children.push_back(additive());
            return finish(std::move(e));
        }
        if (accept(Keyword::In)) {
            expectSymbol("(");
            // A SELECT right after the parenthesis makes this a subquery test; the subquery goes
            // into select, not children.
            if (peek().is(Keyword::Select)) {
                auto e = node(Expr::Kind::InSelect, left->position);
                e->flag = negated;
                e->children.push_back(std::move(left));
                e->select = parseSelect();
                expectSymbol(")");
                return finish(std::move(e));
            }
            auto e = node(Expr::Kind::InList, left->position);
            e->flag = negated;
            e->children.push_back(std::move(left));
            // An empty list is refused; list values are additive expressions, at least one of
            // them.
            if (peek().isSymbol(")"))
                fail(QStringLiteral("An IN list needs at least one value"));
            do
                e->children.push_back(additive());
            while (acceptSymbol(","));
            expectSymbol(")");
            return finish(std::move(e));
        }
        if (negated)
            fail(QStringLiteral("Expected LIKE, BETWEEN or IN after NOT"));
        return left;
    }

    std::unique_ptr<Expr> additive() {
        auto left = multiplicative();
        // +, - and || share one level and associate left: a - b - c gives (a - b) - c, and a || b
        // + c gives (a || b) + c.
        while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("||")) {
            const QString op = take().text;
            left = binary(std::move(left), op, multiplicative());
        }
        return left;
    }

    std::unique_ptr<Expr> multiplicative() {
        auto left = unary();
        // * and / bind tighter than the additive operators: a + b * c gives a + (b * c).
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            const QString op = take().text;
            left = binary(std::move(left), op, unary());
        }
        return left;
    }

    std::unique_ptr<Expr> unary() {
        // Signs nest by recursion (- -1 is two Unary nodes), so each one counts toward depth_,
        // like stacked NOTs.
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("The statement is nested too deeply"));
            auto e = node(Expr::Kind::Unary, peek().position);
            e->text = take().text;
            e->children.push_back(unary());
            --depth_;
            return finish(std::move(e));
        }
        return primary();
    }

    std::unique_ptr<Expr> primary() {
        const Token& t = peek();
        switch (t.kind) {
            case TokenKind::String: {
                auto e = node(Expr::Kind::String, t.position);
                e->text = take().text;
                return finish(std::move(e));
            }
            case TokenKind::Number: {
                auto e = node(Expr::Kind::Number, t.position);
                e->text = take().text;
                return finish(std::move(e));
            }
            case TokenKind::Name:
            case TokenKind::QuotedName: {
                const int at = t.position;
                const QString first = take().text;
                // Only an unquoted name followed by "(" is a function call. t_[i_ - 1] is the name
                // just taken, so a quoted name before "(" is parsed as a column.
                if (peek().isSymbol("(") && t_[i_ - 1].kind == TokenKind::Name)
                    return function(first, at);
                auto e = node(Expr::Kind::Column, at);
                // A dot makes the first name the qualifier: t.a gives qualifier t and text a.
                if (acceptSymbol(".")) {
                    e->qualifier = first;
                    e->text = name("a column name after \".\"");
                } else {
                    e->text = first;
                }
                return finish(std::move(e));
            }
            case TokenKind::Keyword:
                switch (t.keyword) {
                    case Keyword::Null:
                        take();
                        return finish(node(Expr::Kind::Null, t.position));
                    case Keyword::True:
                    case Keyword::False: {
                        auto e = node(Expr::Kind::Boolean, t.position);
                        e->flag = take().keyword == Keyword::True;
                        return finish(std::move(e));
                    }
                    case Keyword::Cast: {
                        auto e = node(Expr::Kind::Cast, take().position);
                        expectSymbol("(");
                        e->children.push_back(expression());
                        expect(Keyword::As, "AS in CAST");
                        e->text = name("a type name");
                        if (acceptSymbol(
                                "(")) {  // CHAR(20), NUMERIC(15, 2): the size is the engine's
                            // Size tokens are checked to be numbers but not stored; the node keeps
                            // only the type name.
                            do
                                if (take().kind != TokenKind::Number)
                                    failAt(QStringLiteral("Expected a size"), t_[i_ - 1]);
                            while (acceptSymbol(","));
                            expectSymbol(")");
                        }
                        expectSymbol(")");
                        return finish(std::move(e));
                    }
                    case Keyword::Exists:
                    // From notExpr, NOT arrives here only when EXISTS follows. Elsewhere, for
                    // example right after a comparison, a NOT without EXISTS fails at expect.
                    case Keyword::Not: {
                        auto e = node(Expr::Kind::Exists, t.position);
                        e->flag = accept(Keyword::Not);
                        expect(Keyword::Exists, "EXISTS");
                        expectSymbol("(");
                        e->select = parseSelect();
                        expectSymbol(")");
                        return finish(std::move(e));
                    }
                    case Keyword::Left:
                    case Keyword::Right: {  // LEFT(...) and RIGHT(...) are functions as well
                        // Without "(" they fall through to the "Unexpected keyword" failure below.
                        if (peek(1).isSymbol("(")) {
                            const int at = t.position;
                            return function(take().text, at);
                        }
                        break;
                    }
                    default:
                        break;
                }
                // fail never returns, so control never falls from one case into the next.
                fail(QStringLiteral("Unexpected keyword"));
            case TokenKind::Symbol:
                if (t.isSymbol("(")) {
                    const int at = take().position;
                    // After "(", a SELECT makes a scalar subquery; anything else is a
                    // parenthesised expression kept as a Paren node.
                    if (peek().is(Keyword::Select)) {
                        auto e = node(Expr::Kind::Subquery, at);
                        e->select = parseSelect();
                        expectSymbol(")");
                        return finish(std::move(e));
                    }
                    auto e = node(Expr::Kind::Paren, at);
                    e->children.push_back(expression());
                    expectSymbol(")");
                    return finish(std::move(e));
                }
                fail(QStringLiteral("Unexpected symbol"));
            case TokenKind::End:
                fail(QStringLiteral("Unexpected end of the statement"));
        }
        // Reached only for a token kind the switch does not list.
        fail(QStringLiteral("Unexpected token"));
    }

    // The caller has already consumed the name and passes its text and offset. An empty argument
    // list, as in now(), and a single *, as in count(*), are both accepted. DISTINCT sets the
    // flag, and an explicit ALL is skipped.
    std::unique_ptr<Expr> function(const QString& fname, int at) {
        auto e = node(Expr::Kind::Function, at);
        e->text = fname;
        expectSymbol("(");
        if (accept(Keyword::Distinct))
            e->flag = true;
        else
            accept(Keyword::All);
        if (peek().isSymbol("*")) {
            e->children.push_back(finish(node(Expr::Kind::Star, take().position)));
        } else if (!peek().isSymbol(")")) {
            do
                e->children.push_back(expression());
            while (acceptSymbol(","));
        }
        expectSymbol(")");
        return finish(std::move(e));
    }

    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxOperators = 2000;
    const QString& text_;
    const QVector<Token>& t_;
    // i_ indexes the next token to read; depth_ and operators_ start at zero for each parser.
    int i_ = 0;
    int depth_ = 0;
    int operators_ = 0;
};

}  // namespace

// A fresh parser is made for each call, so the limits apply to each statement on its own. Errors
// arrive as a thrown SqlError.
std::unique_ptr<Select> ParseStatement(const QString& text, const QVector<Token>& tokens) {
    return Parser(text, tokens).statement();
}

}  // namespace orvel::sql
