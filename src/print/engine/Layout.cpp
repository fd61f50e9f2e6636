/*
 * Turns a report document into prepared pages. prepare() compiles every band and memo and link()
 * builds a tree of data nodes from the order of the bands. advance() then walks the stages (title,
 * master data frames, summary), and each stepFrame call moves the innermost frame of the data walk
 * on by one phase. Bands render into Blocks, which place() appends to the output; when a block
 * does not fit, place() either moves the tail after a keep bookmark to a new page or starts one.
 * Texts that need the page number or page count are recorded as deferred and filled in by finish()
 * once the count is known. Impl is also the compile environment and the evaluation context, so
 * expressions read variables, page, line and aggregate totals from the engine's current state.
 */
#include "Layout.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "print/engine/DisplayFormat.h"
#include "print/engine/Expression.h"
#include "print/engine/TextMetrics.h"

namespace orvel::print {

namespace {

// Tolerance in layout units for position comparisons, so a block that ends within 0.01 of the body
// bottom still fits and touching objects do not count as overlapping.
constexpr double kEps = 0.01;

// True only for the three data band kinds; these are the bands that get a data set, a data node
// and the right to feed aggregates.
bool IsDataKind(BandKind k) {
    return k == BandKind::MasterData || k == BandKind::DetailData || k == BandKind::SubDetailData;
}

// Nesting depth of a data band, 1 to 3, and 0 for every other kind; link() uses it as an index
// into a four-slot table, so level 3 fits.
int DataLevel(BandKind k) {
    switch (k) {
        case BandKind::MasterData:
            return 1;
        case BandKind::DetailData:
            return 2;
        case BandKind::SubDetailData:
            return 3;
        default:
            return 0;
    }
}

// The plain text of simple HTML: line breaks and entities are kept, every other tag is dropped.
// Rows are measured with bold, italic or underline on when the markup uses them anywhere, so a
// cell is never measured smaller than it paints.
QString StripHtml(const QString& html, FontSpec* font) {
    // Group 1 holds an optional slash (closing tag) and group 2 the tag name; attributes up to '>'
    // are skipped with the tag.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z]+)[^>]*>"));
    QString out;
    int pos = 0;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        // Keeps the plain text between the end of the previous tag and the start of this one.
        out += html.mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        // Both an opening and a closing br give a newline. Closing b, i or u tags do not turn a
        // style off, because the font flags are only ever set, which is what makes the measurement
        // cover the whole text.
        if (name == QLatin1String("br"))
            out += QLatin1Char('\n');
        else if (!closing && name == QLatin1String("b"))
            font->bold = true;
        else if (!closing && name == QLatin1String("i"))
            font->italic = true;
        else if (!closing && name == QLatin1String("u"))
            font->underline = true;
    }
    // Text after the last tag, or the whole input when there are no tags.
    out += html.mid(pos);
    // The &amp; entity is replaced last, so "&amp;lt;" becomes the text "&lt;" and not "<".
    out.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&nbsp;"), QString(QChar(0x00A0)))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

}  // namespace

// Holds all engine state. As a CompileEnv it resolves data sets and registers aggregates while
// memos compile. As an EvalContext it answers variables, Page, TotalPages, Date, Time, Line and
// aggregate totals from the current position of the walk.
class LayoutEngine::Impl : public CompileEnv, public EvalContext {
public:
    explicit Impl(Document& doc) : doc_(doc) {}

    // ---- compiled document ------------------------------------------------------------------
    struct CMemo {
        // Memo as designed in the document; the compiled state below sits beside it.
        const Memo* m = nullptr;
        TextTemplate tmpl;
        bool literal = true;
        bool single = false;  // the text is one expression: its value takes the display format
        DataSet* ds = nullptr;
        // Column index in ds for a bound memo; -1 when the data set or field was not found.
        int field = -1;
        // Set when both data set and field are named; the memo then shows the field's value and
        // its text is not compiled.
        bool bound = false;
        // Compiled highlight condition; when it evaluates true at render time, the highlight color
        // replaces the fill.
        std::shared_ptr<Expression> highlight;
        // Procedure from the registry, run after the text is known; it may change the text and
        // geometry.
        const Procedure* proc = nullptr;
        VisualStyle base;
        // Gap for which styleId and hlStyleId were interned. -1 means none yet, so the first
        // styleFor call always interns.
        float styleGap = -1;
        int styleId = -1, hlStyleId = -1;
        int formatId = -1;  // the memo's display format in valueFormats, once asked
        // Last printed text and whether there is one, used by suppressRepeated to blank a text
        // equal to the previous one.
        QString lastText;
        bool hasLast = false;
    };
    struct CBand {
        const Band* b = nullptr;
        std::vector<CMemo> memos;
        // Index of the band printed after this one; -1 when none or when it named itself.
        int child = -1;
        std::shared_ptr<Expression> condition;
        DataSet* ds = nullptr;
        // Position of the band's data set in out_.dataSetNames, written into row records; -1 when
        // not found.
        int dsId = -1;
        // Aggregates this data band adds each row to.
        std::vector<int> aggsFed;
        // Aggregates compiled from this band's texts; they are reset after the band renders.
        std::vector<int> aggsOwned;
        int node = -1;  // data node of a data band
    };
    struct Agg {
        AggregateSpec spec;
        // owner is the band the aggregate was compiled in; data is the data band whose rows feed
        // it, -1 when unresolved.
        int owner = -1, data = -1;
        // sum and count are shared by Sum, Avg and Count; min and max stay invalid until a
        // non-null value is seen.
        double sum = 0;
        qint64 count = 0;
        QVariant min, max;
    };
    struct DataNode {
        // Band index of the data band; header and footer are band indices, -1 when absent.
        int band = -1;
        int header = -1, footer = -1;
        // Group header bands in document order, with a parallel groupFooters vector of the same
        // length holding -1 where a group has no footer.
        std::vector<int> groups, groupFooters;
        std::vector<int> children;
        int level = 1;
    };

    // ---- output -----------------------------------------------------------------------------
    struct Bookmark {
        // Snapshot of the output sizes and the current y. moveTail cuts everything after it and
        // relocate shifts it; valid stays false for a default bookmark, so relocate ignores it.
        int page = -1;
        size_t item = 0, band = 0, row = 0, deferred = 0, rich = 0;
        double y = 0;
        bool valid = false;
    };
    // The typed value behind a run's text.
    struct ItemValue {
        double number = 0;
        // Index into out_.valueFormats; 0 when the value carries no format of its own.
        uint16_t format = 0;
        ValueKind kind = ValueKind::None;
    };
    struct BlockItem {
        // Position relative to the page's left margin and the band's top; appendBlock adds both
        // offsets.
        float x, y, w, h;
        QString text;
        ItemValue value;
        QString hint;
        // Original simple HTML; text then holds the stripped plain text.
        QString markup;  // simple HTML, for memos that allow it
        uint16_t style;
        uint16_t flags;
        // Set when the memo's text needs the page number or count; parts holds the per-segment
        // texts computed at render time.
        CMemo* deferred = nullptr;
        std::vector<QString> parts;
    };
    struct Block {
        int band = -1;
        // Final band height after stretching.
        double height = 0;
        std::vector<BlockItem> items;
    };
    struct Deferred {
        // Index of the item in out_.items whose text finish() rewrites.
        uint32_t item;
        CMemo* memo;
        std::vector<QString> parts;
    };
    struct Frame {
        // One level of the data walk. Its phase runs Open, then Row, optionally Children, then
        // AfterRow, and back to Row until the data set ends, then Close.
        int node = -1;
        enum Phase { Open, Row, Children, AfterRow, Close } phase = Open;
        // Rows printed so far in this frame, which is the Line# value of its rows.
        int line = 0;
        // Next child node to push during the Children phase.
        size_t child = 0;
        Bookmark lastRow;
        Bookmark headerAt;  // where a header kept with the first row began
        // Keep ids held by this frame; -1 when none.
        int keepTogether = -1, keepHeader = -1;
        // Group condition values of the current row, compared in AfterRow to find the first group
        // that changed.
        std::vector<QVariant> groupValues;
        // Keep id per open group, indexed like n.groups; its size is also the number of groups
        // opened.
        std::vector<int> groupKeeps;
        // First group index whose header must print before the next row; n.groups.size() means
        // every group is open.
        size_t openFrom = 0;
        bool firstRowDone = false;
    };
    struct Reprint {
        // A header or group header printed while its frame is open; startPage prints it again on
        // each new page when the band asks for that.
        int band;
        Bookmark at;
        int owner;  // frame depth that opened it
    };

