/*
 * Writes a workbook through libxlsxwriter behind the same row-by-row interface as the BIFF writer.
 * open() creates the library workbook in constant-memory mode on a hidden part file beside the
 * target. addSheet(), writeRow() and mergeCells() hand data straight to the library, and
 * formatOf() creates one library format per style on first use. close() lets the library finish
 * the file, then renames the part file over the target, or removes the part file on any failure.
 */
#include "XlsxWriter.h"

#include "SheetNames.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cmath>
#include <cstdlib>

namespace orvel::sheet {

namespace {

constexpr int kMaxText = 32767;

// Maps a line to the library's border style; a value outside the cases gives no border.
uint8_t Border(Line line) {
    switch (line) {
        case Line::None:
            return LXW_BORDER_NONE;
        case Line::Thin:
            return LXW_BORDER_THIN;
        case Line::Medium:
            return LXW_BORDER_MEDIUM;
        case Line::Thick:
            return LXW_BORDER_THICK;
    }
    return LXW_BORDER_NONE;
}

}  // namespace

XlsxWriter::XlsxWriter() = default;

// book_ is non-null only when close() never ran; the part file is then discarded.
XlsxWriter::~XlsxWriter() {
    if (book_) {
        // Not closed: the library only frees on close, which also writes the part file.
        workbook_close(book_);
        QFile::remove(partPath_);
    }
}

// Turns a library error code into a failure carrying what and the library's message; success
// passes through.
bool XlsxWriter::check(int error, const QString& what) {
    if (error == LXW_NO_ERROR)
        return true;
    return fail(QStringLiteral("%1: %2").arg(
        what, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
}

bool XlsxWriter::open(const QString& path, const StyleTable& styles) {
    path_ = path;
    styles_ = &styles;
    // Written beside the target and renamed at the end, so a failed export leaves no half file
    // and keeps an older file of that name intact.
    const QFileInfo target(path);
    // For example, /out/report.xlsx becomes /out/.report.xlsx.1a2b3c4d.part, with the eight
    // characters differing between exports.
    partPath_ = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                QStringLiteral(".part");
    lxw_workbook_options options{};
    // In constant-memory mode the library writes out each row once a later one starts, so
    // writeRow() rejects rows that are out of order.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(QFile::encodeName(partPath_).constData(), &options);
    if (!book_)
        return fail(QStringLiteral("Не удалось создать книгу %1.").arg(path));
    return true;
}

bool XlsxWriter::addSheet(const QString& name, const std::vector<double>& columnWidths) {
    if (failed() || !book_)
        return fail(QStringLiteral("Книга не открыта."));
    if (columnWidths.size() > static_cast<size_t>(maxColumns()))
        return fail(QStringLiteral("Слишком много колонок: %1.").arg(columnWidths.size()));
    // The names used so far let UniqueSheetName() pick a new one. sheet_ then points at the newest
    // sheet, which receives the rows.
    QStringList taken(names_.begin(), names_.end());
    const QString unique = UniqueSheetName(name, taken);
    sheet_ = workbook_add_worksheet(book_, unique.toUtf8().constData());
    if (!sheet_)
        return fail(QStringLiteral("Не удалось добавить лист %1.").arg(unique));
    names_.push_back(unique);
    // Widths are rounded to whole pixels, so 70.6 becomes 71.
    for (size_t c = 0; c < columnWidths.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        if (!check(
                worksheet_set_column_pixels(
                    sheet_, col, col, static_cast<uint32_t>(std::lround(columnWidths[c])), nullptr),
                QStringLiteral("Ширина колонки")))
            return false;
    }
    // Row order and the default height restart with each sheet.
    lastRow_ = -1;
    defaultRowHeight_ = 0;
    return true;
}

void XlsxWriter::setDefaultRowHeight(double pixels) {
    if (!sheet_ || pixels <= 0)
        return;
    // Rows of this height then need no height of their own: a smaller sheet to write and zip.
    defaultRowHeight_ = std::round(pixels);
    // Pixels are rounded, then converted at 0.75 points each, so 20 px gives 15 points.
    worksheet_set_default_row(sheet_, defaultRowHeight_ * 0.75, LXW_FALSE);
}

// One library format per style, created on first use and cached in formats_; the workbook owns
// them.
lxw_format* XlsxWriter::formatOf(int style) {
    if (style < 0 || style >= styles_->size()) {
        fail(QStringLiteral("Неизвестный стиль ячейки %1.").arg(style));
        return nullptr;
    }
    if (formats_.size() < static_cast<size_t>(styles_->size()))
        formats_.resize(static_cast<size_t>(styles_->size()), nullptr);
    lxw_format*& known = formats_[static_cast<size_t>(style)];
    if (known)
        return known;
    const CellStyle& s = styles_->at(style);
    lxw_format* f = workbook_add_format(book_);
    if (!f) {
        fail(QStringLiteral("Не удалось создать формат ячейки."));
        return nullptr;
    }
    format_set_font_name(f, s.font.name.toUtf8().constData());
    format_set_font_size(f, s.font.points);
    if (s.font.bold)
        format_set_bold(f);
    if (s.font.italic)
        format_set_italic(f);
    if (s.font.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.font.color != kNoColor)
        format_set_font_color(f, static_cast<lxw_color_t>(s.font.color & 0xFFFFFF));
    if (s.fill != kNoColor) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, static_cast<lxw_color_t>(s.fill & 0xFFFFFF));
    }
    const Frame& fr = s.frame;
    // The frame colour is applied only to sides that have a line.
    const auto color = static_cast<lxw_color_t>(fr.color & 0xFFFFFF);
    if (fr.left != Line::None) {
        format_set_left(f, Border(fr.left));
        format_set_left_color(f, color);
    }
    if (fr.right != Line::None) {
        format_set_right(f, Border(fr.right));
        format_set_right_color(f, color);
    }
    if (fr.top != Line::None) {
        format_set_top(f, Border(fr.top));
        format_set_top_color(f, color);
    }
    if (fr.bottom != Line::None) {
        format_set_bottom(f, Border(fr.bottom));
        format_set_bottom_color(f, color);
    }
    switch (s.hAlign) {
        case HAlign::General:
            break;
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
    }
    // Vertical alignment uses the same setter as horizontal, and the format keeps both.
    switch (s.vAlign) {
        case VAlign::Top:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case VAlign::Center:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case VAlign::Bottom:
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
            break;
    }
    if (s.wrap)
        format_set_text_wrap(f);
    // An empty code leaves the library's default number format.
    if (!s.numberFormat.isEmpty())
        format_set_num_format(f, s.numberFormat.toUtf8().constData());
    known = f;
    return f;
}

bool XlsxWriter::writeRow(const Row& row) {
    if (failed() || !sheet_)
        return fail(QStringLiteral("Нет открытого листа."));
    if (row.index <= lastRow_ || row.index >= maxRows())
        return fail(
            QStringLiteral("Строка %1 вне порядка или за пределами листа.").arg(row.index + 1));
    lastRow_ = row.index;
    const auto r = static_cast<lxw_row_t>(row.index);
    // Rows whose height rounds to the default are left alone. With a default of 20, a row of 20.4
    // sets nothing and a row of 22 sets 22 pixels.
    if (row.height > 0 && std::lround(row.height) != std::lround(defaultRowHeight_) &&
        !check(worksheet_set_row_pixels(sheet_, r, static_cast<uint32_t>(std::lround(row.height)),
                                        nullptr),
               QStringLiteral("Высота строки")))
        return false;
    int previous = -1;
    for (const Cell& c : row.cells) {
        // Each cell's column must be greater than the previous one and below 256.
        if (c.column <= previous || c.column >= maxColumns())
            return fail(
                QStringLiteral("Колонка %1 вне порядка или за пределами листа.").arg(c.column + 1));
        previous = c.column;
        lxw_format* f = formatOf(c.style);
        if (!f)
            return false;
        const auto col = static_cast<lxw_col_t>(c.column);
        int error = LXW_NO_ERROR;
        const bool blank = c.type == CellType::Blank ||
                           (c.type == CellType::Text && c.text.isEmpty()) ||
                           (c.type != CellType::Text && !std::isfinite(c.number));
        if (blank) {
            // A blank cell in style 0 writes nothing; blanks in other styles keep their
            // formatting.
            if (c.style != 0)
                error = worksheet_write_blank(sheet_, r, col, f);
        } else if (c.type == CellType::Text) {
            // Text is cut to 32767 characters before it is converted to UTF-8.
            const QByteArray utf8 = c.text.left(kMaxText).toUtf8();
            error = worksheet_write_string(sheet_, r, col, utf8.constData(), f);
        } else {
            error = worksheet_write_number(sheet_, r, col, c.number, f);
        }
        // The message is made only on failure: this runs for every cell.
        if (error != LXW_NO_ERROR &&
            !check(error, QStringLiteral("Ячейка %1:%2").arg(row.index + 1).arg(c.column + 1)))
            return false;
    }
    return true;
}

bool XlsxWriter::mergeCells(const MergedRange& range) {
    if (failed() || !sheet_)
        return fail(QStringLiteral("Нет открытого листа."));
    if (range.firstRow < 0 || range.firstColumn < 0 || range.lastRow < range.firstRow ||
        range.lastColumn < range.firstColumn || range.lastRow >= maxRows() ||
        range.lastColumn >= maxColumns())
        return fail(QStringLiteral("Неверная объединенная область."));
    // A one-cell range is valid, but nothing is recorded.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return true;
    // What worksheet_merge_range() records, without its out-of-order blank cells; the list is
    // the library's and freed with the worksheet.
    auto* m = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
    if (!m)
        return fail(QStringLiteral("Недостаточно памяти."));
    m->first_row = static_cast<lxw_row_t>(range.firstRow);
    m->last_row = static_cast<lxw_row_t>(range.lastRow);
    m->first_col = static_cast<lxw_col_t>(range.firstColumn);
    m->last_col = static_cast<lxw_col_t>(range.lastColumn);
    STAILQ_INSERT_TAIL(sheet_->merged_ranges, m, list_pointers);
    // The count is kept in step with the list here, since the list is filled directly.
    sheet_->merged_range_count++;
    return true;
}

bool XlsxWriter::close() {
    if (!book_)
        return fail(QStringLiteral("Книга не открыта."));
    // A workbook needs a sheet, so an empty one is added unless the writer has already failed.
    if (!failed() && names_.empty())
        addSheet(QString(), {});
    // The library workbook is always closed, even after a failure, because that is what frees it.
    // Clearing book_ keeps the destructor from closing it again.
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    if (!failed() && error != LXW_NO_ERROR)
        fail(QStringLiteral("Ошибка записи файла %1: %2")
                 .arg(path_, QString::fromUtf8(lxw_strerror(error))));
    if (failed()) {
        QFile::remove(partPath_);
        return false;
    }
    // QFile::rename does not overwrite, so an existing target is removed first. If that fails, the
    // part file is dropped and the old file stays.
    if (QFile::exists(path_) && !QFile::remove(path_)) {
        QFile::remove(partPath_);
        return fail(QStringLiteral("Не удалось заменить файл %1.").arg(path_));
    }
    if (!QFile::rename(partPath_, path_)) {
        QFile::remove(partPath_);
        return fail(QStringLiteral("Не удалось записать файл %1.").arg(path_));
    }
    return true;
}

}  // namespace orvel::sheet
