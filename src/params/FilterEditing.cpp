/*
 * Holds the filter editor's logic apart from its widget: the operators each field offers and their
 * texts, the parsing of typed text into FilterValues and the text shown back, the calculator for
 * numeric fields, and edits of the condition tree addressed by FilterPath. ApplyOperatorChoice and
 * SetConditionValue recompute displayText through ConditionValueText, keeping it in step with op
 * and value. The blank tests are editor-only choices that are stored as Equal or NotEqual with an
 * empty value, and OperatorChoiceOf maps them back. Tree edits return the path the editor should
 * select next.
 */
#include "FilterEditing.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "params/FilterText.h"
#include "support/Localization.h"
#include "support/PackTexts.h"

namespace orvel {

namespace {

// The period operators in the editor's menu: the pack's texts where it has one, else ours.
struct PeriodText {
    int op;
    std::optional<PackTextId> pack;
    int number;
    const char* text;
};
// The date periods in menu order; OperatorChoicesFor appends them in this order and
// OperatorChoiceText looks them up here. An entry with a pack id takes the pack's text, the others
// pass their number and Russian text to LocalText.
const PeriodText kPeriods[] = {
    {filter_op::Yesterday, PackTextId::FilterYesterday, 0, nullptr},
    {filter_op::Today, PackTextId::FilterToday, 0, nullptr},
    {filter_op::Tomorrow, PackTextId::FilterTomorrow, 0, nullptr},
    {filter_op::Last7Days, {}, 33010, "За последние 7 дней"},
    {filter_op::LastWeek, PackTextId::FilterLastWeek, 0, nullptr},
    {filter_op::Last14Days, {}, 33012, "За последние 14 дней"},
    {filter_op::LastTwoWeeks, {}, 33013, "За последние две недели"},
    {filter_op::Last30Days, {}, 33014, "За последние 30 дней"},
    {filter_op::LastMonth, PackTextId::FilterLastMonth, 0, nullptr},
    {filter_op::LastYear, PackTextId::FilterLastYear, 0, nullptr},
    {filter_op::InPast, {}, 33017, "В прошлом"},
    {filter_op::ThisWeek, PackTextId::FilterThisWeek, 0, nullptr},
    {filter_op::ThisMonth, PackTextId::FilterThisMonth, 0, nullptr},
    {filter_op::ThisYear, PackTextId::FilterThisYear, 0, nullptr},
    {filter_op::Next7Days, {}, 33021, "В ближайшие 7 дней"},
    {filter_op::NextWeek, PackTextId::FilterNextWeek, 0, nullptr},
    {filter_op::Next14Days, {}, 33023, "В ближайшие 14 дней"},
    {filter_op::NextTwoWeeks, {}, 33024, "В ближайшие две недели"},
    {filter_op::Next30Days, {}, 33025, "В ближайшие 30 дней"},
    {filter_op::NextMonth, PackTextId::FilterNextMonth, 0, nullptr},
    {filter_op::NextYear, PackTextId::FilterNextYear, 0, nullptr},
    {filter_op::InFuture, {}, 33028, "В будущем"},
};

// Built once and returned by reference; callers copy it before appending.
const std::vector<int>& Comparisons() {
    static const std::vector<int> ops = {filter_op::Equal,   filter_op::NotEqual,
                                         filter_op::Less,    filter_op::LessEqual,
                                         filter_op::Greater, filter_op::GreaterEqual};
    return ops;
}

void Append(std::vector<int>& to, std::initializer_list<int> ops) {
    to.insert(to.end(), ops.begin(), ops.end());
}

// Russian plural of a count: 1 условие, 2 условия, 5 условий.
QString Counted(int n, int number, const char* one, const char* few, const char* many) {
    // Counts ending in 11 to 14 take the "many" form whatever the last digit: 11 gives условий, 21
    // условие, 22 условия, 112 условий. The text number is number for one, number + 1 for few and
    // number + 2 for many, each passed with its Russian word.
    const int tens = n % 100, units = n % 10;
    const char* word = (tens >= 11 && tens <= 14)   ? many
                       : units == 1                 ? one
                       : (units >= 2 && units <= 4) ? few
                                                    : many;
    return QStringLiteral("%1 %2").arg(n).arg(LocalText(number + (word == one   ? 0
                                                                  : word == few ? 1
                                                                                : 2),
                                                        QString::fromUtf8(word)));
}

// A number written with "." or "," as decimal separator; blanks (also non-breaking) are ignored.
QString Normalised(const QString& text) {
    // Drops blanks, including non-breaking ones, and turns every comma into a point, so "1 234,5"
    // becomes "1234.5"; "1,234.5" becomes "1.234.5", which the number reader then rejects.
    QString s;
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            s += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    return s;
}

// Recursive descent over the calculator's text.
class Calculator {
public:
    explicit Calculator(const QString& text) : s_(text) {}
    // Succeeds only when the whole text was read and the result is finite, so "2)" or a result
    // overflowing to infinity gives nothing.
    std::optional<double> run() {
        const std::optional<double> v = sum();
        if (!v || pos_ != s_.size() || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }

private:
    // Left-associative addition and subtraction: "8-3-2" is 3.
    std::optional<double> sum() {
        std::optional<double> v = product();
        while (v && pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
            const QChar op = s_[pos_++];
            const std::optional<double> r = product();
            if (!r)
                return std::nullopt;
            *v = op == '+' ? *v + *r : *v - *r;
        }
        return v;
    }
    // Binds tighter than sum, so "2+3*4" is 14; dividing by zero fails the whole expression rather
    // than giving infinity.
    std::optional<double> product() {
        std::optional<double> v = unary();
        while (v && pos_ < s_.size() && (s_[pos_] == '*' || s_[pos_] == '/')) {
            const QChar op = s_[pos_++];
            const std::optional<double> r = unary();
            if (!r || (op == '/' && *r == 0))
                return std::nullopt;
            *v = op == '*' ? *v * *r : *v / *r;
        }
        return v;
    }
    std::optional<double> unary() {
        // Limits the nesting of signs and brackets to 64 levels; depth_ counts the current
        // nesting, not the total, since it is decremented on the way out. "--5" is 5 and "-(2+3)"
        // is -5.
        if (++depth_ > 64)
            return std::nullopt;
        std::optional<double> v;
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
            const bool minus = s_[pos_++] == '-';
            v = unary();
            if (v && minus)
                *v = -*v;
        } else if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            v = sum();
            if (!v || pos_ >= s_.size() || s_[pos_] != ')')
                v.reset();
            else
                ++pos_;
        } else {
            v = number();
        }
        --depth_;
        return v;
    }
    std::optional<double> number() {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == '.'))
            ++pos_;
        bool ok = false;
        const double v = QStringView(s_).mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }

    QString s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

