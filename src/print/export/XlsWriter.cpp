/*
 * Writes an Excel 97 workbook as a BIFF8 stream inside a compound document, keeping only one
 * sheet's pending records in memory. open() creates a temporary file, and addSheet(), writeRow()
 * and mergeCells() append each sheet's cell records to buf_. flush() moves buf_ into that file
 * once it passes a megabyte and at each sheet end, and the writer records where each sheet's bytes
 * start and end. Cell formats, fonts, number formats and palette colours are interned on first use
 * by xfOf(), fontOf(), formatOf() and colorOf(). close() then builds the globals, computes every
 * sheet's absolute offset from byte sizes, and streams the globals, sheet headers and stored
 * bodies into the compound file.
 */
#include "XlsWriter.h"

#include "BiffBytes.h"
#include "CompoundFile.h"
#include "SheetNames.h"

#include <QDir>
#include <QSaveFile>
#include <cmath>

namespace orvel::sheet {

using namespace biff;

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
// xfOf() numbers cell formats from here, after the 16 fixed records that close() writes ahead of
// them.
constexpr int kFirstCellXf = 16;  // 0-14 are style formats, 15 the default cell format
// Cap on the cell formats in xfs_, not counting the 16 fixed ones; xfOf() fails once it is
// reached.
constexpr int kMaxXf = 4050;
// Buffer size in bytes at which writeRow() flushes to the temporary file; close() also copies
// stored bodies back in chunks of at most this size.
constexpr int kFlushAt = 1 << 20;
// Longest text a cell keeps; writeCell() cuts longer text to this many characters.
constexpr int kMaxText = 32767;
// Texts longer than this are flagged as such when added to the shared string table.
constexpr int kMaxInPlaceText = 255;

// Excel 97's default colours, palette indexes 8 to 63.
constexpr std::array<uint32_t, 56> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Builds a BOF record. The callers pass 0x0005 for the workbook globals and 0x0010 for a
// worksheet, and the other fields are fixed.
QByteArray Bof(uint16_t kind) {
    QByteArray d;
    U16(d, 0x0600);
    U16(d, kind);
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 0x06);
    QByteArray r;
    Record(r, kBof, d);
    return r;
}

// The height is in twentieths of a point, so 10 points gives 200, clamped to 20..8191. The name is
// cut to 31 characters.
QByteArray FontRecord(const Font& f, uint16_t color) {
    QByteArray d;
    U16(d, static_cast<uint16_t>(std::clamp(std::lround(f.points * 20), 20L, 8191L)));
    // Bit 0 repeats the weight for readers of the older layout, as Excel itself writes it.
    U16(d, static_cast<uint16_t>((f.bold ? 0x0001 : 0) | (f.italic ? 0x0002 : 0)));
    U16(d, color);
    U16(d, f.bold ? 700 : 400);
    U16(d, 0);
    U8(d, f.underline ? 1 : 0);
    U8(d, 0);
    U8(d, 204);  // Cyrillic character set: the reports are Russian
    U8(d, 0);
    String8(d, f.name.left(31));
    QByteArray r;
    Record(r, 0x0031, d);
    return r;
}

// A style format (the Normal style and the 14 built-in ones that Excel expects).
QByteArray StyleXf(bool normal) {
    // Only one byte differs between the Normal record and the others; close() writes this 15
    // times, the first as Normal.
    QByteArray d;
    U16(d, 0);
    U16(d, 0);
    U16(d, 0xFFF5);  // locked, style, no parent
    U8(d, 0x20);     // bottom aligned
    U8(d, 0);
    U8(d, 0);
    U8(d, normal ? 0x00 : 0xF4);
    U32(d, 0);
    U32(d, 0);
    U16(d, 0x40 | (0x41 << 7));
    return d;
}

// Gives the four-bit code that xfOf() packs for each border side; a value outside the cases falls
// back to 0, no line.
uint8_t LineStyle(Line line) {
    switch (line) {
        case Line::None:
            return 0;
        case Line::Thin:
            return 1;
        case Line::Medium:
            return 2;
        case Line::Thick:
            return 5;
    }
    return 0;
}

