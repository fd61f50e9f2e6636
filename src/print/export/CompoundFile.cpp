/*
 * Writes a version-3 compound document holding one named stream, passing the stream's bytes
 * straight to the device. CompoundLayout::forStream first fixes every sector's place: the stream
 * data (or the mini stream container), an optional mini FAT sector, one directory sector, the FAT
 * sectors, then the DIFAT sectors. WriteCompoundFile then writes the 512-byte header, the caller's
 * stream with its padding, the mini FAT, the directory and the tables in exactly that order. That
 * order matters because each sector's index is its position after the header.
 */
#include "CompoundFile.h"

#include <QByteArray>
#include <QtEndian>
#include <vector>

namespace orvel::sheet {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kFree = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFatSect = 0xFFFFFFFDu;
constexpr uint32_t kDifSect = 0xFFFFFFFCu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kEntriesPerSector = kSector / 4;

// Rounds up, so CeilDiv(513, 512) is 2; the result is narrowed to 32 bits.
uint32_t CeilDiv(uint64_t a, uint64_t b) {
    return static_cast<uint32_t>((a + b - 1) / b);
}

void Put16(QByteArray& b, int at, uint16_t v) {
    qToLittleEndian(v, b.data() + at);
}
void Put32(QByteArray& b, int at, uint32_t v) {
    qToLittleEndian(v, b.data() + at);
}

// One 128-byte directory entry.
QByteArray DirectoryEntry(const QString& name, uint8_t type, uint32_t child, uint32_t start,
                          uint32_t size) {
    // An unused entry (type 0) stays zero apart from the colour byte, the link fields and the size
    // that are set below.
    QByteArray e(128, '\0');
    if (type != 0) {
        // A name keeps at most 31 UTF-16 units; the length at byte 64 counts bytes including the
        // terminating zero, so "Root Entry" gives 22.
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            Put16(e, 2 * i, n.at(i).unicode());
        Put16(e, 64, static_cast<uint16_t>(2 * (n.size() + 1)));
    }
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black: a tree of one node
    Put32(e, 68, kNoStream);
    Put32(e, 72, kNoStream);
    // Only the root storage (type 5) links a child; the caller passes 1, the stream's entry.
    Put32(e, 76, type == 5 ? child : kNoStream);
    Put32(e, 116, type == 0 ? 0 : start);
    Put32(e, 120, size);
    return e;
}

bool WriteAll(QIODevice& out, const QByteArray& bytes) {
    return out.write(bytes) == bytes.size();
}

}  // namespace

