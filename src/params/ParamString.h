#pragma once

#include <QString>

#include "params/FilterEditorModel.h"

namespace orvel {

// The stored form of a filter (a definition's paramstr): the binary filter stream in Base64.
// An empty filter, or any failure, gives an empty text.
QString SaveParamString(FilterEditorModel& editor);

// Replaces the editor's tree by the stored one, but only when the text is exactly the canonical
// encoding of its own bytes (compared over the text's length) and the stream reads; otherwise the
// editor stays as it was. Returns whether the tree was replaced; nothing is reported to the user.
bool LoadParamString(FilterEditorModel& editor, const QString& paramString);

}  // namespace orvel
