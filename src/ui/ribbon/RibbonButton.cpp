/*
 * A tool button bound to one action through setDefaultAction. On every change of the action, its
 * accessible name is reset to the action text with '&' removed. setLarge switches the button
 * style, icon size and vertical size policy, all derived from the font height. sizeFor computes
 * the size hint for either size without changing the button, which lets RibbonGroup measure each
 * step.
 */
#include "RibbonButton.h"

#include <QAction>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace orvel::ui {

RibbonButton::RibbonButton(QAction* action, QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setDefaultAction(action);
    setObjectName(action->objectName() + QStringLiteral("Button"));
    connect(action, &QAction::changed, this, &RibbonButton::syncName);
    syncName();
    setLarge(true);
}

void RibbonButton::syncName() {
    QString caption = defaultAction()->text();
    // Every '&' is dropped, including both characters of a doubled '&&'.
    caption.remove(QLatin1Char('&'));
    // Setting the name only on a real change means an unchanged caption raises no name change.
    if (accessibleName() != caption)
        setAccessibleName(caption);
}

void RibbonButton::setLarge(bool large) {
    large_ = large;
    const int h = fontMetrics().height();
    setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    // A large icon is twice the font height square and expands vertically to fill the group; a
    // small icon is one font height and fixed.
    setIconSize(large ? QSize(h * 2, h * 2) : QSize(h, h));
    setSizePolicy(QSizePolicy::Preferred, large ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    updateGeometry();
}

QSize RibbonButton::sizeFor(bool large) const {
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height();
    opt.toolButtonStyle = large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon;
    opt.iconSize = large ? QSize(h * 2, h * 2) : QSize(h, h);
    // Example with font height 16: large gives 32 + 4 + text height tall and max(32, text width)
    // wide; small gives 16 + 4 + text width wide. The text width includes two spaces of padding.
    int w = opt.iconSize.width();
    int height = opt.iconSize.height();
    QSize textSize = fm.size(Qt::TextShowMnemonic, text());
    textSize.setWidth(textSize.width() + fm.horizontalAdvance(QLatin1Char(' ')) * 2);
    if (large) {
        height += 4 + textSize.height();
        w = std::max(w, textSize.width());
    } else {
        w += 4 + textSize.width();
        height = std::max(height, textSize.height());
    }
    opt.rect.setSize(QSize(w, height));
    // Split buttons, and instant popups that have a menu, get extra width for the menu arrow.
    if (popupMode() == QToolButton::MenuButtonPopup ||
        (menu() && popupMode() == QToolButton::InstantPopup))
        w += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, this);
    // The style then adds its own frame and padding to the content size.
    return style()->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(w, height), this);
}

}  // namespace orvel::ui