// Declaration-type lists are handled before the value kind everywhere: operators, parsing and
// display.
bool IsDescribed(const TFilterItem& field) {
    return field.Editor.kind == EditorKind::DescribedList;
}

}  // namespace

// Described lists return before the kind switch, so they never get ranges, LIKE or periods. Every
// other kind ends with the two blank tests, and DateTime then gets the periods.
std::vector<int> OperatorChoicesFor(const TFilterItem& field) {
    std::vector<int> ops;
    const auto blanks = {op_choice::IsBlank, op_choice::IsNotBlank};
    if (IsDescribed(field)) {
        Append(ops,
               {filter_op::Equal, filter_op::NotEqual, filter_op::InList, filter_op::NotInList});
        Append(ops, blanks);
        return ops;
    }
    switch (field.ValueKind) {
        case ValueKind::Boolean:
            Append(ops, {filter_op::Equal, filter_op::NotEqual});
            break;
        case ValueKind::Text:
        case ValueKind::Any:
        case ValueKind::None:
            ops = Comparisons();
            Append(ops, {filter_op::Like, filter_op::NotLike, filter_op::Between,
                         filter_op::NotBetween, filter_op::InList, filter_op::NotInList});
            break;
        case ValueKind::Integer:
        case ValueKind::Float:
        case ValueKind::Currency:
        case ValueKind::DateTime:
            ops = Comparisons();
            Append(ops, {filter_op::Between, filter_op::NotBetween, filter_op::InList,
                         filter_op::NotInList});
            break;
    }
    Append(ops, blanks);
    if (field.ValueKind == ValueKind::DateTime)
        for (const PeriodText& p : kPeriods)
            ops.push_back(p.op);
    return ops;
}

// Only Equal and NotEqual with an empty value read as the blank tests; other empty values keep
// their operator.
int OperatorChoiceOf(const FilterCondition& condition) {
    if (condition.value.isEmpty() && condition.op == filter_op::Equal)
        return op_choice::IsBlank;
    if (condition.value.isEmpty() && condition.op == filter_op::NotEqual)
        return op_choice::IsNotBlank;
    return condition.op;
}

