/*
 * Lays out the data levels of a print document. BuildDataLevel fills the master or detail band,
 * BuildSubDetailLevel the sub-detail band, and BuildGroupBands the group header and footer. For
 * each column they look up the catalogue entry, make a caption cell and a data cell side by side
 * at a running x, and widen the level's row frame by the column's width. Grouped master columns
 * (groupIndex >= 0) are left out of the data level and printed in the group header.
 * BuildGroupBands copies the master band's data set as it stands when it is called.
 */
#include "DataLevels.h"

#include "print/Styles.h"
#include "print/Summaries.h"

namespace orvel::print {

namespace {

HAlign AlignOf(int code) {
    // Codes 0 to 2 are taken as the alignment itself; any other code, such as -1 or 3, falls back
    // to Left.
    return code >= 0 && code <= 2 ? HAlign(code) : HAlign::Left;
}

// The row frame of a level: placed as given, as wide as the cells made after it, filling every
// second row with the highlight colour. Returns its index in the band, -1 without one.
int PrepareRowFrame(Document& doc, Band& band, const QString& name) {
    // Only the first memo whose name matches, in any case, is prepared.
    for (int i = 0; i < int(band.memos.size()); ++i) {
        Memo& frame = band.memos[i];
        if (frame.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        frame.align = MemoAlign::None;
        // The width starts at 0 and grows through WidenFrame by each column's width, so the frame
        // spans the cells made for the level.
        frame.width = 0;
        frame.height = kCellHeight;
        frame.allowExpressions = true;
        frame.stretchMode = StretchMode::MaxHeight;
        frame.style = stylename::kRowFrame;
        frame.highlight.condition = QStringLiteral("<Line#> mod 2 = 0");
        if (doc.styleSheet.find(stylename::kHighlight))
            frame.highlight.color = HighlightColor(doc.styleSheet);
        // Returns an index rather than a pointer, since cells appended to the band later may move
        // its memos.
        return i;
    }
    return -1;
}

void MakeCaptionCell(Document& doc, Band& band, const CatalogueEntry& entry,
                     const ReportColumn& column, double left, const BuildContext& ctx) {
    Memo* m = CreateCell(doc, band, ctx);
    m->style = stylename::kCaption;
    m->left = left;
    m->top = 0;
    m->width = column.width;
    m->height = kCellHeight;
    m->text = entry.fldcaption;
    m->allowExpressions = false;  // a heading is literal text
    // The hint is kept only when it differs from the caption, and it is shown only when kept.
    m->hint = entry.fldhint != entry.fldcaption ? entry.fldhint : QString();
    m->showHint = !m->hint.isEmpty();
    m->gapX = 3;
    m->hAlign = AlignOf(column.align);
    m->vAlign = VAlign::Top;
    m->stretchMode = StretchMode::DontStretch;
}

struct DataCellOptions {
    double top = 0;
    bool computedColumns = false;   // master and detail levels
    bool suppressRepeated = false;  // master level: RepeatedValue
};

void MakeDataCell(Document& doc, Band& band, const CatalogueEntry& entry,
                  const ReportColumn& column, double left, const DataCellOptions& options,
                  const BuildContext& ctx) {
    Memo* m = CreateCell(doc, band, ctx);
    m->style = stylename::kData;
    m->left = left;
    m->top = options.top;
    m->width = column.width;
    m->height = kCellHeight;
    m->allowExpressions = true;
    // The cell takes the band's data set, so the band's dataSet must be set before the cells are
    // made, as both builders do.
    m->dataSet = band.dataSet;
    m->dataField = entry.fldname;
    m->hAlign = AlignOf(column.align);
    m->vAlign = VAlign::Top;
    m->stretchMode = StretchMode::MaxHeight;
    m->gapX = 5;
    switch (entry.fldtype) {
        case fieldtype::kInteger:
            m->displayFormat = {FormatKind::Text, QString()};
            break;
        case fieldtype::kBoolean:
            m->hAlign = HAlign::Center;
            m->displayFormat = {FormatKind::Boolean, QStringLiteral("нет,да")};
            break;
        case fieldtype::kFloat:
            m->displayFormat = {FormatKind::Numeric, QStringLiteral("%g")};
            break;
        case fieldtype::kDate:
            m->hideZeros = true;
            m->displayFormat = {FormatKind::DateTime, QStringLiteral("dd.mm.yyyy")};
            break;
        default:
            break;
    }
    // Repeated values are suppressed only on the master level with RepeatedValue on, and only in
    // sorted columns (sortOrder > 0) of string or date type.
    if (options.suppressRepeated && column.sortOrder > 0 &&
        (entry.fldtype == fieldtype::kString || entry.fldtype == fieldtype::kDate))
        m->suppressRepeated = true;
    // A computed column loses its data field and prints a variable such as [varnumblanks]. The
    // saved callback is attached only if the document has none yet.
    if (options.computedColumns) {
        const QString text = SpecialColumnText(entry.fldname);
        if (!text.isEmpty()) {
            m->dataField.clear();
            m->text = text;
            AttachValueCallback(doc, ctx.savedCallback);
        }
    }
}

void WidenFrame(Band& band, int frameIndex, double width) {
    if (frameIndex >= 0)
        band.memos[frameIndex].width += width;
}

}  // namespace

QString SpecialColumnText(const QString& field) {
    struct Special {
        const char* field;
        const char* text;
    };
    // Field names are compared exactly, so "F31_1" has no special text.
    static const Special specials[] = {
        {"numblanks", "[varnumblanks]"},  {"f47_1_4", "[var47tax]"},
        {"f47_2_4", "[var47exsize]"},     {"f47_3_4", "[var47vat]"},
        {"f31_places", "[varf31places]"}, {"f31_1", "[varf31goodname]"},
    };
    for (const Special& s : specials)
        if (field == QLatin1String(s.field))
            return QString::fromLatin1(s.text);
    return QString();
}

void AttachValueCallback(Document& doc, const ValueCallback& saved) {
    if (!doc.valueCallback)
        doc.valueCallback = saved;
}

bool BuildDataLevel(Document& doc, const std::vector<ReportColumn>& columns, bool masterLevel,
                    const BuildContext& ctx) {
    Band* data = nullptr;
    Band* captions = nullptr;
    DataCellOptions options;
    options.computedColumns = true;
    if (masterLevel) {
        // Cleared first so that the cells of this build attach ctx.savedCallback afresh.
        doc.valueCallback = nullptr;
        data = doc.findBand(QStringLiteral("MasterData"));
        Band* pageHeader = doc.findBand(QStringLiteral("PageHeader"));
        if (!data || !pageHeader)
            return false;
        captions = pageHeader;
        // For detailed reports the captions go into the data band itself, above the data cells.
        // The data cells start 0.52 cm down in a 1.04 cm band, and the page header is hidden.
        if (ctx.reportKind == reportkind::kDetailed) {
            data->printIfDetailEmpty = ctx.settings.emptyDetail;
            pageHeader->visible = false;
            data->height = kMasterBandHeightKind2;
            options.top = kMasterDataTopKind2;
            captions = data;
        }
        data->dataSet = QStringLiteral("rdsMaster");
        data->stretched = data->keepChild = data->keepFooter = true;
        options.suppressRepeated = ctx.settings.repeatedValue;
    } else {
        data = doc.findBand(QStringLiteral("DetailData"));
        captions = doc.findBand(QStringLiteral("DetailHeader"));
        if (!data || !captions)
            return false;
        data->dataSet = QStringLiteral("rdsDetail");
        data->stretched = true;
    }
    // Prepared after the band's data set is set and before any cell is made, so its width holds
    // only the widths added below. In detailed reports the caption cells share this band, but each
    // column widens the frame only once.
    const int frame = PrepareRowFrame(
        doc, *data, masterLevel ? QStringLiteral("mMasterFrame") : QStringLiteral("mDetailFrame"));

    double x = 0;
    for (const ReportColumn& column : columns) {
        const CatalogueEntry* entry = ctx.fields().find(column.id);
        // A column without a catalogue entry ends the build with false; the cells already made
        // stay in the document.
        if (!entry)
            return false;
        if (column.groupIndex >= 0)
            continue;  // printed in the group header
        MakeCaptionCell(doc, *captions, *entry, column, x, ctx);
        MakeDataCell(doc, *data, *entry, column, x, options, ctx);
        WidenFrame(*data, frame, column.width);
        x += column.width;
    }
    return true;
}

bool BuildSubDetailLevel(Document& doc, const std::vector<ReportColumn>& columns,
                         const BuildContext& ctx) {
    Band* data = doc.findBand(QStringLiteral("SubdetailData"));
    Band* captions = doc.findBand(QStringLiteral("SubDetailHeader"));
    if (!data || !captions)
        return false;
    data->dataSet = QStringLiteral("rdsSubDetail");
    data->stretched = data->keepHeader = data->keepFooter = true;
    if (Band* detail = doc.findBand(QStringLiteral("DetailData")))
        detail->keepTogether = detail->keepHeader = true;
    const int frame = PrepareRowFrame(doc, *data, QStringLiteral("mSubDetailFrame"));

    double x = 0;
    for (const ReportColumn& column : columns) {
        const CatalogueEntry* entry = ctx.fields().find(column.id);
        if (!entry)
            return false;
        MakeCaptionCell(doc, *captions, *entry, column, x, ctx);
        // Sub-detail cells take default options: no computed columns, no suppression and top 0.
        // Unlike the data level, grouped columns are not skipped here.
        MakeDataCell(doc, *data, *entry, column, x, DataCellOptions{}, ctx);
        WidenFrame(*data, frame, column.width);
        x += column.width;
    }
    return true;
}

QString GroupFieldExpression(const QString& field, int fieldType) {
    // For an integer field "f1" this gives IntToStr(<rdsMaster."f1">). Dates go through DateToStr,
    // and other types stay as the bare value.
    const QString value = QStringLiteral("<rdsMaster.\"%1\">").arg(field);
    if (fieldType == fieldtype::kInteger)
        return QStringLiteral("IntToStr(%1)").arg(value);
    if (fieldType == fieldtype::kDate)
        return QStringLiteral("DateToStr(%1)").arg(value);
    return value;
}

bool BuildGroupBands(Document& doc, const std::vector<ReportColumn>& masterColumns,
                     const BuildContext& ctx) {
    Band* master = doc.findBand(QStringLiteral("MasterData"));
    Band* header = doc.findBand(QStringLiteral("GroupHeader"));
    Band* footer = doc.findBand(QStringLiteral("GroupFooter"));
    if (!master || !header)
        return false;
    header->condition.clear();
    const int inset = CellInset(ctx.theme);

    double left = 0;
    for (const ReportColumn& column : masterColumns) {
        if (column.groupIndex < 0)
            continue;
        const CatalogueEntry* entry = ctx.fields().find(column.id);
        if (!entry)
            return false;
        const QString e = GroupFieldExpression(entry->fldname, entry->fldtype);
        // Group columns are joined with " + " in column order, e.g. <rdsMaster."a"> +
        // DateToStr(<rdsMaster."d">).
        header->condition =
            header->condition.isEmpty() ? e : header->condition + QStringLiteral(" + ") + e;
        // A column with groupIndex 0 restarts the cells at the left edge; the other group columns
        // follow the previous group cell.
        if (column.groupIndex == 0)
            left = 0;
        Memo* m = CreateCell(doc, *header, ctx);
        m->style = stylename::kGroupHeader;
        m->tag = column.groupIndex;
        m->onAfterData = QStringLiteral("AfterDataRecalcPos");
        m->allowExpressions = true;
        m->stretchMode = StretchMode::MaxHeight;
        m->autoWidth = true;
        m->vAlign = VAlign::Top;
        m->hAlign = HAlign::Left;
        m->gapX = 10;
        m->dataSet = master->dataSet;
        m->dataField = entry->fldname;
        m->hint = entry->fldhint;
        m->showHint = !m->hint.isEmpty();
        m->top = 0;
        m->height = kCellHeight;
        // Each group cell is narrowed by the theme's CellInset.
        m->width = column.width - inset;
        m->left = left;
        left += column.width;
    }
    // With no grouped column the result is false, and the header is left without a condition.
    if (header->condition.isEmpty())
        return false;

    // KeepGroup values 1, 2 and 3 each turn on one of the three options; any other value leaves
    // all three off.
    header->reprintOnNewPage = ctx.settings.keepGroup == 1;
    header->keepTogether = ctx.settings.keepGroup == 2;
    header->startNewPage = ctx.settings.keepGroup == 3;

    if (!footer)
        return true;
    bool anyTotal = false;
    double x = 0;
    for (const ReportColumn& column : masterColumns) {
        if (column.groupIndex >= 0)
            continue;
        const CatalogueEntry* entry = ctx.fields().find(column.id);
        if (!entry)
            return false;
        Memo* m = CreateCell(doc, *footer, ctx);
        m->style = stylename::kGroupFooter;
        m->allowExpressions = true;
        m->vAlign = VAlign::Center;
        m->gapX = 5;
        m->hAlign = AlignOf(column.align);
        m->top = 0;
        m->height = kCellHeight;
        m->width = column.width - inset;
        // Footer cells skip the grouped columns and follow the same running x as the data cells,
        // shifted one unit to the right.
        m->left = 1 + x;
        if (column.groupFooterKind != summarykind::kNone) {
            SetAggregateText(*m, entry->fldname, false, true, column.groupFooterKind,
                             entry->fldtype);
            anyTotal = anyTotal || !m->text.isEmpty();
        }
        x += column.width;
    }
    // The footer is shown only when at least one column got a non-empty aggregate text.
    footer->visible = anyTotal;
    return true;
}

}  // namespace orvel::print
