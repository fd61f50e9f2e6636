/*
 * Serializes a ReportDefinition into the definition XML that the reader parses back, and saves it
 * as windows-1251 bytes through an atomic file replace. DefinitionText drives a
 * DefinitionXmlWriter through the root, the scalar elements and the views. WriteView, WriteColumn
 * and WriteParams emit nested elements between matching startElement and endElement calls, so the
 * calls must pair. StoredSqlText normalizes the master SQL before it is written, and
 * SaveFileAtomically checks for short writes before it commits.
 */
#include "DefinitionWriter.h"

#include <QSaveFile>

#include "definitions/DefinitionXml.h"
#include "definitions/FileFailure.h"
#include "support/Cp1251.h"

namespace orvel {

namespace {

QString Int(int v) {
    return QString::number(v);
}

QString Bool(bool v) {
    // Written as "1" or "0"; on reading, XmlBool also accepts "true".
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

void WriteOptionalText(DefinitionXmlWriter& w, const QString& name, const QString& text) {
    // An empty text is left out entirely; on reading, childText gives "" for the missing element,
    // so the value round-trips.
    if (!text.isEmpty())
        w.textElement(name, text);
}

void WriteParams(DefinitionXmlWriter& w, const std::vector<int>& params) {
    for (int id : params) {
        // Each id gets its own `param` element with an `id` child, the shape ReadViewElement and
        // ReadParamFields read.
        w.startElement(QStringLiteral("param"));
        w.textElement(QStringLiteral("id"), Int(id));
        w.endElement();
    }
}

void WriteColumn(DefinitionXmlWriter& w, const ReportColumn& c) {
    w.startElement(QStringLiteral("column"));
    w.textElement(QStringLiteral("id"), Int(c.id));
    w.textElement(QStringLiteral("width"), Int(c.width));
    w.textElement(QStringLiteral("align"), Int(c.align));
    w.textElement(QStringLiteral("groupindex"), Int(c.groupIndex));
    w.textElement(QStringLiteral("sortorder"), Int(c.sortOrder));
    w.textElement(QStringLiteral("visible"), Bool(c.visible));
    // The `summary` element is written only when hasSummary holds; otherwise the reader leaves the
    // footer fields at their defaults.
    if (c.hasSummary()) {
        w.startElement(QStringLiteral("summary"));
        WriteOptionalText(w, QStringLiteral("fformat"), c.footerFormat);
        w.textElement(QStringLiteral("fkind"), Int(c.footerKind));
        WriteOptionalText(w, QStringLiteral("gfformat"), c.groupFooterFormat);
        w.textElement(QStringLiteral("gfkind"), Int(c.groupFooterKind));
        w.endElement();
    }
    w.endElement();
}

void WriteView(DefinitionXmlWriter& w, const QString& name, const ReportView& view, bool master) {
    w.startElement(name);
    // Only the master view stores SQL, params and paramstr; these fields on detail and sub-detail
    // views are not written.
    if (master)
        WriteOptionalText(w, QStringLiteral("sql"), StoredSqlText(view.sql));
    w.textElement(QStringLiteral("footer"), Bool(view.footer));
    w.textElement(QStringLiteral("groupbybox"), Bool(view.groupByBox));
    w.textElement(QStringLiteral("groupfooters"), Int(view.groupFooters));
    if (master) {
        WriteParams(w, view.params);
        WriteOptionalText(w, QStringLiteral("paramstr"), view.paramString);
    }
    for (const ReportColumn& c : view.columns)
        WriteColumn(w, c);
    w.endElement();
}

}  // namespace

QString StoredSqlText(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    // For "a\r\nb" the CR is copied, the LF is appended by advancing i, and then a tab follows,
    // giving "a\r\n\tb"; for "a\n\tb" nothing is added because a tab already follows.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        out += c;
        const bool crlf =
            c == QLatin1Char('\r') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('\n');
        if (crlf) {
            // Advancing i makes the tab check look past the LF, so a CR LF pair gets one tab, not
            // two.
            out += sql.at(++i);
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (i + 1 >= sql.size() || sql.at(i + 1) != QLatin1Char('\t'))
                out += QLatin1Char('\t');
        }
    }
    // Trimming also drops a tab that was added after a final line break.
    return out.trimmed();
}

QString DefinitionText(const ReportDefinition& d) {
    DefinitionXmlWriter w;
    std::vector<std::pair<QString, QString>> attributes;
    // Without page attributes the root gets none at all, so ReadPageAttributes returns none when
    // the text is read back.
    if (d.page) {
        const PageAttributes& p = *d.page;
        attributes = {{QStringLiteral("type"), Int(p.type)},
                      {QStringLiteral("size"), Int(p.size)},
                      {QStringLiteral("width"), FormatPageReal(p.width)},
                      {QStringLiteral("height"), FormatPageReal(p.height)},
                      {QStringLiteral("left"), FormatPageReal(p.left)},
                      {QStringLiteral("right"), FormatPageReal(p.right)},
                      {QStringLiteral("top"), FormatPageReal(p.top)},
                      {QStringLiteral("bottom"), FormatPageReal(p.bottom)}};
    }
    w.startElement(QStringLiteral("RSchema"), attributes);
    w.textElement(QStringLiteral("version"), QStringLiteral("1.0"));
    w.textElement(QStringLiteral("kind"), Int(d.kind));
    w.textElement(QStringLiteral("freq"), Int(d.freq));
    w.textElement(QStringLiteral("style"), FormatStyleNumbers(d.style));
    const ReportTitles& t = d.titles;
    // The five parts are joined by `|` in the order SplitTitles reads them, so no part may itself
    // contain `|`.
    w.textElement(QStringLiteral("title"),
                  QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(t.title, t.description, t.align, t.numbering, t.datePlacement));
    WriteView(w, kMasterView, d.master, true);
    if (d.kind == reportkind::kDetailed && d.detail) {
        WriteView(w, kDetailView, *d.detail, false);
        if (d.subDetail)
            WriteView(w, kSubDetailView, *d.subDetail, false);
    }
    w.endElement();
    return w.result();
}

bool SaveFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason) {
    QSaveFile file(fileName);
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // An open failure is reported before anything is written, and the old file is untouched.
    if (!file.open(QIODevice::WriteOnly))
        return fail(FileFailureReason(file.error(), file.errorString()));
    // A short write (a full disk) can go unnoticed by commit(); so the bytes must all be out, and
    // the temporary file as long as they, before it may replace the old file.
    const bool complete =
        file.write(bytes) == bytes.size() && file.flush() && file.size() == bytes.size();
    if (!complete) {
        // Whatever the system says (a full disk, a file size limit), the file could not grow.
        QString why = ShortWriteReason();
        // The system's message is added only when it says more than Qt's generic "Unknown error".
        if (file.error() != QFileDevice::NoError &&
            file.errorString() != QLatin1String("Unknown error"))
            why += QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
        // cancelWriting must come before commit, so that commit discards the temporary file
        // instead of renaming it over the target.
        file.cancelWriting();
        file.commit();  // only removes the temporary file
        return fail(why);
    }
    if (!file.commit())
        return fail(FileFailureReason(file.error(), file.errorString()));
    return true;
}

