#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace orvel {

// One detail table of a declaration: its name in the database, its caption for the user, its
// record key (field names separated by ";") and the designer's sample query of its level.
struct TDetailInfo {
    qint32 Id = 0;
    QString TableName;
    QString Caption;
    QString KeyFields;
    QString SqlTemplate;  // placeholders %s and %d, filled in order by FillSqlTemplate
};

// The seven detail tables, record n having Id n (table number 0, "decl", has no record).
const std::array<TDetailInfo, 7>& DetailTables();

// The record of table number id (1 to 7); nullptr for any other number.
const TDetailInfo* FindDetailTable(int id);

// The table's name in the database: "decl" for 0, the record's TableName for 1 to 7, else empty.
QString TableNameOf(int id);

// Replaces the template's placeholders ("%s" or "%d") in order by the given values. The values are
// inserted as they are and never scanned for placeholders themselves; placeholders without a value
// stay. Text between placeholders is kept byte for byte.
QString FillSqlTemplate(const QString& sqlTemplate, const QStringList& values);

}  // namespace orvel
