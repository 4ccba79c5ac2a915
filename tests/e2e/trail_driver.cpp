// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The live trail with a line-based control on standard input, for the end-to-end tests and
// the CPU measurements: it runs exactly what the program runs for the trail, and lets a test
// flip live flags and read the frame counter.
//
//   enabled 0|1   hidden 0|1   sparks 0|1   flash X Y   status   quit
//
// "flash X Y" shows the flash of a recognised "P" beside (X, Y) (global points, y up) now.
//
// With --gnome it runs as the program does on GNOME Wayland, a client of a GNOME Shell with
// Vantaro's extension: it owns the program's bus name and has the extension follow the pointer
// while the trail is on (status adds "samples=N", the pointer positions the extension sent,
// "fresh=N", the frames that read a position that came after the frame before, and "age=N", the
// microseconds from a position's arrival to the frame that read it first, summed over those
// frames). Three commands more:
//   window [G]  shows a maximized plain grey window (RGB G, G, G; 40 unless said) in place of the
//               last one, that prints "shown" once it is
//               on screen and "click X Y" (its own points) for each button pressed on it
//   dump FILE   saves the first screen's last frame as a PNG, prints "dumped" and draws nothing
//               more until the next line comes: on X11 the first overlay's image, on GNOME the
//               frame the Shell was sent drawn by the program's renderer, with the letter flash,
//               as an overlay would show it
//   (any line)  after dump: goes on
//
// "status" answers "frames=N running=N overlays=N visible=N damaged=N lit=N shaped=N
// framecpu=N drawcpu=N" on standard output (on GNOME, where the Shell draws, "frames=N running=N"
// with the samples): damaged and lit are the device pixels repainted, and
// lit after the repaints, and framecpu and drawcpu the processor time in microseconds the frames
// took and drawing the trail took of it, summed over the frames of the overlays there are;
// shaped counts the overlays drawn solid on shaped windows (no compositing manager). Without input
// it just runs, so scripts/idle-cpu can measure it.

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include <QDBusConnection>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <memory>

#include "app/live_trail.h"
#include "app/shell_trail.h"
#include "common/media_clock.h"
#include "platform/compositor_monitor.h"
#include "platform/gnome/gnome_shell_extension_link.h"
#include "platform/gnome/gnome_shell_pointer.h"
#include "platform/overlay_window.h"
#include "platform/session_bus_service.h"
#include "platform/session_watcher.h"
#include "platform/x11/x11_compositor_monitor.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/trail_renderer.h"

namespace {

// A plain window that says when it is shown and where it is clicked.
class ClickWindow final : public QRasterWindow {
public:
    explicit ClickWindow(int grey) : grey_(grey) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(grey_, grey_, grey_));
        if (!shown_) {
            shown_ = true;
            // Shown once the compositor has taken this frame: at the next update.
            requestUpdate();
        }
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && shown_ && !said_) {
            said_ = true;
            std::cout << "shown" << std::endl;
        }
        return QRasterWindow::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        std::cout << "click " << std::lround(event->position().x()) << " "
                  << std::lround(event->position().y()) << std::endl;
    }

private:
    const int grey_;
    bool shown_ = false;
    bool said_ = false;
};

// Waits for a whole line on standard input, whatever else is pending.
void awaitLine() {
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
}

struct Gnome {
    vantaro::GnomeShellExtensionLink* link = nullptr;
    std::int64_t samples = 0;
    double arrived = 0;  // when the last position came
    std::int64_t fresh = 0;
    double age = 0;
    std::unique_ptr<ClickWindow> window;
};

// The extension's pointer as the trail reads it, counting the reads of new positions.
class ReadPointer final : public vantaro::PointerQuery {
public:
    ReadPointer(vantaro::PointerQuery& pointer, Gnome& gnome) : pointer_(pointer), gnome_(gnome) {}
    vantaro::PointerSnapshot query() override {
        if (gnome_.samples != read_) {
            read_ = gnome_.samples;
            ++gnome_.fresh;
            gnome_.age += vantaro::mediaTime() - gnome_.arrived;
        }
        return pointer_.query();
    }

private:
    vantaro::PointerQuery& pointer_;
    Gnome& gnome_;
    std::int64_t read_ = 0;
};

// The first screen's last frame the Shell was sent, drawn as an overlay would show it.
QImage drawnFrame(const vantaro::ShellTrail& trail) {
    const vantaro::TrailFrame* frame = trail.firstScreenFrame();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!frame || !screen)
        return {};
    const double scale = trail.firstScreenScale();
    QImage image((QSizeF(vantaro::QtScreenList::geometryOf(screen).size()) * scale).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The frame has y down, as the image does.
    vantaro::TrailRenderer::draw(painter, frame->ribbon, frame->head, frame->headOpacity,
                                 frame->sparks, frame->style);
    // The letter flash over it, as the program drew it.
    QPoint at;
    if (const QImage* flash = trail.firstScreenFlash(&at)) {
        painter.resetTransform();
        painter.drawImage(at, *flash);
    }
    return image;
}

