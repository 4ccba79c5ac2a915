// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers

// A native Wayland application (Qt's wayland platform) for the KWin session's tests, or with
// QT_QPA_PLATFORM=xcb an X11 one on KWin's Xwayland. It shows
// N plain windows (one unless told), each covering its screen when "full-screen" follows, all
// in one known colour, kWindowColour, and prints what reaches them, one line each:
// "shown" once KWin has shown all of them, "ready" when one gets the keyboard focus, "press
// SCANCODE KEYS" and "release SCANCODE KEYS" for every key event (the XKB key code, evdev
// plus 8, and the key with its modifiers as Qt names them: "Ctrl+W"), and "closed" each time
// the compositor asks one to close. It exits once the last one has gone.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QRasterWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr QRgb kWindowColour = 0xff2080ff;

struct Shown {
    int windows = 1;
    int exposed = 0;
};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class Window final : public QRasterWindow {
public:
    explicit Window(Shown& shown) : shown_(shown) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor::fromRgb(kWindowColour));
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
    void focusInEvent(QFocusEvent*) override { say("ready"); }
    void keyPressEvent(QKeyEvent* event) override { report("press", event); }
    void keyReleaseEvent(QKeyEvent* event) override { report("release", event); }
    void closeEvent(QCloseEvent* event) override {
        say("closed");
        QRasterWindow::closeEvent(event);
    }

private:
    static void report(const char* what, const QKeyEvent* event) {
        const QKeyCombination keys(event->modifiers(), Qt::Key(event->key()));
        std::printf("%s %u %s\n", what, event->nativeScanCode(),
                    qPrintable(QKeySequence(keys).toString(QKeySequence::PortableText)));
        std::fflush(stdout);
    }

    Shown& shown_;
    bool counted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    Shown shown;
    if (argc > 1)
        shown.windows = std::max(1, std::atoi(argv[1]));
    const bool fullScreen = argc > 2 && std::strcmp(argv[2], "full-screen") == 0;
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < shown.windows; ++i) {
        windows.push_back(std::make_unique<Window>(shown));
        windows.back()->setTitle(QStringLiteral("Vantaro test window %1").arg(i + 1));
        if (fullScreen) {
            windows.back()->showFullScreen();
        } else {
            windows.back()->resize(300, 200);
            windows.back()->show();
        }
    }
    return QGuiApplication::exec();
}
