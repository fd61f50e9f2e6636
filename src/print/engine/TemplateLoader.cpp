/*
 * Builds a Document from the report template XML. LoadDocumentXml reads everything into a fresh
 * Document and copies the template parts into the caller's Document only when parsing succeeds.
 * The ReadPage, ReadBand and ReadMemo helpers descend one element level each and fill pages, bands
 * and memos. Enumerated attributes are matched against name tables without regard to case. Any
 * child element the reader does not know is skipped whole, so the reader always resumes at the
 * next sibling.
 */
#include "TemplateLoader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace orvel::print {

namespace {

// Holds a reference to an attribute set, which is why every caller first copies xml.attributes()
// into a named local that outlives the Attrs.
struct Attrs {
    const QXmlStreamAttributes& a;
    bool has(const char* n) const { return a.hasAttribute(QLatin1String(n)); }
    QString str(const char* n) const { return a.value(QLatin1String(n)).toString(); }
    double num(const char* n, double def) const {
        bool ok = false;
        const double v = a.value(QLatin1String(n)).toDouble(&ok);
        return ok ? v : def;
    }
    // A present attribute is true only for the exact texts "true" or "1"; any other value, such as
    // "True" or "yes", gives false, not the default.
    bool flag(const char* n, bool def) const {
        if (!has(n))
            return def;
        const auto v = a.value(QLatin1String(n));
        return v == QLatin1String("true") || v == QLatin1String("1");
    }
};

// Compares names case-insensitively and returns the first match, so "masterdata" finds
// BandKind::MasterData. *out is left untouched when nothing matches.
template <typename E, size_t N>
bool Lookup(const QString& text, const std::pair<const char*, E> (&table)[N], E* out) {
    for (const auto& [name, value] : table) {
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            *out = value;
            return true;
        }
    }
    return false;
}

const std::pair<const char*, BandKind> kBandKinds[] = {
    {"ReportTitle", BandKind::ReportTitle},
    {"ReportSummary", BandKind::ReportSummary},
    {"PageHeader", BandKind::PageHeader},
    {"PageFooter", BandKind::PageFooter},
    {"Header", BandKind::Header},
    {"Footer", BandKind::Footer},
    {"MasterData", BandKind::MasterData},
    {"DetailData", BandKind::DetailData},
    {"SubDetailData", BandKind::SubDetailData},
    {"GroupHeader", BandKind::GroupHeader},
    {"GroupFooter", BandKind::GroupFooter},
    {"Child", BandKind::Child},
};
const std::pair<const char*, MemoAlign> kAligns[] = {
    {"baNone", MemoAlign::None},   {"baLeft", MemoAlign::Left},     {"baRight", MemoAlign::Right},
    {"baWidth", MemoAlign::Width}, {"baBottom", MemoAlign::Bottom}, {"baClient", MemoAlign::Client},
};
const std::pair<const char*, HAlign> kHAligns[] = {
    {"haLeft", HAlign::Left}, {"haRight", HAlign::Right}, {"haCenter", HAlign::Center}};
const std::pair<const char*, VAlign> kVAligns[] = {
    {"vaTop", VAlign::Top}, {"vaBottom", VAlign::Bottom}, {"vaCenter", VAlign::Center}};
const std::pair<const char*, StretchMode> kStretch[] = {
    {"smDontStretch", StretchMode::DontStretch},
    {"smActualHeight", StretchMode::ActualHeight},
    {"smMaxHeight", StretchMode::MaxHeight}};
const std::pair<const char*, ShiftMode> kShift[] = {
    {"smDontShift", ShiftMode::DontShift}, {"smWhenOverlapped", ShiftMode::WhenOverlapped}};
const std::pair<const char*, FormatKind> kFormats[] = {{"fkText", FormatKind::Text},
                                                       {"fkNumeric", FormatKind::Numeric},
                                                       {"fkDateTime", FormatKind::DateTime},
                                                       {"fkBoolean", FormatKind::Boolean}};