// Squared RGB distance used by colorOf() to find the nearest palette entry; 0x000000 against
// 0x0A0300 gives 100 + 9 = 109.
int ColorDistance(uint32_t a, uint32_t b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

XlsWriter::XlsWriter() = default;
XlsWriter::~XlsWriter() = default;

// Resets the palette to the defaults and seeds fonts_ with four copies of the default font, which
// fill font indexes 0-3. The temporary file receives the sheet bodies until close().
bool XlsWriter::open(const QString& path, const StyleTable& styles) {
    path_ = path;
    styles_ = &styles;
    palette_ = kDefaultPalette;
    const Font defaultFont;
    fonts_.assign(4, defaultFont);
    body_ =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/orvel-xls-XXXXXX"));
    if (!body_->open())
        return fail(
            QStringLiteral("Не удалось создать временный файл: %1").arg(body_->errorString()));
    return true;
}

bool XlsWriter::addSheet(const QString& name, const std::vector<double>& columnWidths) {
    if (failed() || !body_)
        return fail(QStringLiteral("Книга не открыта."));
    // A still open sheet is ended first, which flushes it and fixes its bodyEnd before this
    // sheet's bodyStart is taken.
    if (sheetOpen_ && !endSheet())
        return false;
    // More widths than the 256 columns a sheet holds is an error, not a truncation.
    if (columnWidths.size() > static_cast<size_t>(maxColumns()))
        return fail(QStringLiteral("Слишком много колонок для листа Excel 97: %1.")
                        .arg(columnWidths.size()));
    // Names already given are passed in so UniqueSheetName() returns one that no other sheet has.
    QStringList taken;
    for (const SheetInfo& s : sheets_)
        taken << s.name;
    SheetInfo info;
    info.name = UniqueSheetName(name, taken);
    info.widths = columnWidths;
    // Everything buffered must be in the file so that pos() marks where this sheet's records
    // begin.
    if (!flush())
        return false;
    info.bodyStart = body_->pos();
    sheets_.push_back(std::move(info));
    sheetOpen_ = true;
    // Row ordering restarts for each sheet.
    lastRow_ = -1;
    return true;
}

// Pixels become twips at 15 per pixel, so 17 px gives 255, the SheetInfo default. The value is
// clamped to 1..8192 and ignored when no sheet is open or the height is not positive.
void XlsWriter::setDefaultRowHeight(double pixels) {
    if (sheetOpen_ && pixels > 0)
        sheets_.back().defaultRowTwips =
            static_cast<int>(std::clamp(std::lround(pixels * 15), 1L, 8192L));
}

// Rows must come in strictly ascending index and cells in strictly ascending column. Both are
// checked before anything is buffered, so a rejected row writes nothing.
bool XlsWriter::writeRow(const Row& row) {
    if (failed() || !sheetOpen_)
        return fail(QStringLiteral("Нет открытого листа."));
    if (row.index <= lastRow_ || row.index >= maxRows())
        return fail(
            QStringLiteral("Строка %1 вне порядка или за пределами листа.").arg(row.index + 1));
    int previous = -1;
    for (const Cell& c : row.cells) {
        if (c.column <= previous || c.column >= maxColumns())
            return fail(
                QStringLiteral("Колонка %1 вне порядка или за пределами листа.").arg(c.column + 1));
        previous = c.column;
    }
    // The index counts as used even when the row is skipped below, so a later row cannot reuse it.
    lastRow_ = row.index;
    // A row with no cells and no height of its own adds no record; it takes the sheet's default
    // height.
    if (row.cells.empty() && row.height <= 0)
        return true;

    SheetInfo& sheet = sheets_.back();
    // Tracks the used range for the DIMENSIONS record that sheetHeader() writes at close().
    if (sheet.firstRow < 0)
        sheet.firstRow = row.index;
    sheet.lastRow = row.index;
    const bool custom = row.height > 0;
    // A 16-byte row record: index, first column, one past the last column, height in twips, then
    // fixed fields, with flag 0x40 only for a custom height. Cells in columns 3 to 7 write 3 and
    // 8.
    Header(buf_, 0x0208, 16);
    U16(buf_, static_cast<uint16_t>(row.index));
    U16(buf_, row.cells.empty() ? 0 : static_cast<uint16_t>(row.cells.front().column));
    U16(buf_, row.cells.empty() ? 0 : static_cast<uint16_t>(row.cells.back().column + 1));
    // A height of the row's own converts as in setDefaultRowHeight(): 20 px gives 300 twips.
    U16(buf_, custom ? static_cast<uint16_t>(std::clamp(std::lround(row.height * 15), 1L, 8192L))
                     : static_cast<uint16_t>(sheet.defaultRowTwips));
    U16(buf_, 0);
    U16(buf_, 0);
    U32(buf_, 0x0100u | (custom ? 0x40u : 0u) | (15u << 16));

    if (!row.cells.empty()) {
        const int first = row.cells.front().column, last = row.cells.back().column;
        if (sheet.firstColumn < 0 || first < sheet.firstColumn)
            sheet.firstColumn = first;
        sheet.lastColumn = std::max(sheet.lastColumn, last);
    }

    // Runs of adjacent blanks become one MULBLANK record.
    const size_t n = row.cells.size();
    for (size_t i = 0; i < n;) {
        const Cell& c = row.cells[i];
        // Non-finite numbers cannot be stored, so they are written like blanks that keep their
        // style.
        const bool blank = c.type == CellType::Blank ||
                           (c.type == CellType::Text && c.text.isEmpty()) ||
                           (c.type != CellType::Text && !std::isfinite(c.number));
        if (!blank) {
            const int xf = xfOf(c.style);
            if (xf < 0)
                return false;
            writeCell(c, row.index, xf);
            ++i;
            continue;
        }
        // A run grows only over cells in the very next column that are Blank or empty text. A
        // non-finite number can start a run but never extends one.
        size_t j = i + 1;
        while (j < n && row.cells[j].column == row.cells[j - 1].column + 1 &&
               (row.cells[j].type == CellType::Blank ||
                (row.cells[j].type == CellType::Text && row.cells[j].text.isEmpty())))
            ++j;
        // A lone blank gets a single-cell record of row, column and format.
        if (j - i == 1) {
            const int xf = xfOf(c.style);
            if (xf < 0)
                return false;
            Header(buf_, 0x0201, 6);
            U16(buf_, static_cast<uint16_t>(row.index));
            U16(buf_, static_cast<uint16_t>(c.column));
            U16(buf_, static_cast<uint16_t>(xf));
        } else {
            // A run of k cells is row, first column, k format indexes and last column, so 6 + 2k
            // bytes. Blanks in columns 2, 3 and 4 give 12 bytes ending with column 4.
            Header(buf_, 0x00BE, static_cast<uint16_t>(6 + 2 * (j - i)));
            U16(buf_, static_cast<uint16_t>(row.index));
            U16(buf_, static_cast<uint16_t>(c.column));
            for (size_t k = i; k < j; ++k) {
                const int xf = xfOf(row.cells[k].style);
                if (xf < 0)
                    return false;
                U16(buf_, static_cast<uint16_t>(xf));
            }
            U16(buf_, static_cast<uint16_t>(row.cells[j - 1].column));
        }
        i = j;
    }
    // Flushes only once the buffer reaches kFlushAt, so memory stays near 1 MiB however long the
    // sheet.
    return buf_.size() < kFlushAt || flush();
}

void XlsWriter::writeCell(const Cell& c, int row, int xf) {
    // Dates are written as their stored number, so both types share the same 8-byte double record.
    if (c.type == CellType::Number || c.type == CellType::Date) {
        Header(buf_, 0x0203, 14);
        U16(buf_, static_cast<uint16_t>(row));
        U16(buf_, static_cast<uint16_t>(c.column));
        U16(buf_, static_cast<uint16_t>(xf));
        F64(buf_, c.number);
        return;
    }
    const QString text = c.text.size() > kMaxText ? c.text.left(kMaxText) : c.text;
    // Equal texts share one table entry. The second argument says whether the text is longer than
    // kMaxInPlaceText.
    int id = sst_.find(text);
    if (id < 0)
        id = sst_.add(text, text.size() > kMaxInPlaceText);
    if (id >= 0) {
        // Counts every reference, repeats included, separately from the unique entries.
        sst_.countUse();
        Header(buf_, 0x00FD, 10);
        U16(buf_, static_cast<uint16_t>(row));
        U16(buf_, static_cast<uint16_t>(c.column));
        U16(buf_, static_cast<uint16_t>(xf));
        U32(buf_, static_cast<uint32_t>(id));
        return;
    }
    // The shared table is full: a short text goes into its cell (LABEL).
    const bool compressed = IsCompressible(text);
    // The length is 6 bytes of row, column and format, plus 3 ahead of the characters, then 1 byte
    // per character if compressible or 2 if not. Ten compressible characters give 19.
    Header(buf_, 0x0204, static_cast<uint16_t>(9 + text.size() * (compressed ? 1 : 2)));
    U16(buf_, static_cast<uint16_t>(row));
    U16(buf_, static_cast<uint16_t>(c.column));
    U16(buf_, static_cast<uint16_t>(xf));
    String16(buf_, text);
}

// Ranges covering more than one cell are held in merges_ until endSheet() writes them. A one-cell
// range passes validation but is dropped.
bool XlsWriter::mergeCells(const MergedRange& r) {
    if (failed() || !sheetOpen_)
        return fail(QStringLiteral("Нет открытого листа."));
    if (r.firstRow < 0 || r.firstColumn < 0 || r.lastRow < r.firstRow ||
        r.lastColumn < r.firstColumn || r.lastRow >= maxRows() || r.lastColumn >= maxColumns())
        return fail(QStringLiteral("Неверная объединенная область."));
    if (r.firstRow != r.lastRow || r.firstColumn != r.lastColumn)
        merges_.push_back(r);
    return true;
}

bool XlsWriter::endSheet() {
    const bool first = sheets_.size() == 1;
    QByteArray d;
    U16(d, first ? 0x06B6 : 0x00B6);  // grid, headers, zeros; the first sheet selected and shown
    U16(d, 0);
    U16(d, 0);
    U16(d, 0x40);
    U16(d, 0);
    U16(d, 0);
    U16(d, 0);
    U16(d, 0);
    U16(d, 0);
    Record(buf_, 0x023E, d);
    // MERGEDCELLS holds at most 1026 ranges per record.
    for (size_t i = 0; i < merges_.size(); i += 1026) {
        // For example, 2500 ranges give records of 1026, 1026 and 448 ranges, each 2 + 8 × count
        // bytes.
        const size_t count = std::min<size_t>(1026, merges_.size() - i);
        Header(buf_, 0x00E5, static_cast<uint16_t>(2 + 8 * count));
        U16(buf_, static_cast<uint16_t>(count));
        for (size_t k = i; k < i + count; ++k) {
            U16(buf_, static_cast<uint16_t>(merges_[k].firstRow));
            U16(buf_, static_cast<uint16_t>(merges_[k].lastRow));
            U16(buf_, static_cast<uint16_t>(merges_[k].firstColumn));
            U16(buf_, static_cast<uint16_t>(merges_[k].lastColumn));
        }
    }
    // The ranges belong to this sheet only, and their memory is released as well.
    merges_.clear();
    merges_.shrink_to_fit();
    Header(buf_, kEof, 0);
    // The flush must come before pos() so that bodyEnd covers every record of the sheet, EOF
    // included.
    if (!flush())
        return false;
    sheets_.back().bodyEnd = body_->pos();
    sheetOpen_ = false;
    return true;
}

// On a short write the buffer is kept and the writer fails; on success the buffer is emptied.
bool XlsWriter::flush() {
    if (buf_.isEmpty())
        return true;
    if (body_->write(buf_) != buf_.size())
        return fail(QStringLiteral("Ошибка записи временного файла: %1").arg(body_->errorString()));
    buf_.clear();
    return true;
}

// Fonts are matched by equality. A new font is appended and numbered by the size after appending,
// because index 4 is skipped: the first added font sits in fonts_[4] and gets index 5.
int XlsWriter::fontOf(const Font& font) {
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == font)
            return i < 4 ? static_cast<int>(i) : static_cast<int>(i) + 1;  // index 4 does not exist
    fonts_.push_back(font);
    return static_cast<int>(fonts_.size());
}

