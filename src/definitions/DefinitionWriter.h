#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "definitions/ReportDefinition.h"

namespace orvel {

// The definition text of a report, in the writer's fixed order (declaration, root with the page
// attributes, version, kind, freq, style, title, the views). Empty texts of `sql`, `paramstr`,
// `fformat` and `gfformat` are left out. The detail view is written only for kind 2, the
// sub-detail view only together with it.
QString DefinitionText(const ReportDefinition& definition);

// DefinitionText, also written to `fileName` when that is not empty. The file is replaced through
// a temporary file and a rename, so a failure leaves the previous file as it was; on failure the
// result is empty.
QString WriteDefinition(const ReportDefinition& definition, const QString& fileName = QString());

// A document whose root holds only a `MasterView` with the `param` list and `paramstr`.
QString WriteParameterDocument(const std::vector<int>& params, const QString& paramString);

// The stored form of the level-1 SQL: every line break followed by a tab, outer blanks removed.
// A line break already followed by a tab is left alone, so the form is stable on rewriting.
QString StoredSqlText(const QString& sql);

// Replaces a file with the bytes through a temporary file in the same folder and a rename. On
// failure `reason` (when given) gets why, in the user's words.
bool SaveFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason = nullptr);

}  // namespace orvel
