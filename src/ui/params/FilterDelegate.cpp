/*
 * Supplies the cell editors for the filter tree: a join list for group rows, and for condition
 * rows a field list, an operator list or a value editor shaped by the chosen operator. Editors
 * read and write through FilterItemModel roles, and a list commits as soon as an entry is
 * activated. open_ tracks the editor created last, so that FilterControl can find it through
 * openEditor or force it closed with takeOver.
 */
#include "FilterDelegate.h"

#include <QComboBox>
#include <QLineEdit>

#include "support/Localization.h"
#include "ui/params/FilterItemModel.h"
#include "ui/params/FilterValueEditors.h"

namespace orvel {

namespace {

QComboBox* ListEditor(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    combo->setAccessibleName(name);
    return combo;
}

const TFilterItem* FieldOf(const QModelIndex& index) {
    // Only a FilterItemModel can give a node. Other models and group rows give null, and
    // createEditor then offers no editor for the cell.
    const auto* model = qobject_cast<const FilterItemModel*>(index.model());
    const FilterNode* node = model ? model->nodeOf(index) : nullptr;
    return node && !node->isGroup ? node->condition.field : nullptr;
}

// The operator code a choice is stored as.
int StoredOperator(int choice) {
    // The blank tests are stored as plain comparisons: IsBlank as Equal and IsNotBlank as
    // NotEqual; every other choice is stored as itself.
    return choice == op_choice::IsBlank      ? filter_op::Equal
           : choice == op_choice::IsNotBlank ? filter_op::NotEqual
                                             : choice;
}

}  // namespace

FilterDelegate::FilterDelegate(FilterEditorModel& editor, QObject* parent)
    : QStyledItemDelegate(parent), editor_(editor) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* closed) {
        // Only the tracked editor clears open_; an older editor closing late leaves it alone.
        if (open_ == closed)
            open_ = nullptr;
    });
}

QWidget* FilterDelegate::openEditor() const {
    // The view hides an editor it closes and frees it later.
    return open_ && open_->isVisible() ? open_.data() : nullptr;
}

QWidget* FilterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (index.data(FilterItemModel::IsGroupRole).toBool()) {
        // A group is edited only in the field column, where its join list goes; its other cells
        // get no editor.
        if (index.column() != FilterItemModel::FieldColumn)
            return nullptr;
        QComboBox* combo = ListEditor(parent, LocalText(33039, QStringLiteral("Объединение")));
        for (const FilterJoin join :
             {FilterJoin::And, FilterJoin::Or, FilterJoin::NotAnd, FilterJoin::NotOr})
            combo->addItem(JoinText(join), static_cast<int>(join));
        editor = combo;
    } else {
        const TFilterItem* field = FieldOf(index);
        if (!field)
            return nullptr;
        switch (index.column()) {
            case FilterItemModel::FieldColumn: {
                QComboBox* combo = ListEditor(parent, LocalText(33030, QStringLiteral("Поле")));
                // Each entry's data is the field index i, which setEditorData and setModelData
                // match against FieldIndexRole.
                for (int i = 0; editor_.fields && i < editor_.fields->count(); ++i)
                    combo->addItem(editor_.fields->caption(i), i);
                editor = combo;
                break;
            }
            case FilterItemModel::OperatorColumn: {
                QComboBox* combo = ListEditor(parent, LocalText(33031, QStringLiteral("Условие")));
                for (const int choice : OperatorChoicesFor(*field))
                    combo->addItem(OperatorChoiceText(choice), choice);
                // Up to 30 operators show before the list scrolls.
                combo->setMaxVisibleItems(30);
                editor = combo;
                break;
            }
            default: {
                int choice = index.data(FilterItemModel::ChoiceRole).toInt();
                ValueShape shape = ValueShapeOf(choice);
                // A test for blanks takes a value as a comparison does.
                if (choice == op_choice::IsBlank || choice == op_choice::IsNotBlank)
                    shape = ValueShape::Single;
                FilterValueEditor* value =
                    CreateValueEditor(*field, shape, editor_.dateFormat, parent);
                // The value editor's committed signal writes the value and closes the editor at
                // once. The const_cast is needed because createEditor is const while the signals
                // are not.
                if (value)
                    connect(value, &FilterValueEditor::committed, this, [this, value] {
                        emit const_cast<FilterDelegate*>(this)->commitData(value);
                        emit const_cast<FilterDelegate*>(this)->closeEditor(value);
                    });
                editor = value;
                break;
            }
        }
    }
    // Every list editor commits on activation, so a choice takes effect without leaving the cell.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        connect(combo, &QComboBox::activated, this,
                [this, combo] { emit const_cast<FilterDelegate*>(this)->commitData(combo); });
    // open_ is set even when no editor was made, which clears it.
    open_ = editor;
    return editor;
}

void FilterDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The role comes from the row and column: a group row uses JoinRole, the field column uses
        // FieldIndexRole, and any other column uses ChoiceRole.
        const int role =
            index.data(FilterItemModel::IsGroupRole).toBool() ? FilterItemModel::JoinRole
            : index.column() == FilterItemModel::FieldColumn  ? FilterItemModel::FieldIndexRole
                                                              : FilterItemModel::ChoiceRole;
        const int value = index.data(role).toInt();
        // "=" or "<>" just chosen, without a value yet, reads back as the test for blanks; the
        // list keeps showing the operator the user is on.
        if (role == FilterItemModel::ChoiceRole && combo->currentIndex() >= 0 &&
            StoredOperator(combo->currentData().toInt()) == StoredOperator(value))
            return;
        // If no entry holds the value, findData gives -1 and the list shows no selection.
        combo->setCurrentIndex(combo->findData(value));
    } else if (auto* value = qobject_cast<FilterValueEditor*>(editor)) {
        value->setValue(index.data(FilterItemModel::ValueRole).value<FilterValue>());
    }
}

void FilterDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A list with nothing selected writes nothing.
        if (combo->currentIndex() < 0)
            return;
        const int role =
            index.data(FilterItemModel::IsGroupRole).toBool() ? FilterItemModel::JoinRole
            : index.column() == FilterItemModel::FieldColumn  ? FilterItemModel::FieldIndexRole
                                                              : FilterItemModel::ChoiceRole;
        // The model is written only when the value differs, so closing an unchanged editor does
        // not raise a change.
        if (combo->currentData() != index.data(role))
            model->setData(index, combo->currentData(), role);
    } else if (auto* value = qobject_cast<FilterValueEditor*>(editor)) {
        // A text the field cannot take leaves the condition's value as it was.
        if (const std::optional<FilterValue> v = value->value())
            if (!(*v == index.data(FilterItemModel::ValueRole).value<FilterValue>()))
                model->setData(index, QVariant::fromValue(*v), FilterItemModel::ValueRole);
    }
}

void FilterDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
    QRect r = option.rect;
    // The editor is at least as tall as it prefers, even over a shorter row; its width stays the
    // cell's.
    r.setHeight(std::max(r.height(), editor->sizeHint().height()));
    editor->setGeometry(r);
}

QSize FilterDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least the font height plus 10 px, so a 16 px font gives 26 px rows and leaves
    // room for the list editors.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 10));
    return size;
}

void FilterDelegate::takeOver() {
    if (QWidget* editor = openEditor()) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // open_ is cleared in every case, so a hidden editor waiting to be freed is never reported as
    // open.
    open_ = nullptr;
}

}  // namespace orvel
