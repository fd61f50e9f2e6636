/*
 * Loads the field catalogue, the list of reportable fields, from a windows-1251 XML document.
 * Parse decodes the bytes, requires an `rfields` root and turns each `rfield` child into a
 * CatalogueEntry by the names of its child elements. Any XML error discards the whole result.
 * LoadFieldCatalogue reads the embedded resource once into a function-local static, and the free
 * shorthands all query that one instance.
 */
#include "FieldCatalogue.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

#include "support/Cp1251.h"

namespace orvel {

namespace {

const QString kCataloguePath = QStringLiteral(":/catalogue/orvelfields.xml");

// Surrounding blanks are allowed, anything else non-numeric gives 0: " 12 " gives 12, "12a" and ""
// give 0.
int ToIntOrZero(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Unknown element names are ignored; a repeated name overwrites the earlier value, so the last one
// wins.
void SetEntryValue(CatalogueEntry& e, QStringView name, const QString& text) {
    if (name == u"id")
        e.id = ToIntOrZero(text);
    else if (name == u"tid")
        e.tid = ToIntOrZero(text);
    else if (name == u"tname")
        e.tname = text;
    else if (name == u"tcapt")
        e.tcapt = text;
    else if (name == u"graph")
        e.graph = ToIntOrZero(text);
    else if (name == u"grlabel")
        e.grlabel = text;
    else if (name == u"grname")
        e.grname = text;
    else if (name == u"fldname")
        e.fldname = text;
    else if (name == u"fldcomp")
        e.fldcomp = text;
    else if (name == u"fldcaption")
        e.fldcaption = text;
    else if (name == u"fldhint")
        e.fldhint = text;
    else if (name == u"fldtype")
        e.fldtype = ToIntOrZero(text);
    else if (name == u"fldsize")
        e.fldsize = ToIntOrZero(text);
    else if (name == u"filtering")
        e.filtering = ToIntOrZero(text);
}

// The text of the current element including nested text; the reader ends on its end element.
QString ElementText(QXmlStreamReader& xml) {
    // Leaving the reader on the end element lets the caller's readNextStartElement continue with
    // the next sibling.
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

}  // namespace

FieldCatalogue FieldCatalogue::Parse(const QByteArray& cp1251Bytes) {
    // The bytes are decoded here; the reader then sees text, whatever the declaration says.
    QXmlStreamReader xml(DecodeCp1251(cp1251Bytes));
    std::vector<CatalogueEntry> entries;
    // Without the `rfields` root nothing is read at all and the catalogue is empty.
    if (!xml.readNextStartElement() || xml.name() != u"rfields")
        return {};
    while (xml.readNextStartElement()) {
        // Other elements are skipped whole, including their children, so they cannot be mistaken
        // for fields.
        if (xml.name() != u"rfield") {
            xml.skipCurrentElement();
            continue;
        }
        CatalogueEntry entry;
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            SetEntryValue(entry, name, ElementText(xml));
        }
        // An `rfield` with no known children still adds an entry, with id 0 and empty texts.
        entries.push_back(std::move(entry));
    }
    // A syntax error anywhere drops even the entries already read, so a damaged document never
    // gives a partial catalogue.
    if (xml.hasError())
        return {};
    return FieldCatalogue(std::move(entries));
}

const CatalogueEntry* FieldCatalogue::find(int id) const {
    for (const CatalogueEntry& e : entries_) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

QStringList FieldCatalogue::tables() const {
    QStringList list;
    for (const CatalogueEntry& e : entries_) {
        const QString text = QStringLiteral("%1;%2").arg(e.tid).arg(e.tcapt);
        // Sorted insertion keeps the list ordered and lets one comparison reject a duplicate. The
        // order is textual: "10;X" sorts before "2;Y".
        const auto at = std::lower_bound(list.begin(), list.end(), text);
        if (at == list.end() || *at != text)
            list.insert(at, text);
    }
    return list;
}

const FieldCatalogue& LoadFieldCatalogue() {
    // The lambda runs only on the first call. A resource that cannot be opened stays an empty
    // catalogue for the rest of the run.
    static const FieldCatalogue catalogue = [] {
        QFile file(kCataloguePath);
        if (!file.open(QIODevice::ReadOnly))
            return FieldCatalogue();
        return FieldCatalogue::Parse(file.readAll());
    }();
    return catalogue;
}

const CatalogueEntry* FindCatalogueEntry(int id) {
    return LoadFieldCatalogue().find(id);
}

QStringList CatalogueTables() {
    return LoadFieldCatalogue().tables();
}

bool IsNameField(const QString& fldname) {
    static const QString kNameFields =
        QStringLiteral("f2_name;f8_name;f9_name;f50_name;f50_name;f54_fio;f31_1");
    return kNameFields.contains(fldname);
}

}  // namespace orvel
