#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace orvel {

struct FilterEditorModel;

// Opens the editor of a filter row's cell: the field list ("Поле"), the operators the field
// offers ("Условие"), the value editor of the field's kind and the operator's shape ("Значение"),
// or the join of a group row. Lists commit as soon as an entry is chosen.
class FilterDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FilterDelegate(FilterEditorModel& editor, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The editor open now, if any; commits it and closes it (pending edits before a save).
    QWidget* openEditor() const;
    void takeOver();

private:
    FilterEditorModel& editor_;
    mutable QPointer<QWidget> open_;
};

}  // namespace orvel