// A missing attribute succeeds and keeps the field's current value. A present but unknown name
// fails with a message naming the attribute and the value.
template <typename E, size_t N>
bool ReadEnum(const Attrs& at, const char* name, const std::pair<const char*, E> (&table)[N],
              E* out, QString* error) {
    if (!at.has(name))
        return true;
    if (Lookup(at.str(name), table, out))
        return true;
    *error = QStringLiteral("unknown %1 \"%2\"").arg(QLatin1String(name), at.str(name));
    return false;
}

FontSpec ReadFont(const Attrs& at, FontSpec f) {
    if (at.has("name"))
        f.name = at.str("name");
    if (at.has("height"))
        f.pixelSize = std::abs(at.num("height", -13));
    if (at.has("color"))
        f.color = QColor(at.str("color"));
    f.bold = at.flag("bold", f.bold);
    f.italic = at.flag("italic", f.italic);
    f.underline = at.flag("underline", f.underline);
    // charset is read whether present or not, since a missing attribute falls back to the current
    // charset.
    f.charset = int(at.num("charset", f.charset));
    return f;
}

bool ReadMemo(QXmlStreamReader& xml, Memo& m, QString* error) {
    const QXmlStreamAttributes attrs = xml.attributes();
    Attrs at{attrs};
    m.name = at.str("name");
    m.left = at.num("left", 0);
    m.top = at.num("top", 0);
    m.width = at.num("width", 0);
    m.height = at.num("height", 0);
    m.text = at.str("text");
    m.allowExpressions = at.flag("allowExpressions", true);
    m.allowHtmlTags = at.flag("allowHtmlTags", false);
    m.dataSet = at.str("dataSet");
    m.dataField = at.str("dataField");
    m.autoWidth = at.flag("autoWidth", false);
    m.wordWrap = at.flag("wordWrap", true);
    m.gapX = at.num("gapX", m.gapX);
    m.gapY = at.num("gapY", m.gapY);
    m.style = at.str("style");
    m.parentFont = at.flag("parentFont", false);
    m.hint = at.str("hint");
    m.showHint = at.flag("showHint", false);
    m.tag = int(at.num("tag", 0));
    m.onAfterData = at.str("onAfterData");
    m.hideZeros = at.flag("hideZeros", false);
    m.suppressRepeated = at.flag("suppressRepeated", false);
    m.visible = at.flag("visible", true);
    if (at.has("fill"))
        m.fill = QColor(at.str("fill"));
    // The || chain stops at the first unknown enum, so the fields after it and all child elements
    // stay unread, and the whole load then fails.
    if (!ReadEnum(at, "align", kAligns, &m.align, error) ||
        !ReadEnum(at, "hAlign", kHAligns, &m.hAlign, error) ||
        !ReadEnum(at, "vAlign", kVAligns, &m.vAlign, error) ||
        !ReadEnum(at, "stretchMode", kStretch, &m.stretchMode, error) ||
        !ReadEnum(at, "shiftMode", kShift, &m.shiftMode, error))
        return false;
    // Each child is read from its attributes alone and then skipped to its end tag. This also
    // covers children that are not listed, so the loop always moves on to the next sibling.
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes ca = xml.attributes();
        Attrs c{ca};
        if (xml.name() == QLatin1String("font")) {
            m.font = ReadFont(c, m.font);
        } else if (xml.name() == QLatin1String("frame")) {
            // Unlike the memo's own attributes, a frame element resets all three fields: a missing
            // sides gives 0, a missing color gives an invalid QColor, and a missing width gives 1.
            m.frame.sides = static_cast<unsigned char>(c.num("sides", 0));
            m.frame.color = QColor(c.str("color"));
            m.frame.width = c.num("width", 1);
        } else if (xml.name() == QLatin1String("displayFormat")) {
            if (!ReadEnum(c, "kind", kFormats, &m.displayFormat.kind, error))
                return false;
            m.displayFormat.format = c.str("format");
        } else if (xml.name() == QLatin1String("highlight")) {
            m.highlight.condition = c.str("condition");
            m.highlight.color = QColor(c.str("color"));
        }
        xml.skipCurrentElement();
    }
    return true;
}