// An empty code gives 0. Codes are numbered from 164 in order of first use, so the first is 164,
// the second 165, and a repeat of the first returns 164.
int XlsWriter::formatOf(const QString& code) {
    if (code.isEmpty())
        return 0;
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == code)
            return 164 + static_cast<int>(i);
    formats_.push_back(code);
    return 164 + static_cast<int>(formats_.size()) - 1;
}

// Returns a palette index from 8 to 63. An exact match comes first, the earliest one when the
// palette holds the colour twice.
int XlsWriter::colorOf(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    for (size_t i = 0; i < palette_.size(); ++i)
        if (palette_[i] == rgb) {
            paletteUsed_[i] = true;
            return 8 + static_cast<int>(i);
        }
    // Take a slot nobody refers to yet, from the rarely used end; when all are taken, the nearest.
    for (size_t i = palette_.size(); i-- > 2;)
        if (!paletteUsed_[i]) {
            // The scan runs down from slot 55 and stops before slots 0 and 1, so indexes 8 and 9
            // are never replaced. Only a slot never handed out is overwritten, so earlier
            // references keep their colour.
            palette_[i] = rgb;
            paletteUsed_[i] = true;
            return 8 + static_cast<int>(i);
        }
    // When slots 2-55 are all in use, the colour maps to the closest entry by ColorDistance(),
    // with ties going to the lower index.
    size_t best = 0;
    for (size_t i = 1; i < palette_.size(); ++i)
        if (ColorDistance(palette_[i], rgb) < ColorDistance(palette_[best], rgb))
            best = i;
    return 8 + static_cast<int>(best);
}

