/*
 * Builds the report's SQL texts from catalogue entries and detail-table templates. BuildMasterSql
 * gathers the tables of the selected columns, makes the first one in text order the base, and LEFT
 * JOINs the rest on declid, adding a line-number condition to goods-based joins. The other
 * builders append WHERE, ORDER BY and the designer's line limits as plain text.
 */
#include "QueryBuilder.h"

#include <map>

#include "data/DetailTables.h"

namespace orvel {

const QString kGoodsPaymentBlock = QStringLiteral(
    ",goods.f47_1_calctype      \r\n"
    ",goods.f47_2_calctype      \r\n"
    ",goods.f47_3_calctype      \r\n"
    ",goods.f47_4_calctype      \r\n"
    ",goods.f47_5_calctype      \r\n"
    ",goods.f47_6_calctype      \r\n"
    ",goods.f47_7_calctype      \r\n"
    ",goods.f47_4_4             \r\n"
    ",goods.f47_5_4             \r\n"
    ",goods.f47_6_4             \r\n"
    ",goods.f47_7_4              ");

namespace {

const QString kDeclTable = QStringLiteral("decl");
const QString kGoodsTable = QStringLiteral("goods");

// Extra join conditions for reports based on goods lines: invoice and container rows belong to a
// goods line, not only to the declaration.
QString JoinRefinement(const QString& base, const QString& joined) {
    // Only a goods base with invoice or atzpage joined gets the line condition, for example " AND
    // (goods.number = invoice.number)".
    if (base == kGoodsTable &&
        (joined == QLatin1String("invoice") || joined == QLatin1String("atzpage")))
        return QStringLiteral(" AND (goods.number = %1.number)").arg(joined);
    return {};
}

}  // namespace

QString SelectItem(const CatalogueEntry& entry) {
    if (!entry.fldcomp.isEmpty())
        return entry.fldcomp;
    return entry.tname + QLatin1Char('.') + entry.fldname;
}

QString BuildMasterSql(const std::vector<int>& columnIds, const FieldCatalogue& catalogue) {
    // The table set is ordered by the table number as text ("10" before "2"), one entry per number.
    std::map<QString, QString> tables;
    QString select;
    bool first = true;
    for (int id : columnIds) {
        const CatalogueEntry* entry = catalogue.find(id);
        if (!entry)
            continue;
        // emplace keeps one entry per table number, so several columns of one table still add a
        // single join.
        tables.emplace(QString::number(entry->tid), entry->tname);
        if (!first)
            select += QLatin1Char(',');
        select += SelectItem(*entry) + kCrLf;
        first = false;
    }
    if (first)
        return {};

    // The base is the table whose number sorts first as text: with tables 2 and 10 the base is
    // table 10, and table 2 joins it.
    const QString base = tables.begin()->second;
    QString from = QStringLiteral("FROM ") + base + kCrLf;
    for (auto it = std::next(tables.begin()); it != tables.end(); ++it) {
        const QString& joined = it->second;
        from += QStringLiteral("LEFT JOIN %1 ON (%2.declid = %1.declid)").arg(joined, base) +
                JoinRefinement(base, joined) + kCrLf;
    }

    // The block is added only when some item reads a goods column, matched in any letter case.
    if (select.contains(QLatin1String("goods."), Qt::CaseInsensitive) &&
        !select.contains(kGoodsPaymentBlock))
        select += kGoodsPaymentBlock;
    // A decl base gets decl.declid as its first item; the trailing comma joins it to the list
    // built above.
    if (base == kDeclTable)
        select.prepend(QStringLiteral(" decl.declid\r\n,"));
    return QStringLiteral("SELECT\r\n") + select + from;
}

QString BuildOrderBy(const std::vector<OrderColumn>& columns, const FieldCatalogue& catalogue) {
    QString groups;
    QString sortKey;
    for (const OrderColumn& column : columns) {
        const CatalogueEntry* entry = catalogue.find(column.id);
        // Entries without a field name are skipped even when they have a computed text, since
        // ORDER BY uses the bare field name.
        if (!entry || entry->fldname.isEmpty())
            continue;
        const QString term = entry->fldname + (column.sortOrder == 1 ? QStringLiteral(" ASC")
                                                                     : QStringLiteral(" DESC"));
        // Each grouping column adds a term, and among the others only the first with a nonzero
        // sortOrder counts. With A grouped with order 1, B sorted with 2 and C sorted with 1, the
        // result is "ORDER BY A ASC, B DESC".
        if (column.groupIndex >= 0) {
            if (!groups.isEmpty())
                groups += QStringLiteral(", ");
            groups += term;
        } else if (sortKey.isEmpty() && column.sortOrder != 0) {
            sortKey = term;
        }
    }
    QString list = groups;
    if (!sortKey.isEmpty())
        list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + sortKey;
    return list.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + list;
}

QString ComposeReportSql(const QString& storedSql, const QString& whereClause,
                         const QString& orderBy) {
    QString sql = storedSql;
    if (!whereClause.isEmpty())
        sql += kCrLf + whereClause;
    if (!orderBy.isEmpty())
        sql += kCrLf + orderBy;
    return sql;
}

QString BuildNumberLimit(const QString& sql, int limit) {
    // The tables whose rows carry a goods line number, in the order they are tried.
    for (int table : {1, 2, 6, 7}) {
        if (sql.contains(TableNameOf(table) + QLatin1Char('.'), Qt::CaseInsensitive))
            return QStringLiteral(" AND (number <= %1)").arg(limit);
    }
    return {};
}

QString ComposeSampleSql(const QString& masterSql, const QString& condition, int lineLimit) {
    return masterSql + kCrLf + QStringLiteral("WHERE ") + condition +
           BuildNumberLimit(masterSql, lineLimit);
}

QString BuildDetailSql(int table, const QString& condition, const QStringList& goodsFieldNames,
                       int lineLimit) {
    const TDetailInfo* info = FindDetailTable(table);
    if (!info)
        return {};
    if (table != 1)
        return FillSqlTemplate(info->SqlTemplate, {condition});

    QString fields = QStringLiteral("declid,number");
    for (const QString& name : goodsFieldNames) {
        fields += QLatin1Char(',');
        // f31_1 becomes the seven description parts joined by blanks under the name f31_1;
        // f31_places is cast to an integer.
        if (name == QLatin1String("f31_1"))
            fields += QStringLiteral(
                "( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 + ' ' + f31_6 + "
                "' ' + f31_7 )  AS f31_1");
        else if (name == QLatin1String("f31_places"))
            fields += QStringLiteral("CAST(f31_places AS INTEGER) AS f31_places");
        else
            fields += name;
    }
    // The goods template takes the select list, the line limit and the condition, in that order.
    return FillSqlTemplate(info->SqlTemplate, {fields, QString::number(lineLimit), condition});
}

QString DetailKeyFields(const std::vector<int>& tableIdList) {
    // A missing, zero or negative last id, or an id without a detail table, gives "declid".
    if (tableIdList.empty() || tableIdList.back() <= 0)
        return QStringLiteral("declid");
    const TDetailInfo* info = FindDetailTable(tableIdList.back());
    return info ? info->KeyFields : QStringLiteral("declid");
}

}  // namespace orvel
