#pragma once

#include <QByteArray>
#include <QString>

#include "print/engine/Document.h"

namespace orvel::print {

// The embedded templates are ":/templates/<name>.xml": "mreport" (one level), "mgreport" (one level
// with groups) and "mdreport" (two or three levels).
QString TemplateNameForKind(int reportKind);

// Replaces the whole document (options, variables, script, pages, bands and memos) by the named
// embedded template. Data sets, the style sheet and the value callback are left as they are.
bool LoadTemplate(Document& doc, const QString& name, QString* error = nullptr);

// Same from the XML text of a document in our template form.
bool LoadDocumentXml(Document& doc, const QByteArray& xml, QString* error = nullptr);

}  // namespace orvel::print