// Builds the cell format for a style on first use. The first style seen gets 16, the next new one
// 17, and so on.
int XlsWriter::xfOf(int style) {
    if (style < 0 || style >= styles_->size()) {
        fail(QStringLiteral("Неизвестный стиль ячейки %1.").arg(style));
        return -1;
    }
    // The cache is sized to the style table lazily, with -1 marking formats not built yet.
    if (xfOfStyle_.size() < static_cast<size_t>(styles_->size()))
        xfOfStyle_.resize(static_cast<size_t>(styles_->size()), -1);
    int& known = xfOfStyle_[static_cast<size_t>(style)];
    if (known >= 0)
        return known;
    if (xfs_.size() >= kMaxXf) {
        fail(QStringLiteral("Слишком много форматов ячеек для Excel 97."));
        return -1;
    }
    const CellStyle& s = styles_->at(style);
    if (s.font.color != kNoColor)
        colorOf(s.font.color);  // claims its palette slot now, in the order of use
    const int fontIndex = fontOf(s.font);
    QByteArray d;
    U16(d, static_cast<uint16_t>(fontIndex));
    U16(d, static_cast<uint16_t>(formatOf(s.numberFormat)));
    U16(d, 0x0001);  // locked, the Normal style as parent
    // The enum values are written as raw codes: horizontal in bits 0-2, wrap in bit 3, and
    // vertical from bit 4.
    const uint8_t h = static_cast<uint8_t>(s.hAlign);
    const uint8_t v = static_cast<uint8_t>(s.vAlign);
    U8(d, static_cast<uint8_t>(h | (s.wrap ? 0x08 : 0) | (v << 4)));
    U8(d, 0);
    U8(d, 0);
    U8(d, 0xFC);
    const Frame& f = s.frame;
    // A colour slot is claimed for the frame only when some side has a line; sides without a line
    // get colour 0.
    const uint32_t lineColor = f.any() ? static_cast<uint32_t>(colorOf(f.color)) : 0;
    auto side = [&](Line l) { return l == Line::None ? 0u : lineColor; };
    // Four 4-bit line styles from left to bottom, then the left colour from bit 16 and the right
    // from bit 23. The next word holds the top and bottom colours at bits 0 and 7, and bit 26 for
    // a fill.
    U32(d, LineStyle(f.left) | (LineStyle(f.right) << 4) | (LineStyle(f.top) << 8) |
               (LineStyle(f.bottom) << 12) | (side(f.left) << 16) | (side(f.right) << 23));
    const bool filled = s.fill != kNoColor;
    U32(d, side(f.top) | (side(f.bottom) << 7) | (filled ? (1u << 26) : 0u));
    // Unfilled cells keep 0x40 as the foreground colour.
    const uint16_t fore = filled ? static_cast<uint16_t>(colorOf(s.fill)) : 0x40;
    U16(d, static_cast<uint16_t>(fore | (0x41 << 7)));
    // The cache entry is set through the reference, so later cells of this style skip all of this.
    known = kFirstCellXf + static_cast<int>(xfs_.size());
    xfs_.push_back(d);
    return known;
}

