/*
 * Shows the ReportList model as a QTreeWidget of group headers with report entries below them. A
 * private delegate draws it in one of two looks: bands with fold chevrons (listlook::kGroups),
 * where every group opens, or tabs, where only the active group opens. The tree only mirrors the
 * model. refresh() rebuilds all items from it, and syncEnabled() and syncSelection() copy enabled
 * flags and the selection back into the tree. Mouse presses, keys and current-item moves write the
 * selection and active group into the model and then emit selectionChanged. The syncing_ flag
 * marks changes made by the view itself, so currentChanged does not write them back.
 */
#include "ReportListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "definitions/ReportLibrary.h"
#include "support/Localization.h"

namespace orvel {

namespace {

// Each item carries its group's index in the model, its entry index within that group (-1 on
// headers), and whether the header has a fold mark. After any model change that moves entries,
// refresh must run.
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kEntryRole = Qt::UserRole + 2;
constexpr int kExpandButtonRole = Qt::UserRole + 3;

const QColor kAccent(247, 148, 30);

// A small report page: a sheet with a folded corner and lines of text.
QIcon MakeReportIcon() {
    // The path is drawn on a 16-unit grid scaled to each size, giving matching 16 and 32 pixel
    // pixmaps in one icon.
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        QPainterPath sheet;
        sheet.moveTo(3, 1.5);
        sheet.lineTo(10, 1.5);
        sheet.lineTo(13, 4.5);
        sheet.lineTo(13, 14.5);
        sheet.lineTo(3, 14.5);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(90, 110, 140), 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.setBrush(QColor(220, 228, 240));
        p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(10, 4.5), QPointF(13, 4.5)}));
        p.setPen(QPen(kAccent.darker(110), 1));
        for (double y : {6.5, 8.5, 10.5, 12.5})
            p.drawLine(QPointF(5, y), QPointF(y < 7 ? 9 : 11, y));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Draws group headers as bands (look 18, with a fold mark) or as tab buttons (look 17, the open
// group marked), and entries indented with their icon.
class ReportListDelegate : public QStyledItemDelegate {
public:
    // The view becomes the delegate's QObject parent, so the delegate is deleted with the view;
    // the const_cast serves only that parent argument.
    explicit ReportListDelegate(const ReportListView* view)
        : QStyledItemDelegate(const_cast<ReportListView*>(view)), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Row height depends on the row's kind, which is why the view turns uniform row heights
        // off. With a font 13 px high, headers get 25 px and entries 21 px.
        const int h = option.fontMetrics.height();
        // Headers are top-level items, so they are the only indexes without a valid parent.
        const bool group = !index.parent().isValid();
        return QSize(100, group ? h + 12 : h + 8);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Saving and restoring keeps the fonts, pens and render hints set by the helpers from
        // carrying over to the next row.
        p->save();
        if (!index.parent().isValid())
            paintGroup(p, option, index);
        else
            paintEntry(p, option, index);
        p->restore();
    }

private:
    void paintGroup(QPainter* p, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const {
        const QRect r = option.rect;
        const bool open = view_->isExpanded(index);
        const bool tabs = view_->look() == listlook::kTabs;
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        if (tabs) {
            fill.setColorAt(0, open ? QColor(253, 214, 160) : QColor(248, 248, 248));
            fill.setColorAt(1, open ? QColor(247, 178, 92) : QColor(222, 224, 228));
        } else {
            fill.setColorAt(0, QColor(236, 241, 248));
            fill.setColorAt(1, QColor(213, 224, 238));
        }
        p->fillRect(r, fill);
        p->setPen(tabs ? QColor(170, 174, 182) : QColor(190, 203, 222));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        if (tabs)
            p->drawLine(r.topLeft(), r.topRight());
        QFont font = option.font;
        font.setBold(true);
        p->setFont(font);
        p->setPen(QColor(30, 57, 91));
        // Header text keeps 8 px on the left and 24 px on the right, where the chevron goes, and
        // is elided to fit.
        QRect text = r.adjusted(8, 0, -24, 0);
        p->drawText(
            text, Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        // The chevron is drawn only in the band look and only on headers whose model group has a
        // fold mark.
        if (!tabs && index.data(kExpandButtonRole).toBool()) {
            // A chevron: down when folded, up when open.
            const QPointF c(r.right() - 13, r.center().y() + 0.5);
            // With d = 2.5 the middle point sits 2.5 px below the ends, so the chevron points
            // down; an open group flips it to point up.
            const double d = open ? -2.5 : 2.5;
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(QColor(30, 57, 91), 1.6));
            p->drawPolyline(QPolygonF({QPointF(c.x() - 4, c.y() - d), QPointF(c.x(), c.y() + d),
                                       QPointF(c.x() + 4, c.y() - d)}));
        }
    }

    void paintEntry(QPainter* p, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const {
        const QRect r = option.rect;
        const bool enabled = option.state & QStyle::State_Enabled;
        const bool selected = option.state & QStyle::State_Selected;
        // Hover counts only on enabled entries. Disabled ones also get the disabled icon mode and
        // the palette's disabled text color.
        const bool hover = enabled && (option.state & QStyle::State_MouseOver);
        if (selected) {
            p->fillRect(r.adjusted(2, 1, -2, -1), QColor(253, 228, 190));
            p->setPen(kAccent);
            // The frame is one pixel smaller than the fill at the right and bottom, so the 1 px
            // pen stays inside the row.
            p->drawRect(r.adjusted(2, 1, -3, -2));
        } else if (hover) {
            p->fillRect(r.adjusted(2, 1, -2, -1), QColor(255, 243, 226));
        }
        const int iconSize = 16;
        const QRect iconRect(r.left() + 14, r.center().y() - iconSize / 2 + 1, iconSize, iconSize);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(p, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        // Text starts 6 px after the icon. With r.left() at 0, the icon spans x 14 to 29 and the
        // text starts at x 35.
        const QRect text = r.adjusted(iconRect.right() + 6 - r.left(), 0, -4, 0);
        p->setFont(option.font);
        p->setPen(enabled ? (hover ? QColor(0, 70, 160) : option.palette.color(QPalette::Text))
                          : option.palette.color(QPalette::Disabled, QPalette::Text));
        QFont font = option.font;
        // A hovered entry is drawn blue and underlined.
        font.setUnderline(hover);
        p->setFont(font);
        p->drawText(
            text, Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    }

    const ReportListView* view_;
};

}  // namespace

// The view keeps a reference to the model, which must outlive it. Folding is off for the user, so
// groups open and close only through this class's code.
ReportListView::ReportListView(ReportList& model, QWidget* parent)
    : QTreeWidget(parent), model_(model) {
    setObjectName(QStringLiteral("nbReportList"));
    setAccessibleName(LocalText(31005, QStringLiteral("Список отчетов")));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setAnimated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse tracking makes mouseMoveEvent run with no button held, which drives hover painting and
    // entryUnderPointerChanged.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new ReportListDelegate(this));
}

QTreeWidgetItem* ReportListView::groupItem(int group) const {
    // Out-of-range indexes, such as an active group of -1, give null instead of an item.
    return group >= 0 && group < topLevelItemCount() ? topLevelItem(group) : nullptr;
}

QTreeWidgetItem* ReportListView::entryItem(int group, int item) const {
    QTreeWidgetItem* g = groupItem(group);
    return g && item >= 0 && item < g->childCount() ? g->child(item) : nullptr;
}

int ReportListView::groupOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kGroupRole).toInt() : -1;
}

int ReportListView::entryOf(const QTreeWidgetItem* item) {
    // Headers have no parent, so they give -1 here even though they store an entry role of -1 too.
    return item && item->parent() ? item->data(0, kEntryRole).toInt() : -1;
}

void ReportListView::refresh() {
    // Clearing and refilling the tree moves the current item. syncing_ keeps currentChanged from
    // writing those moves into the model, and pressedEntry_ is dropped because clear() deletes the
    // item it pointed to.
    syncing_ = true;
    pressedEntry_ = nullptr;
    setUpdatesEnabled(false);
    clear();
    // The icon is built once, on the first refresh, and shared by every entry.
    static const QIcon icon = MakeReportIcon();
    const auto& groups = model_.groups();
    for (size_t g = 0; g < groups.size(); ++g) {
        const ReportListGroup& group = groups[g];
        auto* header = new QTreeWidgetItem(this, {group.caption});
        header->setData(0, kGroupRole, static_cast<int>(g));
        header->setData(0, kEntryRole, -1);
        header->setData(0, kExpandButtonRole, group.expandButton);
        // Headers are enabled but not selectable, so the highlight can land only on entries. Entry
        // flags are set by syncEnabled, reached through syncSelection below.
        header->setFlags(Qt::ItemIsEnabled);
        for (size_t i = 0; i < group.items.size(); ++i) {
            const ReportListItem& entry = group.items[i];
            auto* child = new QTreeWidgetItem(header, {entry.caption});
            child->setData(0, kGroupRole, static_cast<int>(g));
            child->setData(0, kEntryRole, static_cast<int>(i));
            // The hint is kept in the accessible description; applyHints copies it into the
            // tooltip only while hints are shown.
            child->setData(0, Qt::AccessibleDescriptionRole, entry.hint);
            child->setIcon(0, icon);
        }
    }
    applyHints();
    syncing_ = false;
    // Look 18 opens every group; look 17 only the active one (the first when none is).
    for (int g = 0; g < topLevelItemCount(); ++g)
        topLevelItem(g)->setExpanded(look_ != listlook::kTabs || groups[g].expanded);
    // openGroup in the tab look closes every other group, so at most one stays open even when the
    // model marks several as expanded.
    if (look_ == listlook::kTabs)
        openGroup(model_.activeGroup() >= 0 ? model_.activeGroup() : 0);
    // syncSelection sets syncing_ again for itself and restores the current item and scroll
    // position from the model.
    syncSelection();
    setUpdatesEnabled(true);
}

void ReportListView::syncEnabled() {
    const auto& groups = model_.groups();
    for (int g = 0; g < topLevelItemCount() && g < static_cast<int>(groups.size()); ++g) {
        QTreeWidgetItem* header = topLevelItem(g);
        for (int i = 0; i < header->childCount() && i < static_cast<int>(groups[g].items.size());
             ++i) {
            // Entries are always selectable; enabled follows the model. Both loops stop at the
            // shorter of tree and model in case they differ before a refresh.
            Qt::ItemFlags flags = Qt::ItemIsSelectable;
            if (groups[g].items[i].enabled)
                flags |= Qt::ItemIsEnabled;
            // Flags are written only when they differ, so unchanged items are left alone.
            if (header->child(i)->flags() != flags)
                header->child(i)->setFlags(flags);
        }
    }
}

void ReportListView::syncSelection() {
    syncing_ = true;
    syncEnabled();
    // A negative or stale group or entry index yields null here, which falls through to clearing
    // the highlight.
    QTreeWidgetItem* selected = entryItem(model_.activeGroup(), model_.selectedItem());
    if (selected) {
        // A folded group is opened first; in the tab look this also closes the other groups.
        if (!selected->parent()->isExpanded())
            openGroup(model_.activeGroup());
        setCurrentItem(selected);
        scrollToItem(selected);
    } else {
        // The keyboard's place (a group header, say) stays; only the highlight goes.
        clearSelection();
    }
    syncing_ = false;
    viewport()->update();
}

void ReportListView::setLook(int look) {
    // Any value other than kTabs becomes kGroups: setLook(5), for example, gives kGroups, and an
    // unchanged look returns early.
    look = look == listlook::kTabs ? listlook::kTabs : listlook::kGroups;
    if (look == look_)
        return;
    look_ = look;
    setUpdatesEnabled(false);
    // Opening every group first means a switch to bands shows everything; in tabs, openGroup then
    // closes all but one.
    for (int g = 0; g < topLevelItemCount(); ++g)
        topLevelItem(g)->setExpanded(true);
    if (look_ == listlook::kTabs)
        openGroup(model_.activeGroup() >= 0 ? model_.activeGroup() : 0);
    setUpdatesEnabled(true);
    viewport()->update();
}

void ReportListView::setHintsShown(bool shown) {
    hintsShown_ = shown;
    // Hints are switched by emptying or filling tooltips. refresh calls applyHints too, because it
    // makes new items.
    applyHints();
}

void ReportListView::applyHints() {
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem* header = topLevelItem(g);
        for (int i = 0; i < header->childCount(); ++i) {
            QTreeWidgetItem* entry = header->child(i);
            entry->setToolTip(0, hintsShown_
                                     ? entry->data(0, Qt::AccessibleDescriptionRole).toString()
                                     : QString());
        }
    }
}

