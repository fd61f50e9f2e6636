/*
 * Keeps the workbook's unique strings in insertion order, with a hash from text to index, and
 * serialises them at the end. The strings become one SST record, split into CONTINUE records at
 * the record size limit. An EXTSST index follows, pointing at every bucket-th string.
 */
#include "XlsSst.h"

#include "BiffBytes.h"

#include <algorithm>

namespace orvel::sheet {

using namespace biff;

int XlsSharedStrings::find(const QString& text) {
    return index_.value(text, -1);
}

// The table is full at 65536 strings or 8 Mi characters, whichever comes first; forced adds go
// past both.
bool XlsSharedStrings::full() const {
    return size() >= kMaxUnique || chars_ >= kMaxChars;
}

int XlsSharedStrings::add(const QString& text, bool force) {
    if (!force && full())
        return -1;
    const int id = size();
    // An owned copy: the caller's text may be a view into memory it reuses.
    const QString owned(text.constData(), text.size());
    strings_.push_back(owned);
    index_.insert(owned, id);
    chars_ += text.size();
    return id;
}

QByteArray XlsSharedStrings::records(uint32_t streamOffset) const {
    QByteArray out;
    int recordStart = 0;  // where the current record's header begins in `out`
    // The record length excludes the four-byte header; closeRecord() patches it into the header's
    // last two bytes, low byte first, once the data is complete.
    auto recordLength = [&] { return static_cast<int>(out.size()) - recordStart - 4; };
    auto closeRecord = [&] {
        const int len = recordLength();
        out[recordStart + 2] = static_cast<char>(len & 0xFF);
        out[recordStart + 3] = static_cast<char>(len >> 8);
    };
    auto openRecord = [&](uint16_t type) {
        recordStart = static_cast<int>(out.size());
        Header(out, type, 0);
    };

    const int count = size();
    // Buckets hold at least 8 strings and grow so that the index has at most 128 entries: 2000
    // strings give buckets of 16.
    const int bucket = std::max(8, (count + 127) / 128);
    QByteArray ext;
    U16(ext, static_cast<uint16_t>(bucket));

    openRecord(0x00FC);
    // The total number of uses comes first, then the count of unique strings.
    U32(out, uses_);
    U32(out, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString& s = strings_[static_cast<size_t>(i)];
        const bool compressed = IsCompressible(s);
        const int charSize = compressed ? 1 : 2;
        // The length and flags never split from the first character.
        if (recordLength() + 3 + charSize > kMaxRecordData) {
            closeRecord();
            openRecord(0x003C);
        }
        if (i % bucket == 0) {
            // Each index entry holds the string's absolute offset in the stream, its offset within
            // the current record and then 0.
            U32(ext, streamOffset + static_cast<uint32_t>(out.size()));
            U16(ext, static_cast<uint16_t>(out.size() - recordStart));
            U16(ext, 0);
        }
        U16(out, static_cast<uint16_t>(s.size()));
        U8(out, compressed ? 0 : 1);
        int done = 0;
        while (done < s.size()) {
            // The room is counted in whole characters, so a two-byte character never splits across
            // records.
            int room = (kMaxRecordData - recordLength()) / charSize;
            if (room == 0) {
                // A string carried over starts its CONTINUE with its flags again.
                closeRecord();
                openRecord(0x003C);
                U8(out, compressed ? 0 : 1);
                // The new record starts with the one flag byte, which leaves one byte less for
                // characters.
                room = (kMaxRecordData - 1) / charSize;
            }
            const int n = std::min(room, static_cast<int>(s.size()) - done);
            Chars(out, s, compressed, done, n);
            done += n;
        }
    }
    closeRecord();
    Record(out, 0x00FF, ext);
    return out;
}

}  // namespace orvel::sheet
