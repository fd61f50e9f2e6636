#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace orvel {

// A small element tree for definition documents: enough for lenient readers that look elements
// up by name. Texts keep their CR characters (the stored SQL holds CR LF line breaks).
struct XmlElement {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;  // the element's own character data
    std::vector<XmlElement> children;

    const XmlElement* child(const QString& childName) const;  // the first one, or nullptr
    std::vector<const XmlElement*> childrenNamed(const QString& childName) const;
    const QString* attribute(const QString& attributeName) const;  // nullptr when absent

    // Lenient values of a child: a missing child reads as "" / 0 / false.
    QString childText(const QString& childName) const;
    int childInt(const QString& childName) const;
    bool childBool(const QString& childName) const;
};

// The root element of a document; none when the text is not well-formed XML or nests elements
// more than 64 deep.
std::optional<XmlElement> ParseXmlDocument(const QString& text);

// Integer and boolean texts as readers take them: a non-number is 0; "1" (or "true") is true.
int XmlInt(const QString& text);
bool XmlBool(const QString& text);

// Writes the definition form: declaration, two-space indentation, CR LF, one-line text elements,
// empty-element form, entities for &, < and >.
class DefinitionXmlWriter {
public:
    DefinitionXmlWriter();
    void startElement(const QString& name,
                      const std::vector<std::pair<QString, QString>>& attributes = {});
    void endElement();
    void textElement(const QString& name, const QString& text);
    void emptyElement(const QString& name);
    QString result() const { return out_; }

private:
    void line(const QString& content);
    struct OpenElement {
        QString name;
        QString startTag;  // without the closing ">"
        qsizetype startAt;
        bool hasContent;
    };
    QString out_;
    std::vector<OpenElement> open_;
};

// Text for the document: &, < and > as entities; a character windows-1251 lacks as a character
// reference, so saving does not turn it into "?"; characters XML cannot hold at all are left out.
QString EscapeXmlText(const QString& text);

}  // namespace orvel
