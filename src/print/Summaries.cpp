/*
 * Fills the total cells of a print document: footers of the detail and sub-detail levels, and the
 * report summary band with its optional end-of-report date. Each cell comes from MakeTotalCell and
 * gets its text from SetAggregateText, which builds an aggregate expression over the field of the
 * chosen level and band. Master and detail fields with special names map to variables instead of
 * data set fields. Both band builders return false when a band or a column's catalogue entry is
 * missing.
 */
#include "Summaries.h"

#include <QRegularExpression>

#include "print/Styles.h"
#include "print/Titles.h"

namespace orvel::print {

namespace {

// A few field names map to report variables; any other name becomes a quoted field of `rdsMaster`.
// E.g. "qty" gives <rdsMaster."qty">,MasterData,1.
QString MasterArguments(const QString& field) {
    if (field == QLatin1String("numblanks"))
        return QStringLiteral("<varnumblanks>,MasterData,1");
    if (field == QLatin1String("f47_1_4"))
        return QStringLiteral("<var47tax>,MasterData,1");
    if (field == QLatin1String("f47_2_4"))
        return QStringLiteral("<var47exsize>,MasterData,1");
    if (field == QLatin1String("f47_3_4"))
        return QStringLiteral("<var47vat>,MasterData,1");
    if (field == QLatin1String("f31_places"))
        return QStringLiteral("<varf31places>,MasterData,1");
    return QStringLiteral("<rdsMaster.\"%1\">,MasterData,1").arg(field);
}

// As MasterArguments, for the detail data set and band.
QString DetailArguments(const QString& field) {
    if (field == QLatin1String("f47_1_4"))
        return QStringLiteral("<var47tax>,DetailData,");
    if (field == QLatin1String("f47_2_4"))
        return QStringLiteral("<var47exsize>,DetailData");
    if (field == QLatin1String("f47_3_4"))
        return QStringLiteral("<var47vat>,DetailData");
    if (field == QLatin1String("f31_places"))
        return QStringLiteral("<varf31places>,DetailData");
    return QStringLiteral("<rdsDetail.\"%1\">,DetailData").arg(field);
}

const DisplayFormat kTwoDecimals{FormatKind::Numeric, QStringLiteral("%2.2n")};

// The cell of a footer or summary: centred vertically, half a centimetre high, narrowed by the
// theme's inset.
Memo* MakeTotalCell(Document& doc, Band& band, const ReportColumn& column, double left, double top,
                    const QString& style, const BuildContext& ctx) {
    // Read from the context so cells of themes with double frames are narrowed to stay inside
    // them.
    const int inset = CellInset(ctx.theme);
    Memo* m = CreateCell(doc, band, ctx);
    m->style = style;
    m->allowExpressions = true;
    m->vAlign = VAlign::Center;
    m->gapX = 5;
    // An alignment outside 0..2 falls back to 0.
    m->hAlign = HAlign(column.align >= 0 && column.align <= 2 ? column.align : 0);
    m->left = left;
    m->top = top;
    m->height = kCellHeight;
    m->width = column.width - inset;
    return m;
}

}  // namespace

// Chooses arguments by level: masterLevel is tested first, so it wins when both flags are set.
void SetAggregateText(Memo& memo, const QString& field, bool subDetailLevel, bool masterLevel,
                      int kind, int fieldType) {
    QString arguments;
    QString countBand;
    if (masterLevel) {
        arguments = MasterArguments(field);
        countBand = QStringLiteral("MasterData");
    } else if (subDetailLevel) {
        arguments = QStringLiteral("<rdsSubDetail.\"%1\">,SubDetailData").arg(field);
        countBand = QStringLiteral("SubDetailData");
    } else {
        arguments = DetailArguments(field);
        countBand = QStringLiteral("DetailData");
    }
    memo.showHint = kind != summarykind::kNone;
    // Cleared first so a kind outside the switch leaves no stale hint; its text and format are
    // left as they were.
    memo.hint.clear();
    switch (kind) {
        case summarykind::kSum:
            // Only sums of float fields get two decimals; sums of other types keep the memo's
            // format.
            if (fieldType == fieldtype::kFloat)
                memo.displayFormat = kTwoDecimals;
            memo.text = QStringLiteral("[SUM(%1)]").arg(arguments);
            memo.hint = QStringLiteral("сумма");
            break;
        case summarykind::kMin:
            memo.text = QStringLiteral("[MIN(%1)]").arg(arguments);
            memo.hint = QStringLiteral("минимум");
            break;
        case summarykind::kMax:
            memo.text = QStringLiteral("[MAX(%1)]").arg(arguments);
            memo.hint = QStringLiteral("максимум");
            break;
        case summarykind::kCount:
            // A count takes only the band name, since it counts rows rather than field values.
            memo.text = QStringLiteral("[COUNT(%1)]").arg(countBand);
            memo.hint = QStringLiteral("количество");
            break;
        case summarykind::kAverage:
            // Averages always get two decimals, whatever the field type.
            memo.displayFormat = kTwoDecimals;
            memo.text = QStringLiteral("[AVG(%1)]").arg(arguments);
            memo.hint = QStringLiteral("среднее");
            break;
        default:
            break;
    }
}

bool BuildLevelFooter(Document& doc, const std::vector<ReportColumn>& columns, bool subDetailLevel,
                      const BuildContext& ctx) {
    Band* footer = doc.findBand(subDetailLevel ? QStringLiteral("SubDetailFooter")
                                               : QStringLiteral("DetailFooter"));
    if (!footer)
        return false;
    // Cells sit side by side from x = 1, each starting where the previous column ended.
    double x = 0;
    for (const ReportColumn& column : columns) {
        const CatalogueEntry* entry = ctx.fields().find(column.id);
        // Stops at the first unknown column; cells already created stay in the band.
        if (!entry)
            return false;
        Memo* cell = MakeTotalCell(doc, *footer, column, 1 + x, 0, stylename::kGroupFooter, ctx);
        // Only the low byte of footerKind decides whether a total is set; the whole value is
        // passed on as the kind.
        if ((column.footerKind & 0xFF) != 0)
            SetAggregateText(*cell, entry->fldname, subDetailLevel, false, column.footerKind,
                             entry->fldtype);
        x += column.width;
    }
    return true;
}

QString EndOfReportDateText(const QDateTime& when, const QLocale& locale) {
    // The long time format without its time-zone letters.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removes each run of "t" with its surrounding blanks, e.g. "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    // Two lines joined by CR LF; TitlesFooterPreview splits on the same separator.
    return locale.toString(when.date(), QStringLiteral("dd MMM yyyy")) + QStringLiteral("\r\n") +
           locale.toString(when.time(), timeFormat.trimmed());
}

bool BuildReportSummary(Document& doc, const std::vector<ReportColumn>& masterColumns,
                        const BuildContext& ctx) {
    const int datePlacement = TitleNumber(ctx.titles.datePlacement);
    Band* summary = doc.findBand(QStringLiteral("ReportSummary"));
    if (!summary)
        return false;
    summary->font.pixelSize = PointsToUnits(9);
    summary->font.bold = true;

    bool dateFilled = false;
    if (datePlacement == 0) {
        if (Memo* date = doc.findMemo(QStringLiteral("mEReportDate"))) {
            date->align = MemoAlign::None;
            date->gapX = 5;
            date->style = stylename::kFooter;
            // An invalid build time falls back to the current time.
            const QDateTime when =
                ctx.buildTime.isValid() ? ctx.buildTime : QDateTime::currentDateTime();
            date->text = EndOfReportDateText(when, ctx.locale);
            dateFilled = true;
        }
    }

    double x = 0;
    double total = 0;
    bool used = false;
    bool ok = true;
    for (const ReportColumn& column : masterColumns) {
        const CatalogueEntry* entry = ctx.fields().find(column.id);
        if (!entry) {
            ok = false;
            break;
        }
        // Grouping columns get no cell and add nothing to the width or position.
        if (column.groupIndex >= 0)
            continue;
        total += column.width;
        // Unlike level footers, summary cells start at x = 0.
        Memo* cell =
            MakeTotalCell(doc, *summary, column, x, kSummaryCellTop, stylename::kSummary, ctx);
        if (column.hasSummary()) {
            used = true;
            SetAggregateText(*cell, entry->fldname, false, true, column.footerKind, entry->fldtype);
        }
        x += column.width;
    }
    // On a missing entry the band's visibility and the date width are left as they were.
    if (!ok)
        return false;
    // The band shows only when at least one column has a summary.
    summary->visible = used;
    if (dateFilled)
        doc.findMemo(QStringLiteral("mEReportDate"))->width = total;
    return true;
}

}  // namespace orvel::print
