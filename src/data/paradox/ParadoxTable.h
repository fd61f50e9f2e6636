#pragma once

#include <QFile>
#include <QString>
#include <QVector>
#include <functional>

typedef struct px_doc pxdoc_t;

namespace orvel {

// One field of a Paradox table as its header describes it.
struct ParadoxField {
    QByteArray name;   // as stored (the table's code page; names are ASCII in practice)
    int type = 0;      // pxlib's pxf* type code
    int length = 0;    // bytes in the record
    int offset = 0;    // from the start of the record
    int decimals = 0;  // BCD: digits after the point
};

// A Paradox table (.db) opened read-only: pxlib reads and checks the header; the data blocks are
// walked here over a read-only mapping of the file, so a record costs no copy and no call into the
// library; memo files (.mb) are read the same way. Every block is checked against the file's size
// before it is read: a truncated or damaged file ends the read with a message, never a read outside
// the mapping.
class ParadoxTable {
public:
    ParadoxTable() = default;
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // Opens the table and, when blobFile is not empty and exists, its memo file (.mb).
    bool open(const QString& file, const QString& blobFile = QString());
    QString error() const { return error_; }

    const QVector<ParadoxField>& fields() const { return fields_; }
    int recordSize() const { return recordSize_; }
    qint64 recordCount() const { return recordCount_; }  // as the header says
    int primaryKeyFields() const { return keyFields_; }
    int codePage() const { return codePage_; }

    // Calls visit with every record in block order (the table's physical order). visit returns
    // false to stop; read then returns false with error "stopped". False with a message for a
    // damaged file.
    bool read(const std::function<bool(const unsigned char* record)>& visit);

    // The text of a memo field of a record (the leader in the record, the rest from the .mb
    // file), in the table's code page. Null with ok true for an empty memo; ok false when the
    // memo file is missing or damaged.
    QByteArray memo(const unsigned char* field, int length, bool* ok);

    // A BCD field as its decimal text ("-1234.50"); empty for a null field.
    QByteArray bcd(const unsigned char* field, int decimals);

private:
    pxdoc_t* doc_ = nullptr;
    FILE* fp_ = nullptr;
    QFile file_;
    QFile blobFile_;
    const uchar* blobMap_ = nullptr;
    qint64 blobSize_ = 0;
    const uchar* map_ = nullptr;
    qint64 size_ = 0;
    QString error_;
    QVector<ParadoxField> fields_;
    int recordSize_ = 0;
    int headerSize_ = 0;
    int blockSize_ = 0;
    int firstBlock_ = 0;
    int fileBlocks_ = 0;
    qint64 recordCount_ = 0;
    int keyFields_ = 0;
    int codePage_ = 0;
};

}  // namespace orvel
