/*
 * Turns a grid layout and up to three levels of sample rows into the flat list of rows the
 * designer's grid draws. Builder first indexes level-2 rows by declid and level-3 rows by declid
 * and number. It then sorts the level-1 rows and walks the grouping columns recursively, emitting
 * group headers and data rows, and under each expanded data row the nested level's header, rows
 * and footer. Whether a row is open depends on its key, a path built from its parents, which is
 * looked up in the caller's collapsed set. CompareValues orders values for sorting, grouping and
 * min/max summaries, and SummaryText with FormatNumber produces the footer texts.
 */
#include "RowPlan.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <limits>

namespace orvel {

namespace {

// Orders two cell values: nulls first, then numbers, dates and texts by their own order.
int CompareValues(const QVariant& a, const QVariant& b) {
    // An invalid or null value counts as null; two nulls are equal, and a null sorts before any
    // other value.
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    // Bool counts as a number, so false and true compare as 0 and 1 against integers and doubles.
    auto numeric = [](int t) {
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double ||
               t == QMetaType::Bool;
    };
    if (numeric(ta) && numeric(tb)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
    // Any other pair compares by text, ignoring case; this includes mixed kinds such as a number
    // against a text or a date against a date-time.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QString FormatNumber(double v, const QString& format) {
    // Without a format, the number keeps up to 15 significant digits.
    if (format.isEmpty())
        return QString::number(v, 'g', 15);
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    // Decimals are the run of 0 and # right after the first dot: "#,##0.00" gives 2, and a format
    // with no dot gives 0.
    int decimals = 0;
    if (dot >= 0) {
        for (qsizetype i = dot + 1;
             i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#'));
             ++i)
            ++decimals;
    }
    QString text = QString::number(v, 'f', decimals);
    // A comma anywhere in the format turns on grouping of the integer digits in threes, separated
    // by a no-break space.
    if (format.contains(QLatin1Char(','))) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        qsizetype end = point < 0 ? text.size() : point;
        const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Inserting from the right keeps the lower positions valid, and stopping above start keeps
        // a separator from following a minus sign. For example, 1234567.891 with "#,##0.00"
        // becomes 1 234 567.89, while -123 gets no separator.
        for (qsizetype i = end - 3; i > start; i -= 3)
            text.insert(i, QChar(0x00A0));
    }
    // A format with a dot shows a decimal comma, so the example ends as 1 234 567,89; the
    // separators are spaces, so only the decimal point changes.
    if (dot >= 0)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

struct Builder {
    const GridLayout& layout;
    const RowPlanInput& in;
    std::vector<PlanRow> plan;
    // Rows of the lower levels by their link key.
    QHash<QString, std::vector<int>> detailOf;
    // Holds level-3 row indices keyed by declid and number; detailOf holds level-2 rows keyed by
    // declid alone.
    QHash<QString, std::vector<int>> subDetailOf;

    // Levels are numbered from 1; the pointer is null when that level has no sample rows.
    const RowSet* rows(int level) const { return in.rows[level - 1]; }

    // Each field text is followed by a unit separator, so the values "a","bc" and "ab","c" give
    // different keys; the index and the lookups both build keys here.
    static QString KeyText(const RowSet& rows, int row, const QStringList& fields) {
        QString key;
        for (const QString& f : fields)
            key += rows.text(row, rows.columnIndex(f)) + QLatin1Char('\x1f');
        return key;
    }

    void indexLevel(int level, const QStringList& fields, QHash<QString, std::vector<int>>& out) {
        const RowSet* r = rows(level);
        if (!r)
            return;
        // If the level lacks any link field, nothing is indexed, so no row of the level above gets
        // children.
        for (const QString& f : fields) {
            if (r->columnIndex(f) < 0)
                return;
        }
        for (int i = 0; i < r->rowCount(); ++i)
            out[KeyText(*r, i, fields)].push_back(i);
    }

    std::vector<QString> dataCells(int level, int row) const {
        const GridView& v = layout.view(level);
        const RowSet* r = rows(level);
        std::vector<QString> cells;
        for (int i : v.visibleColumns()) {
            const GridColumn& c = v.columns[i];
            // Without sample rows, the level still gets one empty cell per visible column, so
            // cells stay aligned with the headers.
            cells.push_back(r ? CellText(r->value(row, r->columnIndex(c.dataField)), c.fieldType)
                              : QString());
        }
        return cells;
    }

    std::vector<QString> summaryCells(int level, const std::vector<int>& sourceRows,
                                      bool groupFooter) const {
        const GridView& v = layout.view(level);
        const RowSet* r = rows(level);
        std::vector<QString> cells;
        for (int i : v.visibleColumns()) {
            const GridColumn& c = v.columns[i];
            const int kind = groupFooter ? c.groupFooterKind : c.footerKind;
            const QString format = groupFooter ? c.groupFooterFormat : c.footerFormat;
            std::vector<QVariant> values;
            // Values are gathered only when the column has a summary; for none, SummaryText
            // returns an empty text.
            if (r && kind != summarykind::kNone) {
                const int field = r->columnIndex(c.dataField);
                for (int row : sourceRows)
                    values.push_back(r->value(row, field));
            }
            cells.push_back(SummaryText(kind, values, c.fieldType, format));
        }
        return cells;
    }

    // Rows start expanded; only keys in the collapsed set are closed.
    bool expanded(const QString& key) const { return !in.collapsed.contains(key); }

    void addFooter(int level, int depth, const std::vector<int>& sourceRows, bool group) {
        PlanRow f;
        f.kind = group ? PlanRowKind::GroupFooter : PlanRowKind::Footer;
        f.level = level;
        f.depth = depth;
        f.cells = summaryCells(level, sourceRows, group);
        plan.push_back(std::move(f));
    }

    // A nested level under one row of the level above: its header, rows and footer.
    void addLevel(int level, int depth, const std::vector<int>& sourceRows,
                  const QString& parentKey) {
        const GridView& v = layout.view(level);
        PlanRow header;
        header.kind = PlanRowKind::DetailHeader;
        header.level = level;
        header.depth = depth;
        // Falls back to the band caption when the view has no table caption.
        header.text = v.tableCaption.isEmpty() ? BandCaption(level) : v.tableCaption;
        // The header key is the parent row's key plus /h, so it differs from the keys of the rows
        // beneath it.
        header.key = parentKey + QStringLiteral("/h");
        for (int i : v.visibleColumns())
            header.cells.push_back(v.columns[i].caption);
        plan.push_back(std::move(header));
        for (int row : sourceRows)
            addDataRow(level, depth, row, parentKey);
        if (v.footer)
            addFooter(level, depth, sourceRows, false);
    }

    std::vector<int> childRows(int level, int row) const {
        // A level-1 row finds children only when the detail is linked, the level-2 view has
        // columns and level-1 rows exist.
        if (level == 1 && layout.detailLinked() && !layout.view(2).columns.empty() && rows(1)) {
            const auto it = detailOf.find(KeyText(*rows(1), row, {QStringLiteral("declid")}));
            if (it != detailOf.end())
                return it.value();
        }
        if (level == 2 && layout.subDetailLinked() && !layout.view(3).columns.empty() && rows(2)) {
            const auto it = subDetailOf.find(
                KeyText(*rows(2), row, {QStringLiteral("declid"), QStringLiteral("number")}));
            if (it != subDetailOf.end())
                return it.value();
        }
        return {};
    }

    void addDataRow(int level, int depth, int row, const QString& parentKey) {
        PlanRow p;
        p.kind = PlanRowKind::Data;
        p.level = level;
        p.depth = depth;
        p.source = row;
        // The key extends the parent's path with the level and source row. For example, level-2
        // row 0 under level-1 row 3 in group g5=A gets /g5=A/1:3/2:0. Source indices do not change
        // when the rows are re-sorted, so a collapse survives re-sorting.
        p.key = parentKey + QStringLiteral("/%1:%2").arg(level).arg(row);
        p.cells = dataCells(level, row);
        const std::vector<int> children = level < 3 ? childRows(level, row) : std::vector<int>{};
        p.expandable = !children.empty();  // no expand button for a level without rows
        // The expand button appears only when there are child rows, and the row is open unless the
        // user collapsed it.
        p.expanded = p.expandable && expanded(p.key);
        // The key and flag are copied out before p is moved into the plan.
        const QString key = p.key;
        const bool open = p.expanded;
        plan.push_back(std::move(p));
        if (open)
            addLevel(level + 1, depth + 1, children, key);
    }

    // Level-1 rows sorted by the grouping columns, then by the sorted columns in precedence.
    std::vector<int> sortedMasterRows() const {
        const RowSet* r = rows(1);
        std::vector<int> order;
        if (!r)
            return order;
        for (int i = 0; i < r->rowCount(); ++i)
            order.push_back(i);
        const GridView& v = layout.view(1);
        struct Key {
            int field;
            bool descending;
        };
        std::vector<Key> keys;
        // Grouping columns lead the sort keys, so rows with equal group values end up next to each
        // other, which addGroups relies on; a sort order of 2 means descending.
        for (int i : v.groupingColumns())
            keys.push_back({r->columnIndex(v.columns[i].dataField), v.columns[i].sortOrder == 2});
        std::vector<const GridColumn*> sorted;
        for (const GridColumn& c : v.columns) {
            if (c.visible() && c.sortOrder != 0)
                sorted.push_back(&c);
        }
        // Columns are ordered by sortPosition; the stable sort keeps view order among equal
        // positions.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const GridColumn* a, const GridColumn* b) {
                             return a->sortPosition < b->sortPosition;
                         });
        for (const GridColumn* c : sorted)
            keys.push_back({r->columnIndex(c->dataField), c->sortOrder == 2});
        // The stable sort keeps sample order among rows that are equal on every key.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                const int c = CompareValues(r->value(a, k.field), r->value(b, k.field));
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
        return order;
    }

