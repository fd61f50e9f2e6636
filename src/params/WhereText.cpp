/*
 * Turns the filter editor's tree into the text of a WHERE condition. BuildWhereText copies the
 * tree, Prepare drops value-less conditions and records the not-blank rewrites, and
 * BuildFilterText writes the text. The recorded pairs, the name-expression shortening and the
 * elcopy widening are then applied as text replacements. Every replacement goes through
 * FindOutsideQuotes, which tracks whether the scan is inside a quoted value so that matches there
 * are skipped.
 */
#include "WhereText.h"

#include <QHash>

#include "params/DatePeriod.h"
#include "params/FilterObject.h"
#include "params/FilterText.h"

namespace orvel {

namespace {

// Quoted values ('…' with '' inside) are skipped by the rewrites, so a user's value never changes
// and never decides what they do. Patterns start outside quotes and hold balanced quotes.
qsizetype FindOutsideQuotes(const QString& text, const QString& what, qsizetype from,
                            Qt::CaseSensitivity cs, bool& quoted) {
    // A cheap first-character test comes before the full comparison. quoted is passed by
    // reference, so a caller resuming after a hit keeps the quote state; this holds only because
    // patterns contain balanced quotes and their characters are not rescanned.
    const QChar first = what.front().toCaseFolded();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!quoted &&
            (cs == Qt::CaseSensitive ? text[i] == what.front() : text[i].toCaseFolded() == first) &&
            QStringView(text).mid(i, what.size()).compare(what, cs) == 0)
            return i;
        if (text[i] == QLatin1Char('\''))
            quoted = !quoted;  // a doubled quote toggles twice
    }
    return -1;
}

QString ReplaceOutsideQuotes(const QString& text, const QString& from, const QString& to,
                             Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
    // An empty pattern is returned unchanged before FindOutsideQuotes, which reads the pattern's
    // first character. The contains check also returns the text untouched when nothing can match.
    if (from.isEmpty() || !text.contains(from, cs))
        return text;
    QString out;
    bool quoted = false;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype hit = FindOutsideQuotes(text, from, pos, cs, quoted);
        if (hit < 0)
            break;
        out += QStringView(text).mid(pos, hit - pos);
        out += to;
        // Scanning resumes after the replaced pattern with quoted as it was before it. For
        // example, text "x <> NULL OR y <> NULL" with from "x <> NULL" gives one hit at 0 and then
        // pos 9.
        pos = hit + from.size();
    }
    out += QStringView(text).mid(pos);
    return out;
}

bool ContainsOutsideQuotes(const QString& text, const QString& what) {
    if (!text.contains(what))
        return false;
    bool quoted = false;
    return FindOutsideQuotes(text, what, 0, Qt::CaseSensitive, quoted) >= 0;
}

struct RewritePair {
    QString from;
    QString to;
};

// Step 1: record the "is not blank" rewrites and drop the conditions without a value, walking each
// group's children from the last to the first.
void Prepare(FilterGroup& group, std::vector<RewritePair>& pairs) {
    // Walked backwards so that erasing child i leaves the indexes still to be visited unchanged.
    for (qsizetype i = static_cast<qsizetype>(group.children.size()) - 1; i >= 0; --i) {
        FilterNode& node = group.children[i];
        if (node.isGroup) {
            Prepare(node.group, pairs);
            continue;
        }
        const FilterCondition& c = node.condition;
        // The not-blank condition stays in the tree; only the pair is recorded, to rewrite
        // "<FieldName> <> NULL" in the finished text.
        if (c.isNotBlankTest()) {
            if (c.field) {
                const QString& expr = c.field->FieldName;
                pairs.push_back({QStringLiteral("%1 %2 NULL").arg(expr, QStringLiteral("<>")),
                                 QStringLiteral("%1 IS NOT NULL").arg(expr)});
            }
        } else if (c.value.isEmpty() && c.op < filter_op::Yesterday) {
            // Operators ordered before Yesterday are dropped when they have no value; those from
            // Yesterday on are kept without one.
            group.children.erase(group.children.begin() + i);
        }
    }
}

