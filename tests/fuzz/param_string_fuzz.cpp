// Feeds arbitrary bytes to the parameter string reader, as a Base64 text and as a raw stream. What
// loads must write back and read again to the same tree, and its WHERE text must build.
#include <cstdint>
#include <cstdlib>

#include "params/FilterObject.h"
#include "params/FilterStream.h"
#include "params/ParamString.h"
#include "params/WhereText.h"

using namespace orvel;

namespace {

TFilterObject& Fields() {
    static TFilterObject* fields = [] {
        auto* f = new TFilterObject;
        f->AddFilterField("Номер", "f7_1", 1, EditorKind::Text);
        f->AddFilterField("Дата", "datedecl", 9, EditorKind::Date);
        f->AddFilterField("Получатель", ParamExpression("f8_name"), 1, EditorKind::Text);
        f->AddFilterField("Оформлена", "elcopy", 5, EditorKind::CheckBox);
        return f;
    }();
    return *fields;
}

void CheckRoundTrip(FilterEditorModel& editor) {
    (void)BuildWhereText(editor, QDate(2026, 12, 13));
    if (editor.root.children.empty())
        return;
    const FilterGroup loaded = editor.root;
    const QString again = SaveParamString(editor);
    editor.root.clear();
    if (!LoadParamString(editor, again) || !(editor.root == loaded))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    FilterEditorModel asText;
    asText.fields = &Fields();
    if (LoadParamString(asText, QString::fromLatin1(bytes)))
        CheckRoundTrip(asText);

    FilterEditorModel asStream;
    asStream.fields = &Fields();
    FilterStreamResult read = ReadFilterStream(bytes, Fields());
    if (read.ok) {
        asStream.root = std::move(read.root);
        CheckRoundTrip(asStream);
    }
    return 0;
}
