#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <array>

#include "CommandRules.h"

class QAction;
class QActionGroup;
class QWidget;

namespace orvel {

// What a command is called and how it is found: the component name, the caption (also the
// accessible name of every button that shows it), the hint (status tip and tool tip), the key.
struct CommandSpec {
    Cmd id;
    const char* objectName;
    const char* caption;
    const char* hint;
    QKeySequence key;
    bool checkable = false;
    const char* contextCaption = nullptr;  // the report context menu's own caption, if any
};

// The table of every command of the main window, indexed by Cmd.
const std::array<CommandSpec, kCommandCount>& CommandTable();

// A screen tip: a title, a text and an optional footer in a box of the given width (0 automatic).
struct ScreenTip {
    QString title;
    QString text;
    QString footer;
    int width = 0;
};
QString ScreenTipHtml(const ScreenTip& tip);
inline const char* const kStandardTipFooter = "Для получения справки нажмите клавишу F1";

// The one set of QActions behind the ribbon, the application menu, the help menu and the context
// menus. Owned by the window; states come only through apply().
class CommandRegistry : public QObject {
    Q_OBJECT
public:
    explicit CommandRegistry(QWidget* window);

    QAction* action(Cmd c) const { return actions_[static_cast<int>(c)]; }
    QAction* operator[](Cmd c) const { return action(c); }
    // The same command under the report context menu's caption ("Выполнить", "Редактировать");
    // the command's own action where it has no caption of its own. Follows the command's state.
    QAction* contextAction(Cmd c) const;

    // Sets enabled, visible and checked of every action and the run button's face.
    void apply(const CommandStates& states);
    const CommandStates& applied() const { return applied_; }

private:
    std::array<QAction*, kCommandCount> actions_{};
    std::array<QAction*, kCommandCount> context_{};
    QActionGroup* zoomGroup_ = nullptr;
    QActionGroup* lookGroup_ = nullptr;
    CommandStates applied_;
};

}  // namespace orvel
