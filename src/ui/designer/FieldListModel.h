#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include "data/FieldList.h"

namespace orvel {

class GridEditor;

// The field list as a tree model: its groups at the top, their links below. Links of the
// parameters group can be dragged within that group (the report's parameter order); hints show
// only while switched on.
class FieldListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { TagRole = Qt::UserRole + 1, ImageRole, IsGroupRole };

    FieldListModel(FieldList& list, GridEditor& editor, QObject* parent = nullptr);

    void refresh();  // after the list changed
    void setHintsShown(bool shown);
    bool hintsShown() const { return hints_; }

    // The link of an index (invalid for groups).
    FieldLinkRef linkOf(const QModelIndex& index) const;
    QModelIndex indexOf(const FieldLinkRef& link) const;
    QModelIndex groupIndex(int group) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override {
        return Qt::CopyAction | Qt::MoveAction;
    }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    static QIcon ImageIcon(int image);

private:
    int paramsGroup() const { return list_.FieldPanelGroup(kParamsGroupTag); }

    FieldList& list_;
    GridEditor& editor_;
    bool hints_ = true;
};

}  // namespace orvel