bool ReadBand(QXmlStreamReader& xml, Band& b, QString* error) {
    const QXmlStreamAttributes attrs = xml.attributes();
    Attrs at{attrs};
    b.name = at.str("name");
    // Unlike the memo enums, kind is required; a missing or unknown kind fails the band and with
    // it the whole load.
    if (!at.has("kind") || !Lookup(at.str("kind"), kBandKinds, &b.kind)) {
        *error = QStringLiteral("band \"%1\" has an unknown kind").arg(b.name);
        return false;
    }
    b.top = at.num("top", 0);
    b.height = at.num("height", 0);
    b.stretched = at.flag("stretched", false);
    b.keepChild = at.flag("keepChild", false);
    b.child = at.str("child");
    b.printChildIfInvisible = at.flag("printChildIfInvisible", false);
    b.keepHeader = at.flag("keepHeader", false);
    b.keepFooter = at.flag("keepFooter", false);
    b.keepTogether = at.flag("keepTogether", false);
    b.dataSet = at.str("dataSet");
    b.printIfDetailEmpty = at.flag("printIfDetailEmpty", false);
    b.condition = at.str("condition");
    b.reprintOnNewPage = at.flag("reprintOnNewPage", false);
    b.startNewPage = at.flag("startNewPage", false);
    b.visible = at.flag("visible", true);
    // Memos are appended in document order. A band font element updates the band font, and any
    // other child element is skipped.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("memo")) {
            Memo m;
            if (!ReadMemo(xml, m, error))
                return false;
            b.memos.push_back(std::move(m));
        } else if (xml.name() == QLatin1String("font")) {
            const QXmlStreamAttributes fa = xml.attributes();
            b.font = ReadFont(Attrs{fa}, b.font);
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return true;
}

bool ReadPage(QXmlStreamReader& xml, Document& doc, QString* error) {
    const QXmlStreamAttributes attrs = xml.attributes();
    Attrs at{attrs};
    // A "data" page only sets the data page size, with 1000 for any missing side, and leaves
    // doc.page untouched.
    if (at.str("kind") == QLatin1String("data")) {
        doc.dataPageWidth = at.num("width", 1000);
        doc.dataPageHeight = at.num("height", 1000);
        xml.skipCurrentElement();
        return true;
    }
    // Writes into doc.page directly. A second page element overwrites the name, orientation, paper
    // and margins, and appends its bands to those already read.
    ReportPage& p = doc.page;
    p.name = at.str("name");
    // Any orientation value other than "landscape" leaves the page's current orientation.
    if (at.str("orientation") == QLatin1String("landscape"))
        p.setOrientation(Orientation::Landscape);
    p.setPaperWidth(at.num("paperWidth", 210));
    p.setPaperHeight(at.num("paperHeight", 297));
    p.setPaperSize(int(at.num("paperSize", 9)));
    p.leftMargin = at.num("leftMargin", 10);
    p.rightMargin = at.num("rightMargin", 10);
    p.topMargin = at.num("topMargin", 10);
    p.bottomMargin = at.num("bottomMargin", 10);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("band")) {
            Band b;
            if (!ReadBand(xml, b, error))
                return false;
            p.bands.push_back(std::move(b));
        } else {
            xml.skipCurrentElement();
        }
    }
    return true;
}

}  // namespace

// Kind 1 selects "mgreport" and 2 selects "mdreport"; every other value, including 0 and
// negatives, selects "mreport".
QString TemplateNameForKind(int reportKind) {
    switch (reportKind) {
        case 1:
            return QStringLiteral("mgreport");
        case 2:
            return QStringLiteral("mdreport");
        default:
            return QStringLiteral("mreport");
    }
}

