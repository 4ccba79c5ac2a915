// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers

// A native Wayland window (Qt's wayland platform) that covers its screen in one known colour,
// kWindowColour, and prints what reaches it, one line each: "ready" once it has the keyboard
// focus, "press SCANCODE KEYS" and "release SCANCODE KEYS" for every key event (the XKB key
// code, evdev plus 8, and the key with its modifiers as Qt names them: "Ctrl+W"). For the
// end-to-end tests of the keys pressed through KWin.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>

namespace {

constexpr QRgb kWindowColour = 0xff2080ff;

class KeyWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor::fromRgb(kWindowColour));
    }
    void focusInEvent(QFocusEvent*) override { say("ready"); }
    void keyPressEvent(QKeyEvent* event) override { report("press", event); }
    void keyReleaseEvent(QKeyEvent* event) override { report("release", event); }

private:
    static void say(const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    static void report(const char* what, const QKeyEvent* event) {
        const QKeyCombination keys(event->modifiers(), Qt::Key(event->key()));
        std::printf("%s %u %s\n", what, event->nativeScanCode(),
                    qPrintable(QKeySequence(keys).toString(QKeySequence::PortableText)));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    KeyWindow window;
    window.setTitle(QStringLiteral("key probe"));
    window.showFullScreen();
    return QGuiApplication::exec();
}