// The leading globals records, all of fixed content: workbook BOF, code page, a window record,
// date system and precision.
QByteArray XlsWriter::globalsPrefix() const {
    QByteArray g = Bof(0x0005);
    QByteArray d;
    U16(d, 0x04B0);  // texts are UTF-16
    Record(g, 0x0042, d);
    d.clear();
    U16(d, 0x01E0);
    U16(d, 0x005A);
    U16(d, 0x3FCF);
    U16(d, 0x2A4E);
    U16(d, 0x0038);
    U16(d, 0);
    U16(d, 0);
    U16(d, 1);
    U16(d, 0x0258);
    Record(g, 0x003D, d);
    d.clear();
    U16(d, 0);  // the 1900 date system
    Record(g, 0x0022, d);
    d.clear();
    U16(d, 1);
    Record(g, 0x000E, d);  // PRECISION: full, not as displayed
    return g;
}

// These records must come before the stored body and need the sheet's final row and column range,
// so they are built only at close().
QByteArray XlsWriter::sheetHeader(const SheetInfo& sheet) const {
    QByteArray h = Bof(0x0010);
    QByteArray d;
    U16(d, 0);
    U16(d, static_cast<uint16_t>(sheet.defaultRowTwips));
    Record(h, 0x0225, d);  // DEFAULTROWHEIGHT
    d.clear();
    U16(d, 0x04C1);
    Record(h, 0x0081, d);  // WSBOOL
    d.clear();
    U16(d, 8);
    Record(h, 0x0055, d);  // DEFCOLWIDTH
    for (size_t c = 0; c < sheet.widths.size(); ++c) {
        d.clear();
        // Widths are in 1/256 of the default font's digit (7 pixels for Arial 10), padding
        // included.
        const long width = std::clamp(std::lround(sheet.widths[c] / 7.0 * 256.0), 0L, 65535L);
        U16(d, static_cast<uint16_t>(c));
        U16(d, static_cast<uint16_t>(c));
        U16(d, static_cast<uint16_t>(width));
        // Each column uses the default cell format, index 15.
        U16(d, 15);
        U16(d, 0x0002);  // custom width
        U16(d, 0);
        Record(h, 0x007D, d);
    }
    d.clear();
    const bool empty = sheet.firstRow < 0;
    // Rows and columns are written as first and one past last, so rows 0-9 give 0 and 10; an empty
    // sheet writes zeros.
    U32(d, empty ? 0 : static_cast<uint32_t>(sheet.firstRow));
    U32(d, empty ? 0 : static_cast<uint32_t>(sheet.lastRow + 1));
    U16(d, sheet.firstColumn < 0 ? 0 : static_cast<uint16_t>(sheet.firstColumn));
    U16(d, sheet.lastColumn < 0 ? 0 : static_cast<uint16_t>(sheet.lastColumn + 1));
    U16(d, 0);
    Record(h, 0x0200, d);  // DIMENSIONS
    return h;
}

