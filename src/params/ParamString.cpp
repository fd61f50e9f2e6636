#include "ParamString.h"

#include "params/FilterObject.h"
#include "params/FilterStream.h"
#include "params/ParamBase64.h"

namespace orvel {

QString SaveParamString(FilterEditorModel& editor) {
    editor.postPendingEdit();
    if (!editor.fields || editor.root.children.empty())
        return {};
    const QByteArray stream = WriteFilterStream(editor.root, *editor.fields);
    // Never store what could not be read back (an operator or join outside the stored codes).
    if (!ReadFilterStream(stream, *editor.fields).ok)
        return {};
    return QString::fromLatin1(EncodeParamBase64(stream));
}

bool LoadParamString(FilterEditorModel& editor, const QString& paramString) {
    if (paramString.isEmpty() || !editor.fields)
        return false;
    // Anything beyond Latin-1 cannot be part of the encoding; it fails the comparison below.
    for (const QChar ch : paramString)
        if (ch.unicode() > 0x7F)
            return false;
    const QByteArray given = paramString.toLatin1();
    const QByteArray bytes = DecodeParamBase64(given);
    const QByteArray again = EncodeParamBase64(bytes);
    if (again.size() < given.size() || !again.startsWith(given))
        return false;
    FilterStreamResult read = ReadFilterStream(bytes, *editor.fields);
    if (!read.ok)
        return false;
    editor.root = std::move(read.root);
    return true;
}

}  // namespace orvel
