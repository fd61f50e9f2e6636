#pragma once

#include <QWidget>
#include <vector>

#include "RibbonFit.h"
#include "RibbonSpec.h"

class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace orvel::ui {

class ApplicationMenu;
class RibbonGroup;

// Our ribbon: the application button, the tabs (a context tab shows its context's caption beside
// it and is hidden, never removed, outside its context), the help button at the right, and below
// the groups of the current tab. Groups shrink before the tab scrolls. The wheel does nothing over
// it and a double click on a tab does nothing.
class RibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(QWidget* parent);

    int addTab(const RibbonTabSpec& spec);
    int count() const;
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    void setCurrentTab(int index);
    int currentTab() const;
    QTabBar* tabBar() const { return tabs_; }

    // The application button opens the menu only while enabled.
    void setApplicationMenu(ApplicationMenu* menu);
    ApplicationMenu* applicationMenu() const { return appMenu_; }
    QToolButton* applicationButton() const { return appButton_; }
    void setApplicationMenuEnabled(bool enabled);

    // The help button opens its menu under the button's lower left corner.
    void setHelpMenu(QMenu* menu);
    QToolButton* helpButton() const { return helpButton_; }
    QMenu* helpMenu() const { return helpMenu_; }

    RibbonGroup* group(const QString& objectName) const;
    void setGroupVisible(const QString& objectName, bool visible);

    // The current tab's fit, for tests and the picture.
    RibbonFit lastFit() const { return fit_; }
    // Fits the current tab's groups to its room now.
    void refit();

signals:
    void currentTabChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Page {
        QScrollArea* area = nullptr;
        std::vector<RibbonGroup*> groups;
        QString contextCaption;
    };
    void updateContextCaption();
    void openApplicationMenu();
    void openHelpMenu();

    QToolButton* appButton_ = nullptr;
    ApplicationMenu* appMenu_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLabel* context_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<Page> pages_;
    RibbonFit fit_;
};

}  // namespace orvel::ui
