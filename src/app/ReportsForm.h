#pragma once

#include <QMainWindow>
#include <QTimer>

#include "MainSettings.h"

class QCheckBox;

namespace orvel {

// One step of the fade-in: the opacity rises by 75 per tick up to 255.
int NextFadeOpacity(int opacity);

// The main window. Its placement and list settings are restored when it starts and saved when it
// closes.
class TReportsForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TReportsForm(AppSettings* appSettings, QWidget* parent = nullptr);

    // LoadMainSettings, the application title, then the fade-in.
    void start();

    const MainListSettings& listSettings() const { return lists_; }
    void setListSettings(const MainListSettings& lists) { lists_ = lists; }
    bool splashChecked() const;
    int fadeOpacity() const { return opacity_; }
    bool fading() const { return fadeTimer_.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fadeStep();

    AppSettings* appSettings_;
    MainListSettings lists_;
    QCheckBox* btnSplash_ = nullptr;
    QTimer fadeTimer_;
    int opacity_ = 255;
};

}  // namespace orvel
