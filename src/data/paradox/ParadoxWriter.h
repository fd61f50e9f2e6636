#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

typedef struct px_doc pxdoc_t;

namespace orvel {

struct ParadoxFieldSpec {
    QByteArray name;
    int type = 0;    // pxlib's pxf* code
    int length = 0;  // bytes; alpha 1..255, memo 11..240, the fixed sizes for the others
    int decimals = 0;
};

// Writes a new Paradox table (for the demo folder and tests; the program never writes to a data
// folder). pxlib creates the file, its header and the memo file; the records are encoded here and
// written block by block behind the header (pxlib's own record writing manages a few thousand
// records a second, too slow for demo folders of some hundred thousand goods lines), and the
// header's record and block counts are set at the end. Texts are written in windows-1251.
class ParadoxTableWriter {
public:
    ParadoxTableWriter() = default;
    ~ParadoxTableWriter();
    ParadoxTableWriter(const ParadoxTableWriter&) = delete;
    ParadoxTableWriter& operator=(const ParadoxTableWriter&) = delete;

    // blobFile: the memo file, needed when a field is a memo.
    bool create(const QString& file, const QVector<ParadoxFieldSpec>& fields,
                const QString& blobFile = QString());
    QString error() const { return error_; }

    // Values of the next record by field index; a field not set stays null.
    void setText(int field, const QString& value);
    void setInteger(int field, qint64 value);  // short, long, autoinc
    void setReal(int field, double value);     // number, currency
    void setBool(int field, bool value);
    void setDate(int field, const QDate& value);
    void setTimestamp(int field, const QDateTime& value);
    void setTime(int field, int msecsOfDay);
    void setBcd(int field, const QByteArray& decimalText);
    void setMemo(int field, const QString& value);
    bool append();  // writes the record and clears the values
    bool close();

private:
    pxdoc_t* doc_ = nullptr;
    FILE* fp_ = nullptr;
    QVector<ParadoxFieldSpec> fields_;
    QVector<int> offsets_;
    bool flushBlock();

    QByteArray record_;
    QByteArray block_;  // the block being filled: 6-byte block header, then records
    int inBlock_ = 0;   // records in block_
    int blocks_ = 0;    // blocks written
    int recordSize_ = 0, headerSize_ = 0, blockSize_ = 0;
    qint64 count_ = 0;
    QString error_;
};

}  // namespace orvel
