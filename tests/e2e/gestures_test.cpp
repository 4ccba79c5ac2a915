// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <algorithm>

#include <xcb/xcb.h>

#include <cstdlib>

#include "e2e/x11_desktop.h"
#include "platform/x11/xcb_connection.h"

namespace vantaro::e2e {
namespace {

// A letter drawn with Alt held runs its action in the real program: L runs the shortcut "mark",
// a script that appends a line to a marker file.
class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
        const QString shortcuts = desktop.home() + "/.config/vantaro/shortcuts";
        ASSERT_TRUE(QDir().mkpath(shortcuts));
        QFile script(shortcuts + "/mark");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho ran >> \"$HOME/marker\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        writeGestureSettings(true);
    }

    void writeGestureSettings(bool enabled, const QByteArray& modifier = "option") {
        QSettings settings(desktop.home() + "/.config/Vantaro/Vantaro.conf", QSettings::IniFormat);
        settings.setValue(
            "gestureSettings",
            QByteArray(R"({"enabled":)") + (enabled ? "true" : "false") + R"(,"modifier":")" +
                modifier +
                R"(","bindings":{"L":{"enabled":true,"kind":"runShortcut","shortcutName":"mark","link":""}}})");
    }

    bool trailEnabled() const {
        return QSettings(desktop.home() + "/.config/Vantaro/Vantaro.conf", QSettings::IniFormat)
            .value("trailEnabled", true)
            .toBool();
    }

    // Starts the program and waits until it handles input: its toggle hot key answers (pressed
    // twice, so the trail stays on).
    void startApp() {
        app = desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), {"--startup"});
        bool listening = false;
        for (int i = 0; i < 50 && !listening; ++i) {
            desktop.xdotool({"key", "ctrl+alt+t"});
            listening = X11Desktop::waitFor([&] { return !trailEnabled(); }, 200);
        }
        ASSERT_TRUE(listening);
        // A press sent while the one before was still on its way may land after the change
        // was seen: switch the trail back on until it is seen on and stays on.
        for (int i = 0; i < 10; ++i) {
            if (trailEnabled() && !X11Desktop::waitFor([&] { return !trailEnabled(); }, 500))
                return;
            if (!trailEnabled()) {
                desktop.xdotool({"key", "ctrl+alt+t"});
                X11Desktop::waitFor([&] { return trailEnabled(); }, 2000);
            }
        }
        FAIL() << "the trail did not stay on";
    }

    int markerLines() const {
        QFile marker(desktop.home() + "/marker");
        if (!marker.open(QIODevice::ReadOnly))
            return 0;
        return int(marker.readAll().count('\n'));
    }

    struct Stroke {
        QStringList modifiers{"alt"};  // held from before the first move to after the last
        QStringList alsoHeld;          // keys held too (after the first move)
        bool buttonHeld = false;
        double size = 200;  // height of the L in pixels
        int moves = 80;     // at 60 per second
        double moveInterval = 0.016;
        double pauseBeforeRelease = 0.2;
    };

    // An L from (400, 200) down and to the right, as one xdotool run at about 60 moves a second.
    // Returns where it ended.
    QPoint draw(const Stroke& s) {
        const QPoint top(400, 200);
        QStringList args{"mousemove", QString::number(top.x()), QString::number(top.y())};
        for (const QString& m : s.modifiers)
            args << "keydown" << m;
        if (s.buttonHeld)
            args << "mousedown"
                 << "1";
        args << "sleep"
             << "0.05";
        const double down = s.size, across = s.size * 0.8;
        QPoint end = top;
        for (int i = 1; i <= s.moves; ++i) {
            const double along = (down + across) * i / s.moves;
            end = along <= down ? QPoint(top.x(), top.y() + int(along))
                                : QPoint(top.x() + int(along - down), top.y() + int(down));
            args << "mousemove" << QString::number(end.x()) << QString::number(end.y()) << "sleep"
                 << QString::number(s.moveInterval);
            if (i == s.moves / 2)
                for (const QString& k : s.alsoHeld)
                    args << "keydown" << k;
        }
        args << "sleep" << QString::number(s.pauseBeforeRelease);
        for (const QString& k : s.alsoHeld)
            args << "keyup" << k;
        if (s.buttonHeld)
            args << "mouseup"
                 << "1";
        for (const QString& m : s.modifiers)
            args << "keyup" << m;
        desktop.xdotool(args);
        return end;
    }

    // The flash glyph sits 4 points right of and 4 points above the stroke's end, in a 120-point
    // square; the trail of an L never reaches its middle. The glyph glows in the trail's colours,
    // while the bare root window is black and white.
    static int colouredPixelsInFlashArea(const QImage& shot, QPoint end) {
        int coloured = 0;
        for (int y = end.y() - 100; y < end.y() - 28; ++y) {
            for (int x = end.x() + 30; x < end.x() + 100; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) -
                        std::min({c.red(), c.green(), c.blue()}) >
                    60)
                    ++coloured;
            }
        }
        return coloured;
    }

    X11Desktop desktop;
    QProcess* app = nullptr;
};

