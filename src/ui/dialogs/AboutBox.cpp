/*
 * Implements the borderless about box and splash box, with fixed geometry for the panel, labels
 * and close mark. gBox allows only one box at a time. ShowAboutBox runs the box modally on the
 * stack and can schedule the test hook. Every way of closing goes through requestClose, which sets
 * closing_ once. closeEvent refuses closes in splash mode until that has happened. The rounded
 * shape comes from the mask set in resizeEvent, with the matching outline painted in paintEvent.
 */
#include "AboutBox.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "print/engine/TextMetrics.h"
#include "support/Localization.h"
#include "support/VersionText.h"

namespace orvel {

namespace {

// Set by the constructor. The destructor clears it only if it still points to that box.
// ShowAboutBox uses it to refuse a second box.
AboutBox* gBox = nullptr;
std::function<void(AboutBox&)> gShownHook;

// The painted frame and the window mask both use this radius, so the drawn outline follows the
// see-through edge.
constexpr int kRadius = 8;
const QColor kPanelColor(247, 148, 30);
const QColor kVersionColor(114, 114, 114);
const QColor kFrameColor(150, 150, 150);
const QColor kHotLight(0, 102, 204);  // the system's hot-light colour
const QColor kMaroon(128, 0, 0);

QFont Tahoma(int points, bool bold = false) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// adjustSize gives the label the size of its text before the caller moves it or gives it a
// geometry.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->adjustSize();
    return label;
}

QPainterPath Outline(const QSize& size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), kRadius, kRadius);
    return path;
}

}  // namespace

// The close mark "x": the hot-light colour, underlined, with the hand pointer while the pointer
// is over it; maroon otherwise (black until the pointer first comes). A click closes the box in
// about mode.
class CloseMark : public QLabel {
public:
    // Starts black and not underlined. Maroon only appears after the pointer has left the mark
    // once.
    CloseMark(AboutBox* box) : QLabel(QStringLiteral("x"), box), box_(box) {
        setFont(Tahoma(10));
        setColor(Qt::black, false);
        setToolTip(LocalText(31021, QStringLiteral("Закрыть")));
        setAccessibleName(toolTip());
        adjustSize();
    }

protected:
    void enterEvent(QEnterEvent* event) override {
        QLabel::enterEvent(event);
        setColor(kHotLight, true);
        setCursor(Qt::PointingHandCursor);
    }
    void leaveEvent(QEvent* event) override {
        QLabel::leaveEvent(event);
        setColor(kMaroon, false);
        unsetCursor();
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The press is accepted here, so it does not also reach the box's mousePressEvent. In
        // splash mode a press does nothing.
        event->accept();
        if (!box_->isSplash())
            box_->requestClose();
    }

private:
    // Changes the text colour through a palette copy and the underline through a font copy.
    void setColor(const QColor& color, bool underline) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
        QFont f = font();
        f.setUnderline(underline);
        setFont(f);
    }

    AboutBox* box_;
};

