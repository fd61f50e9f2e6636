/*
 * Builds a one-row search bar and turns its controls and keys into search requests for the owner.
 * Return in the field, the next button and F3 ask for a forward search, and the previous button
 * and Shift+F3 ask for a backward one. Escape and the close button hide the bar and raise closed.
 * Each request carries the field text and the case rule read from the check box at that moment,
 * and an empty field sends nothing. The owner reports the outcome through setMessage, and any edit
 * of the text clears that message.
 */
#include "FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "support/Localization.h"

namespace orvel::preview {

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setAccessibleName(LocalText(32010, QStringLiteral("Поиск")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    auto* label = new QLabel(LocalText(32011, QStringLiteral("Найти:")), this);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(LocalText(32012, QStringLiteral("Текст для поиска")));
    edit_->setClearButtonEnabled(true);
    edit_->setMinimumWidth(220);
    label->setBuddy(edit_);
    next_ = new QToolButton(this);
    next_->setText(LocalText(32013, QStringLiteral("Далее")));
    next_->setToolTip(LocalText(32014, QStringLiteral("Найти следующее (F3)")));
    // The accessible name copies the button text, so it follows whatever the localized text turned
    // out to be.
    next_->setAccessibleName(next_->text());
    next_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    prior_ = new QToolButton(this);
    prior_->setText(LocalText(32015, QStringLiteral("Назад")));
    prior_->setToolTip(LocalText(32016, QStringLiteral("Найти предыдущее (Shift+F3)")));
    prior_->setAccessibleName(prior_->text());
    prior_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    matchCase_ = new QCheckBox(LocalText(32017, QStringLiteral("С учетом регистра")), this);
    message_ = new QLabel(this);
    message_->setAccessibleName(LocalText(32018, QStringLiteral("Итог поиска")));
    close_ = new QToolButton(this);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(LocalText(32019, QStringLiteral("Закрыть")));
    close_->setAccessibleName(close_->toolTip());
    close_->setAutoRaise(true);
    row->addWidget(label);
    row->addWidget(edit_);
    row->addWidget(prior_);
    row->addWidget(next_);
    row->addWidget(matchCase_);
    // Stretch factor 1 gives the message label all spare width, which keeps the close button at
    // the right end.
    row->addWidget(message_, 1);
    row->addWidget(close_);

    // Every search path goes through request(), so the empty-text check lives in one place.
    connect(edit_, &QLineEdit::returnPressed, this, [this] { request(true); });
    connect(next_, &QToolButton::clicked, this, [this] { request(true); });
    connect(prior_, &QToolButton::clicked, this, [this] { request(false); });
    // The bar is hidden before the signal, so a receiver of closed already sees it hidden.
    connect(close_, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // A message about the previous search no longer fits once the text changes, so any edit clears
    // it.
    connect(edit_, &QLineEdit::textChanged, this, [this] { message_->clear(); });
}

QString FindBar::text() const {
    return edit_->text();
}

void FindBar::setText(const QString& text) {
    edit_->setText(text);
}

Qt::CaseSensitivity FindBar::caseSensitivity() const {
    return matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindBar::activate() {
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    // Selecting everything after focusing means typing at once replaces the previous search text.
    edit_->selectAll();
}

void FindBar::setMessage(const QString& message) {
    message_->setText(message);
}

void FindBar::request(bool forward) {
    // With an empty field, findRequested is never raised and the request is dropped without any
    // message.
    if (!edit_->text().isEmpty())
        emit findRequested(edit_->text(), caseSensitivity(), forward);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        // Forward is true exactly when Shift is not held, so F3 searches forward and Shift+F3
        // searches backward.
        request(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace orvel::preview
