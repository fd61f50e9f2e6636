#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvel::sheet {

// The shared string table of an Excel 97 workbook: unique texts with their indexes, and its
// records (SST with CONTINUE records where it passes the record limit, and the EXTSST index).
class XlsSharedStrings {
public:
    // The index of a known text, or -1.
    int find(const QString& text);
    // Adds a new text; -1 when the table is full and `force` is off. The table's size is capped
    // so that memory does not grow with a long report: past the cap the caller writes short
    // texts in place and forces only those too long for an in-place cell.
    int add(const QString& text, bool force);
    void countUse() { ++uses_; }

    int size() const { return static_cast<int>(strings_.size()); }
    bool full() const;

    // The SST and EXTSST records for a table starting at `streamOffset` in the workbook stream.
    QByteArray records(uint32_t streamOffset) const;

    static constexpr int kMaxUnique = 65536;
    static constexpr int64_t kMaxChars = 8 * 1024 * 1024;

private:
    std::vector<QString> strings_;
    QHash<QString, int> index_;
    int64_t chars_ = 0;
    uint32_t uses_ = 0;
};

}  // namespace orvel::sheet
