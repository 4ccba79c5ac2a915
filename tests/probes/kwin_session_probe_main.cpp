// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers

// Plays the program's part, and the user's, against the trail effect inside a private KWin: it
// owns the program's bus name, receives the strokes the effect sends and prints them, tells the
// effect what to draw, moves the pointer and presses keys through KWin's fake input, and reads
// pixels back through ScreenShot2. Commands run in order, events are handled in between:
//
//   own                        take the program's bus name and receive strokes
//   tray                       be the session's StatusNotifier watcher, with a host: a tray
//   reload-effect              have KWin unload the effect and load it again
//   call METHOD ARG            call the effect: SetEnabled 0|1, SetGestureModifier N,
//                              SetStyle name=value,... (true/false, numbers, else text)
//   move X Y                   put the pointer at X, Y (global logical pixels)
//   line X0 Y0 X1 Y1 N HZ      N moves from X0, Y0 to X1, Y1, HZ a second
//   circle CX CY R HZ SECONDS  moves round a circle, one turn every two seconds (as
//                              scripts/moving-cpu moves on X11)
//   key CODE 0|1               release or press an evdev key (56 is the left Alt)
//   button CODE 0|1            release or press a pointer button (272 is the left one)
//   sleep MS
//   clock                      print "clock SECONDS", the steady clock the effect's frames use
//   shot X Y W H FILE          save the area as a PNG
//   painted X Y                wait for the output showing X, Y to paint a frame made from the
//                              pointer where it is now (one pixel read back there)
//
// Prints "effect-ready", "stroke-under-way MODIFIER", "stroke MODIFIER N X0 Y0 XN YN",
// "called METHOD ok" or "called METHOD ERROR-NAME", and "tray-item" when an icon joins the
// tray, on standard output. Exits 2 if a command
// fails.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QVariantMap>
#include <cmath>
#include <cstdio>

#include "common/media_clock.h"
#include "platform/kwin/kwin_fake_input.h"
#include "platform/kwin/kwin_screen_shot.h"

namespace {

// The program's end of the effect's calls.
class ProgramStub : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "invalid.vantaro.Vantaro.Compositor1")

public Q_SLOTS:
    Q_SCRIPTABLE void TrailEffectReady() {
        std::printf("effect-ready\n");
        std::fflush(stdout);
    }
    Q_SCRIPTABLE void StrokeUnderWay(uint modifier) {
        std::printf("stroke-under-way %u\n", modifier);
        std::fflush(stdout);
    }
    Q_SCRIPTABLE void StrokeFinished(uint modifier, const QList<double>& xyt) {
        const qsizetype n = xyt.size() / 3;
        if (n == 0)
            return;
        std::printf("stroke %u %lld %g %g %g %g\n", modifier, static_cast<long long>(n), xyt[0],
                    xyt[1], xyt[3 * (n - 1)], xyt[3 * (n - 1) + 1]);
        std::fflush(stdout);
    }
};

// A StatusNotifier watcher that says a host (a tray) is there, as a Plasma panel's is.
class TrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        items_ << service;
        std::printf("tray-item\n");
        std::fflush(stdout);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList items_;
};

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QVariant parseValue(const QString& text) {
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber ? QVariant(number) : QVariant(text);
}

bool callEffect(const QString& method, const QString& argument) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/invalid/vantaro/Vantaro/TrailEffect"),
        QStringLiteral("invalid.vantaro.Vantaro.TrailEffect1"), method);
    if (method == QLatin1String("SetEnabled")) {
        call << (argument == QLatin1String("1"));
    } else if (method == QLatin1String("SetGestureModifier")) {
        call << argument.toUInt();
    } else {
        QVariantMap values;
        for (const QString& pair : argument.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq > 0)
                values.insert(pair.left(eq), parseValue(pair.mid(eq + 1)));
        }
        call << values;
    }
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
    const bool ok = reply.type() == QDBusMessage::ReplyMessage;
    std::printf("called %s %s\n", qPrintable(method), ok ? "ok" : qPrintable(reply.errorName()));
    std::fflush(stdout);
    return true;
}

