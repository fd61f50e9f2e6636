#include "DefinitionXml.h"

#include <QXmlStreamReader>

#include "support/Cp1251.h"

namespace orvel {

namespace {

// XML readers turn CR LF in text into LF; the stored SQL must come back as it was written. So a CR
// in character data between the root's start and its end is handed to the reader as a character
// reference, which the reader keeps. CRs in markup and outside the root stay as they are.
QString KeepCarriageReturns(const QString& text) {
    qsizetype rootStart = -1;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('<') && text.at(i + 1).isLetter()) {
            rootStart = i;
            break;
        }
    }
    const qsizetype rootEnd = text.lastIndexOf(QLatin1Char('>'));
    if (rootStart < 0 || rootEnd < rootStart || !text.contains(QLatin1Char('\r')))
        return text;
    QString out = text.left(rootStart);
    out.reserve(text.size() + 64);
    bool inMarkup = false;
    for (qsizetype i = rootStart; i < rootEnd; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            inMarkup = true;
        else if (c == QLatin1Char('>'))
            inMarkup = false;
        if (c == QLatin1Char('\r') && !inMarkup)
            out += QLatin1String("&#13;");
        else
            out += c;
    }
    out += text.mid(rootEnd);
    return out;
}

const QString kCrLf = QStringLiteral("\r\n");

// Definitions nest five levels deep; a far deeper file is damaged, and a tree that deep would
// exhaust the stack when it is freed.
constexpr size_t kMaxElementDepth = 64;

// The characters an XML 1.0 document may hold.
bool IsXmlChar(char32_t ch) {
    return ch == 0x9 || ch == 0xA || ch == 0xD || (ch >= 0x20 && ch <= 0xD7FF) ||
           (ch >= 0xE000 && ch <= 0xFFFD) || (ch >= 0x10000 && ch <= 0x10FFFF);
}

}  // namespace

const XmlElement* XmlElement::child(const QString& childName) const {
    for (const XmlElement& c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::childrenNamed(const QString& childName) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& c : children) {
        if (c.name == childName)
            found.push_back(&c);
    }
    return found;
}

const QString* XmlElement::attribute(const QString& attributeName) const {
    for (const auto& [n, v] : attributes) {
        if (n == attributeName)
            return &v;
    }
    return nullptr;
}

QString XmlElement::childText(const QString& childName) const {
    const XmlElement* c = child(childName);
    return c ? c->text : QString();
}

int XmlElement::childInt(const QString& childName) const {
    return XmlInt(childText(childName));
}

bool XmlElement::childBool(const QString& childName) const {
    return XmlBool(childText(childName));
}

int XmlInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool XmlBool(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<XmlElement> ParseXmlDocument(const QString& text) {
    QXmlStreamReader xml(KeepCarriageReturns(text));
    std::vector<XmlElement> stack;
    std::optional<XmlElement> root;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (root)  // a second root element: not a well-formed document
                    return std::nullopt;
                if (stack.size() >= kMaxElementDepth)
                    return std::nullopt;
                XmlElement e;
                e.name = xml.name().toString();
                for (const QXmlStreamAttribute& a : xml.attributes())
                    e.attributes.emplace_back(a.name().toString(), a.value().toString());
                stack.push_back(std::move(e));
                break;
            }
            case QXmlStreamReader::Characters:
                if (!stack.empty())
                    stack.back().text += xml.text();
                break;
            case QXmlStreamReader::EndElement: {
                if (stack.empty())
                    return std::nullopt;
                XmlElement done = std::move(stack.back());
                stack.pop_back();
                // Between child elements there is only indentation.
                if (!done.children.empty() && done.text.trimmed().isEmpty())
                    done.text.clear();
                if (stack.empty())
                    root = std::move(done);
                else
                    stack.back().children.push_back(std::move(done));
                break;
            }
            default:
                break;
        }
    }
    if (xml.hasError() || !root)
        return std::nullopt;
    return root;
}

QString EscapeXmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t ch : text.toUcs4()) {
        if (ch == U'&') {
            out += QLatin1String("&amp;");
        } else if (ch == U'<') {
            out += QLatin1String("&lt;");
        } else if (ch == U'>') {
            out += QLatin1String("&gt;");
        } else if (!IsXmlChar(ch)) {
            continue;  // not even a reference can carry it; writing it would spoil the document
        } else {
            bool inCodePage = false;
            Cp1251Byte(ch, &inCodePage);
            // A character the file's code page lacks would be saved as "?": keep it as a reference.
            if (inCodePage)
                out += QString::fromUcs4(&ch, 1);
            else
                out += QStringLiteral("&#%1;").arg(static_cast<uint>(ch));
        }
    }
    return out;
}

DefinitionXmlWriter::DefinitionXmlWriter() {
    out_ = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") + kCrLf;
}

void DefinitionXmlWriter::line(const QString& content) {
    if (!open_.empty())
        open_.back().hasContent = true;
    out_ += QString(open_.size() * 2, QLatin1Char(' '));
    out_ += content;
    out_ += kCrLf;
}

void DefinitionXmlWriter::startElement(const QString& name,
                                       const std::vector<std::pair<QString, QString>>& attributes) {
    QString tag = QLatin1Char('<') + name;
    for (const auto& [n, v] : attributes) {
        QString value = EscapeXmlText(v);
        value.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        tag += QLatin1Char(' ') + n + QLatin1String("=\"") + value + QLatin1Char('"');
    }
    const qsizetype startAt = out_.size();
    line(tag + QLatin1Char('>'));
    open_.push_back(OpenElement{name, tag, startAt, false});
}

void DefinitionXmlWriter::endElement() {
    if (open_.empty())
        return;
    const OpenElement e = open_.back();
    open_.pop_back();
    if (!e.hasContent) {  // nothing inside: the empty-element form
        out_.truncate(e.startAt);
        line(e.startTag + QLatin1String("/>"));
        return;
    }
    line(QLatin1String("</") + e.name + QLatin1Char('>'));
}

void DefinitionXmlWriter::textElement(const QString& name, const QString& text) {
    if (text.isEmpty()) {
        emptyElement(name);
        return;
    }
    line(QLatin1Char('<') + name + QLatin1Char('>') + EscapeXmlText(text) + QLatin1String("</") +
         name + QLatin1Char('>'));
}

void DefinitionXmlWriter::emptyElement(const QString& name) {
    line(QLatin1Char('<') + name + QLatin1String("/>"));
}

}  // namespace orvel