// Any code not listed here or in kPeriods is shown as its number.
QString OperatorChoiceText(int choice) {
    switch (choice) {
        case op_choice::IsBlank:
            return PackText(PackTextId::FilterIsBlank);
        case op_choice::IsNotBlank:
            return PackText(PackTextId::FilterIsNotBlank);
        case filter_op::Equal:
            return PackText(PackTextId::FilterEquals);
        case filter_op::NotEqual:
            return PackText(PackTextId::FilterNotEquals);
        case filter_op::Less:
            return PackText(PackTextId::FilterLess);
        case filter_op::LessEqual:
            return PackText(PackTextId::FilterLessEqual);
        case filter_op::Greater:
            return PackText(PackTextId::FilterGreater);
        case filter_op::GreaterEqual:
            return PackText(PackTextId::FilterGreaterEqual);
        case filter_op::Like:
            return PackText(PackTextId::FilterLike);
        case filter_op::NotLike:
            return PackText(PackTextId::FilterNotLike);
        case filter_op::Between:
            return PackText(PackTextId::FilterBetween);
        case filter_op::NotBetween:
            return PackText(PackTextId::FilterNotBetween);
        case filter_op::InList:
            return PackText(PackTextId::FilterInList);
        case filter_op::NotInList:
            return PackText(PackTextId::FilterNotInList);
        default:
            break;
    }
    for (const PeriodText& p : kPeriods)
        if (p.op == choice)
            return p.pack ? PackText(*p.pack) : LocalText(p.number, QString::fromUtf8(p.text));
    return QString::number(choice);
}

// And leaves the switch and takes the text after it, as does a join value outside the four names.
QString JoinText(FilterJoin join) {
    switch (join) {
        case FilterJoin::And:
            break;
        case FilterJoin::Or:
            return PackText(PackTextId::FilterOr);
        case FilterJoin::NotAnd:
            return PackText(PackTextId::FilterNotAnd);
        case FilterJoin::NotOr:
            return PackText(PackTextId::FilterNotOr);
    }
    return PackText(PackTextId::FilterAnd);
}

// The blank tests and the periods take no value; the range and list tests decide the rest, and
// every other choice takes one value.
ValueShape ValueShapeOf(int choice) {
    if (choice == op_choice::IsBlank || choice == op_choice::IsNotBlank ||
        IsDatePeriodOperator(choice))
        return ValueShape::None;
    if (IsRangeOperator(choice))
        return ValueShape::Range;
    if (IsListOperator(choice))
        return ValueShape::List;
    return ValueShape::Single;
}

// Examples: Equal 5 to Between gives [5, 5]; Between [3, 7] to InList keeps [3, 7]; InList [3, 7,
// 9] to Between gives [3, 3]; InList [3, 7] to Equal gives 3; any value to IsBlank drops it. An
// empty first value leaves ranges and lists empty rather than filled with empties.
void ApplyOperatorChoice(FilterCondition& condition, int choice) {
    const FilterValue old = condition.value;
    // The first value the condition holds, whatever its shape.
    const FilterValue first =
        old.isList() ? (old.items().empty() ? FilterValue() : old.items().front()) : old;
    FilterValue value;
    switch (ValueShapeOf(choice)) {
        case ValueShape::None:
            break;
        case ValueShape::Single:
            value = first;
            break;
        case ValueShape::Range:
            if (old.isList() && old.items().size() == 2)
                value = old;
            else if (!first.isEmpty())
                value = FilterValue::list({first, first});
            break;
        case ValueShape::List:
            if (old.isList() && !old.items().empty())
                value = old;
            else if (!first.isEmpty())
                value = FilterValue::list({first});
            break;
    }
    // op is set before displayText because ConditionValueText reads the operator back from the
    // condition.
    condition.op = choice == op_choice::IsBlank      ? filter_op::Equal
                   : choice == op_choice::IsNotBlank ? filter_op::NotEqual
                                                     : choice;
    condition.value = value;
    condition.displayText =
        IsDatePeriodOperator(choice) ? QString() : ConditionValueText(condition, QString());
    // An empty value shows NULL, except for the periods, which show nothing.
    if (value.isEmpty() && !IsDatePeriodOperator(choice))
        condition.displayText = QStringLiteral("NULL");
}

// Leaves the operator as it is; an empty value shows NULL.
void SetConditionValue(FilterCondition& condition, FilterValue value) {
    condition.value = std::move(value);
    condition.displayText = condition.value.isEmpty() ? QStringLiteral("NULL")
                                                      : ConditionValueText(condition, QString());
}

