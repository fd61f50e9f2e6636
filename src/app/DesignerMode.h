#pragma once

#include <vector>

#include <QObject>
#include <memory>

#include "definitions/ReportSaving.h"
#include "grid/DesignerSession.h"

namespace orvel {

class DesignerGrid;
class DesignerPreview;
class FieldListPanel;
class Messenger;
class TReportsForm;
class Tdm;
namespace print {
class PrintAssembly;
}

// The window's designer mode: "Конструктор" and the list's "Редактировать" open the selected
// report in a designer session, whose field list and grid fill the window's slots; "Сохранить",
// "Сохранить как ...", the "Элементы" toggles and undo and redo act on it; the page "Отчет" shows
// the printable report rebuilt from the layout (when a print assembly is given); leaving the tab
// clears it.
class DesignerMode : public QObject {
    Q_OBJECT
public:
    DesignerMode(TReportsForm& form, Tdm& dm, Messenger& messenger,
                 print::PrintAssembly* assembly = nullptr, AskSaveFileName askFileName = {});
    ~DesignerMode() override;

    DesignerSession& session() { return session_; }
    DesignerGrid& grid() { return *grid_; }
    FieldListPanel& fieldList() { return *fieldList_; }

    // The print assembly the page "Отчет" builds into (the preview's); without one that page
    // shows nothing new.
    void setPrintAssembly(print::PrintAssembly* assembly);

    // The selected report of the list opened for design; false when it could not be opened.
    bool EditSelectedReport();
    // A new report of the wizard's kind over its tables, opened in the designer; false when the
    // design could not be started.
    bool StartNewReport(int kind, const std::vector<int>& tables);
    // Saving (as): the written path, empty when nothing was saved.
    QString Save(bool saveAs);

private:
    void syncWindowState();

    TReportsForm& form_;
    Messenger& messenger_;
    DesignerSession session_;
    AskSaveFileName askFileName_;
    FieldListPanel* fieldList_ = nullptr;
    DesignerGrid* grid_ = nullptr;
    std::unique_ptr<DesignerPreview> preview_;
    int listener_ = 0;
};

}  // namespace orvel
