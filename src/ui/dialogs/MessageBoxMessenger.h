#pragma once

#include "support/Messenger.h"

class QWidget;

namespace orvel {

// The desktop program's messenger: a modal message box over the given parent.
class MessageBoxMessenger : public Messenger {
public:
    explicit MessageBoxMessenger(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;

private:
    QWidget* parent_;
};

}  // namespace orvel