void ReportListView::openGroup(int group) {
    QTreeWidgetItem* target = groupItem(group);
    if (!target)
        return;
    // In the tab look every other group is closed first, so the target ends up as the only open
    // one. An invalid index changes nothing.
    if (look_ == listlook::kTabs) {
        for (int g = 0; g < topLevelItemCount(); ++g) {
            if (g != group)
                topLevelItem(g)->setExpanded(false);
        }
    }
    target->setExpanded(true);
}

void ReportListView::activateGroup(int group) {
    const int before = model_.selectedItem();
    const int beforeGroup = model_.activeGroup();
    // The model decides whether activating a group changes the selection. The view syncs and emits
    // only when the active group or the selected item actually changed, so clicking the active
    // header again emits nothing.
    model_.setActiveGroup(group);
    if (look_ == listlook::kTabs)
        openGroup(group);
    if (model_.activeGroup() != beforeGroup || model_.selectedItem() != before) {
        syncSelection();
        emit selectionChanged();
    }
}

void ReportListView::mousePressEvent(QMouseEvent* event) {
    // The base press handler is not called, so QTreeWidget's own selecting and folding on press
    // never happen; focus is taken by hand.
    setFocus(Qt::MouseFocusReason);
    pressedEntry_ = nullptr;
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item)
        return;
    const int group = groupOf(item);
    const int entry = entryOf(item);
    const bool enabled = item->flags() & Qt::ItemIsEnabled;
    if (!runMode_) {
        // Outside run mode, any press, on a header or an entry and with any button, first
        // activates that item's group.
        activateGroup(group);
        // A right press on an enabled entry selects it and asks for the menu with atEntry true.
        // Other right presses stop at the button check below.
        if (event->button() == Qt::RightButton && entry >= 0 && enabled) {
            model_.select(group, entry);
            syncSelection();
            emit selectionChanged();
            emit contextMenuWanted(event->globalPosition().toPoint(), true);
            return;
        }
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (entry < 0) {
        // A header folds its group in look 18 when it has a fold mark; in run mode headers stay.
        if (!runMode_ && look_ == listlook::kGroups && item->data(0, kExpandButtonRole).toBool())
            item->setExpanded(!item->isExpanded());
        return;
    }
    // A left press only remembers the entry; selection happens on release over the same item, so
    // dragging off cancels it. Run mode does not skip this, so a click still selects during a
    // build.
    if (enabled)
        pressedEntry_ = item;
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidgetItem* pressed = pressedEntry_;
    pressedEntry_ = nullptr;
    // Only a left release over the very item that was pressed counts as a click.
    if (event->button() != Qt::LeftButton || !pressed ||
        itemAt(event->position().toPoint()) != pressed)
        return;
    model_.select(groupOf(pressed), entryOf(pressed));
    syncSelection();
    emit selectionChanged();
    emit entryClicked();
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Its presses and releases arrive as such; the double click itself neither folds nor edits.
    event->accept();
}

