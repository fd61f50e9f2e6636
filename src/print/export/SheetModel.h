#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

// A neutral spreadsheet: typed cells, their styles, merged ranges, sizes and several sheets. The
// workbook writers (Excel 97 and .xlsx) take it row by row, so a long report never sits in memory
// as a whole.
namespace orvel::sheet {

// Colours are 0xRRGGBB; kNoColor means "none" (no fill, automatic font colour).
inline constexpr uint32_t kNoColor = 0xFFFFFFFFu;

struct Font {
    QString name = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    uint32_t color = kNoColor;

    bool operator==(const Font&) const = default;
};

enum class HAlign : uint8_t { General, Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };
enum class Line : uint8_t { None, Thin, Medium, Thick };

struct Frame {
    Line left = Line::None;
    Line top = Line::None;
    Line right = Line::None;
    Line bottom = Line::None;
    uint32_t color = 0x000000;

    bool operator==(const Frame&) const = default;
    bool any() const {
        return left != Line::None || top != Line::None || right != Line::None ||
               bottom != Line::None;
    }
};

struct CellStyle {
    Font font;
    uint32_t fill = kNoColor;
    Frame frame;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;
    // An Excel number format code ("0.00", "#,##0.00", "DD.MM.YYYY"); empty is "General".
    QString numberFormat;

    bool operator==(const CellStyle&) const = default;
};

size_t qHash(const CellStyle& style, size_t seed = 0);

// The styles of one workbook; id 0 is the default style.
class StyleTable {
public:
    StyleTable();
    int add(const CellStyle& style);
    const CellStyle& at(int id) const { return styles_[static_cast<size_t>(id)]; }
    int size() const { return static_cast<int>(styles_.size()); }

private:
    std::vector<CellStyle> styles_;
    QHash<CellStyle, int> ids_;
};

enum class CellType : uint8_t { Blank, Number, Date, Text };

struct Cell {
    int column = 0;
    CellType type = CellType::Blank;
    double number = 0;  // the value of a number; the serial day of a date
    QString text;
    int style = 0;

    static Cell blank(int column, int style) { return {column, CellType::Blank, 0, {}, style}; }
    static Cell ofNumber(int column, double value, int style) {
        return {column, CellType::Number, value, {}, style};
    }
    static Cell ofDate(int column, const QDateTime& value, int style);
    static Cell ofText(int column, const QString& value, int style) {
        return {column, CellType::Text, 0, value, style};
    }
};

// One row of a sheet: its cells in ascending columns. Height in pixels (1/96 inch); 0 keeps the
// default height.
struct Row {
    int index = 0;
    double height = 0;
    std::vector<Cell> cells;
};

struct MergedRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool operator==(const MergedRange&) const = default;
};

// Days since 30.12.1899 with the time of day as the fraction: the 1900 date system of both
// formats (Excel's phantom 29.02.1900 only matters before March 1900).
double ExcelDateSerial(const QDateTime& value);
double ExcelDateSerial(const QDate& date, const QTime& time);

// A workbook being written. Sheets are written one after another; within a sheet rows come in
// ascending order. Every call returns false once the writer has failed; errorText() says why.
class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;

    virtual bool open(const QString& path, const StyleTable& styles) = 0;
    // Column widths in pixels (1/96 inch), from column 0.
    virtual bool addSheet(const QString& name, const std::vector<double>& columnWidths) = 0;
    // The height of rows that give none (and, where the format allows, of rows of that height
    // written without one), in pixels; given right after addSheet().
    virtual void setDefaultRowHeight(double pixels) {}
    virtual bool writeRow(const Row& row) = 0;
    // A merged range of the current sheet, given at any time before the next sheet; the covered
    // cells are written as blanks by the caller (so their frames and fills show).
    virtual bool mergeCells(const MergedRange& range) = 0;
    virtual bool close() = 0;

    virtual int maxRows() const = 0;
    virtual int maxColumns() const = 0;
    const QString& errorText() const { return error_; }

protected:
    bool fail(const QString& text) {
        if (error_.isEmpty())
            error_ = text;
        return false;
    }
    bool failed() const { return !error_.isEmpty(); }

private:
    QString error_;
};

}  // namespace orvel::sheet
