#pragma once

#include <QString>
#include <vector>

class QAction;
class QMenu;

namespace orvel::ui {

// The ribbon's shape as data: tabs hold groups, groups hold items showing commands' actions.
enum class ItemSize { Large, Small };
enum class ItemPopup {
    None,     // a plain button
    Split,    // the button runs the action, its arrow opens the menu
    Instant,  // the whole button opens the menu
};

struct RibbonItem {
    QAction* action = nullptr;
    ItemSize size = ItemSize::Large;  // the size at the widest step; every item can become small
    QMenu* menu = nullptr;
    ItemPopup popup = ItemPopup::None;
};

struct RibbonGroupSpec {
    QString objectName;
    QString caption;
    std::vector<RibbonItem> items;
};

struct RibbonTabSpec {
    QString objectName;
    QString caption;
    QString contextCaption;  // a context tab's context ("Конструктор шаблонов"); empty otherwise
    std::vector<RibbonGroupSpec> groups;
};

}  // namespace orvel::ui
