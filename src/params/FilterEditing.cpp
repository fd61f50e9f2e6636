#include "FilterEditing.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "params/FilterText.h"
#include "support/Localization.h"

namespace orvel {

namespace {

// The period operators in the editor's menu, with their texts: the three day words are fixed
// texts of the pack, the others are numbered texts of ours.
struct PeriodText {
    int op;
    int number;  // 0: fixed
    const char* text;
};
const PeriodText kPeriods[] = {
    {filter_op::Yesterday, 0, "вчера"},
    {filter_op::Today, 0, "сегодня"},
    {filter_op::Tomorrow, 0, "завтра"},
    {filter_op::Last7Days, 33010, "последние 7 дней"},
    {filter_op::LastWeek, 33011, "прошлая неделя"},
    {filter_op::Last14Days, 33012, "последние 14 дней"},
    {filter_op::LastTwoWeeks, 33013, "последние две недели"},
    {filter_op::Last30Days, 33014, "последние 30 дней"},
    {filter_op::LastMonth, 33015, "прошлый месяц"},
    {filter_op::LastYear, 33016, "прошлый год"},
    {filter_op::InPast, 33017, "в прошлом"},
    {filter_op::ThisWeek, 33018, "эта неделя"},
    {filter_op::ThisMonth, 33019, "этот месяц"},
    {filter_op::ThisYear, 33020, "этот год"},
    {filter_op::Next7Days, 33021, "следующие 7 дней"},
    {filter_op::NextWeek, 33022, "следующая неделя"},
    {filter_op::Next14Days, 33023, "следующие 14 дней"},
    {filter_op::NextTwoWeeks, 33024, "следующие две недели"},
    {filter_op::Next30Days, 33025, "следующие 30 дней"},
    {filter_op::NextMonth, 33026, "следующий месяц"},
    {filter_op::NextYear, 33027, "следующий год"},
    {filter_op::InFuture, 33028, "в будущем"},
};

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
    std::optional<double> run() {
        const std::optional<double> v = sum();
        if (!v || pos_ != s_.size() || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }

private:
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

bool IsDescribed(const TFilterItem& field) {
    return field.Editor.kind == EditorKind::DescribedList;
}

}  // namespace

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

int OperatorChoiceOf(const FilterCondition& condition) {
    if (condition.value.isEmpty() && condition.op == filter_op::Equal)
        return op_choice::IsBlank;
    if (condition.value.isEmpty() && condition.op == filter_op::NotEqual)
        return op_choice::IsNotBlank;
    return condition.op;
}

QString OperatorChoiceText(int choice) {
    switch (choice) {
        case op_choice::IsBlank:
            return LocalText(20142, QStringLiteral("пустое значение"));
        case op_choice::IsNotBlank:
            return LocalText(20143, QStringLiteral("непустое значение"));
        case filter_op::Like:
            return LocalText(20101, QStringLiteral("содержит"));
        case filter_op::NotLike:
            return LocalText(20102, QStringLiteral("не содержит"));
        case filter_op::Between:
            return LocalText(20103, QStringLiteral("в диапазоне"));
        case filter_op::NotBetween:
            return LocalText(20104, QStringLiteral("не в диапазоне"));
        case filter_op::InList:
            return LocalText(20105, QStringLiteral("в списке"));
        case filter_op::NotInList:
            return LocalText(33001, QStringLiteral("не в списке"));
        default:
            break;
    }
    if (choice >= filter_op::Equal && choice <= filter_op::GreaterEqual)
        return OperatorText(choice);
    for (const PeriodText& p : kPeriods)
        if (p.op == choice)
            return p.number ? LocalText(p.number, QString::fromUtf8(p.text))
                            : QString::fromUtf8(p.text);
    return QString::number(choice);
}

QString JoinText(FilterJoin join) {
    const QString andText = LocalText(33002, QStringLiteral("И"));
    const QString orText = LocalText(20134, QStringLiteral("ИЛИ"));
    const QString notText = LocalText(20135, QStringLiteral("НЕ"));
    switch (join) {
        case FilterJoin::And:
            return andText;
        case FilterJoin::Or:
            return orText;
        case FilterJoin::NotAnd:
            return notText + QLatin1Char(' ') + andText;
        case FilterJoin::NotOr:
            return notText + QLatin1Char(' ') + orText;
    }
    return andText;
}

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
    condition.op = choice == op_choice::IsBlank      ? filter_op::Equal
                   : choice == op_choice::IsNotBlank ? filter_op::NotEqual
                                                     : choice;
    condition.value = value;
    condition.displayText =
        IsDatePeriodOperator(choice) ? QString() : ConditionValueText(condition, QString());
    if (value.isEmpty() && !IsDatePeriodOperator(choice))
        condition.displayText = QStringLiteral("NULL");
}

void SetConditionValue(FilterCondition& condition, FilterValue value) {
    condition.value = std::move(value);
    condition.displayText = condition.value.isEmpty() ? QStringLiteral("NULL")
                                                      : ConditionValueText(condition, QString());
}

std::optional<FilterValue> ParseFieldValue(const TFilterItem& field, const QString& text,
                                           const QString& dateFormat, const QDate& today) {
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
            return FilterValue::currencyUnits(static_cast<int64_t>(std::llround(*v * 10000)));
        }
        case ValueKind::DateTime: {
            const QDate d =
                QDate::fromString(text.trimmed(), dateFormat.isEmpty() ? "dd.MM.yyyy" : dateFormat);
            // An unreadable date becomes today, as the date editor does.
            return FilterValue::date(d.isValid() ? d : today);
        }
        case ValueKind::Boolean: {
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
    QString t = text.left(field.Editor.maxLength > 0 ? field.Editor.maxLength : text.size());
    if (field.Editor.lowerCase)
        t = t.toLower();
    return FilterValue::text(t);
}

QString FieldValueText(const TFilterItem& field, const FilterValue& value,
                       const QString& dateFormat) {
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
        return parts.join(LocalText(33003, QStringLiteral(" и ")));
    return parts.join(QStringLiteral("; "));
}

std::optional<double> EvaluateCalculatorText(const QString& text) {
    const QString s = Normalised(text);
    if (s.isEmpty())
        return std::nullopt;
    return Calculator(s).run();
}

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

FilterGroup* GroupAt(FilterGroup& root, const FilterPath& path) {
    if (path.empty())
        return &root;
    FilterNode* node = NodeAt(root, path);
    return node && node->isGroup ? &node->group : nullptr;
}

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
        parts << LocalText(20138, QStringLiteral("<Фильтр пуст>"));
    return parts.join(QStringLiteral(", "));
}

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