std::optional<FilterValue> ParseFieldValue(const TFilterItem& field, const QString& text,
                                           const QString& dateFormat, const QDate& today) {
    // Matches the trimmed text against each entry's value or trimmed description, the first match
    // winning; a value that reads as a whole number is stored as an integer, otherwise as text.
    if (IsDescribed(field)) {
        const QString t = text.trimmed();
        for (const DescribedValue& entry : field.Editor.items)
            if (entry.value == t || entry.description.trimmed() == t) {
                bool ok = false;
                const qint64 n = entry.value.toLongLong(&ok);
                return ok ? FilterValue::integer(n) : FilterValue::text(entry.value);
            }
        return std::nullopt;
    }
    switch (field.ValueKind) {
        case ValueKind::Integer: {
            bool ok = false;
            const qint64 n = Normalised(text).toLongLong(&ok);
            const EditorSettings& e = field.Editor;
            // Minimum and maximum both zero means no bounds; otherwise both are inclusive.
            // Normalising lets "1 000" read as 1000, while "1,5" becomes "1.5", which toLongLong
            // rejects.
            if (!ok || ((e.minValue != 0 || e.maxValue != 0) && (n < e.minValue || n > e.maxValue)))
                return std::nullopt;
            return FilterValue::integer(n);
        }
        case ValueKind::Float: {
            const std::optional<double> v = EvaluateCalculatorText(text);
            return v ? std::optional(FilterValue::real(*v)) : std::nullopt;
        }
        case ValueKind::Currency: {
            const std::optional<double> v = EvaluateCalculatorText(text);
            if (!v || std::fabs(*v) > 9e14)
                return std::nullopt;
            // Currency is stored in ten-thousandths, rounded to nearest: 12.345 becomes 123450.
            // The 9e14 limit keeps the product at most 9e18, inside int64.
            return FilterValue::currencyUnits(static_cast<int64_t>(std::llround(*v * 10000)));
        }
        case ValueKind::DateTime: {
            // An empty date format falls back to dd.MM.yyyy.
            const QDate d =
                QDate::fromString(text.trimmed(), dateFormat.isEmpty() ? "dd.MM.yyyy" : dateFormat);
            // An unreadable date becomes today, as the date editor does.
            return FilterValue::date(d.isValid() ? d : today);
        }
        case ValueKind::Boolean: {
            // Accepts true, 1, false or 0 in any case after trimming.
            const QString t = text.trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1"))
                return FilterValue::boolean(true);
            if (t == QLatin1String("false") || t == QLatin1String("0"))
                return FilterValue::boolean(false);
            return std::nullopt;
        }
        case ValueKind::Text:
        case ValueKind::Any:
        case ValueKind::None:
            break;
    }
    // Texts are not trimmed; they are cut to maxLength when it is positive and lowered when
    // lowerCase is set.
    QString t = text.left(field.Editor.maxLength > 0 ? field.Editor.maxLength : text.size());
    if (field.Editor.lowerCase)
        t = t.toLower();
    return FilterValue::text(t);
}

QString FieldValueText(const TFilterItem& field, const FilterValue& value,
                       const QString& dateFormat) {
    // A listed value with no matching entry shows its raw text; dates use the format only when one
    // is given.
    if (value.isEmpty())
        return QStringLiteral("NULL");
    if (IsDescribed(field)) {
        const QString v = value.toText();
        for (const DescribedValue& entry : field.Editor.items)
            if (entry.value == v)
                return entry.description;
        return v;
    }
    if (value.kind() == FilterValue::Kind::DateTime && !dateFormat.isEmpty())
        return value.asDate().toString(dateFormat);
    return value.toText();
}

QString ConditionValueText(const FilterCondition& condition, const QString& dateFormat) {
    // Without a field the values show their plain text; lists are joined with the pack's "and"
    // word for ranges and with "; " otherwise.
    if (ValueShapeOf(OperatorChoiceOf(condition)) == ValueShape::None)
        return QString();
    const auto one = [&](const FilterValue& v) {
        return condition.field ? FieldValueText(*condition.field, v, dateFormat) : v.toText();
    };
    if (!condition.value.isList())
        return one(condition.value);
    QStringList parts;
    for (const FilterValue& v : condition.value.items())
        parts << one(v);
    if (IsRangeOperator(condition.op))
        return parts.join(QLatin1Char(' ') + PackText(PackTextId::FilterBetweenAnd) +
                          QLatin1Char(' '));
    return parts.join(QStringLiteral("; "));
}

// Text that is empty after normalising, such as only blanks, gives nothing rather than zero.
std::optional<double> EvaluateCalculatorText(const QString& text) {
    const QString s = Normalised(text);
    if (s.isEmpty())
        return std::nullopt;
    return Calculator(s).run();
}