void runCommand(const std::string& line, vantaro::AppState& state, vantaro::LiveTrail* trail,
                vantaro::ShellTrail* shellTrail, Gnome& gnome) {
    const std::string command = line.substr(0, line.find(' '));
    const bool on = !line.empty() && line.back() == '1';
    if (command == "window") {
        int grey = 0;
        if (!(std::istringstream(line.substr(command.size())) >> grey))
            grey = 40;
        gnome.window.reset();
        gnome.window = std::make_unique<ClickWindow>(std::clamp(grey, 0, 255));
        gnome.window->showMaximized();
    } else if (command == "dump") {
        // What was sent to the compositor reaches it before the driver stops.
        QGuiApplication::sync();
        QImage image;
        if (shellTrail) {
            image = drawnFrame(*shellTrail);
        } else if (!trail->controller().overlays().empty()) {
            if (const QImage* last = trail->controller().overlays().front().window->beginFrame())
                image = *last;
        }
        const bool saved =
            !image.isNull() &&
            image.save(QString::fromStdString(line.substr(command.size() + 1)), "PNG");
        std::cout << (saved ? "dumped" : "not-dumped") << std::endl;
        awaitLine();
    } else if (command == "quit") {
        QApplication::quit();
    } else if (command == "enabled") {
        state.setEnabled(on);
        // As the program does: the extension follows the pointer only while the trail is on.
        if (gnome.link)
            gnome.link->setEnabled(on);
    } else if (command == "sparks") {
        state.setSparks(on);
    } else if (command == "hidden") {
        state.setOverlayHidden(on);
    } else if (command == "flash") {
        std::istringstream arguments(line.substr(command.size()));
        double x = 0, y = 0;
        if (arguments >> x >> y)
            state.setGestureFlash(vantaro::GestureFlash{"P", {x, y}, vantaro::mediaTime()});
    } else if (command == "status" && shellTrail) {
        std::cout << "frames=" << shellTrail->framesRun()
                  << " running=" << (shellTrail->isRunning() ? 1 : 0)
                  << " samples=" << gnome.samples << " fresh=" << gnome.fresh
                  << " age=" << std::llround(gnome.age * 1e6) << std::endl;
    } else if (command == "status") {
        const vantaro::TrailWindowController& controller = trail->controller();
        int visible = 0, shaped = 0;
        std::int64_t damaged = 0, lit = 0;
        double frameTime = 0, drawingTime = 0;
        for (const auto& overlay : controller.overlays()) {
            visible += overlay.window->isVisible() ? 1 : 0;
            shaped += overlay.window->isShaped() ? 1 : 0;
            damaged += overlay.trailView->damagedPixels();
            lit += overlay.trailView->litPixels();
            frameTime += overlay.trailView->frameTime();
            drawingTime += overlay.trailView->drawingTime();
        }
        std::cout << "frames=" << controller.framesRun()
                  << " running=" << controller.runningTrailViews()
                  << " overlays=" << controller.overlays().size() << " visible=" << visible
                  << " damaged=" << damaged << " lit=" << lit << " shaped=" << shaped
                  << " framecpu=" << std::llround(frameTime * 1e6)
                  << " drawcpu=" << std::llround(drawingTime * 1e6) << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const bool onGnome = QApplication::arguments().contains(QStringLiteral("--gnome"));
    vantaro::FileSettingsStore store;
    vantaro::AppState state(store);
    vantaro::LogindSessionWatcher session;
    // On GNOME: the program's name and the extension, as the program has them.
    Gnome gnome;
    std::unique_ptr<vantaro::SessionBusService> service;
    std::unique_ptr<vantaro::GnomeShellExtensionLink> link;
    std::unique_ptr<vantaro::GnomeShellPointer> pointer;
    std::unique_ptr<ReadPointer> read;
    std::unique_ptr<vantaro::CompositorMonitor> compositor;
    std::unique_ptr<vantaro::LiveTrail> made;
    vantaro::QtScreenList screens;
    std::unique_ptr<vantaro::ShellTrail> shellTrail;
    if (onGnome) {
        service = std::make_unique<vantaro::SessionBusService>(QDBusConnection::sessionBus(),
                                                               "trail-driver");
        link = std::make_unique<vantaro::GnomeShellExtensionLink>(*service,
                                                                  QDBusConnection::sessionBus());
        if (service->claim() != vantaro::InstanceChannel::Claim::ours) {
            std::cerr << "trail-driver: the program's bus name is taken" << std::endl;
            return 1;
        }
        gnome.link = link.get();
        pointer = std::make_unique<vantaro::GnomeShellPointer>(*link);
        QObject::connect(pointer.get(), &vantaro::PointerMotionWatcher::moved, [&gnome] {
            ++gnome.samples;
            gnome.arrived = vantaro::mediaTime();
        });
        read = std::make_unique<ReadPointer>(*pointer, gnome);
        QObject::connect(link.get(), &vantaro::CompositorTrailEffect::ready,
                         [&link, &state] { link->setEnabled(state.enabled()); });
        link->setEnabled(state.enabled());
        shellTrail = std::make_unique<vantaro::ShellTrail>(
            state, *read, *pointer, screens, *link, &vantaro::GnomeShellExtensionLink::placement);
        shellTrail->start();
    } else {
        compositor = std::make_unique<vantaro::X11CompositorMonitor>();
        made = std::make_unique<vantaro::LiveTrail>(state, *compositor, session);
        made->start();
        for (const auto& overlay : made->controller().overlays())
            overlay.trailView->setCounting(true);
    }

    // Raw reads: several commands may arrive in one chunk, and a buffered stream would keep
    // all but the first from the notifier.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // No control (standard input closed or empty): keep showing the trail.
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, size_t(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            runCommand(line, state, made.get(), shellTrail.get(), gnome);
        }
    });
    return QApplication::exec();
}
