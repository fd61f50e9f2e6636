#include "run_sample_library.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/FieldCatalogue.h"
#include "data/QueryBuilder.h"
#include "definitions/DefinitionWriter.h"
#include "definitions/ReportPage.h"
#include "params/FilterTree.h"
#include "params/ParamDialogModel.h"
#include "print/Styles.h"
#include "print/engine/TextMetrics.h"
#include "support/DateFormat.h"

namespace orvel::test {

namespace {

// Catalogue ids of the fields the samples use.
enum : int {
    kNumDecl = 358,
    kDateDecl = 359,
    kF7_1 = 390,  // customs office
    kF7 = 713,    // declaration number
    kF1 = 372,    // declaration type
    kSender = 381,
    kRecipient = 399,
    kFinancial = 408,
    kGoodsCount = 387,
    kSheets = 388,  // computed: declaration sheets
    kPlaces = 389,
    kCustomsValue = 447,
    kOriginCountry = 453,
    kCurrency = 478,
    kInvoiceTotal = 479,
    kGoodsName = 495,    // computed: the goods description
    kGoodsPlaces = 498,  // computed: packages
    kHsCode = 500,
    kGoodsOrigin = 502,
    kGross = 504,
    kNet = 511,
    kGoodsValue = 530,
    kTaxes = 546,   // computed: every box-47 payment
    kExcise = 552,  // computed: excise
    kVat = 572,     // computed: VAT
    kDocCode = 525,
    kDocNumber = 526,
    kDocDate = 527,
    kDocName = 528,
    kPayKind = 687,
    kPaySum = 688,
    kPayDoc = 689,
    kPayDate = 690,
    kInvPos = 702,
    kInvName = 703,
    kInvArticle = 704,
    kInvQuantity = 711,
    kInvUnitPrice = 708,
    kInvPrice = 709,
};

enum Align { kLeft = 0, kRight = 1, kCentre = 2 };

// The samples' style selection: theme, colour, font set.
constexpr int kSampleTheme = 1, kSampleColor = 0, kSampleFontSet = 1;

// The width a column needs for its heading to print whole on one line: the caption in the caption
// style of the samples' style selection, the caption cell's inner gap on both sides, and two units
// to spare. Heading cells do not stretch, so a narrower column cuts its heading.
int CaptionWidth(int id) {
    static const std::optional<print::FontSpec> font = []() -> std::optional<print::FontSpec> {
        print::InstallFontSubstitutions();
        std::optional<print::StyleSheet> sheet = print::CreateBasicStyleSheet();
        if (!sheet)
            return std::nullopt;
        print::ApplyStyleSelection(*sheet, kSampleTheme, kSampleColor, kSampleFontSet);
        const print::Style* caption = sheet->find(print::stylename::kCaption);
        return caption ? std::optional(caption->font) : std::nullopt;
    }();
    const CatalogueEntry* entry = FindCatalogueEntry(id);
    if (!font || !entry)
        return 0;
    constexpr double kCaptionGap = 3;
    return int(std::ceil(print::MeasureFor(*font).width(entry->fldcaption) + 2 * kCaptionGap + 2));
}

ReportColumn Col(int id, int width, int align = kLeft) {
    ReportColumn c;
    c.id = id;
    c.width = std::max(width, CaptionWidth(id));
    c.align = align;
    return c;
}
ReportColumn Sorted(ReportColumn c, int order = 1) {
    c.sortOrder = order;
    return c;
}
// A grouping column sorts its groups ascending, as the grid's grouping does.
ReportColumn Grouping(ReportColumn c, int index) {
    c.groupIndex = index;
    c.sortOrder = 1;
    c.visible = false;
    return c;
}
ReportColumn Total(ReportColumn c, int kind = summarykind::kSum) {
    c.footerKind = kind;
    return c;
}
ReportColumn GroupTotal(ReportColumn c, int kind = summarykind::kSum) {
    c.footerKind = kind;
    c.groupFooterKind = kind;
    return c;
}

PageAttributes Landscape() {
    PageAttributes p;
    p.type = 1;
    p.width = 297;
    p.height = 210;
    return p;
}

// One condition of the stored parameters: the parameter's position and its operator.
struct Condition {
    int param;
    int op;
};

// The parameter string a store-mode parameter dialog keeps: every parameter with the "is blank"
// default, which asks nothing, and the given conditions (date periods need no value).
QString StoredParameters(const std::vector<int>& params, const std::vector<Condition>& conditions) {
    ProcessDateFormat dateFormat;
    ParamDialogModel dialog(ParamDialogModel::Mode::Store);
    const ParamQuery noTypes = [](const QString&, const std::function<void(const QStringList&)>&) {
        return true;
    };
    dialog.open(params, QString(), LoadFieldCatalogue(), 0, noTypes);
    for (const Condition& c : conditions) {
        FilterCondition& condition = dialog.editor().root.children.at(c.param).condition;
        condition.op = c.op;
        condition.value = FilterValue::null();
        condition.displayText.clear();
    }
    return dialog.storedParamString();
}

ReportDefinition Definition(int kind, int freq, const QString& title, const QString& description,
                            std::optional<PageAttributes> page, std::vector<ReportColumn> master,
                            std::vector<int> params, const std::vector<Condition>& conditions) {
    ReportDefinition d;
    d.page = page ? page : PageAttributes();
    d.kind = kind;
    d.freq = freq;
    d.style = {kSampleTheme, kSampleColor, kSampleFontSet};
    d.titles.title = title;
    d.titles.description = description;
    d.titles.align = QStringLiteral("2");
    d.titles.numbering = QStringLiteral("1");
    d.titles.datePlacement = QStringLiteral("0");
    std::vector<int> ids;
    for (const ReportColumn& c : master)
        ids.push_back(c.id);
    d.master.sql = StoredSqlText(BuildMasterSql(ids));
    d.master.footer = true;
    d.master.groupFooters = kind == reportkind::kGrouped ? 2 : 0;
    d.master.params = std::move(params);
    d.master.paramString = StoredParameters(d.master.params, conditions);
    d.master.columns = std::move(master);
    return d;
}

ReportView Level(std::vector<ReportColumn> columns) {
    ReportView v;
    v.footer = true;
    v.columns = std::move(columns);
    return v;
}

// A level wider than the page after its headings got their room gives the surplus back from the
// columns with the most room beyond their heading (the long names and addresses).
void FitLevel(std::vector<ReportColumn>& columns, int printable) {
    int total = 0;
    for (const ReportColumn& c : columns)
        total += c.visible ? c.width : 0;
    while (total > printable) {
        ReportColumn* widest = nullptr;
        int room = 0;
        for (ReportColumn& c : columns) {
            const int r = c.width - CaptionWidth(c.id);
            if (c.visible && r > room) {
                room = r;
                widest = &c;
            }
        }
        if (!widest)
            return;
        const int give = std::min(room, total - printable);
        widest->width -= give;
        total -= give;
    }
}

ReportDefinition FitToPage(ReportDefinition d) {
    ReportPage page;
    const int printable = ApplyPageAttributes(page, d.page ? *d.page : PageAttributes());
    FitLevel(d.master.columns, printable);
    if (d.detail)
        FitLevel(d.detail->columns, printable);
    if (d.subDetail)
        FitLevel(d.subDetail->columns, printable);
    return d;
}

}  // namespace

std::vector<SampleReport> SampleReports() {
    std::vector<SampleReport> reports;

    // A month's register of declarations: the daily list of a broker's office (A4 portrait, 708).
    reports.push_back(
        {QStringLiteral("Реестр деклараций за месяц"),
         Definition(reportkind::kSimple, 2, QStringLiteral("Реестр деклараций за месяц"),
                    QStringLiteral("Декларации прошлого месяца: листы, места и таможенная "
                                   "стоимость"),
                    std::nullopt,
                    {Total(Col(kF7, 170), summarykind::kCount), Sorted(Col(kDateDecl, 70, kCentre)),
                     Col(kRecipient, 218), Col(kSheets, 50, kRight),
                     Total(Col(kPlaces, 60, kRight)), Total(Col(kCustomsValue, 140, kRight))},
                    {kDateDecl, kF7_1, kRecipient}, {{0, filter_op::LastMonth}})});

    // A year by customs office with the office totals (A4 landscape, 990).
    reports.push_back(
        {QStringLiteral("Декларации по таможням за год"),
         Definition(
             reportkind::kGrouped, 5, QStringLiteral("Декларации по таможням"),
             QStringLiteral("Прошлый год по кодам таможен: места, товары и таможенная "
                            "стоимость с итогами по таможне"),
             Landscape(),
             {Grouping(Col(kF7_1, 80), 0), GroupTotal(Col(kF7, 170), summarykind::kCount),
              Sorted(Col(kDateDecl, 75, kCentre)), Col(kSender, 240), Col(kRecipient, 240),
              Col(kOriginCountry, 55, kCentre), GroupTotal(Col(kGoodsCount, 60, kRight)),
              GroupTotal(Col(kPlaces, 60, kRight)), GroupTotal(Col(kCustomsValue, 140, kRight))},
             {kDateDecl, kF7_1, kF1}, {{0, filter_op::LastYear}})});

    // A week's goods with the computed customs columns: description, packages, taxes, excise and
    // VAT of box 47 (A4 landscape: declarations 720, goods 1030).
    reports.push_back(
        {QStringLiteral("Товары и платежи за неделю"), [] {
             ReportDefinition d = Definition(
                 reportkind::kDetailed, 1, QStringLiteral("Товары и платежи за неделю"),
                 QStringLiteral("Товары деклараций прошлой недели: места, вес, таможенная "
                                "стоимость, пошлины и налоги, акциз, НДС"),
                 Landscape(),
                 {Sorted(Col(kF7, 170)), Col(kDateDecl, 75, kCentre), Col(kRecipient, 255),
                  Col(kSheets, 60, kRight), Col(kCustomsValue, 140, kRight)},
                 {kDateDecl, kRecipient}, {{0, filter_op::LastWeek}});
             d.detail =
                 Level({Col(kGoodsName, 290), Col(kHsCode, 90, kCentre),
                        Total(Col(kGoodsPlaces, 55, kRight)), Total(Col(kGross, 85, kRight)),
                        Total(Col(kGoodsValue, 120, kRight)), Total(Col(kTaxes, 130, kRight)),
                        Total(Col(kExcise, 110, kRight)), Total(Col(kVat, 130, kRight))});
             return d;
         }()});

    // The documents of the last seven days' declarations, for checking the file (A4 portrait).
    reports.push_back(
        {QStringLiteral("Документы деклараций за 7 дней"), [] {
             ReportDefinition d = Definition(
                 reportkind::kDetailed, 0, QStringLiteral("Документы деклараций"),
                 QStringLiteral("Документы графы 44 деклараций последних семи дней"), std::nullopt,
                 {Sorted(Col(kF7, 170)), Col(kDateDecl, 75, kCentre), Col(kRecipient, 300)},
                 {kDateDecl, kF7_1}, {{0, filter_op::Last7Days}});
             d.detail = Level({Col(kDocCode, 60, kCentre),
                               Total(Col(kDocNumber, 180), summarykind::kCount),
                               Col(kDocDate, 80, kCentre), Col(kDocName, 380)});
             return d;
         }()});

    // A month's payments of box B per declaration (A4 portrait).
    reports.push_back(
        {QStringLiteral("Платежи за месяц"), [] {
             ReportDefinition d = Definition(
                 reportkind::kDetailed, 2, QStringLiteral("Платежи за месяц"),
                 QStringLiteral("Уплаченные платежи (графа B) деклараций прошлого месяца"),
                 std::nullopt,
                 {Sorted(Col(kF7, 170)), Col(kDateDecl, 75, kCentre), Col(kFinancial, 330)},
                 {kDateDecl, kFinancial}, {{0, filter_op::LastMonth}});
             d.detail = Level({Col(kPayKind, 70, kCentre), Total(Col(kPaySum, 140, kRight)),
                               Col(kPayDoc, 260), Col(kPayDate, 90, kCentre)});
             return d;
         }()});

    // Three levels: declaration, goods, invoice lines (A4 landscape).
    reports.push_back(
        {QStringLiteral("Товары и инвойсы за неделю"), [] {
             ReportDefinition d = Definition(
                 reportkind::kDetailed, 1, QStringLiteral("Товары и строки инвойсов"),
                 QStringLiteral("Декларации прошлой недели: товары и строки инвойсов к ним"),
                 Landscape(),
                 {Sorted(Col(kF7, 170)), Col(kDateDecl, 75, kCentre), Col(kSender, 300),
                  Col(kCurrency, 60, kCentre), Col(kInvoiceTotal, 140, kRight)},
                 {kDateDecl, kSender}, {{0, filter_op::LastWeek}});
             d.detail =
                 Level({Col(kGoodsName, 380), Col(kHsCode, 90, kCentre),
                        Col(kGoodsOrigin, 60, kCentre), Total(Col(kGoodsValue, 140, kRight))});
             d.subDetail =
                 Level({Col(kInvPos, 60, kCentre), Col(kInvName, 330), Col(kInvArticle, 130),
                        Total(Col(kInvQuantity, 100, kRight)), Col(kInvUnitPrice, 100, kRight),
                        Total(Col(kInvPrice, 140, kRight))});
             return d;
         }()});

    // Goods by country of origin at level 1 (goods columns in the master query), with the computed
    // payments per country. The taxes read all three payment columns of the row, so the report
    // carries all three (A4 landscape).
    reports.push_back(
        {QStringLiteral("Товары по странам происхождения"),
         Definition(
             reportkind::kGrouped, 2, QStringLiteral("Товары по странам происхождения"),
             QStringLiteral("Товарные позиции прошлого месяца по странам происхождения: "
                            "вес нетто, стоимость, пошлины и налоги, акциз, НДС"),
             Landscape(),
             {Grouping(Col(kGoodsOrigin, 60), 0), Sorted(Col(kF7, 160)), Col(kGoodsName, 260),
              Col(kHsCode, 80, kCentre), GroupTotal(Col(kNet, 85, kRight)),
              GroupTotal(Col(kGoodsValue, 120, kRight)), GroupTotal(Col(kTaxes, 110, kRight)),
              GroupTotal(Col(kExcise, 100, kRight)), GroupTotal(Col(kVat, 110, kRight))},
             {kDateDecl, kF7_1}, {{0, filter_op::LastMonth}})});
    for (SampleReport& r : reports)
        r.definition = FitToPage(std::move(r.definition));
    return reports;
}

QString SampleLibraryFolder() {
    return QDir(QStringLiteral(ORVEL_TEST_SOURCE_DIR))
        .filePath(QStringLiteral("resources/Reports"));
}

}  // namespace orvel::test
