/*
 * Holds the fixed catalogue of the seven detail tables. Each entry has an id, a table name, a
 * caption, its key fields, and a sample-query template. The catalogue is built once on first use
 * and looked up by id, where id N sits at index N-1. TableNameOf adds id 0 for the declaration
 * table. FillSqlTemplate fills a template's %s and %d placeholders in order of appearance.
 */
#include "DetailTables.h"

namespace orvel {

namespace {

// Lines of the sample queries are padded to one width, as the goods payment block is; the blanks
// mean nothing to the database.
constexpr int kTemplateWidth = 27;

// Each line is padded with spaces to 27 characters; longer lines are kept whole. The last line is
// trimmed so the text does not end in blanks, and lines are joined with CRLF. "FROM f44" becomes
// "FROM f44" plus 19 spaces. The list must not be empty, because out.last() is read.
QString Lines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line).leftJustified(kTemplateWidth, QLatin1Char(' '));
    out.last() = out.last().trimmed();
    return out.join(QStringLiteral("\r\n"));
}

// Each entry's id must equal its position plus one, because FindDetailTable indexes by id - 1. The
// goods template takes three values, in order: the column list, the number limit and the
// condition. Every other template takes one value, the condition.
std::array<TDetailInfo, 7> MakeDetailTables() {
    return {{
        {1, QStringLiteral("goods"), QStringLiteral("Товары"), QStringLiteral("declid;number"),
         Lines({"SELECT", "%s", ",goods.f47_1_calctype", ",goods.f47_2_calctype",
                ",goods.f47_3_calctype", ",goods.f47_4_calctype", ",goods.f47_5_calctype",
                ",goods.f47_6_calctype", ",goods.f47_7_calctype", ",goods.f47_4_4",
                ",goods.f47_5_4", ",goods.f47_6_4", ",goods.f47_7_4", "FROM goods",
                "WHERE (number <= %d) AND %s", "ORDER BY declid,number"})},
        {2, QStringLiteral("f44"), QStringLiteral("Документы"), QStringLiteral("declid;recid"),
         Lines({"SELECT", "recid,declid,number,", "f44_1,f44_2,f44_3,f44_4", "FROM f44",
                "WHERE (number <= 5) AND %s", "ORDER BY declid,number"})},
        {3, QStringLiteral("fb"), QStringLiteral("Платежи"), QStringLiteral("declid;recid"),
         Lines({"SELECT", "declid,recid,FB_1,FB_2,FB_3,FB_7", "FROM FB", "WHERE %s",
                "ORDER BY declid"})},
        {4, QStringLiteral("f2"), QStringLiteral("Дополнительные участники"),
         QStringLiteral("declid;id"),
         Lines({"SELECT id,declid,", "f2_name1+f2_name2 as f2_name2,",
                "f2_addr1+f2_addr2 as f2_addr2", "FROM f2", "WHERE %s", "ORDER BY declid,id"})},
        {5, QStringLiteral("f1821"), QStringLiteral("Траспорт"), QStringLiteral("declid;recid"),
         Lines({"SELECT", "recid,declid,case,code,name", "FROM f1821", "WHERE %s",
                "ORDER BY recid"})},
        {6, QStringLiteral("atzpage"), QStringLiteral("Контейнеры"),
         QStringLiteral("declid;number"),
         Lines({"SELECT", "declid,number,numpages,numauto,docserial,", "docnumber,owner,docdate",
                "FROM atzpage", "WHERE (number = 1) AND %s", "ORDER BY declid,number"})},
        {7, QStringLiteral("invoice"), QStringLiteral("Инвойсы"), QStringLiteral("declid;number"),
         Lines({"SELECT declid,number,numpos,", "f31,f31_art,vendor,", "f31_tm,f31_cnt,uprice,",
                "price,f31_unit,f31quantity", "FROM invoice", "WHERE (number = 1 ) AND %s",
                "ORDER BY declid,number"})},
    }};
}

}  // namespace

const std::array<TDetailInfo, 7>& DetailTables() {
    // A function-local static, built once on the first call; C++ makes that initialisation
    // thread-safe.
    static const std::array<TDetailInfo, 7> tables = MakeDetailTables();
    return tables;
}

const TDetailInfo* FindDetailTable(int id) {
    // Ids 0 and 8 return nullptr, and id 1 gives the goods entry.
    if (id < 1 || id > int(DetailTables().size()))
        return nullptr;
    return &DetailTables()[size_t(id - 1)];
}

QString TableNameOf(int id) {
    // The declaration table has no catalogue entry, so id 0 is handled here. An unknown id gives
    // an empty name, which HasRecords treats as "no rows".
    if (id == 0)
        return QStringLiteral("decl");
    const TDetailInfo* info = FindDetailTable(id);
    return info ? info->TableName : QString();
}

// Both %s and %d take the next value as plain text, with no quoting or number formatting. When the
// values run out, the remaining placeholders are copied as they are, and extra values are ignored.
// Inserted text is not scanned again. "WHERE (number <= %d) AND %s" with {"3", "(declid = 7)"}
// gives "WHERE (number <= 3) AND (declid = 7)".
QString FillSqlTemplate(const QString& sqlTemplate, const QStringList& values) {
    QString out;
    out.reserve(sqlTemplate.size() + 64);
    qsizetype next = 0;
    for (qsizetype i = 0; i < sqlTemplate.size(); ++i) {
        const QChar c = sqlTemplate.at(i);
        // The bounds check keeps a trailing % from reading past the end; a trailing % or any other
        // % sequence is copied as it is.
        const bool placeholder = c == QLatin1Char('%') && i + 1 < sqlTemplate.size() &&
                                 (sqlTemplate.at(i + 1) == QLatin1Char('s') ||
                                  sqlTemplate.at(i + 1) == QLatin1Char('d'));
        if (placeholder && next < values.size()) {
            out += values.at(next++);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace orvel
