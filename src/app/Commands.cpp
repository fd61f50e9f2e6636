/*
 * Builds the main window's one set of QActions from a static command table and keeps them in step
 * with the computed command states. CommandTable gives each command its component name, caption,
 * hint, key, checkability and optional context caption. The CommandRegistry constructor turns each
 * row into an action: it localizes texts by number, adds a standard style icon, adds a second
 * action for the report context menu where the row has its own caption, and builds exclusive
 * groups for zoom and list look. apply() then pushes a CommandStates onto every action, redraws
 * the run button's face and keeps a copy for applied().
 */
#include "Commands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "support/Localization.h"

namespace orvel {

namespace {

// Text numbers: captions 30100 + command, hints 30200 + command, context captions 30300 +
// command.
constexpr int kCaptionBase = 30100;
// Texts are looked up by base plus the command's index, with the table's text passed alongside.
// Example: Cmd::Save is index 27, so its caption is text 30127 and its hint 30227.
constexpr int kHintBase = 30200;
// Only rows with a context caption use this base: ReportEdit (index 1) reads 30301 and
// ReportPreview (index 2) reads 30302.
constexpr int kContextBase = 30300;

// Maps a command to a standard style pixmap. Commands not listed get SP_CustomBase, which the
// constructor treats as no icon, so their actions stay without one.
QStyle::StandardPixmap IconOf(Cmd c) {
    switch (c) {
        case Cmd::New:
            return QStyle::SP_FileIcon;
        case Cmd::ReportEdit:
            return QStyle::SP_FileDialogDetailedView;
        case Cmd::ReportPreview:
            return QStyle::SP_MediaPlay;
        case Cmd::ReportDelete:
            return QStyle::SP_TrashIcon;
        case Cmd::ReportProps:
            return QStyle::SP_FileDialogInfoView;
        case Cmd::ReportList:
            return QStyle::SP_FileDialogListView;
        case Cmd::RunReport:
            return QStyle::SP_MediaPlay;
        case Cmd::Print:
            return QStyle::SP_ComputerIcon;
        case Cmd::Thumbnails:
            return QStyle::SP_FileDialogListView;
        case Cmd::Zoom:
            return QStyle::SP_FileDialogContentsView;
        case Cmd::Find:
            return QStyle::SP_FileDialogContentsView;
        case Cmd::ReportSettings:
            return QStyle::SP_FileDialogDetailedView;
        case Cmd::Export:
            return QStyle::SP_DialogSaveButton;
        case Cmd::FirstPage:
            return QStyle::SP_MediaSkipBackward;
        case Cmd::PriorPage:
            return QStyle::SP_MediaSeekBackward;
        case Cmd::NextPage:
            return QStyle::SP_MediaSeekForward;
        case Cmd::LastPage:
            return QStyle::SP_MediaSkipForward;
        case Cmd::Save:
            return QStyle::SP_DialogSaveButton;
        case Cmd::SaveCancel:
            return QStyle::SP_DialogCancelButton;
        case Cmd::SetParams:
            return QStyle::SP_FileDialogDetailedView;
        case Cmd::Elements:
            return QStyle::SP_FileDialogListView;
        case Cmd::TitlesStyle:
            return QStyle::SP_FileDialogInfoView;
        case Cmd::PageSetup:
            return QStyle::SP_FileIcon;
        case Cmd::Themes:
            return QStyle::SP_DesktopIcon;
        case Cmd::AppExit:
            return QStyle::SP_DialogCloseButton;
        case Cmd::Help:
            return QStyle::SP_DialogHelpButton;
        case Cmd::About:
            return QStyle::SP_MessageBoxInformation;
        case Cmd::Undo:
            return QStyle::SP_ArrowBack;
        case Cmd::Redo:
            return QStyle::SP_ArrowForward;
        default:
            return QStyle::SP_CustomBase;
    }
}

}  // namespace

// Row i must describe Cmd i, because the constructor asserts spec.id == i. A row out of enum
// order, or a missing row whose id is left as Cmd 0, trips that assertion in debug builds. Rows
// leave out trailing fields: the sixth is checkable and the seventh is the context caption.
const std::array<CommandSpec, kCommandCount>& CommandTable() {
    // A function-local static, built on first call, so every caller shares the same rows.
    static const std::array<CommandSpec, kCommandCount> table = {{
        {Cmd::New, "btnNew", "Новый", "Создать новый отчет", {}},
        {Cmd::ReportEdit,
         "acReportEdit",
         "Конструктор",
         "Открыть отчет в конструкторе",
         {},
         false,
         "Редактировать"},
        {Cmd::ReportPreview,
         "acReportPreview",
         "Просмотр",
         "Выполнить отчет и показать результаты отчета",
         {},
         false,
         "Выполнить"},
        {Cmd::ReportRename, "acReportRename", "Перименовать", "", {}},
        {Cmd::ReportDelete, "acReportDelete", "Удалить", "", {}},
        {Cmd::ReportProps, "acReportProps", "Свойства отчета", "", {}},
        {Cmd::ReportList, "btnReportList2", "Список отчетов", "", {}},
        {Cmd::RunReport,
         "btnRuntReportAction",
         "Выполнить",
         "Выполнить последний запускаемый отчет",
         {}},
        {Cmd::Print, "btnModeActions", "Печать", "", {}},
        {Cmd::Thumbnails, "btnTumb", "Макет", "", {}, true},
        {Cmd::Zoom, "btnZoom", "Масштаб", "", {}},
        {Cmd::Find, "btnFind", "Поиск", "", {}},
        {Cmd::ReportSettings, "btnReportSettings", "Настройки", "", {}},
        {Cmd::Export, "btnExportExcel", "Экспорт", "Экспорт в Excel", {}},
        {Cmd::FirstPage, "btnFirstPage", "Первая страница", "", {}},
        {Cmd::PriorPage, "btnPriorPage", "Предыдущая страница", "", {}},
        {Cmd::NextPage, "btnNextPage", "Следующая страница", "", {}},
        {Cmd::LastPage, "btnLastPage", "Последняя страница", "", {}},
        {Cmd::StatusZoom, "btnStatusZoom", "Масштаб 100%", "", {}},
        {Cmd::ZoomPageWidth, "btnZoomPageWidth", "по ширине страницы", "", {}, true},
        {Cmd::ZoomWholePage, "btnZoomWholePage", "страница целиком", "", {}, true},
        {Cmd::Zoom200, "btnZoom200", "Масштаб 200 %", "", {}, true},
        {Cmd::Zoom150, "btnZoom150", "Масштаб 150 %", "", {}, true},
        {Cmd::Zoom100, "btnZoom100", "Масштаб 100 %", "", {}, true},
        {Cmd::Zoom75, "btnZoom75", "Масштаб 75 %", "", {}, true},
        {Cmd::Zoom50, "btnZoom50", "Масштаб 50 %", "", {}, true},
        {Cmd::Zoom25, "btnZoom25", "Масштаб 25 %", "", {}, true},
        {Cmd::Save, "btnSave", "Сохранить", "", {}},
        {Cmd::SaveAs, "btnSaveAs", "Сохранить как ...", "", {}},
        {Cmd::SaveCancel, "btnSaveCancel", "Выйти", "Вернуться к списку отчетов", {}},
        {Cmd::SetParams, "btnSetParams", "Параметры отчета", "", {}},
        {Cmd::Elements, "btnElements", "Элементы", "", {}},
        {Cmd::GroupBox,
         "acGroup",
         "Панель Группировок",
         "Добавить в отчет панель группировок полей",
         {},
         true},
        {Cmd::Footer,
         "acFooter",
         "Панель Итогов",
         "Добавить в отчет панель итогов для отображения суммарных характеристик выбранных полей",
         {},
         true},
        {Cmd::TitlesStyle, "acHFStyle", "Колонтитулы", "", {}},
        {Cmd::PageSetup, "acPageSetup", "Параметры страницы", "", {}},
        {Cmd::Themes, "btnThemes", "Темы", "", {}},
        {Cmd::Colors, "btnColors", "Цвета", "", {}},
        {Cmd::Fonts, "btnFonts", "Шрифты", "", {}},
        {Cmd::DefaultStyle, "btnDefaultStyle", "По умолчанию", "", {}, true},
        {Cmd::AppSettings, "btnAppSettings", "Настройки", "", {}},
        {Cmd::AppExit, "btnAppExit", "Выход", "", {}},
        {Cmd::Help, "btnHelp", "Справка", "Показать справку по Orvel Reports", {}},
        {Cmd::Splash, "btnSplash", "Заставка", "", {}, true},
        {Cmd::About, "btnAbout", "О программе ...", "", {}},
        {Cmd::ListAsGroups, "btnListAsGroups", "Список как группы", "", {}, true},
        {Cmd::ListAsTabs, "btnListAsTabs", "Список как закладки", "", {}, true},
        {Cmd::ReportHints, "btnReportHints", "Описание отчетов", "", {}, true},
        {Cmd::FieldHints, "btnFieldHints", "Подсказки к полям", "", {}, true},
        {Cmd::HelpKey, "acHelpKey", "Справка", "", QKeySequence(Qt::Key_F1)},
        {Cmd::FindNextKey, "acFindNext", "Найти далее", "", QKeySequence(Qt::Key_F3)},
        {Cmd::Undo, "btnUndo", "Отменить", "Отменить последнее изменение шаблона",
         QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {Cmd::Redo, "btnRedo", "Вернуть", "Вернуть отмененное изменение шаблона",
         QKeySequence(Qt::CTRL | Qt::Key_Y)},
    }};
    return table;
}

// Each part is HTML-escaped first, and only then is CRLF turned into <br>, so markup in the texts
// shows literally while line breaks survive. Example: title "A", text "x\r\ny", no footer and
// width 0 give "<b>A</b><p>x<br>y</p>"; width 300 wraps that in a one-cell table of width 300.
QString ScreenTipHtml(const ScreenTip& tip) {
    auto html = [](const QString& t) {
        return t.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    };
    QString body = QStringLiteral("<b>%1</b><p>%2</p>").arg(html(tip.title), html(tip.text));
    // An empty footer adds nothing, not even the rule.
    if (!tip.footer.isEmpty())
        body += QStringLiteral("<hr><p>%1</p>").arg(html(tip.footer));
    if (tip.width > 0)
        return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
            .arg(tip.width)
            .arg(body);
    return body;
}

// The registry is parented to the window, so it is destroyed with it. The actions are children of
// the window; the two action groups are children of the registry.
CommandRegistry::CommandRegistry(QWidget* window) : QObject(window) {
    const auto& table = CommandTable();
    // Icons come from the window's style when it has one, otherwise from the application's.
    QStyle* style = window->style() ? window->style() : QApplication::style();
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandSpec& spec = table[i];
        Q_ASSERT(static_cast<int>(spec.id) == i);
        auto* a = new QAction(LocalText(kCaptionBase + i, QString::fromUtf8(spec.caption)), window);
        a->setObjectName(QString::fromLatin1(spec.objectName));
        const QString hint = LocalText(kHintBase + i, QString::fromUtf8(spec.hint));
        a->setStatusTip(hint);
        // An empty hint still yields a tool tip: the caption. Example: ReportRename has no hint,
        // so its status tip is empty and its tool tip reads as its caption.
        a->setToolTip(hint.isEmpty() ? a->text() : hint);
        a->setCheckable(spec.checkable);
        if (!spec.key.isEmpty()) {
            a->setShortcut(spec.key);
            // WindowShortcut lets F1, F3, Ctrl+Z and Ctrl+Y fire while the action's window is
            // active, not only when one widget has focus.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        const auto icon = IconOf(spec.id);
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style->standardIcon(icon));
        // Both arrays get the main action first. context_ is replaced below only where the row has
        // its own context caption, so every context_ slot is filled once the constructor ends.
        actions_[i] = a;
        context_[i] = a;
        if (spec.contextCaption) {
            auto* c = new QAction(
                LocalText(kContextBase + i, QString::fromUtf8(spec.contextCaption)), window);
            c->setObjectName(a->objectName() + QStringLiteral("Context"));
            c->setStatusTip(hint);
            // The context action has no handler of its own: triggering it triggers the main
            // action, so handlers connect only to action(). apply() copies the main action's
            // enabled and visible flags onto it.
            connect(c, &QAction::triggered, a, &QAction::trigger);
            context_[i] = c;
        }
    }
    // A QActionGroup is exclusive by default, so checking one zoom level unchecks the rest.
    // ComputeCommandStates also checks only the zoom whose number equals WindowState::zoom.
    zoomGroup_ = new QActionGroup(this);
    for (Cmd c : {Cmd::ZoomPageWidth, Cmd::ZoomWholePage, Cmd::Zoom200, Cmd::Zoom150, Cmd::Zoom100,
                  Cmd::Zoom75, Cmd::Zoom50, Cmd::Zoom25})
        zoomGroup_->addAction(action(c));
    // The same one-of-two rule holds for the two list looks: 18 is groups and 17 is tabs.
    lookGroup_ = new QActionGroup(this);
    lookGroup_->addAction(action(Cmd::ListAsGroups));
    lookGroup_->addAction(action(Cmd::ListAsTabs));

    // The screen tips of the window.
    const QString footer = LocalText(30050, QString::fromUtf8(kStandardTipFooter));
    // These rich tool tips replace the plain ones set in the loop, while the status tips stay the
    // plain hints. Print shows the main menu's tip with the standard F1 footer at width 320.
    action(Cmd::Print)
        ->setToolTip(ScreenTipHtml(
            {LocalText(30051, QStringLiteral("Главное меню")),
             LocalText(30052,
                       QStringLiteral("Щелкните мышкой по стрелке пункта меню \"Действия\" для "
                                      "выбора основных операций работы с программой.")),
             footer, 320}));
    action(Cmd::SetParams)
        ->setToolTip(ScreenTipHtml(
            {action(Cmd::SetParams)->text(),
             LocalText(30053,
                       QStringLiteral("Настройка параметров отчета,выбор их последовательности, "
                                      "условий, определение значений")),
             {},
             300}));
    action(Cmd::TitlesStyle)
        ->setToolTip(ScreenTipHtml(
            {action(Cmd::TitlesStyle)->text(),
             LocalText(30054,
                       QStringLiteral("Настройка заголовка, описания отчета,формат даты отчета, "
                                      "нумерации страниц")),
             {},
             300}));
    action(Cmd::PageSetup)
        ->setToolTip(ScreenTipHtml(
            {action(Cmd::PageSetup)->text(),
             LocalText(30055,
                       QStringLiteral("Настройка формата страницы,размера бумаги, полей отсупа")),
             {},
             300}));
    action(Cmd::Themes)
        ->setToolTip(ScreenTipHtml(
            {action(Cmd::Themes)->text(),
             LocalText(30056, QStringLiteral("Оформление табличного вида отчета,подбор шрифтов и "
                                             "цветовой палитры")),
             {},
             300}));
    // ScreenTipHtml turns this text's CRLFs into <br>, so the tip shows on three lines within
    // width 270.
    action(Cmd::DefaultStyle)
        ->setToolTip(ScreenTipHtml(
            {action(Cmd::DefaultStyle)->text(),
             LocalText(30057,
                       QStringLiteral("Назначение текущего набора стилей\r\nбудет использовано "
                                      "по умолчанию\r\nпри создании нового шаблона")),
             {},
             270}));
}

QAction* CommandRegistry::contextAction(Cmd c) const {
    return context_[static_cast<int>(c)];
}

// Walks every command in enum order. Each slot is dereferenced, so the constructor must have
// filled them all.
void CommandRegistry::apply(const CommandStates& states) {
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandState& s = states.commands[i];
        QAction* a = actions_[i];
        a->setEnabled(s.enabled);
        a->setVisible(s.visible);
        // Checked is written only for checkable actions and only when it differs, so the flag is
        // ignored on plain actions and unchanged ones are left alone.
        if (a->isCheckable() && a->isChecked() != s.checked)
            a->setChecked(s.checked);
        // A separate context action copies enabled and visible but not checked; context captions
        // exist only on ReportEdit and ReportPreview, neither of which is checkable.
        if (context_[i] != a) {
            context_[i]->setEnabled(s.enabled);
            context_[i]->setVisible(s.visible);
        }
    }
    // The run button shows one of RunFace's two faces. Tag 0 runs the last report with a play
    // icon; tag 1 aborts the build with a stop icon. The tag is stored in the action's data.
    QAction* run = action(Cmd::RunReport);
    if (run->text() != states.runButton.caption)
        run->setText(states.runButton.caption);
    run->setStatusTip(states.runButton.hint);
    run->setToolTip(states.runButton.hint);
    run->setData(states.runButton.tag);
    // Unlike the constructor, this takes the icons from the application style, not the window's.
    QStyle* style = QApplication::style();
    run->setIcon(
        style->standardIcon(states.runButton.tag ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    // Keeps the last states pushed so applied() can return them, including the panel flags that
    // this method does not act on itself.
    applied_ = states;
}

}  // namespace orvel
