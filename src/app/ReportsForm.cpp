#include "ReportsForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "support/ProgramPaths.h"

namespace orvel {

int NextFadeOpacity(int opacity) {
    return std::min(255, opacity + 75);
}

TReportsForm::TReportsForm(AppSettings* appSettings, QWidget* parent)
    : QMainWindow(parent), appSettings_(appSettings) {
    setObjectName(kMainWindowComponent);
    setWindowTitle(QStringLiteral("Отчеты OrvelPro"));
    setMinimumSize(800, 600);
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);  // designed to open maximized on the first run

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    btnSplash_ = new QCheckBox(QStringLiteral("Заставка"), central);
    btnSplash_->setObjectName(QStringLiteral("btnSplash"));
    btnSplash_->setChecked(appSettings_->withSplash);
    layout->addWidget(btnSplash_);
    layout->addStretch();
    setCentralWidget(central);

    fadeTimer_.setInterval(10);
    connect(&fadeTimer_, &QTimer::timeout, this, &TReportsForm::fadeStep);
}

void TReportsForm::start() {
    lists_ = LoadMainSettings(this);
    opacity_ = 0;
    setWindowOpacity(0.0);
    fadeTimer_.start();
}

bool TReportsForm::splashChecked() const {
    return btnSplash_->isChecked();
}

void TReportsForm::fadeStep() {
    opacity_ = NextFadeOpacity(opacity_);
    setWindowOpacity(opacity_ / 255.0);
    if (opacity_ >= 255)
        fadeTimer_.stop();
}

void TReportsForm::closeEvent(QCloseEvent* event) {
    appSettings_->withSplash = splashChecked();
    SaveMainSettings(this, *appSettings_, lists_);
    event->accept();
}

void TReportsForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OpenHelp();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace orvel
