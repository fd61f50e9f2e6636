/*
 * Writes a filter tree as filter text. GroupText walks groups depth-first and ConditionText writes
 * each condition through OperatorText and FilterValueText; one condition that cannot be written
 * fails the whole build. Date period operators expand into the bounds DatePeriodBounds gives for
 * today. Texts and dates are quoted, dates in the given format.
 */
#include "FilterText.h"

#include <cmath>

#include "params/DatePeriod.h"
#include "params/FilterObject.h"

namespace orvel {

namespace {

// Doubles inner quotes: O'Neil becomes 'O''Neil'.
QString Quoted(QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Infinities and NaNs have no SQL form.
bool Writable(const FilterValue& v) {
    // A Single is checked through asDouble; any other kind is writable when every one of its items
    // is, checked recursively.
    if (v.kind() == FilterValue::Kind::Double || v.kind() == FilterValue::Kind::Single)
        return std::isfinite(v.asDouble());
    for (const FilterValue& item : v.items())
        if (!Writable(item))
            return false;
    return true;
}

bool ConditionText(const FilterCondition& c, const QString& dateFormat, const QDate& today,
                   QString& out) {
    // A condition without a field or with a value its operator cannot take stops the build.
    if (!c.field || !c.valueFitsOperator())
        return false;
    // Period operators skip the finiteness check because their value is not written.
    if (!IsDatePeriodOperator(c.op) && !Writable(c.value))
        return false;
    const QString& expr = c.field->FieldName;
    if (IsDatePeriodOperator(c.op)) {
        const std::optional<DatePeriod> period = DatePeriodBounds(c.op, today);
        if (!period)
            return false;
        QStringList parts;
        // Only the bounds that exist are written; with neither, the text is empty and GroupText
        // leaves the condition out.
        if (period->first)
            parts << QStringLiteral("(%1 >= %2)")
                         .arg(expr, Quoted(period->first->toString(dateFormat)));
        if (period->after)
            parts << QStringLiteral("(%1 < %2)")
                         .arg(expr, Quoted(period->after->toString(dateFormat)));
        out = parts.join(QStringLiteral(" AND "));
        return true;
    }
    QString op = OperatorText(c.op);
    QString value;
    // An empty value is written as NULL, and the blank tests change the operator, giving "expr =
    // NULL" or "expr <> NULL".
    if (c.value.isEmpty()) {
        if (c.isBlankTest())
            op = QStringLiteral("=");
        else if (c.isNotBlankTest())
            op = QStringLiteral("<>");
        value = QStringLiteral("NULL");
    } else if (IsRangeOperator(c.op)) {
        // Uses the first two items, relying on valueFitsOperator having accepted the value above.
        value = FilterValueText(c.value.items()[0], dateFormat) + QStringLiteral(" AND ") +
                FilterValueText(c.value.items()[1], dateFormat);
    } else if (IsListOperator(c.op)) {
        QStringList items;
        if (c.value.isList()) {
            for (const FilterValue& v : c.value.items())
                items << FilterValueText(v, dateFormat);
        } else {
            // A single value under a list operator becomes a one-item list such as "IN (5)".
            items << FilterValueText(c.value, dateFormat);
        }
        value = QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        value = FilterValueText(c.value, dateFormat);
    }
    out = expr + QLatin1Char(' ') + op;
    // A value text can be empty, as FilterValueText gives for a List, and then only "expr op" is
    // written.
    if (!value.isEmpty())
        out += QLatin1Char(' ') + value;
    return true;
}

// Wraps each child text in parentheses and leaves out empty ones: two conditions under Or give
// "(a) OR (b)", under NotAnd "NOT ((a) AND (b))". The first child that fails aborts.
bool GroupText(const FilterGroup& g, const QString& dateFormat, const QDate& today, QString& out) {
    QStringList parts;
    for (const FilterNode& child : g.children) {
        QString text;
        const bool ok = child.isGroup ? GroupText(child.group, dateFormat, today, text)
                                      : ConditionText(child.condition, dateFormat, today, text);
        if (!ok)
            return false;
        if (!text.isEmpty())
            parts << QLatin1Char('(') + text + QLatin1Char(')');
    }
    const bool isOr = g.join == FilterJoin::Or || g.join == FilterJoin::NotOr;
    out = parts.join(isOr ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    // NOT is added only around a non-empty text, so an empty group stays empty.
    if (!out.isEmpty() && (g.join == FilterJoin::NotAnd || g.join == FilterJoin::NotOr))
        out = QStringLiteral("NOT (") + out + QLatin1Char(')');
    return true;
}

}  // namespace

// Codes without a case, including the period operators, give an empty string.
QString OperatorText(int op) {
    switch (op) {
        case filter_op::Equal:
            return QStringLiteral("=");
        case filter_op::NotEqual:
            return QStringLiteral("<>");
        case filter_op::Less:
            return QStringLiteral("<");
        case filter_op::LessEqual:
            return QStringLiteral("<=");
        case filter_op::Greater:
            return QStringLiteral(">");
        case filter_op::GreaterEqual:
            return QStringLiteral(">=");
        case filter_op::Like:
            return QStringLiteral("LIKE");
        case filter_op::NotLike:
            return QStringLiteral("NOT LIKE");
        case filter_op::Between:
            return QStringLiteral("BETWEEN");
        case filter_op::NotBetween:
            return QStringLiteral("NOT BETWEEN");
        case filter_op::InList:
            return QStringLiteral("IN");
        case filter_op::NotInList:
            return QStringLiteral("NOT IN");
        default:
            return {};
    }
}

// Numbers and booleans fall to toText.
QString FilterValueText(const FilterValue& value, const QString& dateFormat) {
    using K = FilterValue::Kind;
    switch (value.kind()) {
        case K::Null:
        case K::Unassigned:
            return QStringLiteral("NULL");
        case K::Text:
            return Quoted(value.asText());
        case K::DateTime:
            return Quoted(value.asDate().toString(dateFormat));
        case K::List:
            return {};
        default:
            return value.toText();
    }
}

bool BuildFilterText(const FilterGroup& root, const QString& dateFormat, const QDate& today,
                     QString& text) {
    // Cleared first, so a failed build leaves the caller an empty text.
    text.clear();
    QString out;
    if (!GroupText(root, dateFormat, today, out))
        return false;
    text = out;
    return true;
}

}  // namespace orvel