// The area as the next frames of the outputs under it show it: KWin answers once each of them
// has painted one after the call.
QImage capture(const QRect& area) {
    QImage captured;
    QEventLoop loop;
    auto* shot = vantaro::KWinScreenShot::captureArea(QDBusConnection::sessionBus(), area);
    QObject::connect(shot, &vantaro::KWinScreenShot::finished, &loop,
                     [&](const QImage& image, const QString& failure) {
                         if (image.isNull())
                             std::fprintf(stderr, "shot: %s\n", qPrintable(failure));
                         captured = image;
                         loop.quit();
                     });
    loop.exec();
    return captured;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    ProgramStub stub;
    TrayWatcher tray;
    vantaro::KWinFakeInput input(QStringLiteral("vantaro-kwin-session-probe"),
                                 QStringLiteral("test input"));
    bool inputReady = false;
    auto needInput = [&] {
        if (!inputReady)
            inputReady = input.isOffered();
        return inputReady;
    };
    auto arg = [&](qsizetype i) { return i < a.size() ? a[i] : QString(); };
    for (qsizetype i = 1; i < a.size(); ++i) {
        const QString& c = a[i];
        bool ok = true;
        if (c == QLatin1String("own")) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            ok = bus.registerObject(QStringLiteral("/invalid/vantaro/Vantaro"), &stub,
                                    QDBusConnection::ExportScriptableSlots) &&
                 bus.registerService(QStringLiteral("invalid.vantaro.Vantaro"));
        } else if (c == QLatin1String("tray")) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            ok = bus.registerObject(
                     QStringLiteral("/StatusNotifierWatcher"), &tray,
                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
                 bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        } else if (c == QLatin1String("reload-effect")) {
            for (const char* method : {"unloadEffect", "loadEffect"}) {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    QStringLiteral("org.kde.KWin"), QStringLiteral("/Effects"),
                    QStringLiteral("org.kde.kwin.Effects"), QString::fromLatin1(method));
                call << QStringLiteral("vantaro_trail");
                ok = ok &&
                     QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000).type() ==
                         QDBusMessage::ReplyMessage;
            }
        } else if (c == QLatin1String("call")) {
            ok = callEffect(arg(i + 1), arg(i + 2));
            i += 2;
        } else if (c == QLatin1String("move")) {
            if ((ok = needInput()))
                input.movePointer({arg(i + 1).toDouble(), arg(i + 2).toDouble()});
            i += 2;
        } else if (c == QLatin1String("line")) {
            const double x0 = arg(i + 1).toDouble(), y0 = arg(i + 2).toDouble();
            const double x1 = arg(i + 3).toDouble(), y1 = arg(i + 4).toDouble();
            const int n = arg(i + 5).toInt();
            const double hz = arg(i + 6).toDouble();
            if ((ok = needInput() && hz > 0)) {
                for (int k = 1; k <= n; ++k) {
                    input.movePointer({x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n});
                    wait(int(1000 / hz));
                }
            }
            i += 6;
        } else if (c == QLatin1String("circle")) {
            const double cx = arg(i + 1).toDouble(), cy = arg(i + 2).toDouble();
            const double r = arg(i + 3).toDouble(), hz = arg(i + 4).toDouble();
            const double seconds = arg(i + 5).toDouble();
            if ((ok = needInput() && hz > 0)) {
                QElapsedTimer clock;
                clock.start();
                // Paced by the clock, so that the rate holds whatever each move costs.
                for (long k = 0; clock.elapsed() < seconds * 1000; ++k) {
                    const double angle = M_PI * double(k) / hz;
                    input.movePointer({cx + r * std::cos(angle), cy + r * std::sin(angle)});
                    const double next = (double(k) + 1) / hz * 1000 - double(clock.elapsed());
                    if (next > 0)
                        wait(int(next));
                }
            }
            i += 5;
        } else if (c == QLatin1String("key") || c == QLatin1String("button")) {
            if ((ok = needInput())) {
                if (c == QLatin1String("key"))
                    input.key(arg(i + 1).toUInt(), arg(i + 2).toUInt() != 0);
                else
                    input.button(arg(i + 1).toUInt(), arg(i + 2).toUInt() != 0);
            }
            i += 2;
        } else if (c == QLatin1String("sleep")) {
            if (inputReady)
                input.sync();
            wait(arg(i + 1).toInt());
            i += 1;
        } else if (c == QLatin1String("clock")) {
            if (inputReady)
                input.sync();
            std::printf("clock %.6f\n", vantaro::mediaTime());
            std::fflush(stdout);
        } else if (c == QLatin1String("shot")) {
            const QImage image = capture(
                {arg(i + 1).toInt(), arg(i + 2).toInt(), arg(i + 3).toInt(), arg(i + 4).toInt()});
            ok = !image.isNull() && image.save(arg(i + 5));
            i += 5;
        } else if (c == QLatin1String("painted")) {
            // KWin has taken every move made so far before the frame is asked for.
            ok = (!inputReady || input.sync()) &&
                 !capture({arg(i + 1).toInt(), arg(i + 2).toInt(), 1, 1}).isNull();
            i += 2;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "kwin session probe: %s failed\n", qPrintable(c));
            return 2;
        }
    }
    if (inputReady)
        input.sync();
    return 0;
}

#include "kwin_session_probe_main.moc"
