#pragma once

// The search bar of the preview: the text, next and previous, the case rule, and what became of
// the last search.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orvel::preview {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    Qt::CaseSensitivity caseSensitivity() const;
    // Shows the bar with the text selected and the focus in it.
    void activate();
    void setMessage(const QString& message);
    QLineEdit* edit() const { return edit_; }

signals:
    void findRequested(const QString& text, Qt::CaseSensitivity cs, bool forward);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void request(bool forward);

    QLineEdit* edit_;
    QCheckBox* matchCase_;
    QToolButton* next_;
    QToolButton* prior_;
    QToolButton* close_;
    QLabel* message_;
};

}  // namespace orvel::preview
