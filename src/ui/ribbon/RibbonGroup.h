#pragma once

#include <QFrame>
#include <vector>

#include "RibbonSpec.h"

class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace orvel::ui {

class RibbonButton;

// One group of a ribbon tab: its buttons over its caption. Three size steps: as designed, every
// button small, one drop-down button with the group's caption holding every command.
// Screen readers see it as a grouping named by its caption.
class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    RibbonGroup(const RibbonGroupSpec& spec, QWidget* parent);

    static constexpr int kSteps = 3;
    // The group's width at each step, from the buttons' size hints.
    std::vector<int> stepWidths() const;
    void setStep(int step);
    int step() const { return step_; }
    QString caption() const { return caption_; }
    const std::vector<RibbonButton*>& buttons() const { return buttons_; }
    QToolButton* collapsedButton() const { return collapsed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Columns of the content at a step: each column is a list of item indexes.
    std::vector<std::vector<int>> columns(int step) const;
    int contentWidth(int step) const;

    QString caption_;
    std::vector<RibbonItem> items_;
    std::vector<RibbonButton*> buttons_;
    QToolButton* collapsed_ = nullptr;
    QMenu* collapsedMenu_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int step_ = -1;
};

// Makes RibbonGroup known to screen readers as a grouping. Called once by the ribbon.
void InstallRibbonAccessibility();

}  // namespace orvel::ui