TEST_F(GesturesTest, LetterRunsItsActionOnceWithAFlash) {
    startApp();
    const QPoint end = draw({});
    ASSERT_TRUE(X11Desktop::waitFor([&] { return markerLines() > 0; }));
    // The flash reaches the screen within a few frames of the action.
    EXPECT_TRUE(X11Desktop::waitFor(
        [&] { return colouredPixelsInFlashArea(desktop.screenshot(), end) > 20; }, 1000));
    QThread::msleep(500);
    EXPECT_EQ(markerLines(), 1);
}

TEST_F(GesturesTest, StrokesThatRunNothing) {
    startApp();
    struct Case {
        const char* name;
        Stroke stroke;
    };
    const auto stroke = [](auto change) {
        Stroke s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"mouse button held", stroke([](Stroke& s) { s.buttonHeld = true; })},
        {"Shift held too", stroke([](Stroke& s) { s.alsoHeld = {"shift"}; })},
        {"too short", stroke([](Stroke& s) { s.size = 20, s.moves = 20; })},
        // All at once: however slowly a loaded machine runs xdotool, well under 0.15 s.
        {"too quick",
         stroke([](Stroke& s) { s.moves = 6, s.moveInterval = 0, s.pauseBeforeRelease = 0; })},
        {"held over 4 s", stroke([](Stroke& s) { s.pauseBeforeRelease = 4.0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.stroke);
    }
    // A real stroke afterwards still works, and it is the only thing that ran.
    draw({});
    ASSERT_TRUE(X11Desktop::waitFor([&] { return markerLines() > 0; }));
    QThread::msleep(300);
    EXPECT_EQ(markerLines(), 1);
}

TEST_F(GesturesTest, GesturesSwitchedOff) {
    writeGestureSettings(false);
    startApp();
    draw({});
    QThread::msleep(500);
    EXPECT_EQ(markerLines(), 0);
}

// A client holding the keyboard and pointer, as an X11 screen locker does: a letter drawn behind
// it runs nothing; once it lets go, letters work again.
TEST_F(GesturesTest, NothingRunsBehindAKeyboardGrab) {
    startApp();
    {
        XcbConnection locker(desktop.display());
        ASSERT_TRUE(locker.isUp());
        xcb_connection_t* c = locker.get();
        xcb_grab_keyboard_reply_t* keyboard =
            xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, locker.root(), XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, locker.root(), XCB_EVENT_MASK_POINTER_MOTION,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                             XCB_CURSOR_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool grabbed = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS && pointer &&
                             pointer->status == XCB_GRAB_STATUS_SUCCESS;
        free(keyboard);
        free(pointer);
        ASSERT_TRUE(grabbed);
        draw({});
        QThread::msleep(500);
        EXPECT_EQ(markerLines(), 0);
    }
    draw({});
    EXPECT_TRUE(X11Desktop::waitFor([&] { return markerLines() == 1; }));
}

// Browsers act on a lone Alt tap and desktops on a lone Super tap: a drawn stroke puts another
// key between the modifier's press and release; a plain tap of the modifier stays a tap; no
// key is left down.
TEST_F(GesturesTest, AStrokeIsNoLoneModifierTapAndATapStaysOne) {
    QProcess* probe = nullptr;
    QByteArray seen;
    auto read = [&] {
        probe->waitForReadyRead(50);
        seen += probe->readAllStandardOutput();
    };
    // The key events seen, "press N" / "release N", one each.
    auto events = [&] {
        QList<QByteArray> lines = seen.trimmed().split('\n');
        lines.removeAll("ready");
        return lines;
    };

    struct Case {
        const char* key;  // as xdotool names it
        QByteArray modifier;
    };
    int strokes = 0;
    for (const Case& c : {Case{"alt", "option"}, Case{"super", "command"}, Case{"ctrl", "control"},
                          Case{"shift", "shift"}}) {
        SCOPED_TRACE(c.key);
        if (app) {
            app->terminate();
            ASSERT_TRUE(app->waitForFinished(10000));
        }
        writeGestureSettings(true, c.modifier);
        startApp();
        // A probe of its own for each program, started once the program is up.
        if (probe)
            probe->kill();
        probe = desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro-key-probe"));
        seen.clear();
        ASSERT_TRUE(X11Desktop::waitFor([&] {
            read();
            return seen.contains("ready\n");
        }));
        seen.clear();
        Stroke stroke;
        stroke.modifiers = {QString::fromLatin1(c.key)};
        draw(stroke);
        ++strokes;
        ASSERT_TRUE(X11Desktop::waitFor([&] {
            read();
            return markerLines() == strokes && seen.count("release") >= 2;
        })) << seen.data();
        const QList<QByteArray> stroked = events();
        ASSERT_GE(stroked.size(), 4) << seen.data();
        const QByteArray key = stroked.first().mid(6);  // "press 64"
        EXPECT_EQ(stroked.first(), "press " + key);
        EXPECT_EQ(stroked.last(), "release " + key);
        EXPECT_TRUE(stroked[1].startsWith("press ") && stroked[1] != "press " + key) << seen.data();

        seen.clear();
        desktop.xdotool({"key", c.key});
        ASSERT_TRUE(X11Desktop::waitFor([&] {
            read();
            return seen.contains("release");
        }));
        QThread::msleep(200);
        read();
        EXPECT_EQ(events(), (QList<QByteArray>{"press " + key, "release " + key}))
            << "a tap stays a tap";

        XcbConnection x(desktop.display());
        ASSERT_TRUE(x.isUp());
        xcb_query_keymap_reply_t* keymap =
            xcb_query_keymap_reply(x.get(), xcb_query_keymap(x.get()), nullptr);
        ASSERT_NE(keymap, nullptr);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(keymap->keys[i], 0) << "a key is still down in byte " << i;
        std::free(keymap);
    }
}

// Training with the real pointer and keyboard: three triangles drawn with Alt held become the
// user's Q, stored in the handwriting file, and the next triangle is recognised as Q.
TEST_F(GesturesTest, TrainingKeepsThreeSamplesAndRecognisesTheLetterAfterwards) {
    QProcess* trainer =
        desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro-gesture-trainer-probe"), {"Q"});
    QByteArray said;
    const auto hasSaid = [&](const QByteArray& line) {
        return X11Desktop::waitFor(
            [&] {
                trainer->waitForReadyRead(20);
                said += trainer->readAllStandardOutput();
                return said.contains(line + '\n');
            },
            10000);
    };
    ASSERT_TRUE(hasSaid("ready")) << trainer->readAllStandardError().data();
    const auto triangle = [&] {
        QStringList args{"mousemove", "300", "500", "keydown", "alt", "sleep", "0.05"};
        const QPoint corners[] = {{300, 500}, {450, 250}, {600, 500}, {300, 500}};
        for (int side = 0; side < 3; ++side) {
            for (int i = 1; i <= 25; ++i) {
                const QPoint p = corners[side] + (corners[side + 1] - corners[side]) * i / 25;
                args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
                     << "0.016";
            }
        }
        args << "sleep"
             << "0.1"
             << "keyup"
             << "alt"
             << "sleep"
             << "0.2";
        desktop.xdotool(args);
    };
    // The third sample ends the training.
    for (int sample = 1; sample <= 2; ++sample) {
        triangle();
        ASSERT_TRUE(hasSaid("samples " + QByteArray::number(sample))) << said.data();
    }
    triangle();
    ASSERT_TRUE(hasSaid("trained"));

    QFile file(desktop.home() + "/.local/share/Vantaro/handwriting.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject samples = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(samples.keys(), QStringList{"Q"});
    EXPECT_EQ(samples.value("Q").toArray().size(), 3);

    triangle();
    EXPECT_TRUE(hasSaid("recognised Q")) << said.data();
}

}  // namespace
}  // namespace vantaro::e2e
