#pragma once

// Prepared pages kept compact: every printed memo is one positioned text run (40 bytes) with a
// style id, an id into one shared string pool and the typed value the text was formatted from;
// bands and pages are index ranges over the runs. No per-item heap objects, so reports of tens of
// thousands of pages stay small.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <cstdint>
#include <vector>

#include "print/engine/Document.h"

namespace orvel::print {

class StringPool {
public:
    StringPool() { offsets_.push_back(0); }
    uint32_t add(QStringView s);
    // Like add(), but a short text seen recently (the same country, date or code in many rows) is
    // stored once. A small fixed table remembers recent texts, so memory stays bounded.
    uint32_t addShared(QStringView s);
    QStringView view(uint32_t id) const {
        return QStringView(chars_.data() + offsets_[id],
                           qsizetype(offsets_[id + 1] - offsets_[id]));
    }
    QString text(uint32_t id) const { return view(id).toString(); }
    size_t size() const { return offsets_.size() - 1; }
    void shrink() {
        chars_.shrink_to_fit();
        offsets_.shrink_to_fit();
    }
    size_t memoryBytes() const {
        return chars_.capacity() * sizeof(char16_t) + offsets_.capacity() * sizeof(uint32_t);
    }

private:
    std::vector<char16_t> chars_;
    std::vector<uint32_t> offsets_;
    std::vector<uint32_t> recent_;  // hash slot -> id + 1; 0 is free
};

// How a run looks: font, fill, frame, alignment and inner gaps.
struct VisualStyle {
    FontSpec font;
    QColor fill;
    Frame frame;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    float gapX = 2, gapY = 1, lineSpacing = 2;
    bool wordWrap = true;
    bool operator==(const VisualStyle&) const = default;
};

enum ItemFlags : uint16_t {
    ItemShowHint = 1,
    ItemRich = 2,  // drawn from its simple HTML markup; the item's text is the plain text
};

// What a run's text was formatted from. None: a literal or a text made of several parts (captions,
// "Страница 1 из 3"); the others hold the value itself, so that an export never reads numbers back
// from printed, locale-dependent text.
enum class ValueKind : uint8_t {
    None,
    Text,      // a text value (goods codes, declaration numbers): stays a text
    Number,    // a floating-point or currency value
    Integer,   // an integral value
    Date,      // `value` is the serial day (days since 30.12.1899)
    DateTime,  // the serial day with the time of day as its fraction
    Boolean,   // `value` is 0 or 1
};

struct PreparedItem {
    float x = 0, y = 0, w = 0, h = 0;  // units from the page's top-left corner
    uint32_t text = 0;                 // string pool id
    uint32_t hint = 0;                 // string pool id; 0 is the empty string
    uint16_t style = 0;                // VisualStyle id
    uint16_t flags = 0;
    uint16_t format = 0;  // id into PreparedReport::valueFormats: the display format applied
    ValueKind kind = ValueKind::None;
    uint8_t reserved = 0;
    double value = 0;  // a number, a serial day or 0/1; see `kind`
};
static_assert(sizeof(PreparedItem) == 40);

inline bool IsNumberKind(ValueKind k) {
    return k == ValueKind::Number || k == ValueKind::Integer;
}
inline bool IsDateKind(ValueKind k) {
    return k == ValueKind::Date || k == ValueKind::DateTime;
}

struct PreparedBand {
    uint32_t firstItem;
    uint32_t itemCount;
    float top, height;
    uint16_t band;  // index into bandNames
};

struct PreparedPage {
    uint32_t firstBand = 0, bandCount = 0;
    uint32_t firstItem = 0, itemCount = 0;
    float width = 0, height = 0;  // units
    float widthMm = 0, heightMm = 0;
    Orientation orientation = Orientation::Portrait;
};

struct RowRecord {
    uint16_t dataSet;  // index into dataSetNames
    uint32_t row;      // the data set's record number
    uint32_t page;
};

class PreparedReport {
public:
    PreparedReport();

    int pageCount() const { return int(pages.size()); }
    // True once layout ended (all rows, or stopped).
    bool finished = false;
    bool stopped = false;

    std::vector<PreparedPage> pages;
    std::vector<PreparedBand> bands;
    std::vector<PreparedItem> items;
    std::vector<VisualStyle> styles;
    std::vector<RowRecord> rows;
    std::vector<std::pair<uint32_t, uint32_t>> rich;  // item -> markup string id, by item
    StringPool strings;
    QStringList bandNames;
    QStringList dataSetNames;
    // Display formats of the items' values ("%2.2n", "dd.mm.yyyy"); id 0 is none (the value's
    // general form: General for numbers, the short date for dates).
    QStringList valueFormats{QString()};

    QStringView text(const PreparedItem& it) const { return strings.view(it.text); }
    QStringView hint(const PreparedItem& it) const { return strings.view(it.hint); }
    QString bandName(const PreparedBand& b) const { return bandNames.value(b.band); }
    const QString& valueFormat(const PreparedItem& it) const {
        return it.format < valueFormats.size() ? valueFormats[it.format] : valueFormats[0];
    }
    // The HTML markup of an item flagged ItemRich; empty for others.
    QStringView markup(uint32_t item) const;

    // The record numbers of a data set's rows printed on a page (0-based page), in print order.
    QVector<int> rowsOnPage(const QString& dataSet, int page) const;
    // The first page a row of a data set printed on, or -1.
    int pageOfRow(const QString& dataSet, int row) const;
    // The item under a point of a page, for cell hints; -1 when none.
    int itemAt(int page, const QPointF& pos) const;

    size_t memoryBytes() const;
    // Gives back the spare room of the growing arrays once layout is done.
    void shrink();
    void clear();
};

}  // namespace orvel::print
