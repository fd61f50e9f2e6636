#pragma once

#include <QToolButton>

namespace orvel::ui {

// A ribbon button showing one action. Its accessible name is the action's caption at all sizes,
// also when the caption changes (the run button turns into the abort button).
class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    RibbonButton(QAction* action, QWidget* parent);
    // Large: the icon above the caption; small: the icon beside it. Sizes come from the font.
    void setLarge(bool large);
    bool isLarge() const { return large_; }
    // The size hint the button has at either size, without changing it.
    QSize sizeFor(bool large) const;
    QSize sizeHint() const override { return sizeFor(large_); }
    QSize minimumSizeHint() const override { return sizeFor(large_); }

private:
    void syncName();
    bool large_ = true;
};

}  // namespace orvel::ui
