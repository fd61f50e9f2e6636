#pragma once

#include <QString>
#include <functional>

#include "params/FilterTree.h"

namespace orvel {

class TFilterObject;

// What the parameter dialog's filter editor holds apart from its widget: the condition tree over
// the fields of one TFilterObject, and the date format of its value texts. The widget, when there
// is one, sets `takeOverPendingEdit` so that an edit in progress reaches the tree before the tree
// is saved or checked.
struct FilterEditorModel {
    TFilterObject* fields = nullptr;
    FilterGroup root;
    QString dateFormat = QStringLiteral("dd.MM.yyyy");  // Qt pattern letters
    std::function<void()> takeOverPendingEdit;

    void postPendingEdit() {
        if (takeOverPendingEdit)
            takeOverPendingEdit();
    }
};

}  // namespace orvel
