/*
 * Gives grid design edits undo and redo through a QUndoStack. Each GridEditor method passes one
 * GridLayout call to edit, which reads the layout state, runs the call, and then has record push a
 * DesignCommand holding that state and the one after, labelled with a localized text from
 * LocalText. Because the change is already made when the command is pushed, the command's first
 * redo does nothing, and every later undo or redo swaps a whole state on the layout.
 */
#include "GridUndo.h"

#include "support/Localization.h"

namespace orvel {

// The command keeps a reference to the layout, so the layout must outlive every command on the
// stack; the two states are moved into the command's own members.
DesignCommand::DesignCommand(GridLayout& layout, DesignState before, DesignState after,
                             const QString& text)
    : layout_(layout), before_(std::move(before)), after_(std::move(after)) {
    setText(text);
}

void DesignCommand::undo() {
    // Puts back the whole state from before rather than reversing the change, so undoing restores
    // exactly what record saw.
    layout_.setState(before_);
}

void DesignCommand::redo() {
    // QUndoStack::push calls redo at once; since edit has already applied the change, that call
    // only clears done_, and every later redo applies the after state.
    if (done_) {
        done_ = false;  // the first redo is the push itself
        return;
    }
    layout_.setState(after_);
}

GridEditor::GridEditor(GridLayout& layout) : layout_(layout) {}

void GridEditor::record(const DesignState& before, const QString& text) {
    // A call that changed nothing leaves no entry on the stack; a call that returned false but
    // still changed the state is recorded all the same.
    if (layout_.state() == before)
        return;
    // The after state is read only now, once the change has run; the stack takes ownership of the
    // new command.
    stack_.push(new DesignCommand(layout_, before, layout_.state(), text));
}

bool GridEditor::ToggleFieldColumn(const CatalogueEntry& entry, bool add) {
    const QString text = add ? LocalText(34000, QStringLiteral("Добавить поле «%1»"))
                             : LocalText(34001, QStringLiteral("Удалить поле «%1»"));
    // The label names the field by its catalogue caption, filled into the %1 of the chosen text.
    return edit(text.arg(entry.fldcaption), [&] { return layout_.ToggleFieldColumn(entry, add); });
}

bool GridEditor::MoveColumn(int level, int fieldId, int bandRow, int visualPosition) {
    return edit(LocalText(34002, QStringLiteral("Переместить колонку")),
                [&] { return layout_.MoveColumn(level, fieldId, bandRow, visualPosition); });
}

bool GridEditor::GroupColumn(int fieldId, int groupPosition) {
    return edit(LocalText(34003, QStringLiteral("Группировать по колонке")),
                [&] { return layout_.GroupColumn(fieldId, groupPosition); });
}

bool GridEditor::UngroupColumn(int fieldId, int visualPosition) {
    return edit(LocalText(34004, QStringLiteral("Отменить группировку")),
                [&] { return layout_.UngroupColumn(fieldId, visualPosition); });
}

bool GridEditor::ClickSort(int level, int fieldId, bool additive, bool clear) {
    return edit(LocalText(34005, QStringLiteral("Сортировка")),
                [&] { return layout_.ClickSort(level, fieldId, additive, clear); });
}

bool GridEditor::SetSortOrder(int level, int fieldId, int order) {
    // Uses the same label id and text as ClickSort, so both edits appear on the stack under one
    // name.
    return edit(LocalText(34005, QStringLiteral("Сортировка")),
                [&] { return layout_.SetSortOrder(level, fieldId, order); });
}

bool GridEditor::SetColumnWidth(int level, int fieldId, int width) {
    return edit(LocalText(34006, QStringLiteral("Ширина колонки")),
                [&] { return layout_.SetColumnWidth(level, fieldId, width); });
}

bool GridEditor::SetAlignment(int level, int fieldId, int align) {
    return edit(LocalText(34007, QStringLiteral("Выравнивание")),
                [&] { return layout_.SetAlignment(level, fieldId, align); });
}

bool GridEditor::SetFooterSummary(int level, int fieldId, int kind) {
    return edit(LocalText(34008, QStringLiteral("Итог колонки")),
                [&] { return layout_.SetFooterSummary(level, fieldId, kind); });
}

bool GridEditor::SetGroupFooterSummary(int level, int fieldId, int kind) {
    return edit(LocalText(34009, QStringLiteral("Итог группы")),
                [&] { return layout_.SetGroupFooterSummary(level, fieldId, kind); });
}

bool GridEditor::SetFooterShown(int level, bool shown) {
    return edit(LocalText(34010, QStringLiteral("Панель итогов")),
                [&] { return layout_.SetFooterShown(level, shown); });
}

bool GridEditor::SetGroupByBoxShown(bool shown) {
    return edit(LocalText(34011, QStringLiteral("Панель группировок")),
                [&] { return layout_.SetGroupByBoxShown(shown); });
}

bool GridEditor::SetGroupFooters(int mode) {
    return edit(LocalText(34012, QStringLiteral("Итоги групп")),
                [&] { return layout_.SetGroupFooters(mode); });
}

bool GridEditor::SetLevel1BandWidth(int width) {
    // This layout call returns nothing, so the edit always reports success; whether it is recorded
    // still depends only on the state changing.
    return edit(LocalText(34013, QStringLiteral("Ширина области данных")), [&] {
        layout_.SetLevel1BandWidth(width);
        return true;
    });
}

bool GridEditor::ResizeLevel1Band(int width) {
    return edit(LocalText(34013, QStringLiteral("Ширина области данных")),
                [&] { return layout_.ResizeLevel1Band(width); });
}

bool GridEditor::BestFit(int level, int fieldId) {
    return edit(LocalText(34014, QStringLiteral("Подобрать ширину")),
                [&] { return layout_.BestFit(level, fieldId); });
}

bool GridEditor::AddParameter(int fieldId) {
    return edit(LocalText(34015, QStringLiteral("Добавить параметр")),
                [&] { return layout_.AddParameter(fieldId); });
}

bool GridEditor::RemoveParameter(int position) {
    return edit(LocalText(34016, QStringLiteral("Удалить параметр")),
                [&] { return layout_.RemoveParameter(position); });
}

bool GridEditor::MoveParameter(int from, int to) {
    return edit(LocalText(34017, QStringLiteral("Переместить параметр")),
                [&] { return layout_.MoveParameter(from, to); });
}

}  // namespace orvel
