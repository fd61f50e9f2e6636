#include "ParadoxTable.h"

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstring>

namespace orvel {

namespace {

// pxlib reports errors through this handler; by default it prints to stderr. The last message is
// kept for our own error text.
void KeepError(pxdoc_t*, int, const char* message, void* data) {
    if (data && message)
        *static_cast<QString*>(data) = QString::fromLocal8Bit(message).trimmed();
}

quint16 Le16(const uchar* p) {
    return quint16(p[0] | (p[1] << 8));
}

}  // namespace

ParadoxTable::~ParadoxTable() {
    if (doc_) {
        PX_close(doc_);
        PX_delete(doc_);
    }
    if (fp_)
        std::fclose(fp_);
}

bool ParadoxTable::open(const QString& file, const QString& blobFile) {
    // The file is opened by us, read only, and only then handed to the library, which so never
    // holds a handle that could write.
    fp_ = std::fopen(QFile::encodeName(file).constData(), "rb");
    if (!fp_) {
        error_ = QStringLiteral("Cannot open the table \"%1\"").arg(file);
        return false;
    }
    QString libraryError;
    doc_ = PX_new3(&KeepError, nullptr, nullptr, nullptr, &libraryError);
    if (doc_)
        doc_->warnings = 0;  // a damaged file is reported by our own message
    if (!doc_ || PX_open_fp(doc_, fp_) < 0) {
        error_ = QStringLiteral("The table \"%1\" is not a readable Paradox table%2")
                     .arg(file,
                          libraryError.isEmpty() ? QString() : QStringLiteral(": ") + libraryError);
        return false;
    }
    const pxhead_t* h = doc_->px_head;
    if (!h || (h->px_filetype != pxfFileTypIndexDB && h->px_filetype != pxfFileTypNonIndexDB)) {
        error_ = QStringLiteral("\"%1\" is not a Paradox data table").arg(file);
        return false;
    }
    if (h->px_encryption != 0) {
        error_ = QStringLiteral("The table \"%1\" is password-protected").arg(file);
        return false;
    }
    recordSize_ = h->px_recordsize;
    headerSize_ = h->px_headersize;
    blockSize_ = h->px_maxtablesize * 0x400;
    firstBlock_ = int(h->px_firstblock);
    fileBlocks_ = int(h->px_fileblocks);
    recordCount_ = h->px_numrecords;
    keyFields_ = h->px_primarykeyfields;
    codePage_ = h->px_doscodepage;
    int offset = 0;
    for (int i = 0; i < h->px_numfields; ++i) {
        const pxfield_t& f = h->px_fields[i];
        ParadoxField field;
        field.name = QByteArray(f.px_fname ? f.px_fname : "");
        field.type = static_cast<unsigned char>(f.px_ftype);
        field.length = f.px_flen;
        field.offset = offset;
        field.decimals = f.px_fdc;
        offset += f.px_flen;
        fields_.append(field);
    }
    if (recordSize_ <= 0 || offset > recordSize_ || blockSize_ < 6 + recordSize_ ||
        headerSize_ <= 0 || recordCount_ < 0) {
        error_ = QStringLiteral("The header of the table \"%1\" is damaged").arg(file);
        return false;
    }
    file_.setFileName(file);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Cannot open the table \"%1\"").arg(file);
        return false;
    }
    size_ = file_.size();
    map_ = size_ > 0 ? file_.map(0, size_) : nullptr;
    if (!map_) {
        error_ = QStringLiteral("Cannot read the table \"%1\"").arg(file);
        return false;
    }
    if (!blobFile.isEmpty()) {
        blobFile_.setFileName(blobFile);
        if (blobFile_.open(QIODevice::ReadOnly)) {
            blobSize_ = blobFile_.size();
            blobMap_ = blobSize_ > 0 ? blobFile_.map(0, blobSize_) : nullptr;
        }
    }
    return true;
}