AboutBox::AboutBox(bool splash, bool showCloseMark, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      splash_(splash) {
    // Registered before anything else is built, so CurrentAboutBox returns this box while it is
    // being set up.
    gBox = this;
    print::InstallFontSubstitutions();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(LocalText(31020, QStringLiteral("О программе")));
    setAccessibleName(windowTitle());
    setFont(Tahoma(8));
    setFixedSize(478, 280);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Auto-fill is off because paintEvent fills the rounded outline itself. The corners outside
    // the outline are removed by the mask.
    setAutoFillBackground(false);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnlAbout"));
    panel_->setGeometry(20, 22, 437, 187);
    panel_->setAutoFillBackground(true);
    QPalette orange = panel_->palette();
    orange.setColor(QPalette::Window, kPanelColor);
    panel_->setPalette(orange);

    QFont light(QStringLiteral("Segoe UI"));
    light.setPointSize(32);
    light.setWeight(QFont::Light);
    title_ = MakeLabel(panel_, QStringLiteral("Orvel Reports"), light, Qt::white);
    title_->move(27, 77);
    subtitle_ = MakeLabel(panel_, LocalText(31023, QStringLiteral("для Orvel Professional")),
                          Tahoma(12), Qt::white);
    subtitle_->move(27, 142);

    version_ = MakeLabel(panel_, QString(), Tahoma(10, true), kVersionColor);
    version_->setObjectName(QStringLiteral("lblVersion"));
    version_->setAlignment(Qt::AlignCenter);
    version_->setAutoFillBackground(true);
    QPalette versionPalette = version_->palette();
    versionPalette.setColor(QPalette::Window, Qt::white);
    version_->setPalette(versionPalette);
    version_->setGeometry(288, 24, 153, 33);  // its right edge runs under the panel's edge
    setVersionText(ProgramVersionText());

    bottom_ = MakeLabel(this, LocalText(31024, QStringLiteral("© Kestrin. Все права защищены.")),
                        Tahoma(8), QColor(80, 80, 80));
    bottom_->setAlignment(Qt::AlignCenter);
    bottom_->setGeometry(20, 227, 437, 33);

    close_ = new CloseMark(this);
    close_->move(463, 5);
    // The mark is hidden unless asked for. In splash mode a press on it does nothing even when it
    // is visible.
    close_->setVisible(showCloseMark);

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &AboutBox::tick);
    if (splash_)
        timer_.start();

    // Centres the box in the primary screen's available area. Without a primary screen, the box
    // keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

AboutBox::~AboutBox() {
    if (gBox == this)
        gBox = nullptr;
}

QLabel* AboutBox::closeMark() const {
    return close_;
}

// Replaces every "%s" in the localized template with the version, so version 3.2 shows as the
// template text with 3.2 in place of %s.
QString AboutBox::VersionLabelText(const QString& version) {
    if (version.isEmpty())
        return QString();
    QString text = LocalText(31022, QStringLiteral("версия %s"));
    return text.replace(QStringLiteral("%s"), version);
}

void AboutBox::setVersionText(const QString& version) {
    version_->setText(VersionLabelText(version));
}

void AboutBox::requestClose() {
    if (closing_)
        return;
    // closing_ is set before accept(), so later requests return at once and closeEvent lets a
    // close through.
    closing_ = true;
    timer_.stop();
    accept();
}

void AboutBox::tick() {
    if (!splash_) {
        requestClose();
        return;
    }
    // Time is counted in timer intervals, not read from a clock: 150 ticks of 10 ms reach 1500.
    // That is why tests can call tick() directly.
    elapsed_ += timer_.interval();
    if (elapsed_ < kSplashMs)
        return;
    timer_.stop();
    requestClose();
}

void AboutBox::mousePressEvent(QMouseEvent* event) {
    // Presses on the panel, the labels and the bottom line arrive here too.
    event->accept();
    if (!splash_)
        requestClose();
}

// Every key is accepted and QDialog's own key handling is never called. So in splash mode Esc and
// Enter cannot end the dialog.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (!splash_ && event->key() == Qt::Key_Escape)
        requestClose();
}

void AboutBox::closeEvent(QCloseEvent* event) {
    // The splash ends by its clock only.
    if (splash_ && !closing_) {
        // A close from the window system is refused while the splash is still running.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AboutBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = Outline(size());
    p.fillPath(outline, Qt::white);
    p.setPen(QPen(kFrameColor, 1));
    // The frame uses the outline one pixel smaller, shifted by half a pixel, so the one-pixel pen
    // lands on whole pixels inside the widget.
    p.drawPath(Outline(size() - QSize(1, 1)).translated(0.5, 0.5));
}

void AboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The shape: everything outside the rounded outline is see-through.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    // A QBitmap mask has only two levels, so antialiasing is switched off and each pixel is either
    // inside or outside.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    p.drawPath(Outline(size()));
    p.end();
    setMask(mask);
}

void ShowAboutBox(bool splash, bool showCloseMark, QWidget* parent) {
    if (gBox)
        return;
    // The box lives on this stack frame, and exec() returns only after it has closed.
    AboutBox box(splash, showCloseMark, parent);
    if (gShownHook) {
        const auto hook = gShownHook;
        // The hook is copied and passed to a zero-delay timer with the box as context. It
        // therefore runs inside exec's event loop, once the modal display has begun.
        QTimer::singleShot(0, &box, [&box, hook] { hook(box); });
    }
    box.exec();
}

AboutBox* CurrentAboutBox() {
    return gBox;
}

void SetAboutBoxShownHook(std::function<void(AboutBox&)> hook) {
    gShownHook = std::move(hook);
}

}  // namespace orvel
