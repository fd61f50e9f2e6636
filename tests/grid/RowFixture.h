#pragma once

#include <QVariant>
#include <initializer_list>

#include "data/store/RowSet.h"

namespace orvel::test {

// A row set from named columns and rows of values (an invalid QVariant is null).
inline RowSet MakeRows(std::initializer_list<ColumnInfo> columns,
                       std::initializer_list<std::initializer_list<QVariant>> rows) {
    RowSet set{QVector<ColumnInfo>(columns)};
    for (const auto& row : rows) {
        set.addRow();
        int c = 0;
        for (const QVariant& v : row) {
            if (v.isValid())
                set.setValue(c, v);
            ++c;
        }
    }
    return set;
}

}  // namespace orvel::test
