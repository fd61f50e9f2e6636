#pragma once

#include <QFrame>
#include <QStringList>

class QAction;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

namespace orvel::ui {

// The ribbon's application menu: the commands on the left, the pane "Недавние отчеты" beside
// them with the reports run since the program started, newest first.
class ApplicationMenu : public QFrame {
    Q_OBJECT
public:
    explicit ApplicationMenu(QWidget* parent);

    void addAction(QAction* action);
    void addSeparator();
    void setRecentReports(const QStringList& names);
    QStringList recentReports() const;
    QListWidget* recentList() const { return recent_; }

    // Opens under the given global point.
    void popupAt(const QPoint& globalPos);

signals:
    void recentReportActivated(const QString& name);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    void activate(QListWidgetItem* item);

    QVBoxLayout* commands_ = nullptr;
    QListWidget* recent_ = nullptr;
};

}  // namespace orvel::ui