QString ShortenNameExpressions(QString text) {
    for (const QString& expr : ConcatenatedNameExpressions()) {
        if (!ContainsOutsideQuotes(text, expr))
            continue;
        // Removes from the '+' to just before the last ')'. For LOWER(f8_name1+f8_name2), plus is
        // 14 and close is 23, so "+f8_name2" is removed, case-insensitively and wherever it stands
        // outside quotes, leaving LOWER(f8_name1).
        const qsizetype plus = expr.indexOf(QLatin1Char('+'));
        const qsizetype close = expr.lastIndexOf(QLatin1Char(')'));
        text = ReplaceOutsideQuotes(text, expr.mid(plus, close - plus), QString());
    }
    return text;
}

}  // namespace

QString ParamExpression(const QString& fldname) {
    static const QHash<QString, QString> kExpressions = {
        {QStringLiteral("f1"), QStringLiteral("typeid")},
        {QStringLiteral("f2_name1"), QStringLiteral("LOWER(f2_name1+f2_name2)")},
        {QStringLiteral("f2_addr1"), QStringLiteral("LOWER(f2_addr1+f2_addr2)")},
        {QStringLiteral("f2_name2"), QStringLiteral("LOWER(f2.f2_name1+f2.f2_name2)")},
        {QStringLiteral("f2_addr2"), QStringLiteral("LOWER(f2.f2_addr1+f2.f2_addr2)")},
        {QStringLiteral("f8_name"), QStringLiteral("LOWER(f8_name1+f8_name2)")},
        {QStringLiteral("f8_addr"), QStringLiteral("LOWER(f8_addr1+f8_addr2)")},
        {QStringLiteral("f9_name"), QStringLiteral("LOWER(f9_name1+f9_name2)")},
        {QStringLiteral("f9_addr"), QStringLiteral("LOWER(f9_addr1+f9_addr2)")},
        {QStringLiteral("f50_name"), QStringLiteral("LOWER(f50_name1+f50_name2)")},
        {QStringLiteral("f50_addr"), QStringLiteral("LOWER(f50_addr1+f50_addr2)")},
        {QStringLiteral("f31_1"),
         QStringLiteral("LOWER(f31_1+f31_2+f31_3+f31_4+f31_5+f31_6+f31_7)")},
        {QStringLiteral("f54_fio"), QStringLiteral("LOWER(f54_fio)")},
        {QStringLiteral("f7"), QStringLiteral("(f7_1 + '/' + f7_2 + '/' + f7_3)")},
    };
    // Names not in the table are returned unchanged, e.g. "f4" gives "f4".
    return kExpressions.value(fldname, fldname);
}

const QStringList& ConcatenatedNameExpressions() {
    static const QStringList kList = {
        QStringLiteral("LOWER(f2_name1+f2_name2)"),
        QStringLiteral("LOWER(f2_addr1+f2_addr2)"),
        QStringLiteral("LOWER(f2.f2_name1+f2.f2_name2)"),
        QStringLiteral("LOWER(f2.f2_addr1+f2.f2_addr2)"),
        QStringLiteral("LOWER(f8_name1+f8_name2)"),
        QStringLiteral("LOWER(f8_addr1+f8_addr2)"),
        QStringLiteral("LOWER(f9_name1+f9_name2)"),
        QStringLiteral("LOWER(f9_addr1+f9_addr2)"),
        QStringLiteral("LOWER(f50_name1+f50_name2)"),
        QStringLiteral("LOWER(f50_addr1+f50_addr2)"),
        QStringLiteral("LOWER(f31_1+f31_2+f31_3+f31_4+f31_5+f31_6+f31_7)"),
    };
    return kList;
}

QString BuildWhereText(const FilterEditorModel& editor, const QDate& today) {
    // A copy, so Prepare's erasures leave the editor's tree as it is.
    FilterGroup root = editor.root;
    std::vector<RewritePair> pairs;
    Prepare(root, pairs);

    QString text;
    if (!BuildFilterText(root, editor.dateFormat, today, text) || text.isEmpty())
        return {};

    // Shortening runs inside this loop, so the name expressions are shortened only when at least
    // one not-blank pair was recorded.
    for (const RewritePair& pair : pairs) {
        text = ReplaceOutsideQuotes(text, pair.from, pair.to);
        text = ShortenNameExpressions(text);
    }
    const QString elcopy = QStringLiteral("elcopy = False");
    if (ContainsOutsideQuotes(text, elcopy))
        text =
            ReplaceOutsideQuotes(text, elcopy, QStringLiteral("elcopy = False OR elcopy IS NULL"));
    return text;
}

QString BuildWhereText(const FilterEditorModel& editor) {
    return BuildWhereText(editor, FilterClock::today());
}

}  // namespace orvel