// Failure is sticky: once fail() has run, close() writes nothing.
bool XlsWriter::close() {
    if (failed())
        return false;
    if (!body_)
        return fail(QStringLiteral("Книга не открыта."));
    // A workbook needs a sheet, so an empty unnamed one is added when none was.
    if (sheets_.empty() && !addSheet(QString(), {}))
        return false;
    if (sheetOpen_ && !endSheet())
        return false;

    // Globals: everything before the sheet list, then the list, the strings and EOF.
    QByteArray prefix = globalsPrefix();
    const Font defaultFont = fonts_.front();
    // Excel writes at least five fonts (0-3 and 5); a workbook of one font repeats it.
    if (fonts_.size() < 5)
        fonts_.push_back(defaultFont);
    for (size_t i = 0; i < fonts_.size(); ++i) {
        // Entries 0-3 are all written as the default font.
        const Font& f = i < 4 ? defaultFont : fonts_[i];
        prefix +=
            FontRecord(f, f.color == kNoColor ? 0x7FFF : static_cast<uint16_t>(colorOf(f.color)));
    }
    for (size_t i = 0; i < formats_.size(); ++i) {
        QByteArray d;
        U16(d, static_cast<uint16_t>(164 + i));
        String16(d, formats_[i]);
        Record(prefix, 0x041E, d);
    }
    // Fifteen style formats and the default cell format fill indexes 0-15, which is why cell
    // formats start at kFirstCellXf.
    for (int i = 0; i < 15; ++i)
        Record(prefix, 0x00E0, StyleXf(i == 0));
    {
        QByteArray d;
        U16(d, 0);
        U16(d, 0);
        U16(d, 0x0001);
        U8(d, 0x20);
        U8(d, 0);
        U8(d, 0);
        U8(d, 0);
        U32(d, 0);
        U32(d, 0);
        U16(d, 0x40 | (0x41 << 7));
        Record(prefix, 0x00E0, d);  // the default cell format
    }
    for (const QByteArray& xf : xfs_)
        Record(prefix, 0x00E0, xf);
    {
        QByteArray d;
        U16(d, 0x8000);
        U8(d, 0);
        U8(d, 0xFF);
        Record(prefix, 0x0293, d);  // the built-in Normal style
    }
    {
        // The 56 colours as red, green, blue and a zero byte each, written after colorOf()'s last
        // possible change.
        QByteArray d;
        U16(d, 56);
        for (uint32_t c : palette_) {
            U8(d, static_cast<uint8_t>(c >> 16));
            U8(d, static_cast<uint8_t>(c >> 8));
            U8(d, static_cast<uint8_t>(c));
            U8(d, 0);
        }
        Record(prefix, 0x0092, d);
    }

    // Each entry's offset field is 4 bytes whatever its value, so a pass with zero offsets
    // measures the final size.
    auto boundSheets = [&](const std::vector<uint32_t>& offsets) {
        QByteArray b;
        for (size_t i = 0; i < sheets_.size(); ++i) {
            QByteArray d;
            U32(d, offsets.empty() ? 0 : offsets[i]);
            U8(d, 0);
            U8(d, 0);
            String8(d, sheets_[i].name);
            Record(b, 0x0085, d);
        }
        return b;
    };
    const qint64 sheetListSize = boundSheets({}).size();
    // The shared string records are told the offset at which they will start, known only once the
    // prefix and sheet list sizes are.
    const QByteArray strings = sst_.records(static_cast<uint32_t>(prefix.size() + sheetListSize));
    // Plus 4 for the EOF header that closes the globals.
    const qint64 globalsSize = prefix.size() + sheetListSize + strings.size() + 4;

    std::vector<QByteArray> headers;
    std::vector<uint32_t> offsets;
    // Each sheet starts where the previous one ends. With 1000 bytes of globals and a first sheet
    // of 120 header plus 5000 body bytes, the offsets are 1000 and 6120.
    qint64 total = globalsSize;
    for (const SheetInfo& s : sheets_) {
        headers.push_back(sheetHeader(s));
        offsets.push_back(static_cast<uint32_t>(total));
        total += headers.back().size() + (s.bodyEnd - s.bodyStart);
    }
    // Rebuilt with the real offsets, at the same size as measured, so the offsets remain correct.
    QByteArray globals = prefix + boundSheets(offsets) + strings;
    Header(globals, kEof, 0);

    // QSaveFile replaces the target only on commit(), so a failed export leaves any existing file
    // untouched.
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Не удалось открыть файл %1: %2").arg(path_, out.errorString()));
    // Copies the globals, then for each sheet its header and its body, read back from the
    // temporary file in chunks of at most kFlushAt. A failed seek, an empty read or a short write
    // aborts.
    auto writeStream = [&](QIODevice& dev) {
        if (dev.write(globals) != globals.size())
            return false;
        QByteArray chunk;
        for (size_t i = 0; i < sheets_.size(); ++i) {
            if (dev.write(headers[i]) != headers[i].size())
                return false;
            if (!body_->seek(sheets_[i].bodyStart))
                return false;
            qint64 left = sheets_[i].bodyEnd - sheets_[i].bodyStart;
            while (left > 0) {
                chunk = body_->read(std::min<qint64>(left, kFlushAt));
                if (chunk.isEmpty() || dev.write(chunk) != chunk.size())
                    return false;
                left -= chunk.size();
            }
        }
        return true;
    };
    QString error;
    // The stream's total size is given up front and must equal the bytes writeStream produces.
    if (!WriteCompoundFile(out, QStringLiteral("Workbook"), static_cast<uint64_t>(total),
                           writeStream, &error))
        return fail(QStringLiteral("Ошибка записи файла %1: %2").arg(path_, error));
    if (!out.commit())
        return fail(QStringLiteral("Ошибка записи файла %1: %2").arg(path_, out.errorString()));
    // Deletes the temporary file; a later close() fails as not open.
    body_.reset();
    return true;
}

}  // namespace orvel::sheet
