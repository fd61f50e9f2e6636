#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "data/store/DeclarationStore.h"
#include "data/store/RowSet.h"

namespace orvel {

// The names under which the print side reads the three levels.
inline const QString kMasterDataSetName = QStringLiteral("rdsMaster");
inline const QString kDetailDataSetName = QStringLiteral("rdsDetail");
inline const QString kSubDetailDataSetName = QStringLiteral("rdsSubDetail");

// One level of a report as a row cursor. The master level walks all rows of its query; a linked
// level shows, after first(), only the rows that belong to its master's current row, either
// filtered from a query's rows (the designer's samples) or read from a table by key through the
// store's index (a run). Values are typed as the store reads them; null is an invalid QVariant,
// distinct from an empty text or zero. The cursor has the shape of the print engine's data sets
// (first, next, eof, fieldIndex, value, recordNo, isOpen), so an adapter there only forwards.
class LevelDataSet {
public:
    explicit LevelDataSet(QString name) : name_(std::move(name)) {}
    LevelDataSet(const LevelDataSet&) = delete;
    LevelDataSet& operator=(const LevelDataSet&) = delete;

    const QString& name() const { return name_; }

    // Sources. The rows and the master must outlive the binding; the data module rebinds its
    // sets whenever it reopens a source.
    void close();
    // Every row of a query.
    void openRows(const RowSet* rows);
    // The rows of a query whose ownFields equal the masterFields of the master's current row.
    void openLinkedRows(const RowSet* rows, const LevelDataSet* master,
                        const QStringList& masterFields, const QStringList& ownFields);
    // The rows of a table whose first key fields (indexFields) equal the masterFields of the
    // master's current row, in key order, read from the store when the master row changes; without
    // a master, the whole table in key order.
    // False, with the reason in errorMessage(), when the table or a key field is unknown.
    bool openTable(DeclarationStore* store, const QString& table, const QStringList& indexFields,
                   const LevelDataSet* master, const QStringList& masterFields);

    bool isOpen() const { return mode_ != Mode::Closed; }
    bool isLinked() const { return master_ != nullptr; }
    QString tableName() const { return table_; }

    // Cursor. For a linked set, first() takes the rows of the master's current row.
    void first();
    void next();
    bool eof() const { return pos_ >= rowCount(); }
    // Rows under the current master row (all rows when not linked).
    int rowCount() const;
    // The current row's number within the whole set; stable when a master row is visited again.
    // Rows read from a table are numbered in the order their master rows are first visited.
    int recordNo() const;

    // Fields.
    int fieldCount() const { return int(fields_.size()); }
    QString fieldName(int field) const { return fields_.value(field).name; }
    ColumnType fieldType(int field) const { return fields_.value(field).type; }
    QStringList fieldNames() const;
    // Without regard to letter case; -1 when missing.
    int fieldIndex(const QString& name) const;

    // Values of the current row: an invalid QVariant for null, a bad field or past the end.
    QVariant value(int field) const;
    QVariant value(const QString& name) const { return value(fieldIndex(name)); }
    bool isNull(int field) const { return !value(field).isValid(); }

    // The latest failed table read (empty when none); the level then shows no rows.
    QString errorMessage() const { return error_; }

private:
    enum class Mode { Closed, Rows, LinkedRows, Table };

    void resetBinding();

    QString name_;
    Mode mode_ = Mode::Closed;
    QVector<ColumnInfo> fields_;

    // Query rows.
    const RowSet* rows_ = nullptr;
    QHash<QString, QVector<int>> byKey_;  // linked rows by their key text
    QVector<int> view_;                   // row numbers under the current master row

    // Linking.
    const LevelDataSet* master_ = nullptr;
    QVector<int> masterFieldIndexes_;

    // Table reads.
    DeclarationStore* store_ = nullptr;
    QString table_;
    QStringList indexFields_;
    RowSet current_;
    QString currentKey_;  // the first key value of the rows read
    bool haveCurrent_ = false;
    QHash<int, int> baseOf_;  // first record number per master record
    int nextBase_ = 0;
    int base_ = 0;

    QString error_;
    int pos_ = 0;
};

}  // namespace orvel
