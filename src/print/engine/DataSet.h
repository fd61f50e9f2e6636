#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace orvel::print {

// A row cursor the engine walks. A detail data set is linked to a master: its first() positions on
// the first row that belongs to the master's current row, so the engine never filters rows itself.
class DataSet {
public:
    virtual ~DataSet() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Index of the field by name, without regard to letter case; -1 when the set has no such field.
    virtual int fieldIndex(const QString& field) const = 0;
    // Value of a field of the current row; a null QVariant for a null value or a bad index.
    virtual QVariant value(int field) const = 0;
    // Number of the current row within the whole set (stable across master rows), for the row
    // record.
    virtual int recordNo() const = 0;
    virtual bool isOpen() const { return true; }
    // Steps back one row, where the cursor can; group footers then print with the values of their
    // group's last row. A cursor that cannot go back returns false and footers see the next row.
    virtual bool prior() { return false; }
};

// Rows held in memory, for tests, benchmarks and small fixed lists. With a master and key fields
// the set shows only the rows whose key values equal those of the master's current row.
class MemoryDataSet : public DataSet {
public:
    explicit MemoryDataSet(QStringList fields);

    void addRow(QVector<QVariant> row);
    void setMaster(const DataSet* master, const QStringList& masterKeys,
                   const QStringList& ownKeys);
    int rowCount() const { return int(rows_.size()); }

    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString& field) const override;
    QVariant value(int field) const override;
    int recordNo() const override { return pos_; }
    bool prior() override;

private:
    bool matchesMaster(int row) const;
    void skipToMatch();

    QStringList fields_;
    QVector<QVector<QVariant>> rows_;
    const DataSet* master_ = nullptr;
    QVector<int> masterKeys_;
    QVector<int> ownKeys_;
    int pos_ = 0;
};

}  // namespace orvel::print