// Each step must index into a group: a path that goes on past a condition fails because group
// becomes null, and an empty path gives null since the root is not a node.
FilterNode* NodeAt(FilterGroup& root, const FilterPath& path) {
    FilterGroup* group = &root;
    FilterNode* node = nullptr;
    for (const int i : path) {
        if (!group || i < 0 || i >= static_cast<int>(group->children.size()))
            return nullptr;
        node = &group->children[static_cast<size_t>(i)];
        group = node->isGroup ? &node->group : nullptr;
    }
    return node;
}

// Null when the path ends at a condition or leads outside.
FilterGroup* GroupAt(FilterGroup& root, const FilterPath& path) {
    if (path.empty())
        return &root;
    FilterNode* node = NodeAt(root, path);
    return node && node->isGroup ? &node->group : nullptr;
}

// The new condition starts as IsBlank through ApplyOperatorChoice, so its op, empty value and NULL
// text agree; its path relies on addCondition appending at the end.
std::optional<FilterPath> AddConditionAt(FilterGroup& root, const FilterPath& group,
                                         const TFilterItem* field) {
    FilterGroup* g = GroupAt(root, group);
    if (!g || !field)
        return std::nullopt;
    FilterCondition c;
    c.field = field;
    ApplyOperatorChoice(c, op_choice::IsBlank);
    g->addCondition(c);
    FilterPath path = group;
    path.push_back(static_cast<int>(g->children.size()) - 1);
    return path;
}

// The result of AddConditionAt is not checked: the group just made is valid and field is not null.
std::optional<FilterPath> AddGroupAt(FilterGroup& root, const FilterPath& group, FilterJoin join,
                                     const TFilterItem* field) {
    FilterGroup* g = GroupAt(root, group);
    if (!g || !field)
        return std::nullopt;
    g->addGroup(join);
    FilterPath path = group;
    path.push_back(static_cast<int>(g->children.size()) - 1);
    AddConditionAt(root, path, field);
    return path;
}

// The NodeAt check ensures the parent group exists and the index is in range. After the erase the
// same index holds the next sibling; past the end it clamps to the new last child, so removing
// index 2 of 3 selects 1. An emptied group selects the parent, which may be the root's empty path.
std::optional<FilterPath> RemoveAt(FilterGroup& root, const FilterPath& path) {
    if (path.empty() || !NodeAt(root, path))
        return std::nullopt;
    FilterPath parent(path.begin(), path.end() - 1);
    FilterGroup* g = GroupAt(root, parent);
    const int i = path.back();
    g->children.erase(g->children.begin() + i);
    if (g->children.empty())
        return parent;
    FilterPath next = parent;
    next.push_back(std::min(i, static_cast<int>(g->children.size()) - 1));
    return next;
}

// Any step is accepted, not only -1 or +1; a target outside the group gives nothing and leaves the
// tree unchanged.
std::optional<FilterPath> MoveWithinGroup(FilterGroup& root, const FilterPath& path, int step) {
    if (path.empty() || !NodeAt(root, path))
        return std::nullopt;
    FilterPath parent(path.begin(), path.end() - 1);
    FilterGroup* g = GroupAt(root, parent);
    const int i = path.back(), j = i + step;
    if (j < 0 || j >= static_cast<int>(g->children.size()))
        return std::nullopt;
    std::swap(g->children[static_cast<size_t>(i)], g->children[static_cast<size_t>(j)]);
    FilterPath moved = parent;
    moved.push_back(j);
    return moved;
}

// Counts direct children only; nested groups count as one group each, whatever they hold.
QString GroupSentence(const FilterGroup& group) {
    int conditions = 0, groups = 0;
    for (const FilterNode& n : group.children)
        (n.isGroup ? groups : conditions)++;
    QStringList parts{JoinText(group.join)};
    if (conditions)
        parts << Counted(conditions, 33004, "условие", "условия", "условий");
    if (groups)
        parts << Counted(groups, 33007, "группа", "группы", "групп");
    if (!conditions && !groups)
        parts << PackText(PackTextId::FilterEmpty);
    return parts.join(QStringLiteral(", "));
}

// The caption is empty without a field, and an empty value is left out, so value-less operators
// read "field operator".
QString ConditionSentence(const FilterCondition& condition, const QString& dateFormat) {
    QStringList parts;
    parts << (condition.field ? condition.field->Caption : QString())
          << OperatorChoiceText(OperatorChoiceOf(condition));
    const QString value = ConditionValueText(condition, dateFormat);
    if (!value.isEmpty())
        parts << value;
    return parts.join(QLatin1Char(' '));
}

}  // namespace orvel
