/*
 * A ribbon group frame that places its item buttons in a grid above a centred caption, at one size
 * step. Step 0 shows Large items as tall single columns and packs runs of small items three to a
 * column. Step 1 packs every item as a small button, three to a column. Step 2 and above hides all
 * buttons and the caption and shows one drop-down button whose menu holds every item. stepWidths
 * measures each step for FitRibbonGroups, RibbonBar applies the chosen step through setStep, and a
 * factory installed once gives groups a Grouping accessible role.
 */
#include "RibbonGroup.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "RibbonButton.h"

namespace orvel::ui {

namespace {
// The number of rows per column; large and collapsed buttons span all of them.
constexpr int kSmallPerColumn = 3;

int Margin(const QWidget* w) {
    return w->fontMetrics().averageCharWidth();
}
}  // namespace

RibbonGroup::RibbonGroup(const RibbonGroupSpec& spec, QWidget* parent)
    : QFrame(parent), caption_(spec.caption), items_(spec.items) {
    setObjectName(spec.objectName);
    setAccessibleName(caption_);
    auto* outer = new QVBoxLayout(this);
    const int m = Margin(this);
    outer->setContentsMargins(m / 2, 2, m, 2);
    outer->setSpacing(0);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(1);
    outer->addLayout(grid_, 1);
    captionLabel_ = new QLabel(caption_, this);
    captionLabel_->setAlignment(Qt::AlignCenter);
    captionLabel_->setForegroundRole(QPalette::PlaceholderText);
    outer->addWidget(captionLabel_);

    for (const RibbonItem& item : items_) {
        auto* b = new RibbonButton(item.action, this);
        if (item.menu) {
            b->setMenu(item.menu);
            // Split items get a separate arrow part; every other item with a menu opens that menu
            // on any press.
            b->setPopupMode(item.popup == ItemPopup::Split ? QToolButton::MenuButtonPopup
                                                           : QToolButton::InstantPopup);
        }
        buttons_.push_back(b);
    }
    collapsedMenu_ = new QMenu(caption_, this);
    // In the collapsed menu, an instant-popup item becomes a submenu titled with its action's
    // text. Every other item adds its action, and a split item also adds its menu as a submenu
    // after the action.
    for (const RibbonItem& item : items_) {
        if (item.menu && item.popup == ItemPopup::Instant) {
            collapsedMenu_->addMenu(item.menu)->setText(item.action->text());
            continue;
        }
        collapsedMenu_->addAction(item.action);
        if (item.menu)
            collapsedMenu_->addMenu(item.menu);
    }
    collapsed_ = new QToolButton(this);
    collapsed_->setObjectName(spec.objectName + QStringLiteral("Collapsed"));
    // A long caption takes two lines on the collapsed button.
    QString twoLines = caption_;
    // The search starts a third of the way in. For example, "Export to file" has its space at 6
    // replaced, giving "Export" over "to file". A caption without a space after that point stays
    // on one line.
    if (const int mid = caption_.indexOf(QLatin1Char(' '), caption_.size() / 3); mid > 0)
        twoLines[mid] = QLatin1Char('\n');
    collapsed_->setText(twoLines);
    collapsed_->setAccessibleName(caption_);
    collapsed_->setAutoRaise(true);
    collapsed_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const int h = fontMetrics().height();
    collapsed_->setIconSize(QSize(h * 2, h * 2));
    // A group with no items gets a collapsed button without an icon.
    if (!items_.empty())
        collapsed_->setIcon(items_.front().action->icon());
    collapsed_->setMenu(collapsedMenu_);
    collapsed_->setPopupMode(QToolButton::InstantPopup);
    collapsed_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setStep(0);
}

// Example with items L, S, S, S, S: at step 0 the columns are {0},{1,2,3},{4}; at step 1 they are
// {0,1,2},{3,4}.
std::vector<std::vector<int>> RibbonGroup::columns(int step) const {
    std::vector<std::vector<int>> cols;
    bool lastSmall = false;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const bool small = step >= 1 || items_[i].size == ItemSize::Small;
        if (small && lastSmall && cols.back().size() < kSmallPerColumn)
            cols.back().push_back(i);
        else
            cols.push_back({i});
        lastSmall = small;
    }
    return cols;
}

int RibbonGroup::contentWidth(int step) const {
    if (step >= 2)
        return collapsed_->sizeHint().width();
    int width = 0;
    for (const auto& col : columns(step)) {
        int w = 0;
        for (int i : col) {
            // This is the same test setStep uses to show a button large, so the measured width
            // matches the real layout.
            const bool large = col.size() == 1 && step == 0 && items_[i].size == ItemSize::Large;
            w = std::max(w, buttons_[i]->sizeFor(large).width());
        }
        // Grid spacing is added after every column, the last one included.
        width += w + grid_->horizontalSpacing();
    }
    return width;
}

std::vector<int> RibbonGroup::stepWidths() const {
    const QMargins m = layout()->contentsMargins();
    const int captionWidth = captionLabel_->sizeHint().width();
    std::vector<int> widths;
    for (int s = 0; s < kSteps; ++s)
        widths.push_back(std::max(contentWidth(s), s >= 2 ? 0 : captionWidth) + m.left() +
                         m.right());
    return widths;
}

void RibbonGroup::setStep(int step) {
    if (step == step_)
        return;
    step_ = step;
    // takeAt only removes layout items and deletes no widgets; every button is hidden, and only
    // the buttons placed again are shown.
    while (grid_->count() > 0)
        grid_->takeAt(0);
    for (RibbonButton* b : buttons_)
        b->hide();
    collapsed_->hide();
    captionLabel_->setVisible(step < 2);
    if (step >= 2) {
        // The collapsed button spans all three rows, as a large button does.
        grid_->addWidget(collapsed_, 0, 0, kSmallPerColumn, 1);
        collapsed_->show();
    } else {
        int c = 0;
        for (const auto& col : columns(step)) {
            if (col.size() == 1 && step == 0 && items_[col[0]].size == ItemSize::Large) {
                buttons_[col[0]]->setLarge(true);
                grid_->addWidget(buttons_[col[0]], 0, c, kSmallPerColumn, 1);
            } else {
                for (int r = 0; r < static_cast<int>(col.size()); ++r) {
                    buttons_[col[r]]->setLarge(false);
                    // Small buttons sit at the top left of their cells, so a short column does not
                    // spread out vertically.
                    grid_->addWidget(buttons_[col[r]], r, c, Qt::AlignLeft | Qt::AlignTop);
                }
            }
            for (int i : col)
                buttons_[i]->show();
            ++c;
        }
    }
    // updateGeometry tells the parent layout that the size hint has changed.
    updateGeometry();
}

void RibbonGroup::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // Draws the separator line at the right edge, inset 4 pixels from the top and bottom.
    p.drawLine(width() - 1, 4, width() - 1, height() - 4);
}

void InstallRibbonAccessibility() {
    // The static flag installs the factory only once per process.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(
        [](const QString& className, QObject* object) -> QAccessibleInterface* {
            // Only objects whose class name matches RibbonGroup get the Grouping interface;
            // returning nullptr leaves every other class to the default factories.
            if (className == QLatin1String("orvel::ui::RibbonGroup") && object->isWidgetType())
                return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping,
                                             static_cast<QWidget*>(object)->accessibleName());
            return nullptr;
        });
}

}  // namespace orvel::ui
