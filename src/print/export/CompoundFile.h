#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>

namespace orvel::sheet {

// A compound document (version 3, 512-byte sectors) holding one stream under the root storage,
// the container of an Excel 97 workbook. The stream's size is known ahead and its bytes are
// written straight through, so the document never sits in memory: the layout is the stream's
// sectors first, then the directory, then the allocation tables. A stream under 4096 bytes lives
// in the mini stream as the format requires; a big one gets DIFAT sectors once the FAT outgrows
// the 109 places in the header.
struct CompoundLayout {
    uint64_t streamSize = 0;
    bool mini = false;
    uint32_t dataSectors = 0;     // the stream's sectors (or the mini stream container's)
    uint32_t miniFatSectors = 0;  // 0 or 1 (a mini stream is under 4096 bytes)
    uint32_t directorySector = 0;
    uint32_t fatSectors = 0;
    uint32_t difatSectors = 0;
    uint32_t firstFatSector = 0;
    uint32_t totalSectors = 0;

    static CompoundLayout forStream(uint64_t streamSize);
    uint64_t fileSize() const { return 512ull * (totalSectors + 1); }
};

// Writes the document; `writeStream` must write exactly `streamSize` bytes to the device it is
// given. Returns false (with a message) when the device fails or the stream is too big.
bool WriteCompoundFile(QIODevice& out, const QString& streamName, uint64_t streamSize,
                       const std::function<bool(QIODevice&)>& writeStream, QString* error);

}  // namespace orvel::sheet
