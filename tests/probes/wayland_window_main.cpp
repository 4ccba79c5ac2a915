// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers

// A Qt application for the KWin session's tests, a native Wayland client or (QT_QPA_PLATFORM=xcb)
// an X11 one: shows N plain windows (one unless told), or with a colour (#rrggbb) windows that
// fill their screen in it, prints "shown" once KWin has shown all of them and "closed" each time
// the compositor asks one to close, and exits once the last one has gone.
//
//   vantaro-wayland-window-probe [N [COLOR]]

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Shown {
    int windows = 1;
    int exposed = 0;
};

class Window final : public QRasterWindow {
public:
    Window(Shown& shown, QColor fill) : shown_(shown), fill_(fill) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), fill_);
    }
    void exposeEvent(QExposeEvent* event) override {
        QRasterWindow::exposeEvent(event);
        // The first frame is on its way; the next update comes once KWin has shown it (the
        // frame callback), so by then KWin manages the window.
        if (isExposed() && !counted_)
            requestUpdate();
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && !counted_) {
            counted_ = true;
            if (++shown_.exposed == shown_.windows)
                say("shown");
        }
        return QRasterWindow::event(event);
    }
    void closeEvent(QCloseEvent* event) override {
        say("closed");
        QRasterWindow::closeEvent(event);
    }

private:
    static void say(const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }

    Shown& shown_;
    const QColor fill_;
    bool counted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Shown shown;
    if (argc > 1)
        shown.windows = std::max(1, std::atoi(argv[1]));
    const QColor fill = argc > 2 ? QColor(QString::fromUtf8(argv[2])) : QColor();
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < shown.windows; ++i) {
        windows.push_back(
            std::make_unique<Window>(shown, fill.isValid() ? fill : QColor(40, 40, 40)));
        windows.back()->setTitle(QStringLiteral("Vantaro test window %1").arg(i + 1));
        windows.back()->resize(300, 200);
        if (fill.isValid())
            windows.back()->showFullScreen();
        else
            windows.back()->show();
    }
    return app.exec();
}