CompoundLayout CompoundLayout::forStream(uint64_t streamSize) {
    CompoundLayout l;
    l.streamSize = streamSize;
    // A stream under 4096 bytes goes into the mini stream, which is made of 64-byte units packed
    // into ordinary sectors and mapped by one mini FAT sector.
    l.mini = streamSize < kMiniCutoff;
    if (l.mini) {
        // For example, 1000 bytes take 16 mini sectors, or 1024 bytes, held in 2 data sectors.
        const uint64_t miniBytes = uint64_t{CeilDiv(streamSize, kMiniSector)} * kMiniSector;
        l.dataSectors = CeilDiv(miniBytes, kSector);
        l.miniFatSectors = 1;
    } else {
        l.dataSectors = CeilDiv(streamSize, kSector);
    }
    // Sectors are numbered in this order: the data from 0, then the mini FAT if there is one, then
    // the directory; FAT and DIFAT start at fixed.
    l.directorySector = l.dataSectors + l.miniFatSectors;
    const uint32_t fixed = l.directorySector + 1;
    // The tables must also map their own sectors: grow until the count settles.
    uint32_t fat = 1, difat = 0;
    // Adding FAT or DIFAT sectors raises the count they must map, so the loop repeats until the
    // counts settle; they only grow. With 200 fixed sectors, 201 entries need 2 FAT sectors, and
    // 202 still fit in 2, so the second pass stops.
    for (;;) {
        const uint32_t total = fixed + fat + difat;
        const uint32_t needFat = CeilDiv(total, kEntriesPerSector);
        const uint32_t needDifat =
            needFat > kHeaderDifat ? CeilDiv(needFat - kHeaderDifat, kEntriesPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = std::max(fat, needFat);
        difat = std::max(difat, needDifat);
    }
    l.fatSectors = fat;
    l.difatSectors = difat;
    l.firstFatSector = fixed;
    // totalSectors leaves out the header, which is why fileSize adds one sector.
    l.totalSectors = fixed + fat + difat;
    return l;
}

bool WriteCompoundFile(QIODevice& out, const QString& streamName, uint64_t streamSize,
                       const std::function<bool(QIODevice&)>& writeStream, QString* error) {
    auto failWith = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A zero size is refused, and so is any size above 0x7FFFFFFF, which keeps it within the
    // directory's 32-bit size field.
    if (streamSize == 0 || streamSize > 0x7FFFFFFFull)
        return failWith(QStringLiteral("Размер потока книги вне допустимых пределов."));
    const CompoundLayout l = CompoundLayout::forStream(streamSize);
    const uint32_t firstDifat = l.firstFatSector + l.fatSectors;

    // Header.
    QByteArray h(kSector, '\0');
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        h[i] = static_cast<char>(kSignature[i]);
    Put16(h, 24, 0x003E);
    Put16(h, 26, 0x0003);
    Put16(h, 28, 0xFFFE);
    Put16(h, 30, 9);
    Put16(h, 32, 6);
    Put32(h, 44, l.fatSectors);
    Put32(h, 48, l.directorySector);
    Put32(h, 56, kMiniCutoff);
    // The mini FAT sector follows the data sectors, so its index is dataSectors; without a mini
    // stream the field holds the end-of-chain mark.
    Put32(h, 60, l.mini ? l.dataSectors : kEndOfChain);
    Put32(h, 64, l.miniFatSectors);
    Put32(h, 68, l.difatSectors ? firstDifat : kEndOfChain);
    Put32(h, 72, l.difatSectors);
    // The header's 109 DIFAT slots list the FAT sectors in order; the unused slots hold the free
    // mark.
    for (uint32_t i = 0; i < kHeaderDifat; ++i)
        Put32(h, 76 + 4 * static_cast<int>(i), i < l.fatSectors ? l.firstFatSector + i : kFree);
    if (!WriteAll(out, h))
        return failWith(out.errorString());

    // The stream, padded to whole sectors.
    const qint64 before = out.pos();
    // The callback writes to the device directly; comparing positions checks that it wrote exactly
    // streamSize bytes, as the layout assumes.
    if (!writeStream(out))
        return failWith(out.errorString());
    if (static_cast<uint64_t>(out.pos() - before) != streamSize)
        return failWith(QStringLiteral("Поток книги записан не полностью."));
    // Padding fills out the last data sector so that the following tables land on their computed
    // indices; 1000 bytes get 24 zero bytes, reaching 1024.
    const uint64_t padded = uint64_t{l.dataSectors} * kSector;
    if (padded > streamSize &&
        !WriteAll(out, QByteArray(static_cast<int>(padded - streamSize), '\0')))
        return failWith(out.errorString());

    // Mini FAT: one chain over the stream's mini sectors.
    if (l.mini) {
        // The sector is filled with 0xFF so that unused entries read as free.
        QByteArray m(kSector, '\xFF');
        const uint32_t count = CeilDiv(streamSize, kMiniSector);
        for (uint32_t i = 0; i < count; ++i)
            Put32(m, static_cast<int>(4 * i), i + 1 < count ? i + 1 : kEndOfChain);
        if (!WriteAll(out, m))
            return failWith(out.errorString());
    }

    // Directory: the root entry (holding the mini stream, if any) and the stream.
    QByteArray dir;
    const uint32_t miniStreamSize = l.mini ? CeilDiv(streamSize, kMiniSector) * kMiniSector : 0;
    // The root's chain starts at sector 0 only when a mini stream exists. The stream's own entry
    // always starts at 0, which means mini sector 0 in that case and file sector 0 otherwise.
    dir += DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, l.mini ? 0 : kEndOfChain,
                          miniStreamSize);
    dir += DirectoryEntry(streamName, 2, 0, 0, static_cast<uint32_t>(streamSize));
    // Two empty entries bring the directory to four 128-byte entries, filling one 512-byte sector.
    dir += DirectoryEntry({}, 0, 0, 0, 0);
    dir += DirectoryEntry({}, 0, 0, 0, 0);
    if (!WriteAll(out, dir))
        return failWith(out.errorString());

    // FAT, a sector at a time.
    auto fatEntry = [&](uint32_t s) -> uint32_t {
        // The data sectors form one chain running from 0 to dataSectors-1.
        if (s < l.dataSectors)
            return s + 1 < l.dataSectors ? s + 1 : kEndOfChain;
        if (l.mini && s == l.dataSectors)
            return kEndOfChain;  // the mini FAT
        if (s == l.directorySector)
            return kEndOfChain;
        // After the directory, the sectors before firstDifat are FAT sectors, the rest up to
        // totalSectors are DIFAT sectors, and entries beyond the file are free.
        if (s < firstDifat)
            return kFatSect;
        if (s < l.totalSectors)
            return kDifSect;
        return kFree;
    };
    QByteArray sector(kSector, '\0');
    // An entry's index is the sector number, so FAT sector f covers sectors 128f to 128f+127.
    for (uint32_t f = 0; f < l.fatSectors; ++f) {
        for (uint32_t i = 0; i < kEntriesPerSector; ++i)
            Put32(sector, static_cast<int>(4 * i), fatEntry(f * kEntriesPerSector + i));
        if (!WriteAll(out, sector))
            return failWith(out.errorString());
    }

    // DIFAT sectors: the FAT sectors past the header's 109, 127 per sector and a link.
    for (uint32_t d = 0; d < l.difatSectors; ++d) {
        for (uint32_t i = 0; i < kEntriesPerSector - 1; ++i) {
            // DIFAT sector d continues the header's list: its slot i names FAT sector 109 + 127d +
            // i.
            const uint32_t fat = kHeaderDifat + d * (kEntriesPerSector - 1) + i;
            Put32(sector, static_cast<int>(4 * i),
                  fat < l.fatSectors ? l.firstFatSector + fat : kFree);
        }
        // The last slot links to the next DIFAT sector, which is adjacent, or ends the chain.
        Put32(sector, kSector - 4, d + 1 < l.difatSectors ? firstDifat + d + 1 : kEndOfChain);
        if (!WriteAll(out, sector))
            return failWith(out.errorString());
    }
    return true;
}

}  // namespace orvel::sheet