    void addGroups(const std::vector<int>& groupColumns, size_t depth,
                   const std::vector<int>& masterRows, const QString& parentKey) {
        const GridView& v = layout.view(1);
        // Past the last grouping column, the rows themselves are emitted, indented by the number
        // of group levels.
        if (depth >= groupColumns.size()) {
            for (int row : masterRows)
                addDataRow(1, int(depth), row, parentKey);
            return;
        }
        const GridColumn& c = v.columns[groupColumns[depth]];
        const RowSet* r = rows(1);
        const int field = r->columnIndex(c.dataField);
        size_t i = 0;
        while (i < masterRows.size()) {
            size_t j = i + 1;
            // A group is the run of rows equal to its first row on this column; this finds each
            // value once only because the rows arrive sorted by it.
            while (j < masterRows.size() && CompareValues(r->value(masterRows[i], field),
                                                          r->value(masterRows[j], field)) == 0)
                ++j;
            const std::vector<int> members(masterRows.begin() + i, masterRows.begin() + j);
            PlanRow g;
            g.kind = PlanRowKind::GroupHeader;
            g.level = 1;
            g.depth = int(depth);
            g.groupColumn = groupColumns[depth];
            const QString value = CellText(r->value(members.front(), field), c.fieldType);
            g.text = QStringLiteral("%1 : %2").arg(c.caption, value);
            g.count = int(members.size());
            // The key adds the field id and the value text to the parent's key, so the same value
            // under two outer groups keeps two separate collapse states.
            g.key = parentKey + QStringLiteral("/g%1=").arg(c.fieldId) + value;
            g.expandable = true;
            g.expanded = expanded(g.key);
            const QString key = g.key;
            const bool open = g.expanded;
            plan.push_back(std::move(g));
            if (open)
                addGroups(groupColumns, depth + 1, members, key);
            const int mode = v.groupFooters;
            // Mode 2 always adds a group footer, mode 1 adds one only for an open group, and other
            // modes add none. The footer follows all of the group's rows and is indented to the
            // data depth.
            if (mode == 2 || (mode == 1 && open))
                addFooter(1, int(groupColumns.size()), members, true);  // under the columns
            i = j;
        }
    }