void ReportListView::mouseMoveEvent(QMouseEvent* event) {
    // The base call keeps the hover state the delegate paints from.
    QTreeWidget::mouseMoveEvent(event);
    setEntryUnderPointer(entryOf(itemAt(event->position().toPoint())) >= 0);
}

void ReportListView::leaveEvent(QEvent* event) {
    QTreeWidget::leaveEvent(event);
    setEntryUnderPointer(false);
}

void ReportListView::setEntryUnderPointer(bool under) {
    // entryUnderPointerChanged fires only on a real change, not on every mouse move.
    if (under == entryUnderPointer_)
        return;
    entryUnderPointer_ = under;
    emit entryUnderPointerChanged(under);
}

void ReportListView::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* current = currentItem();
    const int entry = entryOf(current);
    const bool enabled = current && (current->flags() & Qt::ItemIsEnabled);
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter emits entryClicked for enabled entries even in run mode; the pane ignores it
            // there.
            if (entry >= 0 && enabled)
                emit entryClicked();
            event->accept();
            return;
        case Qt::Key_Menu:
            break;
        case Qt::Key_F10:
            // Plain F10 goes to the default handling; only Shift+F10 opens the menu.
            if (!(event->modifiers() & Qt::ShiftModifier)) {
                QTreeWidget::keyPressEvent(event);
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // On a header, the tab look activates that group, while the band look folds on Left
            // and unfolds on Right if it has a fold mark. On entries the keys do nothing, and they
            // are accepted so the tree does not move.
            if (current && entry < 0) {
                if (look_ == listlook::kTabs)
                    activateGroup(groupOf(current));
                else if (current->data(0, kExpandButtonRole).toBool())
                    current->setExpanded(event->key() == Qt::Key_Right);
            }
            event->accept();
            return;
        default:
            QTreeWidget::keyPressEvent(event);
            return;
    }
    // The Menu key or Shift+F10: the menu of the selected entry, below it.
    event->accept();
    // No menu in run mode, on headers, or on disabled entries.
    if (runMode_ || entry < 0 || !enabled)
        return;
    const QRect r = visualItemRect(current);
    // The menu opens 24 px in from the row's left edge, at its bottom.
    emit contextMenuWanted(viewport()->mapToGlobal(QPoint(r.left() + 24, r.bottom())), true);
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens on the right press (or from the keys above), never a second time here.
    event->accept();
}

void ReportListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base handler runs first so the tree's own current-item tracking stays intact.
    QTreeWidget::currentChanged(current, previous);
    if (syncing_)
        return;
    // Keyboard moves: an enabled entry becomes the selection, a header the active group.
    QTreeWidgetItem* item = itemFromIndex(current);
    if (!item)
        return;
    const int group = groupOf(item);
    const int entry = entryOf(item);
    if (entry < 0) {
        // In run mode a header reached by keyboard leaves the active group unchanged.
        if (!runMode_)
            activateGroup(group);
        return;
    }
    // Disabled entries can become current by keyboard but are never written into the model.
    if (!(item->flags() & Qt::ItemIsEnabled))
        return;
    if (model_.activeGroup() == group && model_.selectedItem() == entry)
        return;
    // Only the model is updated here; the tree already shows this item as current, so no
    // syncSelection is needed.
    model_.select(group, entry);
    emit selectionChanged();
}

}  // namespace orvel
