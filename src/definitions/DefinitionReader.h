#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/FieldCatalogue.h"
#include "definitions/DefinitionXml.h"
#include "definitions/ReportDefinition.h"

namespace orvel {

// Readers of definition texts. All are lenient: an absent element reads as "" or 0, and no input
// makes them fail other than by their stated empty result.

// The text of a definition file (windows-1251); empty when the file cannot be read.
QString ReadDefinitionFile(const QString& fileName);

// The whole definition as the design loader sees it; none when the text has no `RSchema` root.
// Empty `style` and `title` leave the new-report defaults in place; a view element that is absent
// leaves its optional empty (an absent `MasterView` reads as a view without columns).
std::optional<ReportDefinition> ParseDefinition(const QString& text);
ReportDefinition ReadDefinitionElement(const XmlElement& root);
ReportView ReadViewElement(const XmlElement& view);
ReportColumn ReadColumnElement(const XmlElement& column);

// The page attributes, each with its default when absent or unreadable; none when the root has
// none of them.
std::optional<PageAttributes> ReadPageAttributes(const XmlElement& root);

// The three numbers of a `style` text, split with SplitPart (a missing part repeats the last one,
// so "3,4" reads 3,4,4 and "5" reads 5,5,5; a part that is not a number gives 0); an empty text
// leaves `current`. Both loaders read `style` through here.
StyleNumbers SplitStyleNumbers(const QString& text, const StyleNumbers& current);

// The five parts of a `title` text (SplitPart); an empty text leaves `current`.
ReportTitles SplitTitles(const QString& text, const ReportTitles& current);

// The titles as the print loader takes them: trailing blanks removed; when not empty, the five
// parts, with parts 2 to 4 each passed through an integer (empty texts and non-numbers give "0").
ReportTitles SplitPrintTitles(const QString& text, const ReportTitles& current);

// The definition as the print loader sees it: as ParseDefinition, with the print titles.
std::optional<ReportDefinition> ParseDefinitionForPrint(const QString& text);

// Run-time readers over a definition text.
int ReadReportKind(const QString& text);                            // 0 on failure
QString ReadViewSql(const QString& text, const QString& view);      // "" on failure
QString ReadParamString(const QString& text, const QString& view);  // trailing blanks cut
std::vector<ReportColumn> ReadViewColumns(const QString& text, const QString& view);
// The `param` ids of `MasterView`; none when the text has no `RSchema` root or no `MasterView`.
std::optional<std::vector<int>> ReadParamFields(const QString& text);
// The `tid` of the view's first column whose catalogue entry has a `tid` above 0; -1 otherwise.
int ReadLevelTableId(const QString& text, const QString& view,
                     const FieldCatalogue& catalogue = LoadFieldCatalogue());

// The ordered, duplicate-free table numbers of the columns of the master, detail and sub-detail
// views. Empty when any column's id is not in the catalogue.
std::vector<int> CollectTableIds(const ReportDefinition& definition,
                                 const FieldCatalogue& catalogue = LoadFieldCatalogue());

// Why a definition cannot be opened in the designer.
enum class DefinitionProblem {
    None,
    NoRoot,              // not XML, or no `RSchema`
    NoMasterColumns,     // `MasterView` missing or without columns
    NoDetailColumns,     // kind 2 with `DetailView` missing or without columns
    NoSubDetailColumns,  // three tables in a detailed report, `SubDetailView` missing or empty
    UnknownField,        // a column whose id is not in the catalogue
};

// The design loader's checks, in its order.
DefinitionProblem CheckDefinitionLoadable(const QString& text,
                                          const FieldCatalogue& catalogue = LoadFieldCatalogue());
DefinitionProblem CheckDefinitionLoadable(const ReportDefinition& definition,
                                          const FieldCatalogue& catalogue = LoadFieldCatalogue());

}  // namespace orvel