    Document& doc_;
    QLocale locale_;
    // Run date and time answering DATE and TIME. It is fixed once in prepare(), so every page
    // shows the same value.
    QDateTime runAt_;
    bool runAtSet_ = false;
    QStringList errors_;
    // Script variables, looked up before declared document variables.
    ScriptContext script_;

    std::vector<CBand> bands_;
    std::vector<Agg> aggs_;
    std::vector<DataNode> nodes_;
    std::vector<int> masters_;  // top-level data nodes
    // Indices of the single-instance bands, -1 when absent; when a kind appears twice, link()
    // keeps the last one.
    int title_ = -1, summary_ = -1, pageHeader_ = -1, pageFooter_ = -1;
    // Band being compiled, so addAggregate can record the aggregate's owner; -1 outside prepare().
    int compileBand_ = -1;

    PreparedReport out_;
    // Page-dependent items still to be filled in by finish().
    std::vector<Deferred> deferred_;
    // Deduplicates hint strings so each distinct hint is stored once.
    QHash<QString, uint32_t> hintIds_;
    std::vector<Frame> frames_;
    // Open keep-together regions as id and start bookmark. A region that does not fit may move as
    // a whole to a new page.
    std::vector<std::pair<int, Bookmark>> keeps_;
    // Keep ids start at 1 and only grow, so -1 can mean none.
    int nextKeepId_ = 1;
    std::vector<Reprint> reprints_;

    enum class Stage { NotStarted, Title, Masters, Summary, Done } stage_ = Stage::NotStarted;
    size_t masterIndex_ = 0;
    // Page headers are printed by startPage only once this is set; the first page gets its header
    // from advance(), after the title band.
    bool titleDone_ = false;
    int curPage_ = -1;
    // curY_ is the next free y; bodyTop_ is the y below page header and reprinted headers;
    // bodyBottom_ is the y above the page footer.
    double curY_ = 0, bodyTop_ = 0, bodyBottom_ = 0;
    double leftU_ = 0, topU_ = 0, pageHeightU_ = 0, pageWidthU_ = 0, contentW_ = 0;
    int pagesDone_ = 0;
    int line_ = 0;
    // Page of the deferred item finish() is evaluating; -1 otherwise, so PAGE# reads the current
    // page.
    int evalPage_ = -1;
    // Zero until finish(); before that, TOTALPAGES# gives the number of pages made so far.
    int totalPages_ = 0;
    bool stopped_ = false;
    double secondPassMs_ = 0;

    // ---- CompileEnv / EvalContext -----------------------------------------------------------
    DataSet* dataSet(const QString& name) override { return doc_.dataSet(name); }
    // The aggregate's id is its index in aggs_, which evaluation passes back to aggregate().
    int addAggregate(AggregateSpec spec) override {
        Agg a;
        a.spec = std::move(spec);
        a.owner = compileBand_;
        aggs_.push_back(std::move(a));
        return int(aggs_.size()) - 1;
    }
    // Script variables are looked up first by lower-cased name. Otherwise the declared variable's
    // value, or an invalid value, is handed to the value callback with the name, and whatever the
    // slot holds afterwards is returned.
    QVariant variable(const QString& name) override {
        if (!script_.variables.isEmpty()) {
            auto it = script_.variables.constFind(name.toLower());
            if (it != script_.variables.constEnd())
                return it.value();
        }
        const int i = doc_.variableIndex(name);
        QVariant slot = i >= 0 ? doc_.variables[i].value : QVariant();
        if (doc_.valueCallback)
            doc_.valueCallback(name, slot);
        return slot;
    }
    // PAGE# is 1-based: page index 0 gives 1.
    QVariant system(SystemValue w) override {
        switch (w) {
            case SystemValue::Page:
                return (evalPage_ >= 0 ? evalPage_ : curPage_) + 1;
            case SystemValue::TotalPages:
                return totalPages_ > 0 ? totalPages_ : int(out_.pages.size());
            case SystemValue::Date:
                return runAt_.date();
            case SystemValue::Time:
                return runAt_.time();
            case SystemValue::Line:
                return line_;
        }
        return {};
    }
    // Avg divides the running sum by the row count, e.g. sum 10 over 4 rows gives 2.5, and gives
    // 0.0 when there are no rows. Min and Max return an invalid value until a row supplied one.
    QVariant aggregate(int id) override {
        if (id < 0 || id >= int(aggs_.size()))
            return {};
        const Agg& a = aggs_[size_t(id)];
        switch (a.spec.func) {
            case AggregateFunc::Sum:
                return a.sum;
            case AggregateFunc::Avg:
                return a.count ? a.sum / double(a.count) : 0.0;
            case AggregateFunc::Count:
                return qlonglong(a.count);
            case AggregateFunc::Min:
                return a.min;
            case AggregateFunc::Max:
                return a.max;
        }
        return {};
    }
    QLocale locale() const override { return locale_; }

