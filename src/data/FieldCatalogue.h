#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvel {

// Data type codes of a catalogue field (`fldtype`).
namespace fieldtype {
inline constexpr int kString = 1;
inline constexpr int kSmallInt = 2;
inline constexpr int kInteger = 3;
inline constexpr int kWord = 4;
inline constexpr int kBoolean = 5;
inline constexpr int kFloat = 6;
inline constexpr int kCurrency = 7;
inline constexpr int kDate = 9;
inline constexpr int kDateTime = 11;
}  // namespace fieldtype

// Table numbers of the declaration database.
namespace tableid {
inline constexpr int kDecl = 0;
inline constexpr int kGoods = 1;
}  // namespace tableid

// One reportable field (`rfield`). Absent texts are empty; absent or non-numeric integers are 0.
struct CatalogueEntry {
    int id = 0;
    int tid = 0;
    QString tname;
    QString tcapt;
    int graph = 0;
    QString grlabel;
    QString grname;
    QString fldname;
    QString fldcomp;  // SQL select item computing the field, "... as <fldname>"; may be empty
    QString fldcaption;
    QString fldhint;
    int fldtype = 0;
    int fldsize = 0;
    int filtering = 0;
};

// The field catalogue document: its entries in document order. Lookups are linear by design; the
// catalogue holds about a hundred entries.
class FieldCatalogue {
public:
    FieldCatalogue() = default;
    explicit FieldCatalogue(std::vector<CatalogueEntry> entries) : entries_(std::move(entries)) {}

    // Parses a windows-1251 catalogue document. Anything unreadable, or a root that is not
    // `rfields`, gives an empty catalogue.
    static FieldCatalogue Parse(const QByteArray& cp1251Bytes);

    const std::vector<CatalogueEntry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }

    // The first entry with that id, in document order; nullptr when there is none.
    const CatalogueEntry* find(int id) const;

    // One "%d;%s" text (tid; tcapt) per distinct pair, sorted as text, without duplicates.
    QStringList tables() const;

private:
    std::vector<CatalogueEntry> entries_;
};

// The catalogue carried in the program (":/catalogue/orvelfields.xml"), loaded on first use and
// never changed afterwards. Empty when the embedded document cannot be read.
const FieldCatalogue& LoadFieldCatalogue();

// Shorthands over the carried catalogue.
const CatalogueEntry* FindCatalogueEntry(int id);
QStringList CatalogueTables();

// The containment test for name fields: true when `fldname` occurs anywhere inside
// "f2_name;f8_name;f9_name;f50_name;f50_name;f54_fio;f31_1" (so "f2" and "name" count too, an
// empty name counts as well, "f2_name1" does not).
bool IsNameField(const QString& fldname);

}  // namespace orvel
