#include "CommandRules.h"

#include "support/Localization.h"

namespace orvel {

RunButtonFace RunFace(bool runShown) {
    if (runShown)
        return {1, 21, LocalText(30010, QStringLiteral("Прервать")),
                LocalText(30011, QStringLiteral("Прервать построение отчета"))};
    return {0, 38, LocalText(30012, QStringLiteral("Выполнить")),
            LocalText(30013, QStringLiteral("Выполнить последний запускаемый отчет"))};
}

CommandStates ComputeCommandStates(const WindowState& s) {
    CommandStates out;
    const Surfaces& has = s.surfaces;
    const bool main = s.tab == RibbonTab::Main;
    const bool edit = s.tab == RibbonTab::Edit;
    // The begin and end of a build switch the commands unless the suppress flag is set.
    out.runShown = s.suppressBuildEvents ? s.shownRunMode : s.runMode;
    const bool idle = !out.runShown;
    auto set = [&out](Cmd c, bool enabled, bool checked = false, bool visible = true) {
        out[c] = {enabled, visible, checked};
    };

    // "Действия" and the application menu: the list mode's commands. Nothing that would disturb a
    // build is offered while one runs.
    set(Cmd::New, has.wizard && main && idle);
    set(Cmd::ReportEdit, has.designer && main && !s.runMode && s.entrySelected);
    set(Cmd::ReportPreview, has.run && main && !s.runMode && s.entrySelected);
    set(Cmd::ReportRename, has.reportList && !s.runMode, false,
        s.listEntries > 0 && s.entryUnderPointer);
    set(Cmd::ReportDelete, has.reportList && !s.runMode && s.entrySelected);
    set(Cmd::ReportProps, has.properties && !s.runMode && s.entrySelected);
    set(Cmd::ReportList, main);
    // The abort face is always available; the run face only on the main tab.
    set(Cmd::RunReport, out.runShown || (has.run && main));
    out.runButton = RunFace(out.runShown);

    // The preview's commands.
    const bool preview = has.preview && idle;
    set(Cmd::Print, preview);
    set(Cmd::Thumbnails, preview, s.thumbnailsShown);
    set(Cmd::Zoom, preview);
    set(Cmd::Find, preview);
    set(Cmd::Export, preview);
    // Paging goes only where there is a page to go to.
    const bool back = s.previewCurrentPage > 1;
    const bool forward = s.previewCurrentPage < s.previewPages;
    set(Cmd::FirstPage, preview && back);
    set(Cmd::PriorPage, preview && back);
    set(Cmd::NextPage, preview && forward);
    set(Cmd::LastPage, preview && forward);
    set(Cmd::StatusZoom, preview);
    const std::pair<Cmd, int> zooms[] = {
        {Cmd::ZoomPageWidth, 0}, {Cmd::ZoomWholePage, 1}, {Cmd::Zoom200, 200}, {Cmd::Zoom150, 150},
        {Cmd::Zoom100, 100},     {Cmd::Zoom75, 75},       {Cmd::Zoom50, 50},   {Cmd::Zoom25, 25}};
    for (const auto& [cmd, number] : zooms)
        set(cmd, preview, s.zoom == number);
    set(Cmd::ReportSettings, has.generalSettings && idle);

    // The designer tab.
    const bool designer = has.designer && edit;
    const bool template_ = s.designerPage == DesignerPage::Template;
    const bool printable = s.masterColumns >= 1 && s.designerPage == DesignerPage::Report;
    set(Cmd::Save, designer);
    set(Cmd::SaveAs, designer);
    set(Cmd::SaveCancel, edit);
    set(Cmd::SetParams, designer);
    set(Cmd::Elements, designer && template_);
    set(Cmd::GroupBox, designer && !s.masterHasGroupedColumn && !s.detailLinked, s.groupByBoxShown);
    set(Cmd::Footer, designer, s.footerShown);
    set(Cmd::Undo, designer && s.canUndo);
    set(Cmd::Redo, designer && s.canRedo);
    set(Cmd::TitlesStyle, has.titles && edit && printable);
    set(Cmd::PageSetup, has.pageSetup && edit && printable);
    out.stylesGroupVisible = printable;
    for (Cmd c : {Cmd::Themes, Cmd::Colors, Cmd::Fonts, Cmd::DefaultStyle})
        set(c, has.styles && edit && printable);

    set(Cmd::AppSettings, false, false, false);  // kept in the menu, never shown
    set(Cmd::AppExit, true);
    set(Cmd::Help, true);
    set(Cmd::Splash, true, s.withSplash);
    set(Cmd::About, has.aboutBox);

    // The list-look buttons work on the pane of the active tab.
    const bool paneThere = main ? has.reportList : has.fieldList;
    const int look = main ? s.reportListLook : s.fieldListLook;
    set(Cmd::ListAsGroups, paneThere, look == 18);
    set(Cmd::ListAsTabs, paneThere, look == 17);
    set(Cmd::ReportHints, has.reportList, s.reportListHint);
    set(Cmd::FieldHints, has.fieldList, s.fieldListHint);

    // F1 and F3 are the window's while no build runs; otherwise they pass through.
    set(Cmd::HelpKey, !s.runMode);
    set(Cmd::FindNextKey, !s.runMode);

    out.appMenuOpens = main && !s.runMode;
    out.contextTabVisible = edit;
    out.statusZoomPanelVisible = main;
    return out;
}

}  // namespace orvel
