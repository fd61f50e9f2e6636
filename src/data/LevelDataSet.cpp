/*
 * Presents rows as a forward cursor over one of three sources. It can walk a whole RowSet, rows of
 * a RowSet linked to a master cursor's current key, or a database table read through
 * DeclarationStore, either whole or linked to a master. Each open call starts from resetBinding
 * and ends with first(). A linked cursor's first() must be called again after its master moves,
 * because it reads the master's current values to pick the rows. value, rowCount and recordNo read
 * the view_ that first() built, or rows_ directly in Rows mode.
 */
#include "LevelDataSet.h"

namespace orvel {

namespace {

// Joining the values with a separator keeps keys apart that plain concatenation would merge:
// {"5","A"} and {"5A"} give different texts.
const QChar kKeySeparator(0x1f);

// The text under which linked rows are found; null keys never match.
QString KeyText(const QVariantList& values, bool* ok) {
    QString key;
    *ok = true;
    for (const QVariant& v : values) {
        // An invalid value (null) makes the whole key unusable, so rows or master records with a
        // null key field match nothing.
        if (!v.isValid()) {
            *ok = false;
            return {};
        }
        key += v.toString() + kKeySeparator;
    }
    return key;
}

}  // namespace

void LevelDataSet::resetBinding() {
    // Each open starts here, so a failed open leaves a closed cursor that holds only the error
    // text.
    mode_ = Mode::Closed;
    fields_.clear();
    rows_ = nullptr;
    byKey_.clear();
    view_.clear();
    master_ = nullptr;
    masterFieldIndexes_.clear();
    store_ = nullptr;
    table_.clear();
    indexFields_.clear();
    current_ = RowSet();
    currentKey_.clear();
    haveCurrent_ = false;
    baseOf_.clear();
    nextBase_ = 0;
    base_ = 0;
    error_.clear();
    pos_ = 0;
}

void LevelDataSet::close() {
    resetBinding();
}

void LevelDataSet::openRows(const RowSet* rows) {
    resetBinding();
    if (!rows)
        return;
    rows_ = rows;
    fields_ = rows->columns();
    mode_ = Mode::Rows;
    first();
}

void LevelDataSet::openLinkedRows(const RowSet* rows, const LevelDataSet* master,
                                  const QStringList& masterFields, const QStringList& ownFields) {
    resetBinding();
    // Master and own fields are matched by position, so the two lists must have the same length.
    if (!rows || !master || masterFields.size() != ownFields.size())
        return;
    rows_ = rows;
    fields_ = rows->columns();
    master_ = master;
    for (const QString& f : masterFields)
        masterFieldIndexes_ << master->fieldIndex(f.trimmed());
    QVector<int> own;
    for (const QString& f : ownFields)
        own << rows->columnIndex(f.trimmed());
    // Builds the key-to-rows index once, at open; first() then only looks the master's current key
    // up in it.
    for (int row = 0; row < rows->rowCount(); ++row) {
        QVariantList values;
        for (int column : own)
            values << rows->value(row, column);
        bool ok = false;
        const QString key = KeyText(values, &ok);
        if (ok)
            byKey_[key].push_back(row);
    }
    mode_ = Mode::LinkedRows;
    first();
}

bool LevelDataSet::openTable(DeclarationStore* store, const QString& table,
                             const QStringList& indexFields, const LevelDataSet* master,
                             const QStringList& masterFields) {
    resetBinding();
    if (!store || table.isEmpty()) {
        error_ = QStringLiteral("Table name is missing");
        return false;
    }
    const TableInfo* info = store->schema().table(table);
    if (!info) {
        error_ = QStringLiteral("Table does not exist: %1").arg(table);
        return false;
    }
    for (const QString& f : indexFields) {
        if (!info->column(f)) {
            error_ = QStringLiteral("Index field \"%1\" is not a field of table %2").arg(f, table);
            return false;
        }
    }
    if (master) {
        if (masterFields.isEmpty()) {
            error_ = QStringLiteral("No master fields to link table %1 by").arg(table);
            return false;
        }
        // Master values are matched against the leading index fields, so there cannot be more of
        // them than index fields.
        if (masterFields.size() > indexFields.size()) {
            error_ = QStringLiteral("More master fields than index fields in table %1").arg(table);
            return false;
        }
        for (const QString& f : masterFields) {
            const int index = master->fieldIndex(f);
            if (index < 0) {
                error_ =
                    QStringLiteral("Master field \"%1\" not found in %2").arg(f, master->name());
                return false;
            }
            masterFieldIndexes_ << index;
        }
    }
    store_ = store;
    table_ = info->name;
    indexFields_ = indexFields;
    fields_ = info->columns;
    master_ = master;
    mode_ = Mode::Table;
    first();
    // first() can fail while reading rows, so success is judged after it.
    return error_.isEmpty();
}

void LevelDataSet::first() {
    pos_ = 0;
    if (mode_ == Mode::Table && !master_) {
        // Not linked: the whole table in key order, read once.
        if (!haveCurrent_) {
            // Read with no key values and sorted by the index fields. haveCurrent_ stops a second
            // read when first() is called again.
            QueryOutcome read = store_->readRows(table_, indexFields_, {});
            if (read.ok())
                current_ = std::move(read.rows);
            else
                error_ = read.message;
            haveCurrent_ = true;
            view_.resize(current_.rowCount());
            for (int row = 0; row < current_.rowCount(); ++row)
                view_[row] = row;
        }
        return;
    }
    if (mode_ == Mode::LinkedRows || mode_ == Mode::Table) {
        QVariantList values;
        // A master at its end, or any null key value, gives an empty view.
        bool ok = master_ && !master_->eof();
        if (ok) {
            for (int index : masterFieldIndexes_)
                values << master_->value(index);
        }
        QString key;
        if (ok)
            key = KeyText(values, &ok);

        if (mode_ == Mode::LinkedRows) {
            view_ = ok ? byKey_.value(key) : QVector<int>();
            return;
        }
        if (!ok) {
            view_.clear();
            base_ = 0;
            return;
        }
        // Rows are read by the first key only, once per value, and the further keys are matched
        // here: the lines of one declaration share one read however many goods lines it has.
        const QString prefix = values.first().toString();
        if (!haveCurrent_ || prefix != currentKey_) {
            QueryOutcome read = store_->readRows(table_, indexFields_, {values.first()});
            if (!read.ok()) {
                error_ = read.message;
                current_ = RowSet(fields_);
            } else {
                current_ = std::move(read.rows);
            }
            currentKey_ = prefix;
            haveCurrent_ = true;
            byKey_.clear();
            if (values.size() > 1) {
                QVector<int> own;
                // Only the leading index fields that correspond to the master values form the row
                // keys.
                for (const QString& f : indexFields_.mid(0, values.size()))
                    own << current_.columnIndex(f);
                for (int row = 0; row < current_.rowCount(); ++row) {
                    QVariantList rowValues;
                    for (int column : own)
                        rowValues << current_.value(row, column);
                    bool rowOk = false;
                    const QString rowKey = KeyText(rowValues, &rowOk);
                    if (rowOk)
                        byKey_[rowKey].push_back(row);
                }
            }
        }
        if (values.size() > 1) {
            view_ = byKey_.value(key);
        } else {
            view_.resize(current_.rowCount());
            for (int row = 0; row < current_.rowCount(); ++row)
                view_[row] = row;
        }
        // Each master record gets its own range of record numbers, assigned on its first visit: 3
        // rows under master record 0 give base 0, then 2 rows under record 1 give base 3.
        // Revisiting record 0 reuses base 0.
        const int masterRecord = master_->recordNo();
        auto it = baseOf_.find(masterRecord);
        if (it == baseOf_.end()) {
            it = baseOf_.insert(masterRecord, nextBase_);
            nextBase_ += int(view_.size());
        }
        base_ = it.value();
    }
}

void LevelDataSet::next() {
    // At the end the position stays put, so repeated calls do nothing.
    if (!eof())
        ++pos_;
}

int LevelDataSet::rowCount() const {
    switch (mode_) {
        case Mode::Closed:
            return 0;
        case Mode::Rows:
            return rows_->rowCount();
        case Mode::LinkedRows:
            return int(view_.size());
        case Mode::Table:
            return int(view_.size());
    }
    return 0;
}

int LevelDataSet::recordNo() const {
    switch (mode_) {
        case Mode::Closed:
        case Mode::Rows:
            return pos_;
        case Mode::LinkedRows:
            // At the end there is no row to report, so the source's row count is returned.
            return pos_ < view_.size() ? view_[pos_] : (rows_ ? rows_->rowCount() : 0);
        case Mode::Table:
            return base_ + pos_;
    }
    return pos_;
}

QStringList LevelDataSet::fieldNames() const {
    QStringList names;
    for (const ColumnInfo& c : fields_)
        names << c.name;
    return names;
}

int LevelDataSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        // Names match regardless of case.
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant LevelDataSet::value(int field) const {
    // Past the end or for a field out of range, the value is invalid, which callers treat as null.
    if (eof() || field < 0 || field >= fields_.size())
        return {};
    switch (mode_) {
        case Mode::Closed:
            return {};
        case Mode::Rows:
            return rows_->value(pos_, field);
        case Mode::LinkedRows:
            return rows_->value(view_[pos_], field);
        case Mode::Table:
            return current_.value(view_[pos_], field);
    }
    return {};
}

}  // namespace orvel