QString WriteDefinition(const ReportDefinition& definition, const QString& fileName) {
    const QString text = DefinitionText(definition);
    // An empty name skips saving and still returns the text. A failed save returns an empty string
    // and passes no reason on.
    if (!fileName.isEmpty() && !SaveFileAtomically(fileName, EncodeCp1251(text)))
        return QString();
    return text;
}

QString WriteParameterDocument(const std::vector<int>& params, const QString& paramString) {
    DefinitionXmlWriter w;
    // The root has no attributes and no scalar elements, only the MasterView that ReadParamFields
    // reads.
    w.startElement(QStringLiteral("RSchema"));
    w.startElement(kMasterView);
    WriteParams(w, params);
    WriteOptionalText(w, QStringLiteral("paramstr"), paramString);
    w.endElement();
    w.endElement();
    return w.result();
}

// A linked detail takes precedence over grouping. Otherwise any master column with groupIndex 0 or
// above makes the report grouped: indexes -1, -1, 0 give kGrouped, and all -1 give kSimple.
int DeriveReportKind(bool detailLinked, const ReportView& master) {
    if (detailLinked)
        return reportkind::kDetailed;
    for (const ReportColumn& c : master.columns) {
        if (c.groupIndex >= 0)
            return reportkind::kGrouped;
    }
    return reportkind::kSimple;
}

}  // namespace orvel