bool ParadoxTable::read(const std::function<bool(const unsigned char*)>& visit) {
    if (!map_) {
        error_ = QStringLiteral("The table is not open");
        return false;
    }
    qint64 seen = 0;
    int block = firstBlock_;
    // A chain longer than the file has blocks loops: stop there.
    const qint64 blocksInFile = (size_ - headerSize_) / blockSize_ + 1;
    for (qint64 step = 0; block != 0 && recordCount_ > 0; ++step) {
        const qint64 at = qint64(headerSize_) + qint64(block - 1) * blockSize_;
        if (block < 0 || step > blocksInFile || at < headerSize_ || at + 6 > size_) {
            error_ = QStringLiteral("The table \"%1\" is truncated or damaged (block %2)")
                         .arg(file_.fileName())
                         .arg(block);
            return false;
        }
        const uchar* b = map_ + at;
        const int next = Le16(b);
        const qint16 addDataSize = qint16(Le16(b + 4));
        const int records = addDataSize < 0 ? 0 : addDataSize / recordSize_ + 1;
        if (qint64(records) * recordSize_ > blockSize_ - 6 ||
            at + 6 + qint64(records) * recordSize_ > size_) {
            error_ = QStringLiteral("The table \"%1\" is truncated or damaged (block %2)")
                         .arg(file_.fileName())
                         .arg(block);
            return false;
        }
        for (int r = 0; r < records; ++r) {
            if (!visit(b + 6 + qint64(r) * recordSize_)) {
                error_ = QStringLiteral("stopped");
                return false;
            }
        }
        seen += records;
        block = next;
    }
    if (seen != recordCount_) {
        error_ = QStringLiteral("The table \"%1\" is truncated or damaged (%2 of %3 records)")
                     .arg(file_.fileName())
                     .arg(seen)
                     .arg(recordCount_);
        return false;
    }
    return true;
}

QByteArray ParadoxTable::memo(const unsigned char* field, int length, bool* ok) {
    *ok = true;
    if (length < 10)
        return {};
    const uchar* tail = field + length - 10;
    const quint32 pointer =
        quint32(tail[0] | (tail[1] << 8) | (tail[2] << 16)) | (quint32(tail[3]) << 24);
    const quint32 size =
        quint32(tail[4] | (tail[5] << 8) | (tail[6] << 16)) | (quint32(tail[7]) << 24);
    if (size == 0)
        return {};
    const int leader = length - 10;
    if (size <= quint32(leader))  // short memos live in the record itself
        return QByteArray(reinterpret_cast<const char*>(field), int(size));
    *ok = false;
    const qint64 block = pointer & 0xFFFFFF00u;
    const int index = int(pointer & 0xFF);
    if (!blobMap_ || block <= 0 || block + 12 > blobSize_)
        return {};
    const uchar* b = blobMap_ + block;
    qint64 start = -1;
    if (b[0] == 2 && index == 0xFF) {
        // A block of its own: type, chunk count, length (4), modification number, then the data.
        const quint32 stored = quint32(b[3] | (b[4] << 8) | (b[5] << 16)) | (quint32(b[6]) << 24);
        if (stored != size)
            return {};
        start = block + 9;
    } else if (b[0] == 3 && index < 64) {
        // A block shared by small memos: 5-byte pointers after a 12-byte header; the first byte
        // is the memo's offset in 16-byte steps.
        const qint64 entry = block + 12 + qint64(index) * 5;
        if (entry + 5 > blobSize_)
            return {};
        start = block + qint64(blobMap_[entry]) * 16;
    } else {
        return {};
    }
    if (start < 0 || start + qint64(size) > blobSize_)
        return {};
    *ok = true;
    return QByteArray(reinterpret_cast<const char*>(blobMap_ + start), int(size));
}

QByteArray ParadoxTable::bcd(const unsigned char* field, int decimals) {
    // The first byte holds the sign (bit 7 set for positive) and the count of decimals; then 32
    // digit nibbles, all inverted for a negative value.
    if (field[0] == 0)
        return {};
    const bool positive = field[0] & 0x80;
    const int size = field[0] & 0x3F;
    if (size != decimals || size > 32)
        return {};
    const unsigned char flip = positive ? 0x00 : 0x0F;
    QByteArray out;
    if (!positive)
        out += '-';
    bool leading = true;
    for (int i = 2; i < 34; ++i) {
        if (i == 34 - size) {
            if (leading)
                out += '0';
            leading = false;
            out += '.';
        }
        const unsigned char nibble = ((i % 2) ? field[i / 2] & 0x0F : field[i / 2] >> 4) ^ flip;
        if (leading && nibble == 0)
            continue;
        leading = false;
        out += char('0' + (nibble > 9 ? 0 : nibble));
    }
    if (leading)
        out += '0';
    return out;
}

}  // namespace orvel
