#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/DataModule.h"
#include "data/FieldList.h"
#include "grid/GridLayout.h"
#include "grid/GridUndo.h"
#include "grid/RowPlan.h"

namespace orvel {

inline const QString kDesignLoadFailed =
    QStringLiteral("Не удалось загрузить отчет для редактирования !\r\nДействие отменено.");

// One report in the designer: the layout with its undo stack, the field list, and the sample rows
// the data module fetches for it. The window's designer mode drives it; nothing here needs a
// display.
class DesignerSession {
public:
    DesignerSession(Tdm& dm, Messenger& messenger,
                    const FieldCatalogue& catalogue = LoadFieldCatalogue());
    DesignerSession(const DesignerSession&) = delete;
    DesignerSession& operator=(const DesignerSession&) = delete;

    GridLayout& layout() { return layout_; }
    GridEditor& editor() { return editor_; }
    FieldList& fields() { return fields_; }
    Tdm& data() { return dm_; }

    // Opens a definition text for design: data check, layout, readable levels, sample rows. On
    // failure the designer is cleared and the user told.
    bool OpenForDesign(const QString& text);
    // A new report of the wizard's kind over the chosen tables.
    bool StartNewReport(int kind, const std::vector<int>& tables,
                        const std::optional<PageAttributes>& page = std::nullopt);
    // The designer fetch of sample rows for the current layout.
    bool FetchSample(bool silent);
    // The sample rows as the row plan reads them, with the rows the user collapsed.
    RowPlanInput sample(const QSet<QString>& collapsed = {}) const;
    // The definition text of the current layout; written to the file when a name is given
    // (empty text on failure). Saving clears the undo stack.
    QString Save(const QString& fileName);
    // The designer left: cleared, nothing to undo.
    void Leave();

private:
    Tdm& dm_;
    Messenger& messenger_;
    FieldList fields_;
    GridLayout layout_;
    GridEditor editor_;
    bool fetched_ = false;
};

}  // namespace orvel
