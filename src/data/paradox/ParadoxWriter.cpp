/*
 * Builds a new Paradox table file. In create, pxlib makes the document, the header and the
 * optional memo file. The set* methods encode values straight into a zeroed record buffer at the
 * field offsets computed there. append copies that record into an in-memory block, and flushBlock
 * writes the block behind the header once it is full. close must come last: it writes the final
 * partial block, closes the pxlib document, then patches the end of the block chain and the header
 * counts directly in the file. Numbers are stored big-endian with the sign bit flipped so that
 * their bytes compare in numeric order. A field left all-zero stays null.
 */
#include "ParadoxWriter.h"

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/Cp1251.h"

namespace orvel {

namespace {

// Dates are stored as day counts from this Julian day number: a QDate whose Julian day is 1721426
// is stored as day 1.
constexpr qint64 kJulianDayOfDayZero = 1721425;

// Writes v most significant byte first: 0x01020304 becomes the bytes 01 02 03 04.
void PutBe32(unsigned char* p, quint32 v) {
    p[0] = uchar(v >> 24);
    p[1] = uchar(v >> 16);
    p[2] = uchar(v >> 8);
    p[3] = uchar(v);
}

// Stores a double so that its eight big-endian bytes compare in numeric order. Positives get the
// sign bit set. Negatives have every bit inverted, which also reverses their order, so -2 sorts
// below -1.
void PutDouble(unsigned char* p, double d) {
    quint64 v;
    std::memcpy(&v, &d, sizeof v);
    if (v & 0x8000000000000000ull)
        v = ~v;
    else
        v |= 0x8000000000000000ull;
    for (int i = 7; i >= 0; --i) {
        p[i] = uchar(v);
        v >>= 8;
    }
}

// pxlib's error handler: keeps the last message in the QString passed as the document's user data
// (error_ here) instead of printing it.
void Quiet(pxdoc_t*, int, const char* message, void* data) {
    if (data && message)
        *static_cast<QString*>(data) = QString::fromLocal8Bit(message).trimmed();
}

}  // namespace

// A writer dropped without close still gets its last block and header counts written. close also
// releases a file left open by a failed create.
ParadoxTableWriter::~ParadoxTableWriter() {
    if (doc_ || fp_)
        close();
}

bool ParadoxTableWriter::create(const QString& file, const QVector<ParadoxFieldSpec>& fields,
                                const QString& blobFile) {
    fp_ = std::fopen(QFile::encodeName(file).constData(), "w+b");
    if (!fp_) {
        error_ = QStringLiteral("Cannot create \"%1\"").arg(file);
        return false;
    }
    // error_ is the handler's data, so library messages land there and the failure messages below
    // quote them.
    doc_ = PX_new3(&Quiet, nullptr, nullptr, nullptr, &error_);
    // The library frees the field list and names with the document, so they come from its
    // allocator.
    auto* px = static_cast<pxfield_t*>(
        doc_->malloc(doc_, sizeof(pxfield_t) * size_t(fields.size()), "fields"));
    // Fields lie back to back in declaration order, and offsets_ keeps each start for the set*
    // methods. For example, lengths 4, 20 and 8 give offsets 0, 4 and 24 and a 32-byte record.
    int offset = 0;
    for (int i = 0; i < fields.size(); ++i) {
        px[i].px_fname = PX_strdup(doc_, fields[i].name.constData());
        px[i].px_ftype = char(fields[i].type);
        px[i].px_flen = fields[i].length;
        px[i].px_fdc = fields[i].decimals;
        offsets_.append(offset);
        offset += fields[i].length;
    }
    if (PX_create_fp(doc_, px, int(fields.size()), fp_, pxfFileTypNonIndexDB) < 0) {
        error_ = QStringLiteral("Cannot create the table \"%1\": %2").arg(file, error_);
        return false;
    }
    // Marks the table as windows-1251, the encoding that setText and setMemo produce.
    PX_set_value(doc_, "codepage", 1251);
    if (!blobFile.isEmpty() &&
        PX_set_blob_file(doc_, QFile::encodeName(blobFile).constData()) < 0) {
        error_ = QStringLiteral("Cannot create the memo file \"%1\"").arg(blobFile);
        return false;
    }
    fields_ = fields;
    record_ = QByteArray(offset, '\0');
    recordSize_ = doc_->px_head->px_recordsize;
    headerSize_ = doc_->px_head->px_headersize;
    blockSize_ = doc_->px_head->px_maxtablesize * 0x400;
    // The layout pxlib computed must match the offsets above. A block must also hold its 6-byte
    // header plus at least one record, or append could place no record in a block.
    if (recordSize_ != offset || blockSize_ < 6 + recordSize_) {
        error_ = QStringLiteral("Unexpected record layout in \"%1\"").arg(file);
        return false;
    }
    block_ = QByteArray(blockSize_, '\0');
    return true;
}

// Encodes to windows-1251 and cuts at the field length; shorter text leaves the remaining bytes
// zero from the cleared record.
void ParadoxTableWriter::setText(int field, const QString& value) {
    const QByteArray b = EncodeCp1251(value).left(fields_[field].length);
    std::memcpy(record_.data() + offsets_[field], b.constData(), size_t(b.size()));
}

// Flips the sign bit and writes big-endian, so 5 in a long field becomes 80 00 00 05 and -1 in a
// short field becomes 7F FF. Every type other than short takes the 4-byte form.
void ParadoxTableWriter::setInteger(int field, qint64 value) {
    auto* p = reinterpret_cast<uchar*>(record_.data() + offsets_[field]);
    if (fields_[field].type == pxfShort) {
        const quint16 v = quint16(qint16(value)) ^ 0x8000;
        p[0] = uchar(v >> 8);
        p[1] = uchar(v);
    } else {
        PutBe32(p, quint32(qint32(value)) ^ 0x80000000u);
    }
}

void ParadoxTableWriter::setReal(int field, double value) {
    PutDouble(reinterpret_cast<uchar*>(record_.data() + offsets_[field]), value);
}

// 0x81 is true and 0x80 false, leaving 0 for null.
void ParadoxTableWriter::setBool(int field, bool value) {
    record_[offsets_[field]] = char(value ? 0x81 : 0x80);
}

void ParadoxTableWriter::setDate(int field, const QDate& value) {
    PutBe32(reinterpret_cast<uchar*>(record_.data() + offsets_[field]),
            quint32(qint32(value.toJulianDay() - kJulianDayOfDayZero)) ^ 0x80000000u);
}

// Milliseconds since midnight with the sign bit flipped: 1000 is written as 80 00 03 E8.
void ParadoxTableWriter::setTime(int field, int msecsOfDay) {
    PutBe32(reinterpret_cast<uchar*>(record_.data() + offsets_[field]),
            quint32(msecsOfDay) ^ 0x80000000u);
}

// Milliseconds since day zero, stored as an ordered double: day 2 at 00:00:00.500 gives 2 *
// 86400000 + 500 = 172800500.
void ParadoxTableWriter::setTimestamp(int field, const QDateTime& value) {
    const qint64 days = value.date().toJulianDay() - kJulianDayOfDayZero;
    const double ms = double(days) * 86400000.0 + value.time().msecsSinceStartOfDay();
    PutDouble(reinterpret_cast<uchar*>(record_.data() + offsets_[field]), ms);
}

// The copy hands pxlib a writable buffer without touching the caller's array.
void ParadoxTableWriter::setBcd(int field, const QByteArray& decimalText) {
    QByteArray t = decimalText;
    PX_put_data_bcd(doc_, record_.data() + offsets_[field], fields_[field].decimals, t.data());
}

void ParadoxTableWriter::setMemo(int field, const QString& value) {
    QByteArray b = EncodeCp1251(value);
    PX_put_data_blob(doc_, record_.data() + offsets_[field], fields_[field].length, b.data(),
                     int(b.size()));
}

// Records per block: a 2048-byte block of 100-byte records holds (2048 - 6) / 100 = 20. The record
// is cleared after copying so that fields the next record does not set stay null. The block is
// written as soon as it is full.
bool ParadoxTableWriter::append() {
    if (!doc_)
        return false;
    const int perBlock = (blockSize_ - 6) / recordSize_;
    std::memcpy(block_.data() + 6 + qint64(inBlock_) * recordSize_, record_.constData(),
                size_t(recordSize_));
    record_.fill('\0');
    ++count_;
    if (++inBlock_ == perBlock)
        return flushBlock();
    return true;
}

bool ParadoxTableWriter::flushBlock() {
    // An empty block is not written, so closing after an exactly full last block adds nothing.
    // Block numbers are stored in 16 bits, hence the limit below.
    if (inBlock_ == 0)
        return true;
    if (blocks_ >= 0xFFFF) {
        error_ = QStringLiteral("Too many records for one table");
        return false;
    }
    // Blocks are chained in file order: next, previous, then the bytes in use after the first
    // record.
    const int number = blocks_ + 1;
    auto* b = reinterpret_cast<uchar*>(block_.data());
    // Numbers are 1-based and little-endian: block 3 points to 4 next and 2 back. The first block
    // points back to 0, and close clears the last block's next pointer.
    b[0] = uchar(number + 1);
    b[1] = uchar((number + 1) >> 8);
    b[2] = uchar(number - 1);
    b[3] = uchar((number - 1) >> 8);
    // The offset of the last record after the first: three 100-byte records give 200.
    const int used = (inBlock_ - 1) * recordSize_;
    b[4] = uchar(used);
    b[5] = uchar(used >> 8);
    // Block n (from 0) lies at headerSize_ + n * blockSize_, so blocks land in order directly
    // after the header.
    if (std::fseek(fp_, long(headerSize_) + long(blocks_) * blockSize_, SEEK_SET) != 0 ||
        std::fwrite(block_.constData(), 1, size_t(blockSize_), fp_) != size_t(blockSize_)) {
        error_ = QStringLiteral("Cannot write a block");
        return false;
    }
    ++blocks_;
    inBlock_ = 0;
    block_.fill('\0');
    return true;
}

bool ParadoxTableWriter::close() {
    // Without a document (create failed early or close already ran), only the file is closed and
    // false is returned.
    if (!doc_) {
        if (fp_)
            std::fclose(fp_);
        fp_ = nullptr;
        return false;
    }
    bool ok = flushBlock();
    // The document is closed before the patches below, so those writes come after anything pxlib
    // writes while closing.
    PX_close(doc_);
    PX_delete(doc_);
    doc_ = nullptr;
    if (ok && blocks_ > 0) {
        // The last block ends the chain.
        const long last = long(headerSize_) + long(blocks_ - 1) * blockSize_;
        const uchar end[2] = {0, 0};
        ok = std::fseek(fp_, last, SEEK_SET) == 0 && std::fwrite(end, 1, 2, fp_) == 2;
        // Header: record count, next block, block count, first and last block.
        uchar h[12];
        // Header fields from offset 6, little-endian: the 32-bit record count, then four 16-bit
        // block numbers. With 93 records in 5 blocks this writes 93, then 5, 5, 1, 5.
        const quint32 n = quint32(count_);
        h[0] = uchar(n);
        h[1] = uchar(n >> 8);
        h[2] = uchar(n >> 16);
        h[3] = uchar(n >> 24);
        const quint16 words[4] = {quint16(blocks_), quint16(blocks_), 1, quint16(blocks_)};
        for (int i = 0; i < 4; ++i) {
            h[4 + 2 * i] = uchar(words[i]);
            h[5 + 2 * i] = uchar(words[i] >> 8);
        }
        ok = ok && std::fseek(fp_, 6, SEEK_SET) == 0 && std::fwrite(h, 1, 12, fp_) == 12;
    }
    // fclose also flushes buffered writes, so its failure fails the close as well.
    if (std::fclose(fp_) != 0)
        ok = false;
    fp_ = nullptr;
    // A more specific message set earlier is kept.
    if (!ok && error_.isEmpty())
        error_ = QStringLiteral("Cannot write the table");
    return ok;
}

}  // namespace orvel
