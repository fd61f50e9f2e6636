/*
 * Implements the in-memory cursor: rows are stored as value vectors, and with a master set,
 * first(), next() and prior() step over every row whose key fields differ from the master's
 * current row. Key names become column indexes once, in setMaster(), so each match compares by
 * index. While the master is at its end, no row matches and the set reads as empty.
 */
#include "DataSet.h"

namespace orvel::print {

MemoryDataSet::MemoryDataSet(QStringList fields) : fields_(std::move(fields)) {}

void MemoryDataSet::addRow(QVector<QVariant> row) {
    // Pads a short row with null values or cuts a long one, so every row has exactly one slot per
    // field.
    row.resize(fields_.size());
    rows_.push_back(std::move(row));
}

void MemoryDataSet::setMaster(const DataSet* master, const QStringList& masterKeys,
                              const QStringList& ownKeys) {
    master_ = master;
    masterKeys_.clear();
    ownKeys_.clear();
    // Without a master every master key becomes -1; matchesMaster() returns true before it uses
    // them.
    for (const QString& k : masterKeys)
        masterKeys_.push_back(master ? master->fieldIndex(k) : -1);
    for (const QString& k : ownKeys)
        ownKeys_.push_back(fieldIndex(k));
}

bool MemoryDataSet::matchesMaster(int row) const {
    if (!master_)
        return true;
    if (master_->eof())
        return false;
    for (int i = 0; i < masterKeys_.size() && i < ownKeys_.size(); ++i) {
        // An own key that names no field of this set rejects every row; keys pair by position, and
        // extra keys on the longer list are ignored.
        if (ownKeys_[i] < 0 || rows_[row][ownKeys_[i]] != master_->value(masterKeys_[i]))
            return false;
    }
    return true;
}

void MemoryDataSet::skipToMatch() {
    while (pos_ < rows_.size() && !matchesMaster(pos_))
        ++pos_;
}

void MemoryDataSet::first() {
    pos_ = 0;
    skipToMatch();
}

void MemoryDataSet::next() {
    if (pos_ < rows_.size())
        ++pos_;
    skipToMatch();
}

bool MemoryDataSet::prior() {
    int p = pos_ - 1;
    while (p >= 0 && !matchesMaster(p))
        --p;
    if (p < 0)
        return false;
    pos_ = p;
    return true;
}

bool MemoryDataSet::eof() const {
    return pos_ >= rows_.size();
}

int MemoryDataSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryDataSet::value(int field) const {
    if (pos_ >= rows_.size() || field < 0 || field >= fields_.size())
        return {};
    return rows_[pos_][field];
}

}  // namespace orvel::print