bool LoadDocumentXml(Document& doc, const QByteArray& xmlText, QString* error) {
    // A null error is redirected to a local string so that the code below can write messages
    // without checking.
    QString dummy;
    QString* err = error ? error : &dummy;
    err->clear();
    QXmlStreamReader xml(xmlText);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report")) {
        *err = QStringLiteral("not a report template");
        return false;
    }
    // Data sets, styles and the callback belong to the caller; the rest is replaced.
    DocumentOptions options;
    options.showProgress = false;
    // Parsing goes into this fresh Document, and the caller's document is changed only at the end.
    // On any failure doc stays exactly as it was.
    Document fresh;
    // Options start from their defaults with showProgress turned off. A loaded document therefore
    // always has showProgress false, even when the template has no options element.
    fresh.options = options;
    fresh.page = ReportPage{};
    bool ok = true;
    // Stops at the first failing page; elements after it are not read.
    while (ok && xml.readNextStartElement()) {
        const QXmlStreamAttributes attrs = xml.attributes();
        Attrs at{attrs};
        if (xml.name() == QLatin1String("options")) {
            fresh.options.doublePass = at.flag("doublePass", false);
            fresh.options.silentMode = at.flag("silentMode", false);
            fresh.options.allowPageEditing = at.flag("allowPageEditing", true);
            fresh.options.convertNulls = at.flag("convertNulls", true);
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("variables")) {
            while (xml.readNextStartElement()) {
                const QXmlStreamAttributes va = xml.attributes();
                Attrs v{va};
                fresh.variables.push_back(
                    {v.str("name"), v.has("value") ? QVariant(v.str("value")) : QVariant()});
                xml.skipCurrentElement();
            }
        } else if (xml.name() == QLatin1String("script")) {
            while (xml.readNextStartElement()) {
                const QXmlStreamAttributes sa = xml.attributes();
                Attrs s{sa};
                if (xml.name() == QLatin1String("variable"))
                    fresh.scriptVariables.push_back(
                        {s.str("name"), s.str("type"), QVariant(s.num("value", 0))});
                else if (xml.name() == QLatin1String("procedure"))
                    fresh.procedures << s.str("name");
                xml.skipCurrentElement();
            }
        } else if (xml.name() == QLatin1String("page")) {
            ok = ReadPage(xml, fresh, err);
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement also returns false on malformed XML, so the reader's error is checked
    // here. The ok test keeps a page error's own message from being replaced.
    if (ok && xml.hasError()) {
        *err = xml.errorString();
        ok = false;
    }
    if (!ok)
        return false;
    // Only these fields are copied. The rest of doc, such as its data sets, is kept. Without a
    // data page element, the data page size is whatever a fresh Document holds.
    doc.options = fresh.options;
    doc.variables = fresh.variables;
    doc.scriptVariables = fresh.scriptVariables;
    doc.procedures = fresh.procedures;
    // The script is the procedure names joined by newlines. With no procedures it is a null
    // QString.
    doc.script = fresh.procedures.isEmpty() ? QString() : fresh.procedures.join(QLatin1Char('\n'));
    doc.dataPageWidth = fresh.dataPageWidth;
    doc.dataPageHeight = fresh.dataPageHeight;
    doc.page = std::move(fresh.page);
    return true;
}

bool LoadTemplate(Document& doc, const QString& name, QString* error) {
    // Templates are read from the application's Qt resources under :/templates.
    QFile f(QStringLiteral(":/templates/%1.xml").arg(name));
    if (!f.open(QIODevice::ReadOnly)) {
        // The open failure is reported only when the caller asked for a message; a parse failure
        // is reported by LoadDocumentXml in the same way.
        if (error)
            *error = QStringLiteral("no template \"%1\"").arg(name);
        return false;
    }
    return LoadDocumentXml(doc, f.readAll(), error);
}

}  // namespace orvel::print
