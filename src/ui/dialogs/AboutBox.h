#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;

namespace orvel {

class CloseMark;

// The small borderless box `TfrmAbout` (478 × 280, white, always on top, centred, shaped by its
// rounded outline): the coloured panel with "Orvel Reports", "для Orvel Professional" and the
// version label, the maker's notice on the bottom line, and the close mark "x".
// - Splash: the timer ticks every 10 ms and the box closes itself once the ticks add up to
//   1500 ms; clicks and keys do nothing.
// - About box: a press anywhere on it (panel, labels, bottom line, close mark) closes it; so does
//   Esc. The timer is not started.
// The first close request stops the timer and ends the modal display; later ones do nothing.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    static constexpr int kSplashMs = 1500;

    AboutBox(bool splash, bool showCloseMark, QWidget* parent = nullptr);
    ~AboutBox() override;

    bool isSplash() const { return splash_; }
    bool isClosing() const { return closing_; }
    int elapsedMs() const { return elapsed_; }
    // The box's clock: started in splash mode only. Tests stop it and call tick() themselves.
    QTimer& timer() { return timer_; }

    QWidget* panel() const { return panel_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* bottomLine() const { return bottom_; }
    QLabel* closeMark() const;

    // The version label's text: "версия %s", or empty without a version.
    static QString VersionLabelText(const QString& version);
    void setVersionText(const QString& version);

    void requestClose();

public slots:
    // One timer tick: in splash mode the elapsed time grows by the interval and the box closes at
    // 1500 ms; outside splash mode a tick closes it at once.
    void tick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool splash_;
    bool closing_ = false;
    int elapsed_ = 0;
    QTimer timer_;
    QWidget* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* bottom_ = nullptr;
    CloseMark* close_ = nullptr;
};

// Shows the box modally and returns when it has closed; returns at once while a box is open.
// The splash is ShowAboutBox(true, false), "О программе ..." ShowAboutBox(false, true).
void ShowAboutBox(bool splash, bool showCloseMark, QWidget* parent = nullptr);

// The open box, or nullptr.
AboutBox* CurrentAboutBox();

// Called with every box that ShowAboutBox shows, once its modal display has begun (tests drive
// the clock and the clicks from here). An empty function removes the hook.
void SetAboutBoxShownHook(std::function<void(AboutBox&)> hook);

}  // namespace orvel