    // ---- preparation ------------------------------------------------------------------------
    int bandIndex(const QString& name) const {
        for (size_t i = 0; i < bands_.size(); ++i)
            if (bands_[i].b->name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    // Scans the bands in document order. Header and group header bands wait for the next data band
    // and attach to it; a footer attaches to the most recently opened data band that has none yet.
    // Each data band's parent is the node last seen at the nearest lower level, and a data band
    // without one becomes a master.
    void link() {
        const auto& bs = doc_.page.bands;
        std::vector<int> dataWithoutFooter;  // open data bands, deepest last
        std::vector<int> pendingGroups;
        // Indexed by level 1 to 3; slot 0 is unused.
        std::vector<int> lastNodeAtLevel(4, -1);
        int pendingHeader = -1;
        for (size_t i = 0; i < bs.size(); ++i) {
            const Band& b = bs[i];
            const int bi = int(i);
            switch (b.kind) {
                case BandKind::ReportTitle:
                    title_ = bi;
                    break;
                case BandKind::ReportSummary:
                    summary_ = bi;
                    break;
                case BandKind::PageHeader:
                    pageHeader_ = bi;
                    break;
                case BandKind::PageFooter:
                    pageFooter_ = bi;
                    break;
                case BandKind::Header:
                    pendingHeader = bi;
                    break;
                case BandKind::GroupHeader:
                    pendingGroups.push_back(bi);
                    break;
                case BandKind::Footer:
                    // A footer with no open data band before it is ignored.
                    if (!dataWithoutFooter.empty()) {
                        nodes_[size_t(bands_[size_t(dataWithoutFooter.back())].node)].footer = bi;
                        dataWithoutFooter.pop_back();
                    }
                    break;
                case BandKind::GroupFooter: {
                    // Group footers close the innermost open group of the nearest data band.
                    for (int lvl = 3; lvl >= 1; --lvl) {
                        const int n = lastNodeAtLevel[size_t(lvl)];
                        if (n < 0)
                            continue;
                        DataNode& node = nodes_[size_t(n)];
                        // Searches from the innermost group outwards for the first group still
                        // without a footer.
                        for (size_t g = node.groups.size(); g-- > 0;) {
                            if (node.groupFooters[g] < 0) {
                                node.groupFooters[g] = bi;
                                break;
                            }
                        }
                        // Only the deepest level that has a node is tried, even when all its
                        // groups already have footers.
                        break;
                    }
                    break;
                }
                case BandKind::MasterData:
                case BandKind::DetailData:
                case BandKind::SubDetailData: {
                    DataNode node;
                    node.band = bi;
                    node.level = DataLevel(b.kind);
                    node.header = pendingHeader;
                    node.groups = pendingGroups;
                    node.groupFooters.assign(pendingGroups.size(), -1);
                    pendingHeader = -1;
                    pendingGroups.clear();
                    const int id = int(nodes_.size());
                    nodes_.push_back(node);
                    bands_[i].node = id;
                    int parent = -1;
                    // Nearest lower level first. For a master followed directly by a sub-detail
                    // band, level 2 is empty, so the master becomes the parent.
                    for (int lvl = node.level - 1; lvl >= 1 && parent < 0; --lvl)
                        parent = lastNodeAtLevel[size_t(lvl)];
                    if (parent >= 0)
                        nodes_[size_t(parent)].children.push_back(id);
                    else
                        masters_.push_back(id);
                    // Clears deeper levels, so a later deeper band does not attach to a child of
                    // an earlier sibling.
                    lastNodeAtLevel[size_t(node.level)] = id;
                    for (int lvl = node.level + 1; lvl <= 3; ++lvl)
                        lastNodeAtLevel[size_t(lvl)] = -1;
                    // Data bands of the same or a deeper level that are still open take no footer
                    // now.
                    while (!dataWithoutFooter.empty() &&
                           nodes_[size_t(bands_[size_t(dataWithoutFooter.back())].node)].level >=
                               node.level)
                        dataWithoutFooter.pop_back();
                    // The new data band is now the one a following footer closes.
                    dataWithoutFooter.push_back(bi);
                    break;
                }
                case BandKind::Child:
                    break;
            }
        }
    }

    // A style sheet entry, when found, overrides font, fill and frame. Alignment, gaps, line
    // spacing and wrapping always come from the memo.
    VisualStyle baseStyle(const Band& b, const Memo& m) const {
        VisualStyle vs;
        vs.font = m.parentFont ? b.font : m.font;
        vs.fill = m.fill;
        vs.frame = m.frame;
        if (!m.style.isEmpty()) {
            if (const Style* st = doc_.styleSheet.find(m.style)) {
                vs.font = st->font;
                vs.fill = st->fill;
                vs.frame = st->frame;
            }
        }
        vs.hAlign = m.hAlign;
        vs.vAlign = m.vAlign;
        vs.gapX = float(m.gapX);
        vs.gapY = float(m.gapY);
        vs.lineSpacing = float(m.lineSpacing);
        vs.wordWrap = m.wordWrap;
        return vs;
    }

    // Must run before the walk. It links the band tree, compiles bands and memos (registering
    // aggregates), then resolves each aggregate's data band, which needs the nodes from link().
    // Returns false only when the page has no room; missing names are only collected in errors_.
    bool prepare() {
        InstallFontSubstitutions();
        if (!runAtSet_)
            runAt_ = QDateTime::currentDateTime();
        const auto& bs = doc_.page.bands;
        bands_.resize(bs.size());
        for (size_t i = 0; i < bs.size(); ++i)
            bands_[i].b = &bs[i];
        // link() assigns bands_[i].node, so bands_ must be sized first.
        link();
        out_.dataSetNames = doc_.dataSetNames();
        for (const Band& b : bs)
            out_.bandNames << b.name;
        for (const ScriptVariable& v : doc_.scriptVariables)
            script_.set(v.name, v.value);

        for (size_t i = 0; i < bs.size(); ++i) {
            CBand& cb = bands_[i];
            const Band& b = bs[i];
            compileBand_ = int(i);
            if (!b.child.isEmpty()) {
                cb.child = bandIndex(b.child);
                // A band naming itself as child is reported and then cleared, so printBand never
                // links it to itself.
                if (cb.child < 0 || cb.child == int(i))
                    errors_ << QStringLiteral("band %1: no child band \"%2\"").arg(b.name, b.child);
                if (cb.child == int(i))
                    cb.child = -1;
            }
            if (IsDataKind(b.kind)) {
                cb.ds = doc_.dataSet(b.dataSet);
                // An exact name match is used first. Otherwise a case-insensitive search runs, and
                // when several names match, the last one wins.
                cb.dsId = out_.dataSetNames.indexOf(b.dataSet);
                if (cb.dsId < 0)
                    for (int k = 0; k < out_.dataSetNames.size(); ++k)
                        if (out_.dataSetNames[k].compare(b.dataSet, Qt::CaseInsensitive) == 0)
                            cb.dsId = k;
                if (!cb.ds && !b.dataSet.isEmpty())
                    errors_ << QStringLiteral("band %1: no data set \"%2\"").arg(b.name, b.dataSet);
            }
            if (b.kind == BandKind::GroupHeader && !b.condition.isEmpty()) {
                QString error;
                cb.condition = Expression::compile(b.condition, *this, &error);
                if (!cb.condition)
                    errors_ << QStringLiteral("band %1: %2").arg(b.name, error);
            }
            cb.memos.resize(b.memos.size());
            for (size_t k = 0; k < b.memos.size(); ++k) {
                const Memo& m = b.memos[k];
                CMemo& cm = cb.memos[k];
                cm.m = &m;
                cm.base = baseStyle(b, m);
                // A bound memo ignores its text, so it is neither compiled nor allowed to register
                // aggregates.
                if (!m.dataSet.isEmpty() && !m.dataField.isEmpty()) {
                    cm.bound = true;
                    cm.ds = doc_.dataSet(m.dataSet);
                    cm.field = cm.ds ? cm.ds->fieldIndex(m.dataField) : -1;
                    if (cm.field < 0)
                        errors_ << QStringLiteral("memo %1: no field %2.%3")
                                       .arg(m.name, m.dataSet, m.dataField);
                } else if (m.allowExpressions) {
                    QStringList errs;
                    cm.tmpl = TextTemplate::compile(m.text, *this, &errs);
                    for (const QString& e : errs)
                        errors_ << QStringLiteral("memo %1: %2").arg(m.name, e);
                    cm.literal = cm.tmpl.isLiteral();
                    // A single segment that is an expression, e.g. "[x]" but not "Total: [x]"; its
                    // value then goes through the display format rather than plain text
                    // conversion.
                    cm.single = cm.tmpl.segments().size() == 1 && cm.tmpl.segments()[0].expr;
                }
                if (!m.highlight.condition.isEmpty()) {
                    QString error;
                    cm.highlight = Expression::compile(m.highlight.condition, *this, &error);
                    if (!cm.highlight)
                        errors_ << QStringLiteral("memo %1: %2").arg(m.name, error);
                }
                if (!m.onAfterData.isEmpty()) {
                    cm.proc = doc_.procedureRegistry.find(m.onAfterData);
                    if (!cm.proc)
                        errors_ << QStringLiteral("memo %1: no procedure %2")
                                       .arg(m.name, m.onAfterData);
                }
            }
        }
        compileBand_ = -1;

        // Aggregates: the data band named, or the one the owner band belongs to.
        for (size_t a = 0; a < aggs_.size(); ++a) {
            Agg& ag = aggs_[a];
            // A named band that is not found leaves data at -1 and is reported below.
            if (!ag.spec.band.isEmpty()) {
                ag.data = bandIndex(ag.spec.band);
            } else if (ag.owner >= 0) {
                // An aggregate in a footer or group footer feeds from that footer's data band.
                // When several nodes match, the last one wins.
                for (const DataNode& n : nodes_) {
                    if (n.footer == ag.owner ||
                        std::find(n.groupFooters.begin(), n.groupFooters.end(), ag.owner) !=
                            n.groupFooters.end())
                        ag.data = n.band;
                }
                // Any other unnamed aggregate, e.g. in the summary, feeds from the first master
                // data band.
                if (ag.data < 0 && !masters_.empty())
                    ag.data = nodes_[size_t(masters_.front())].band;
            }
            if (ag.data < 0 || !IsDataKind(bs[size_t(ag.data)].kind)) {
                errors_ << QStringLiteral("aggregate over an unknown data band \"%1\"")
                               .arg(ag.spec.band);
                ag.data = -1;
                continue;
            }
            // From here on, every row of the data band adds to the aggregate, and each print of
            // the owner band resets it.
            bands_[size_t(ag.data)].aggsFed.push_back(int(a));
            if (ag.owner >= 0)
                bands_[size_t(ag.owner)].aggsOwned.push_back(int(a));
        }

        const ReportPage& p = doc_.page;
        leftU_ = p.leftMargin * kUnitsPerMm;
        topU_ = p.topMargin * kUnitsPerMm;
        pageWidthU_ = p.paperWidth() * kUnitsPerMm;
        pageHeightU_ = p.paperHeight() * kUnitsPerMm;
        contentW_ = p.contentWidth();
        // Content width or height of at most 1 stops preparation, and start() then ends the run
        // with no pages.
        if (p.contentHeight() <= 1 || contentW_ <= 1) {
            errors_ << QStringLiteral("the page has no room inside its margins");
            return false;
        }
        return true;
    }

    // ---- aggregates -------------------------------------------------------------------------
    void accumulate(int band, bool printed) {
        for (int id : bands_[size_t(band)].aggsFed) {
            Agg& a = aggs_[size_t(id)];
            if (!printed && !(a.spec.flags & AggregateCountInvisible))
                continue;
            // COUNT counts rows without evaluating anything.
            if (a.spec.func == AggregateFunc::Count) {
                ++a.count;
                continue;
            }
            // The expression is evaluated at the current row of the data set, before the cursor
            // moves on.
            const QVariant v = a.spec.expr ? a.spec.expr->eval(*this) : QVariant();
            switch (a.spec.func) {
                case AggregateFunc::Sum:
                case AggregateFunc::Avg:
                    // Avg keeps sum and count and divides only when read.
                    a.sum += ToNumber(v);
                    ++a.count;
                    break;
                case AggregateFunc::Min:
                    // Invalid and null values are skipped, so MIN over rows 3, null, 1 gives 1.
                    if (v.isValid() && !v.isNull() &&
                        (!a.min.isValid() || CompareValues(v, a.min) < 0))
                        a.min = v;
                    break;
                case AggregateFunc::Max:
                    if (v.isValid() && !v.isNull() &&
                        (!a.max.isValid() || CompareValues(v, a.max) > 0))
                        a.max = v;
                    break;
                default:
                    break;
            }
        }
    }

    // Called after the owner band renders. A group footer showing SUM = 30 over its rows restarts
    // from 0 for the next group, unless the aggregate is running.
    void resetOwned(int band) {
        for (int id : bands_[size_t(band)].aggsOwned) {
            Agg& a = aggs_[size_t(id)];
            if (a.spec.flags & AggregateRunning)
                continue;
            a.sum = 0;
            a.count = 0;
            a.min = a.max = QVariant();
        }
    }

    // ---- band rendering ---------------------------------------------------------------------
    int internStyle(const VisualStyle& vs) {
        for (size_t i = 0; i < out_.styles.size(); ++i)
            if (out_.styles[i] == vs)
                return int(i);
        out_.styles.push_back(vs);
        return int(out_.styles.size()) - 1;
    }

    // With HTML the font differs per text, so the style is interned each time. Otherwise the two
    // ids are cached per memo and recomputed only when the gap changes.
    int styleFor(CMemo& cm, float gap, bool highlighted, const FontSpec* htmlFont) {
        if (htmlFont) {
            VisualStyle vs = cm.base;
            vs.gapX = gap;
            vs.font = *htmlFont;
            if (highlighted)
                vs.fill = cm.m->highlight.color;
            return internStyle(vs);
        }
        if (gap != cm.styleGap) {
            VisualStyle vs = cm.base;
            vs.gapX = gap;
            cm.styleId = internStyle(vs);
            vs.fill = cm.m->highlight.color;
            // Without a highlight condition, the highlighted id is the plain one.
            cm.hlStyleId = cm.highlight ? internStyle(vs) : cm.styleId;
            cm.styleGap = gap;
        }
        return highlighted ? cm.hlStyleId : cm.styleId;
    }

    // Looked up once per memo and cached. A format not yet in out_.valueFormats is appended and
    // gets the next index.
    uint16_t formatIdOf(CMemo& cm) {
        if (cm.formatId < 0) {
            const QString& f = cm.m->displayFormat.format;
            int id = f.isEmpty() ? 0 : int(out_.valueFormats.indexOf(f));
            if (id < 0) {
                id = int(out_.valueFormats.size());
                out_.valueFormats.push_back(f);
            }
            cm.formatId = id;
        }
        return uint16_t(cm.formatId);
    }

    // The kind and value a formatted value leaves with its run: its own type decides, so a code
    // held as text stays a text whatever it looks like. The display format counts only where it
    // applies to the value (a numeric format to a number, date letters to a date).
    ItemValue valueOf(CMemo& cm, const QVariant& v) {
        ItemValue out;
        const DisplayFormat& f = cm.m->displayFormat;
        switch (v.typeId()) {
            case QMetaType::Bool:
                out.kind = ValueKind::Boolean;
                out.number = v.toBool() ? 1 : 0;
                return out;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Double:
            case QMetaType::Float: {
                out.number = v.toDouble();
                // NaN and infinities carry no typed value; the run keeps only its text.
                if (!std::isfinite(out.number))
                    return ItemValue{};
                const bool integral =
                    v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
                // A number under a date format counts as a date: a whole number such as 2 gives
                // Date, and 2.5 gives DateTime.
                if (f.kind == FormatKind::DateTime && !f.format.isEmpty()) {
                    out.kind = out.number == std::floor(out.number) ? ValueKind::Date
                                                                    : ValueKind::DateTime;
                    out.format = formatIdOf(cm);
                    return out;
                }
                out.kind = integral ? ValueKind::Integer : ValueKind::Number;
                if (f.kind == FormatKind::Numeric)
                    out.format = formatIdOf(cm);
                return out;
            }
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                if (!d.isValid())
                    return out;
                out.kind = ValueKind::Date;
                // Stored as a day count from the fixed base date in the code, so a later date
                // gives a larger number.
                out.number = double(QDate(1899, 12, 30).daysTo(d));
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                if (!dt.isValid())
                    return out;
                out.kind = dt.time() == QTime(0, 0) ? ValueKind::Date : ValueKind::DateTime;
                // The time adds the fraction of a day it has passed, e.g. 12:00 adds 43200000 /
                // 86400000 = 0.5.
                out.number = double(QDate(1899, 12, 30).daysTo(dt.date())) +
                             dt.time().msecsSinceStartOfDay() / 86400000.0;
                break;
            }
            case QMetaType::QString:
                out.kind = ValueKind::Text;
                return out;
            default:
                return out;
        }
        // Dates keep the display format only when it is a date format with letters.
        if (f.kind == FormatKind::DateTime && !f.format.isEmpty())
            out.format = formatIdOf(cm);
        return out;
    }

    // Gives a memo's text from its bound field, its literal text, its single expression or its
    // template. For a page-dependent template it also fills parts with one text per segment.
    // itemValue, when given, receives the typed value of a formatted value.
    QString memoText(CMemo& cm, std::vector<QString>* parts, ItemValue* itemValue = nullptr) {
        const Memo& m = *cm.m;
        QVariant value;
        bool haveValue = false;
        QString text;
        if (cm.bound) {
            // A closed data set gives no value, so the bound memo prints empty.
            if (cm.ds && cm.ds->isOpen()) {
                value = cm.ds->value(cm.field);
                haveValue = true;
            }
        } else if (!m.allowExpressions || cm.literal) {
            text = m.text;
        } else if (cm.single) {
            value = cm.tmpl.segments()[0].expr->eval(*this);
            haveValue = true;
        } else {
            text = cm.tmpl.evaluate(*this, locale_);
        }
        if (haveValue) {
            // With hideZeros, a zero value gives empty text and no typed value.
            if (m.hideZeros && IsZeroValue(value)) {
                text.clear();
            } else {
                text = FormatValue(value, m.displayFormat, locale_);
                if (itemValue && !text.isEmpty())
                    *itemValue = valueOf(cm, value);
            }
        } else if (m.hideZeros && !text.isEmpty()) {
            // Text that reads as zero, e.g. "0.00", is blanked; text that is not a number stays.
            bool ok = false;
            if (text.toDouble(&ok) == 0 && ok)
                text.clear();
        }
        // Segments that do not depend on the page are evaluated now, while the data sets stand on
        // this row. Page segments stay empty, for finish() to evaluate later.
        if (parts && cm.tmpl.usesPage()) {
            for (const auto& seg : cm.tmpl.segments()) {
                if (!seg.expr)
                    parts->push_back(seg.literal);
                else if (seg.expr->usesPage())
                    parts->push_back(QString());
                else
                    parts->push_back(ValueToText(seg.expr->eval(*this), locale_));
            }
        }
        return text;
    }

    // Working data for one memo while its band renders: the instance handed to the procedure, the
    // design bounds before stretching, and the HTML font.
    struct Inst {
        CMemo* cm;
        MemoInstance mi;
        double origTop, origBottom;
        bool highlighted = false;
        FontSpec htmlFont;
        ItemValue value;
        bool html = false;
        QString markup;
        std::vector<QString> parts;
    };
    // insts_ and lines_ are reused by each renderBand call and cleared or refilled each time.
    std::vector<Inst> insts_;
    std::vector<LineRange> lines_;

    // Wraps only at line breaks (width 1e9, no word wrap) and returns the widest line, which is
    // what autoWidth uses.
    double maxLineWidth(const QString& text, const FontMeasure& fm) {
        WrapLines(text, fm, 1e9, false, lines_);
        double w = 0;
        for (const auto& [s, n] : lines_)
            w = std::max(w, fm.width(QStringView(text).mid(s, n)));
        return w;
    }

    // Works in three passes over the visible memos. The first makes each memo's text, procedure
    // result, width and alignment; the second stretches heights and shifts overlapped memos; the
    // third applies the final band height and emits items. It ends by resetting the band's owned
    // aggregates.
    Block renderBand(int bi) {
        CBand& cb = bands_[size_t(bi)];
        const Band& b = *cb.b;
        Block blk;
        blk.band = bi;
        insts_.clear();
        for (CMemo& cm : cb.memos) {
            const Memo& m = *cm.m;
            if (!m.visible)
                continue;
            Inst in;
            in.cm = &cm;
            QString text = memoText(cm, &in.parts, &in.value);
            // HTML is detected only by a '<' in the text. The stripped text is measured and the
            // typed value is dropped.
            if (m.allowHtmlTags && text.contains(QLatin1Char('<'))) {
                in.value = ItemValue{};
                in.htmlFont = cm.base.font;
                in.markup = text;
                text = StripHtml(text, &in.htmlFont);
                in.html = true;
            }
            // Compares the text after HTML stripping; a repeated text is blanked, while a new one
            // becomes the text to compare next rows with.
            if (m.suppressRepeated) {
                if (cm.hasLast && text == cm.lastText) {
                    text.clear();
                    in.value = ItemValue{};
                } else {
                    cm.lastText = text;
                    cm.hasLast = true;
                }
            }
            in.mi.memo = &m;
            in.mi.text = text;
            in.mi.left = m.left;
            in.mi.top = m.top;
            in.mi.width = m.width;
            in.mi.height = m.height;
            in.mi.gapX = m.gapX;
            in.mi.tag = m.tag;
            const FontMeasure& fm = MeasureFor(in.html ? in.htmlFont : cm.base.font);
            if (cm.proc) {
                // The width callback captures fm by reference, so it is valid only during the
                // procedure call and is cleared right after.
                in.mi.textWidth = [this, &fm](const QString& s) { return maxLineWidth(s, fm); };
                (*cm.proc)(in.mi, script_);
                in.mi.textWidth = nullptr;
                // A changed text no longer matches the typed value.
                if (in.mi.text != text)
                    in.value = ItemValue{};  // the procedure wrote a text of its own
            }
            // Width is the widest line plus the gap on both sides.
            if (m.autoWidth)
                in.mi.width = maxLineWidth(in.mi.text, fm) + 2 * in.mi.gapX;
            switch (m.align) {
                case MemoAlign::Width:
                case MemoAlign::Client:
                    in.mi.left = 0;
                    in.mi.width = contentW_;
                    break;
                case MemoAlign::Left:
                    in.mi.left = 0;
                    break;
                case MemoAlign::Right:
                    // Right aligned: the memo's right edge sits on the content width.
                    in.mi.left = contentW_ - in.mi.width;
                    break;
                default:
                    break;
            }
            // Design bounds before stretching; the shift test compares these, so an object counts
            // as below another by design, not by grown size.
            in.origTop = in.mi.top;
            in.origBottom = in.mi.top + in.mi.height;
            if (cm.highlight)
                in.highlighted = ToBool(cm.highlight->eval(*this));
            insts_.push_back(std::move(in));
        }

        double bandH = b.height;
        if (b.stretched) {
            for (Inst& in : insts_) {
                const Memo& m = *in.cm->m;
                // Client memos are skipped here, since they take the band's final height later.
                if (m.stretchMode == StretchMode::DontStretch || m.align == MemoAlign::Client)
                    continue;
                const FontMeasure& fm = MeasureFor(in.html ? in.htmlFont : in.cm->base.font);
                const double avail = in.mi.width - 2 * in.mi.gapX;
                WrapLines(in.mi.text, fm, avail, m.wordWrap, lines_);
                const double h = TextBlockHeight(int(lines_.size()), fm, m.lineSpacing, m.gapY);
                // ActualHeight sets the height the text needs, which can shrink; the other modes
                // only grow. A 10-high memo needing 25 becomes 25; under ActualHeight, one needing
                // 6 becomes 6.
                in.mi.height =
                    m.stretchMode == StretchMode::ActualHeight ? h : std::max(in.mi.height, h);
            }
            // Objects below a grown object move down when it now overlaps them.
            for (size_t i = 0; i < insts_.size(); ++i) {
                Inst& in = insts_[i];
                if (in.cm->m->shiftMode != ShiftMode::WhenOverlapped)
                    continue;
                for (size_t j = 0; j < insts_.size(); ++j) {
                    const Inst& above = insts_[j];
                    // Only objects whose design bottom is at or above this object's design top can
                    // push it.
                    if (j == i || above.origBottom > in.origTop + kEps)
                        continue;
                    const bool overlapX = above.mi.left < in.mi.left + in.mi.width - kEps &&
                                          in.mi.left < above.mi.left + above.mi.width - kEps;
                    const double bottom = above.mi.top + above.mi.height;
                    // Each horizontally overlapping object above may push the top down to its
                    // bottom. Objects are handled in list order, so one shifted earlier pushes
                    // with its new position.
                    if (overlapX && bottom > in.mi.top + kEps)
                        in.mi.top = bottom;
                }
            }
            // Objects filling the band or sitting on its bottom hold the band's designed height,
            // as they were aligned to it before stretching; the others give their own bottoms.
            double maxBottom = -1;
            for (const Inst& in : insts_) {
                const MemoAlign a = in.cm->m->align;
                if (a == MemoAlign::Client || a == MemoAlign::Bottom)
                    maxBottom = std::max(maxBottom, b.height);
                else
                    maxBottom = std::max(maxBottom, in.mi.top + in.mi.height);
            }
            // With no visible memos, maxBottom stays -1 and the designed height is kept.
            if (maxBottom >= 0)
                bandH = maxBottom;
            // MaxHeight memos grow to the band's bottom, e.g. top 5 in a band of 30 gets height
            // 25.
            for (Inst& in : insts_)
                if (in.cm->m->stretchMode == StretchMode::MaxHeight &&
                    in.cm->m->align != MemoAlign::Bottom && in.mi.top + in.mi.height < bandH)
                    in.mi.height = bandH - in.mi.top;
        }
        blk.height = bandH;
        for (Inst& in : insts_) {
            const MemoAlign a = in.cm->m->align;
            // Client memos fill the band; Bottom memos sit on its final bottom.
            if (a == MemoAlign::Client) {
                in.mi.top = 0;
                in.mi.height = bandH;
            } else if (a == MemoAlign::Bottom) {
                in.mi.top = bandH - in.mi.height;
            }
            BlockItem it;
            it.x = float(in.mi.left);
            it.y = float(in.mi.top);
            it.w = float(in.mi.width);
            it.h = float(in.mi.height);
            it.text = std::move(in.mi.text);
            it.value = in.value;
            const Memo& m = *in.cm->m;
            if (m.showHint)
                it.hint = m.hint;
            it.flags = m.showHint ? ItemShowHint : 0;
            it.style = uint16_t(styleFor(*in.cm, float(in.mi.gapX), in.highlighted, nullptr));
            it.markup = std::move(in.markup);
            // Only template memos are deferred; a bound memo's default template never uses the
            // page.
            if (in.cm->tmpl.usesPage()) {
                it.deferred = in.cm;
                it.parts = std::move(in.parts);
            }
            blk.items.push_back(std::move(it));
        }
        // Aggregates owned by this band were already evaluated above, so resetting here starts the
        // next span from zero.
        resetOwned(bi);
        return blk;
    }

    // ---- placing ----------------------------------------------------------------------------
    Bookmark bookmark() const {
        Bookmark bm;
        bm.page = curPage_;
        bm.item = out_.items.size();
        bm.band = out_.bands.size();
        bm.row = out_.rows.size();
        bm.deferred = deferred_.size();
        bm.rich = out_.rich.size();
        bm.y = curY_;
        bm.valid = true;
        return bm;
    }

    // 0 stands for no hint.
    uint32_t hintId(const QString& h) {
        if (h.isEmpty())
            return 0;
        auto it = hintIds_.constFind(h);
        if (it != hintIds_.constEnd())
            return it.value();
        const uint32_t id = out_.strings.add(h);
        hintIds_.insert(h, id);
        return id;
    }

    // Appends a band record and its items at height y. The items are offset by the left margin and
    // y, and deferred and rich entries record the index each item gets.
    void appendBlock(Block& blk, double y) {
        PreparedBand pb;
        pb.firstItem = uint32_t(out_.items.size());
        pb.itemCount = uint32_t(blk.items.size());
        pb.top = float(y);
        pb.height = float(blk.height);
        pb.band = uint16_t(blk.band);
        out_.bands.push_back(pb);
        for (BlockItem& it : blk.items) {
            PreparedItem pi;
            pi.x = float(leftU_ + it.x);
            pi.y = float(y + it.y);
            pi.w = it.w;
            pi.h = it.h;
            // Empty text is stored as 0, without a string.
            pi.text = it.text.isEmpty() ? 0 : out_.strings.addShared(it.text);
            pi.hint = hintId(it.hint);
            pi.style = it.style;
            pi.flags = it.flags;
            pi.kind = it.value.kind;
            pi.format = it.value.format;
            pi.value = it.value.number;
            // Uses the size before the push, which is the index this item gets.
            if (it.deferred)
                deferred_.push_back(
                    {uint32_t(out_.items.size()), it.deferred, std::move(it.parts)});
            if (!it.markup.isEmpty()) {
                out_.rich.push_back({uint32_t(out_.items.size()), out_.strings.add(it.markup)});
                pi.flags |= ItemRich;
            }
            out_.items.push_back(pi);
        }
    }

    // Returns the new id; popKeep later removes the region by that id, in any order.
    int pushKeep(const Bookmark& bm) {
        keeps_.push_back({nextKeepId_, bm});
        return nextKeepId_++;
    }
    // -1 means no keep and is ignored.
    void popKeep(int id) {
        if (id < 0)
            return;
        for (size_t i = 0; i < keeps_.size(); ++i)
            if (keeps_[i].first == id) {
                keeps_.erase(keeps_.begin() + long(i));
                return;
            }
    }

    // A keep region qualifies only on the current page and below the body top, since moving a
    // region that already starts at the top gains no room. The one with the lowest item index
    // wins, so the most content moves.
    const Bookmark* movableKeep() const {
        const Bookmark* best = nullptr;
        for (const auto& [id, bm] : keeps_) {
            if (bm.page != curPage_ || bm.y <= bodyTop_ + kEps)
                continue;
            if (!best || bm.item < best->item)
                best = &bm;
        }
        return best;
    }

    // Opens a new page: page record, page header once the title is done, then reprints of open
    // headers. cut excludes headers at or after the cut, because they move with the tail.
    void startPage(const Bookmark* cut) {
        PreparedPage pg;
        pg.firstItem = uint32_t(out_.items.size());
        pg.firstBand = uint32_t(out_.bands.size());
        pg.width = float(pageWidthU_);
        pg.height = float(pageHeightU_);
        pg.widthMm = float(doc_.page.paperWidth());
        pg.heightMm = float(doc_.page.paperHeight());
        pg.orientation = doc_.page.orientation();
        out_.pages.push_back(pg);
        const int oldPage = curPage_;
        curPage_ = int(out_.pages.size()) - 1;
        curY_ = topU_;
        double footer = 0;
        if (pageFooter_ >= 0 && bands_[size_t(pageFooter_)].b->visible)
            footer = bands_[size_t(pageFooter_)].b->height;
        // The body ends above the page footer's designed height; an invisible footer takes no
        // room.
        bodyBottom_ = topU_ + doc_.page.contentHeight() - footer;
        if (titleDone_)
            printPageHeader();
        for (const Reprint& r : reprints_) {
            if (!bands_[size_t(r.band)].b->reprintOnNewPage)
                continue;
            if (cut && r.at.page == oldPage && r.at.item >= cut->item)
                continue;  // its header moves with the cut rows
            if (!bands_[size_t(r.band)].b->visible)
                continue;
            Block blk = renderBand(r.band);
            appendBlock(blk, curY_);
            curY_ += blk.height;
        }
        // Rows start below the header and the reprinted headers; movableKeep treats this y as the
        // page top.
        bodyTop_ = curY_;
    }

    void printPageHeader() {
        if (pageHeader_ < 0 || !bands_[size_t(pageHeader_)].b->visible)
            return;
        Block blk = renderBand(pageHeader_);
        appendBlock(blk, curY_);
        curY_ += blk.height;
    }

    // Places the page footer at the bottom of the content area, wherever curY_ is, and records the
    // page's item and band counts.
    void finishPage() {
        if (curPage_ < 0)
            return;
        if (pageFooter_ >= 0 && bands_[size_t(pageFooter_)].b->visible) {
            Block blk = renderBand(pageFooter_);
            appendBlock(blk, topU_ + doc_.page.contentHeight() - blk.height);
        }
        PreparedPage& pg = out_.pages[size_t(curPage_)];
        pg.itemCount = uint32_t(out_.items.size()) - pg.firstItem;
        pg.bandCount = uint32_t(out_.bands.size()) - pg.firstBand;
        // step() counts finished pages to honor its page limit.
        ++pagesDone_;
    }

    void newPage(const Bookmark* cut = nullptr) {
        finishPage();
        startPage(cut);
    }

    // Shifts a bookmark at or after the cut on the old page to the new page. Bookmarks before the
    // cut stay. With cut.item 100, base.item 40 and bm.item 105, it becomes 45.
    void relocate(Bookmark& bm, int oldPage, const Bookmark& cut, const Bookmark& base,
                  double delta) {
        if (!bm.valid || bm.page != oldPage || bm.item < cut.item)
            return;
        bm.page = curPage_;
        bm.item = bm.item - cut.item + base.item;
        bm.band = bm.band - cut.band + base.band;
        bm.row = bm.row - cut.row + base.row;
        bm.deferred = bm.deferred - cut.deferred + base.deferred;
        bm.rich = bm.rich - cut.rich + base.rich;
        bm.y += delta;
    }

    // Moves everything printed since the bookmark to a new page.
    void moveTail(Bookmark cut) {
        std::vector<PreparedItem> items(out_.items.begin() + long(cut.item), out_.items.end());
        std::vector<PreparedBand> bands(out_.bands.begin() + long(cut.band), out_.bands.end());
        std::vector<RowRecord> rows(out_.rows.begin() + long(cut.row), out_.rows.end());
        std::vector<std::pair<uint32_t, uint32_t>> rich(out_.rich.begin() + long(cut.rich),
                                                        out_.rich.end());
        std::vector<Deferred> defs(std::make_move_iterator(deferred_.begin() + long(cut.deferred)),
                                   std::make_move_iterator(deferred_.end()));
        out_.items.resize(cut.item);
        out_.bands.resize(cut.band);
        out_.rows.resize(cut.row);
        out_.rich.resize(cut.rich);
        deferred_.resize(cut.deferred);
        // Height of the moved content, added back below the new page's headers.
        const double used = curY_ - cut.y;
        const int oldPage = curPage_;
        // The old page ends where the cut began.
        curY_ = cut.y;
        newPage(&cut);
        const Bookmark base = bookmark();
        // With cut.y 500 and the new body starting at 80, delta is -420 and every moved item rises
        // by 420.
        const double delta = curY_ - cut.y;
        for (PreparedItem& it : items) {
            it.y += float(delta);
            out_.items.push_back(it);
        }
        for (PreparedBand& b : bands) {
            // Band records point to items by index, so they are remapped to the items' new
            // positions.
            b.firstItem = uint32_t(b.firstItem - cut.item + base.item);
            b.top += float(delta);
            out_.bands.push_back(b);
        }
        for (RowRecord& r : rows) {
            // Row records of moved rows now name the new page.
            r.page = uint32_t(curPage_);
            out_.rows.push_back(r);
        }
        for (auto& [item, markup] : rich)
            out_.rich.push_back({uint32_t(item - cut.item + base.item), markup});
        for (Deferred& d : defs) {
            d.item = uint32_t(d.item - cut.item + base.item);
            deferred_.push_back(std::move(d));
        }
        curY_ += used;
        for (auto& [id, bm] : keeps_)
            relocate(bm, oldPage, cut, base, delta);
        for (Frame& f : frames_) {
            relocate(f.lastRow, oldPage, cut, base, delta);
            relocate(f.headerAt, oldPage, cut, base, delta);
        }
        for (Reprint& r : reprints_)
            relocate(r.at, oldPage, cut, base, delta);
    }

    // When the block overflows, the earliest movable keep region goes to a new page first. A new
    // page then starts only if the block still overflows and the page is not empty, so a block
    // taller than a page is placed anyway instead of paging forever.
    void place(Block& blk) {
        if (curY_ + blk.height > bodyBottom_ + kEps) {
            if (const Bookmark* bm = movableKeep())
                moveTail(*bm);
            if (curY_ + blk.height > bodyBottom_ + kEps && curY_ > bodyTop_ + kEps)
                newPage();
        }
        appendBlock(blk, curY_);
        curY_ += blk.height;
    }

    // Prints a band (when visible) and its child chain; returns whether the band itself printed.
    bool printBand(int bi, int rowDataSet = -1, int rowNo = -1, int chainDepth = 0) {
        const CBand& cb = bands_[size_t(bi)];
        const Band& b = *cb.b;
        int keep = -1;
        // keepChild holds the band and its child chain in one keep region until both are printed.
        if (b.keepChild && cb.child >= 0)
            keep = pushKeep(bookmark());
        if (b.visible) {
            // A new page is started only when the current page is not empty, so startNewPage at
            // the top of a page adds no blank page.
            if (b.startNewPage && curY_ > bodyTop_ + kEps)
                newPage();
            Block blk = renderBand(bi);
            place(blk);
            if (rowDataSet >= 0 && rowNo >= 0)
                out_.rows.push_back({uint16_t(rowDataSet), uint32_t(rowNo), uint32_t(curPage_)});
        }
        // A chain of children that loops back stops after a bounded number of links.
        if (cb.child >= 0 && (b.visible || b.printChildIfInvisible) && chainDepth < 32)
            printBand(cb.child, -1, -1, chainDepth + 1);
        popKeep(keep);
        // The return value feeds accumulate(), which skips invisible rows unless an aggregate
        // counts them.
        return b.visible;
    }

    // ---- the walk ---------------------------------------------------------------------------
    std::vector<QVariant> groupValues(const DataNode& n) {
        std::vector<QVariant> v;
        for (int g : n.groups) {
            const auto& cond = bands_[size_t(g)].condition;
            v.push_back(cond ? cond->eval(*this) : QVariant());
        }
        return v;
    }

    // A detail band without a data set is not a detail level at all (a template's unused level),
    // so it cannot make its master row count as empty.
    bool detailHasRows(const DataNode& n) {
        bool anyLevel = false;
        for (int c : n.children) {
            DataSet* ds = bands_[size_t(nodes_[size_t(c)].band)].ds;
            if (!ds)
                continue;
            anyLevel = true;
            // Moves each child's cursor to its first row; the child frame's Open phase calls
            // first() again anyway.
            ds->first();
            if (!ds->eof())
                return true;
        }
        return !anyLevel;
    }

    // Closes groups from the innermost down to index from. Only groups that were opened, those
    // with a keep slot, print their footer. The newest reprint of each closed group header is
    // dropped.
    void closeGroups(Frame& f, const DataNode& n, size_t from) {
        for (size_t g = n.groups.size(); g-- > from;) {
            if (g < f.groupKeeps.size() && n.groupFooters[g] >= 0)
                printBand(n.groupFooters[g]);
            if (g < f.groupKeeps.size()) {
                popKeep(f.groupKeeps[g]);
                f.groupKeeps.resize(g);
            }
            const int gb = n.groups[g];
            for (size_t r = reprints_.size(); r-- > 0;)
                if (reprints_[r].band == gb) {
                    reprints_.erase(reprints_.begin() + long(r));
                    break;
                }
        }
    }

    // Does one phase of the innermost frame per call, so step() can stop between phases. A frame
    // that pushes a child returns at once, and the next call works on the child.
    void stepFrame() {
        Frame& f = frames_.back();
        const DataNode& n = nodes_[size_t(f.node)];
        CBand& cb = bands_[size_t(n.band)];
        DataSet* ds = cb.ds;
        switch (f.phase) {
            case Frame::Open: {
                // A missing, closed or empty data set ends the frame without header or footer.
                if (!ds || !ds->isOpen()) {
                    frames_.pop_back();
                    return;
                }
                ds->first();
                if (ds->eof()) {
                    frames_.pop_back();
                    return;
                }
                if (cb.b->keepTogether)
                    f.keepTogether = pushKeep(bookmark());
                if (n.header >= 0) {
                    const Bookmark at = bookmark();
                    if (cb.b->keepHeader) {
                        f.keepHeader = pushKeep(at);
                        f.headerAt = at;
                    }
                    printBand(n.header);
                    // Registered even when the header is invisible; startPage skips invisible
                    // bands. The owner is the frame's depth.
                    reprints_.push_back({n.header, at, int(frames_.size())});
                }
                f.phase = Frame::Row;
                return;
            }
            case Frame::Row: {
                if (ds->eof()) {
                    f.phase = Frame::Close;
                    return;
                }
                if (!n.groups.empty() && f.openFrom < n.groups.size()) {
                    f.groupValues = groupValues(n);
                    for (size_t g = f.openFrom; g < n.groups.size(); ++g) {
                        const int gb = n.groups[g];
                        const Band& gband = *bands_[size_t(gb)].b;
                        if (gband.startNewPage && curY_ > bodyTop_ + kEps)
                            newPage();
                        // Keeps groupKeeps indexed like n.groups before the new group's slot is
                        // added.
                        f.groupKeeps.resize(g);
                        f.groupKeeps.push_back(gband.keepTogether ? pushKeep(bookmark()) : -1);
                        const Bookmark at = bookmark();
                        printBand(gb);
                        reprints_.push_back({gb, at, int(frames_.size())});
                    }
                    f.openFrom = n.groups.size();
                }
                // Without printIfDetailEmpty, a master row whose detail levels are all empty is
                // skipped: no row, no line number, no accumulation.
                if (!cb.b->printIfDetailEmpty && !n.children.empty() && !detailHasRows(n)) {
                    f.phase = Frame::AfterRow;
                    return;
                }
                // Line# is 1 for the first row of each frame.
                line_ = ++f.line;
                // Taken before the row prints, so keepFooter can move the last row together with
                // the footer.
                f.lastRow = bookmark();
                const bool printed = printBand(n.band, cb.dsId, ds->recordNo());
                accumulate(n.band, printed);
                // The header keep covers only the first row, so the header never ends a page
                // alone.
                if (f.keepHeader >= 0) {
                    popKeep(f.keepHeader);
                    f.keepHeader = -1;
                }
                if (!n.children.empty()) {
                    f.child = 0;
                    f.phase = Frame::Children;
                } else {
                    f.phase = Frame::AfterRow;
                }
                return;
            }
            case Frame::Children: {
                if (f.child < n.children.size()) {
                    const int child = n.children[f.child++];
                    // f is not used after the push, since the push may move the frames.
                    frames_.push_back(Frame{});
                    frames_.back().node = child;
                    return;
                }
                // Child frames set line_ for their own rows, so the row number is restored for the
                // AfterRow phase and for footers.
                line_ = f.line;
                f.phase = Frame::AfterRow;
                return;
            }
            case Frame::AfterRow: {
                // Moves to the next row, then finds k, the first group whose value changed. At the
                // end of the data set, every group closes (k = 0).
                ds->next();
                if (!n.groups.empty()) {
                    size_t k = n.groups.size();
                    if (ds->eof()) {
                        k = 0;
                    } else {
                        const std::vector<QVariant> v = groupValues(n);
                        for (size_t g = 0; g < v.size(); ++g) {
                            if (g >= f.groupValues.size() ||
                                CompareValues(v[g], f.groupValues[g]) != 0 ||
                                v[g].typeId() != f.groupValues[g].typeId()) {
                                k = g;
                                break;
                            }
                        }
                    }
                    if (k < n.groups.size()) {
                        // Footers print on the group's last row when the cursor can step back.
                        const bool back = ds->prior();
                        closeGroups(f, n, k);
                        if (back)
                            ds->next();
                        // Groups from k inward print their headers again before the next row.
                        f.openFrom = k;
                    }
                }
                f.phase = Frame::Row;
                return;
            }
            // Prints the footer, releases the frame's keeps and drops reprints owned at this depth
            // or deeper before the frame goes.
            case Frame::Close: {
                if (n.footer >= 0) {
                    int keep = -1;
                    // The footer goes with the last row; when that is also the first row, the
                    // header kept with it goes too, so no page ends with a header.
                    if (cb.b->keepFooter && f.lastRow.valid)
                        keep = pushKeep(f.line <= 1 && f.headerAt.valid ? f.headerAt : f.lastRow);
                    printBand(n.footer);
                    popKeep(keep);
                }
                popKeep(f.keepTogether);
                popKeep(f.keepHeader);
                for (int k : f.groupKeeps)
                    popKeep(k);
                const int depth = int(frames_.size());
                for (size_t r = reprints_.size(); r-- > 0;)
                    if (reprints_[r].owner >= depth)
                        reprints_.erase(reprints_.begin() + long(r));
                frames_.pop_back();
                return;
            }
        }
    }

    // Does one unit of work per call. The title stage prints the title and then the first page
    // header; the masters stage either steps the current frame or pushes the next master; the
    // summary stage prints the summary and finishes.
    void advance() {
        switch (stage_) {
            case Stage::NotStarted:
                return;
            case Stage::Title:
                if (title_ >= 0)
                    printBand(title_);
                titleDone_ = true;
                printPageHeader();
                bodyTop_ = curY_;
                stage_ = Stage::Masters;
                return;
            case Stage::Masters:
                if (!frames_.empty()) {
                    stepFrame();
                } else if (masterIndex_ < masters_.size()) {
                    frames_.push_back(Frame{});
                    frames_.back().node = masters_[masterIndex_++];
                } else {
                    // All masters are done; the summary runs on the next call.
                    stage_ = Stage::Summary;
                }
                return;
            case Stage::Summary:
                // The summary sees Line# as 0.
                line_ = 0;
                if (summary_ >= 0)
                    printBand(summary_);
                finish();
                return;
            case Stage::Done:
                return;
        }
    }

    // Fills in the page numbers and the page count now that the count is known.
    void finish() {
        finishPage();
        QElapsedTimer timer;
        timer.start();
        totalPages_ = int(out_.pages.size());
        for (const Deferred& d : deferred_) {
            // Finds the page holding the item: the last page whose firstItem is at most the item.
            // With firstItems 0, 120 and 250, item 130 lands at index 2 and gives page 1.
            auto it = std::upper_bound(
                out_.pages.begin(), out_.pages.end(), d.item,
                [](uint32_t item, const PreparedPage& p) { return item < p.firstItem; });
            evalPage_ = int(it - out_.pages.begin()) - 1;
            const auto& segs = d.memo->tmpl.segments();
            QString text;
            PreparedItem& item = out_.items[d.item];
            // The typed value is cleared and restored only when a single expression gives text.
            item.kind = ValueKind::None;
            if (d.memo->single) {
                const QVariant v = segs[0].expr->eval(*this);
                text = FormatValue(v, d.memo->m->displayFormat, locale_);
                if (!text.isEmpty()) {
                    const ItemValue iv = valueOf(*d.memo, v);
                    item.kind = iv.kind;
                    item.format = iv.format;
                    item.value = iv.number;
                }
            } else {
                for (size_t i = 0; i < segs.size(); ++i) {
                    if (segs[i].expr && segs[i].expr->usesPage())
                        text += ValueToText(segs[i].expr->eval(*this), locale_);
                    else
                        text += i < d.parts.size() ? d.parts[i] : segs[i].literal;
                }
            }
            // The new text gets a fresh string id that replaces the item's old one.
            item.text = text.isEmpty() ? 0 : out_.strings.add(text);
        }
        evalPage_ = -1;
        // Time spent filling in the deferred texts, in milliseconds.
        secondPassMs_ = double(timer.nsecsElapsed()) / 1e6;
        stage_ = Stage::Done;
        out_.finished = true;
        out_.shrink();
    }
};

LayoutEngine::LayoutEngine(Document& doc) : d(std::make_unique<Impl>(doc)) {
    d->locale_ = QLocale();
}

LayoutEngine::~LayoutEngine() = default;

// Takes effect only before start(), because prepare() reads the flag once.
void LayoutEngine::setRunDateTime(const QDateTime& when) {
    d->runAt_ = when;
    d->runAtSet_ = true;
}

void LayoutEngine::setLocale(const QLocale& locale) {
    d->locale_ = locale;
}

// Calling it again after the start does nothing and returns true. A failed prepare() ends the run
// as done and finished with no pages, and returns false.
bool LayoutEngine::start() {
    if (d->stage_ != Impl::Stage::NotStarted)
        return true;
    if (!d->prepare()) {
        d->stage_ = Impl::Stage::Done;
        d->out_.finished = true;
        return false;
    }
    d->startPage(nullptr);
    d->stage_ = Impl::Stage::Title;
    return true;
}

// pages 0 sets no page limit and a negative msecs no time limit. At least one advance() runs per
// call. With pages 1, the loop stops as soon as one more page is finished. Returns true while work
// remains.
bool LayoutEngine::step(int pages, int msecs) {
    if (d->stage_ == Impl::Stage::NotStarted && !start())
        return false;
    QElapsedTimer timer;
    timer.start();
    const int target = d->pagesDone_ + pages;
    while (d->stage_ != Impl::Stage::Done) {
        d->advance();
        if (pages > 0 && d->pagesDone_ >= target)
            break;
        if (msecs >= 0 && timer.elapsed() >= msecs)
            break;
    }
    return d->stage_ != Impl::Stage::Done;
}

// Runs to the end; false when the start failed or stop() was called.
bool LayoutEngine::run() {
    if (d->stage_ == Impl::Stage::NotStarted && !start())
        return false;
    step(0, -1);
    return d->out_.finished && !d->stopped_;
}

// Before the start, or once done, it only marks the run done. During the walk it ends at once:
// finish() fills page numbers with the count of pages made so far and flags the output as stopped.
void LayoutEngine::stop() {
    if (d->stage_ == Impl::Stage::Done || d->stage_ == Impl::Stage::NotStarted) {
        d->stage_ = Impl::Stage::Done;
        return;
    }
    d->stopped_ = true;
    d->out_.stopped = true;
    d->finish();
}

bool LayoutEngine::finished() const {
    return d->stage_ == Impl::Stage::Done;
}

bool LayoutEngine::stopped() const {
    return d->stopped_;
}

int LayoutEngine::pagesDone() const {
    return d->pagesDone_;
}

double LayoutEngine::secondPassMs() const {
    return d->secondPassMs_;
}

const PreparedReport& LayoutEngine::result() const {
    return d->out_;
}

// Moves the output out; result() then refers to the moved-from report.
PreparedReport LayoutEngine::takeResult() {
    return std::move(d->out_);
}

QStringList LayoutEngine::errors() const {
    return d->errors_;
}

// One-call preparation with the given locale: runs the engine to the end, copies its errors when
// asked and returns the prepared report.
PreparedReport PrepareReport(Document& doc, QStringList* errors, const QLocale& locale) {
    LayoutEngine engine(doc);
    engine.setLocale(locale);
    engine.run();
    if (errors)
        *errors = engine.errors();
    return engine.takeResult();
}

}  // namespace orvel::print