    void build() {
        // The indexes are built before any row is emitted, because childRows reads them.
        indexLevel(2, {QStringLiteral("declid")}, detailOf);
        indexLevel(3, {QStringLiteral("declid"), QStringLiteral("number")}, subDetailOf);
        const std::vector<int> master = sortedMasterRows();
        addGroups(layout.view(1).groupingColumns(), 0, master, QString());
        // The level footer summarizes all level-1 rows, whether or not their groups are open.
        if (layout.view(1).footer)
            addFooter(1, int(layout.view(1).groupingColumns().size()), master, false);
    }
};

}  // namespace

std::vector<PlanRow> BuildRowPlan(const GridLayout& layout, const RowPlanInput& input) {
    Builder b{layout, input, {}, {}, {}};
    b.build();
    return std::move(b.plan);
}

QString SummaryText(int kind, const std::vector<QVariant>& values, int fieldType,
                    const QString& format) {
    if (kind == summarykind::kNone)
        return QString();
    // Count includes nulls: {2, null, 4} gives 3.
    if (kind == summarykind::kCount)
        return QString::number(values.size());
    std::vector<QVariant> present;
    for (const QVariant& v : values) {
        if (v.isValid() && !v.isNull())
            present.push_back(v);
    }
    // Any other kind over values that are all null gives an empty text.
    if (present.empty())
        return QString();
    if (kind == summarykind::kMin || kind == summarykind::kMax) {
        QVariant best = present.front();
        for (const QVariant& v : present) {
            const int c = CompareValues(v, best);
            if ((kind == summarykind::kMin && c < 0) || (kind == summarykind::kMax && c > 0))
                best = v;
        }
        const int t = best.metaType().id();
        // Only long-long and double results go through FormatNumber; int and other types are shown
        // with CellText.
        if (t == QMetaType::LongLong || t == QMetaType::Double)
            return FormatNumber(best.toDouble(), format);
        return CellText(best, fieldType);
    }
    // Any remaining kind sums the values as doubles, and average divides by the non-null count, so
    // {2, null, 4} gives a sum of 6 and an average of 3.
    double sum = 0;
    for (const QVariant& v : present)
        sum += v.toDouble();
    if (kind == summarykind::kAverage)
        sum /= double(present.size());
    return FormatNumber(sum, format);
}

}  // namespace orvel
