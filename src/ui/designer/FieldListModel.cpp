/*
 * Exposes a FieldList as a two-level Qt tree: top rows are groups, and their children are field
 * links. An index's internal id tells them apart: 0 marks a group, and group + 1 marks a link of
 * that group. Drag and drop is limited to the group paramsGroup() returns. A drag carries the
 * link's position under a private MIME type, and a drop asks the editor to move the parameter and
 * then resets the whole model.
 */
#include "FieldListModel.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QStyle>

#include "grid/GridUndo.h"

namespace orvel {

namespace {

// The payload under this type is the dragged link's position, written as decimal text.
const QString kParamMime = QStringLiteral("application/x-orvel-parameter");

// Draws a 16×16 rounded box: blue with a white tick when used, empty white otherwise.
QIcon MarkIcon(bool used) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(used ? QColor(0x2a, 0x7a, 0xd0) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    if (used) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 8), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(11.5, 5));
    }
    return QIcon(pm);
}

}  // namespace

FieldListModel::FieldListModel(FieldList& list, GridEditor& editor, QObject* parent)
    : QAbstractItemModel(parent), list_(list), editor_(editor) {}

// Image codes other than the four handled here give a null icon.
QIcon FieldListModel::ImageIcon(int image) {
    QStyle* style = QApplication::style();
    switch (image) {
        case fieldimage::kUnused:
            return MarkIcon(false);
        case fieldimage::kUsed:
            return MarkIcon(true);
        case fieldimage::kTable:
            return style->standardIcon(QStyle::SP_DirIcon);
        case fieldimage::kParams:
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
        default:
            return {};
    }
}

// The reset carries no row bookkeeping, so views re-read everything from list_ after it changed.
void FieldListModel::refresh() {
    beginResetModel();
    endResetModel();
}

void FieldListModel::setHintsShown(bool shown) {
    hints_ = shown;
    // With no groups, this guard avoids a changed range ending at row -1.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// Decodes the internal id. For example, id 3 at row 4 gives group 2, position 4. Group rows and
// invalid indexes give a default link.
FieldLinkRef FieldListModel::linkOf(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == 0)
        return {};
    return FieldLinkRef{int(index.internalId()) - 1, index.row()};
}

// Inverse of linkOf; links the list rejects give an invalid index.
QModelIndex FieldListModel::indexOf(const FieldLinkRef& link) const {
    if (!list_.isValid(link))
        return {};
    return createIndex(link.position, 0, quintptr(link.group + 1));
}

QModelIndex FieldListModel::groupIndex(int group) const {
    return index(group, 0);
}

// Top-level rows are bounded by the group count. Children exist only under group rows and are
// bounded by that group's link count. A link as parent has a non-zero id and so yields nothing.
QModelIndex FieldListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(list_.groups().size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0)
        return {};
    const int group = parent.row();
    if (row >= int(list_.groups()[group].links.size()))
        return {};
    return createIndex(row, 0, quintptr(group + 1));
}

// A link's parent is the group row its id encodes; groups have no parent.
QModelIndex FieldListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int FieldListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(list_.groups().size());
    if (parent.internalId() != 0 || parent.row() >= int(list_.groups().size()))
        return 0;
    return int(list_.groups()[parent.row()].links.size());
}

int FieldListModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FieldListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        const FieldListGroup& g = list_.groups()[index.row()];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return g.caption;
            case Qt::DecorationRole:
                return ImageIcon(g.image);
            case TagRole:
                return g.tag;
            case IsGroupRole:
                return true;
            case Qt::FontRole: {
                QFont f;
                f.setBold(true);
                return f;
            }
            default:
                return {};
        }
    }
    const FieldLinkRef link = linkOf(index);
    if (!list_.isValid(link))
        return {};
    const FieldListItem& item = list_.item(link);
    // A link belongs to the parameters group when its group's tag equals kParamsGroupTag.
    const bool params = list_.groups()[link.group].tag == kParamsGroupTag;
    switch (role) {
        case Qt::DisplayRole:
            return item.caption;
        case Qt::AccessibleTextRole:
            return item.caption.trimmed();
        case Qt::ToolTipRole:
            return hints_ ? QVariant(item.hint) : QVariant();
        // The ellipsis-free hint is returned only while hints are switched on.
        case Qt::DecorationRole:
            // Links of the parameters group are drawn with the parameters image.
            return ImageIcon(params ? fieldimage::kParams : item.image);
        case TagRole:
            return item.id;
        case ImageRole:
            return item.image;
        case IsGroupRole:
            return false;
        default:
            return {};
    }
}

// Every valid item is enabled and selectable. Only the parameters group and its links accept
// drops, and only those links can be dragged.
Qt::ItemFlags FieldListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool inParams = index.internalId() == 0 ? index.row() == paramsGroup()
                                                  : int(index.internalId()) - 1 == paramsGroup();
    if (inParams) {
        f |= Qt::ItemIsDropEnabled;
        if (index.internalId() != 0)
            f |= Qt::ItemIsDragEnabled;
    }
    if (index.internalId() != 0)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QStringList FieldListModel::mimeTypes() const {
    return {kParamMime};
}

// Only the first selected index is used. Anything other than a link of the parameters group starts
// no drag.
QMimeData* FieldListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    const FieldLinkRef link = linkOf(indexes.first());
    if (link.group != paramsGroup() || link.group < 0)
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(kParamMime, QByteArray::number(link.position));
    return mime;
}

bool FieldListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                     const QModelIndex& parent) const {
    if (!data || !data->hasFormat(kParamMime) || paramsGroup() < 0)
        return false;
    // Only within the parameters group, and never while a Control key is held.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        return false;
    // The target group is -1 for the root, the row itself for a group row, or the owning group for
    // a link. FieldList::acceptsDrop makes the final decision.
    const int group = !parent.isValid()          ? -1
                      : parent.internalId() == 0 ? parent.row()
                                                 : int(parent.internalId()) - 1;
    return list_.acceptsDrop(false, group);
}

bool FieldListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int from = data->data(kParamMime).toInt();
    const int count = int(list_.groups()[paramsGroup()].links.size());
    // A drop between rows uses that row. A drop onto a link takes its place, and any other drop
    // goes to the end. For example, with 5 links, dragging position 1 to row 3 gives to = 2 once
    // the link leaves its slot; the clamp keeps the result within 0..count-1.
    int to = row < 0 ? (parent.internalId() != 0 ? parent.row() : count - 1) : row;
    if (to > from)
        --to;  // the row is counted before the dragged link leaves its place
    to = std::clamp(to, 0, count - 1);
    // The drag state is ended and the model reset whether or not the move succeeded, and the
    // editor's result is returned.
    const bool moved = editor_.MoveParameter(from, to);
    list_.endDrag();
    refresh();
    return moved;
}

}  // namespace orvel
