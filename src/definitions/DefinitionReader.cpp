/*
 * Parses definition texts that have an `RSchema` root into ReportDefinition values, and offers
 * narrow readers that each reparse the text for one value. ParseRoot gates every reader.
 * ReadDefinitionElement walks the page attributes, the scalar children and the three views, and
 * hands each view to ReadViewElement and each column to ReadColumnElement. CollectTableIds maps
 * columns to table numbers through the catalogue. CheckDefinitionLoadable builds on it to report
 * the first problem, in the design loader's order.
 */
#include "DefinitionReader.h"

#include <QFile>
#include <algorithm>

#include "support/Cp1251.h"
#include "support/SplitPart.h"

namespace orvel {

namespace {

const QString kRoot = QStringLiteral("RSchema");

// Every reader starts here, so a text that parses but has a different root name is treated like
// unparseable text.
std::optional<XmlElement> ParseRoot(const QString& text) {
    std::optional<XmlElement> root = ParseXmlDocument(text);
    if (!root || root->name != kRoot)
        return std::nullopt;
    return root;
}

// The named view of a parsed definition, or nullptr.
const XmlElement* View(const std::optional<XmlElement>& root, const QString& view) {
    return root ? root->child(view) : nullptr;
}

QString TrimTrailing(const QString& text) {
    qsizetype end = text.size();
    // Only the end is trimmed and leading blanks are kept: for "a b  \n" the scan stops after "b"
    // and gives "a b".
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

}  // namespace

QString ReadDefinitionFile(const QString& fileName) {
    QFile file(fileName);
    // The empty-name check comes first, so no open is tried on an empty path. Any failure gives an
    // empty string, which cannot be told apart from an empty file.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return DecodeCp1251(file.readAll());
}

ReportColumn ReadColumnElement(const XmlElement& column) {
    ReportColumn c;
    c.id = column.childInt(QStringLiteral("id"));
    c.width = column.childInt(QStringLiteral("width"));
    c.align = column.childInt(QStringLiteral("align"));
    c.groupIndex = column.childInt(QStringLiteral("groupindex"));  // absent: 0, groups first
    c.sortOrder = column.childInt(QStringLiteral("sortorder"));
    // Loaders do not read `visible`: a grouping column is hidden. Kept for a faithful rewrite.
    const XmlElement* visible = column.child(QStringLiteral("visible"));
    // With no `visible` element a column is visible only when it does not group: groupIndex -1
    // gives true, while 0 or above gives false.
    c.visible = visible ? XmlBool(visible->text) : c.groupIndex < 0;
    // Without a `summary` element the four footer fields keep their defaults.
    if (const XmlElement* summary = column.child(QStringLiteral("summary"))) {
        c.footerFormat = summary->childText(QStringLiteral("fformat"));
        c.footerKind = summary->childInt(QStringLiteral("fkind"));
        c.groupFooterFormat = summary->childText(QStringLiteral("gfformat"));
        c.groupFooterKind = summary->childInt(QStringLiteral("gfkind"));
    }
    return c;
}

ReportView ReadViewElement(const XmlElement& view) {
    ReportView v;
    v.sql = view.childText(QStringLiteral("sql"));
    v.footer = view.childBool(QStringLiteral("footer"));
    v.groupByBox = view.childBool(QStringLiteral("groupbybox"));
    v.groupFooters = view.childInt(QStringLiteral("groupfooters"));
    v.paramString = TrimTrailing(view.childText(QStringLiteral("paramstr")));
    // Children are read in document order, so params and columns keep their file order even when
    // interleaved; other child names are ignored.
    for (const XmlElement& child : view.children) {
        if (child.name == QLatin1String("param"))
            v.params.push_back(child.childInt(QStringLiteral("id")));
        else if (child.name == QLatin1String("column"))
            v.columns.push_back(ReadColumnElement(child));
    }
    return v;
}

std::optional<PageAttributes> ReadPageAttributes(const XmlElement& root) {
    PageAttributes page;
    // `any` is set when an attribute is present even if its value is unreadable, so a root whose
    // only page attribute is malformed still yields page attributes with all defaults.
    bool any = false;
    auto readInt = [&](const char* name, int* value) {
        if (const QString* text = root.attribute(QString::fromLatin1(name))) {
            any = true;
            bool ok = false;
            const int v = text->trimmed().toInt(&ok);
            // An integer that fails to parse leaves the default in place.
            if (ok)
                *value = v;
        }
    };
    auto readReal = [&](const char* name, double* value) {
        if (const QString* text = root.attribute(QString::fromLatin1(name))) {
            any = true;
            ParsePageReal(*text, value);  // an unreadable value keeps the default
        }
    };
    readInt("type", &page.type);
    readReal("width", &page.width);
    readReal("height", &page.height);
    readInt("size", &page.size);
    readReal("left", &page.left);
    readReal("right", &page.right);
    readReal("top", &page.top);
    readReal("bottom", &page.bottom);
    if (!any)
        return std::nullopt;
    return page;
}

StyleNumbers SplitStyleNumbers(const QString& text, const StyleNumbers& current) {
    if (text.isEmpty())
        return current;
    const QChar comma(QLatin1Char(','));
    // Each part is trimmed before conversion, so " 3, 4,5" reads 3,4,5.
    auto part = [&](int n) { return XmlInt(SplitPart(text, n, comma).trimmed()); };
    return StyleNumbers{part(0), part(1), part(2)};
}

ReportTitles SplitTitles(const QString& text, const ReportTitles& current) {
    if (text.isEmpty())
        return current;
    const QChar bar(QLatin1Char('|'));
    // Parts are taken by position between `|` and, unlike the style numbers, are not trimmed.
    return ReportTitles{SplitPart(text, 0, bar), SplitPart(text, 1, bar), SplitPart(text, 2, bar),
                        SplitPart(text, 3, bar), SplitPart(text, 4, bar)};
}

ReportTitles SplitPrintTitles(const QString& text, const ReportTitles& current) {
    ReportTitles titles = SplitTitles(TrimTrailing(text), current);
    // The test is on the trimmed text, so a title of only blanks returns `current` untouched
    // rather than parts turned into "0".
    if (TrimTrailing(text).isEmpty())
        return titles;
    for (QString* part : {&titles.align, &titles.numbering, &titles.datePlacement})
        *part = QString::number(XmlInt(*part));
    return titles;
}

std::optional<ReportDefinition> ParseDefinitionForPrint(const QString& text) {
    const std::optional<XmlElement> root = ParseRoot(text);
    if (!root)
        return std::nullopt;
    ReportDefinition d = ReadDefinitionElement(*root);
    // The titles read by ReadDefinitionElement are replaced, starting from default ReportTitles
    // rather than from those already read.
    d.titles = SplitPrintTitles(root->childText(QStringLiteral("title")), ReportTitles{});
    return d;
}

ReportDefinition ReadDefinitionElement(const XmlElement& root) {
    ReportDefinition d;
    // `page` stays empty when the root has no page attributes, and DefinitionText then writes the
    // root without attributes.
    d.page = ReadPageAttributes(root);
    d.kind = root.childInt(QStringLiteral("kind"));
    d.freq = root.childInt(QStringLiteral("freq"));
    // The fresh definition's own values go in as `current`, so an empty `style` or `title` keeps
    // them.
    d.style = SplitStyleNumbers(root.childText(QStringLiteral("style")), d.style);
    d.titles = SplitTitles(root.childText(QStringLiteral("title")), d.titles);
    // Only the first element with each view name is read, since child returns the first match.
    if (const XmlElement* master = root.child(kMasterView))
        d.master = ReadViewElement(*master);
    if (const XmlElement* detail = root.child(kDetailView))
        d.detail = ReadViewElement(*detail);
    if (const XmlElement* sub = root.child(kSubDetailView))
        d.subDetail = ReadViewElement(*sub);
    return d;
}

std::optional<ReportDefinition> ParseDefinition(const QString& text) {
    const std::optional<XmlElement> root = ParseRoot(text);
    if (!root)
        return std::nullopt;
    return ReadDefinitionElement(*root);
}

int ReadReportKind(const QString& text) {
    const std::optional<XmlElement> root = ParseRoot(text);
    // 0 is also the failure value, so a definition storing kind 0 reads the same as an unparseable
    // text.
    return root ? root->childInt(QStringLiteral("kind")) : 0;
}

QString ReadViewSql(const QString& text, const QString& view) {
    const std::optional<XmlElement> root = ParseRoot(text);
    const XmlElement* v = View(root, view);
    return v ? v->childText(QStringLiteral("sql")) : QString();
}

QString ReadParamString(const QString& text, const QString& view) {
    const std::optional<XmlElement> root = ParseRoot(text);
    const XmlElement* v = View(root, view);
    return v ? TrimTrailing(v->childText(QStringLiteral("paramstr"))) : QString();
}

std::vector<ReportColumn> ReadViewColumns(const QString& text, const QString& view) {
    const std::optional<XmlElement> root = ParseRoot(text);
    const XmlElement* v = View(root, view);
    std::vector<ReportColumn> columns;
    if (!v)
        return columns;
    // Only `column` children are collected here; params and the other view fields are not read.
    for (const XmlElement* c : v->childrenNamed(QStringLiteral("column")))
        columns.push_back(ReadColumnElement(*c));
    return columns;
}

std::optional<std::vector<int>> ReadParamFields(const QString& text) {
    const std::optional<XmlElement> root = ParseRoot(text);
    // Only MasterView is searched; `param` elements in other views are not returned.
    const XmlElement* v = View(root, kMasterView);
    if (!v)
        return std::nullopt;
    std::vector<int> ids;
    for (const XmlElement* p : v->childrenNamed(QStringLiteral("param")))
        ids.push_back(p->childInt(QStringLiteral("id")));
    return ids;
}

int ReadLevelTableId(const QString& text, const QString& view, const FieldCatalogue& catalogue) {
    const std::optional<XmlElement> root = ParseRoot(text);
    const XmlElement* v = View(root, view);
    if (!v)
        return -1;
    for (const XmlElement* c : v->childrenNamed(QStringLiteral("column"))) {
        // A column whose id is unknown, or whose entry has tid 0 or below, is skipped rather than
        // treated as failure.
        const CatalogueEntry* e = catalogue.find(c->childInt(QStringLiteral("id")));
        if (e && e->tid > 0)
            return e->tid;
    }
    return -1;
}

std::vector<int> CollectTableIds(const ReportDefinition& d, const FieldCatalogue& catalogue) {
    // The linear search keeps first-seen order: columns in tables 7, 3, 7 give {7, 3}.
    std::vector<int> ids;
    const ReportView* views[] = {&d.master, d.detail ? &*d.detail : nullptr,
                                 d.subDetail ? &*d.subDetail : nullptr};
    for (const ReportView* view : views) {
        if (!view)
            continue;
        for (const ReportColumn& c : view->columns) {
            const CatalogueEntry* e = catalogue.find(c.id);
            // One unknown id in any view empties the whole result, which the callers here treat as
            // failure.
            if (!e)
                return {};
            if (std::find(ids.begin(), ids.end(), e->tid) == ids.end())
                ids.push_back(e->tid);
        }
    }
    return ids;
}

DefinitionProblem CheckDefinitionLoadable(const ReportDefinition& d,
                                          const FieldCatalogue& catalogue) {
    auto columnsKnown = [&](const ReportView& v) {
        return std::all_of(v.columns.begin(), v.columns.end(),
                           [&](const ReportColumn& c) { return catalogue.find(c.id) != nullptr; });
    };
    // Opening builds the field list from the tables first; an unknown id leaves it empty.
    const std::vector<int> tables = CollectTableIds(d, catalogue);
    if (d.master.columns.empty())
        return DefinitionProblem::NoMasterColumns;
    // Master columns are non-empty here, so an empty table list means some column in any view is
    // unknown. An unknown detail column is therefore reported as UnknownField even for a report
    // that is not detailed.
    if (tables.empty() || !columnsKnown(d.master))
        return DefinitionProblem::UnknownField;
    if (d.kind != reportkind::kDetailed)
        return DefinitionProblem::None;
    if (!d.detail || d.detail->columns.empty())
        return DefinitionProblem::NoDetailColumns;
    if (!columnsKnown(*d.detail))
        return DefinitionProblem::UnknownField;
    // A sub-detail view is required only when the columns span more than two tables: {7, 3} needs
    // none, {7, 3, 9} needs one.
    if (tables.size() > 2) {
        if (!d.subDetail || d.subDetail->columns.empty())
            return DefinitionProblem::NoSubDetailColumns;
        if (!columnsKnown(*d.subDetail))
            return DefinitionProblem::UnknownField;
    }
    return DefinitionProblem::None;
}

DefinitionProblem CheckDefinitionLoadable(const QString& text, const FieldCatalogue& catalogue) {
    const std::optional<ReportDefinition> d = ParseDefinition(text);
    // A parse failure maps to NoRoot before any content check.
    if (!d)
        return DefinitionProblem::NoRoot;
    return CheckDefinitionLoadable(*d, catalogue);
}

}  // namespace orvel
