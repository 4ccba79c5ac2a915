// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/screen_list.h"

#include <QGuiApplication>

#include "platform/desktop_frame.h"
#include "platform/gnome/mutter_display_config.h"

namespace vantaro {

// Reports the screens Qt knows and signals when that list may have changed. The constructor ties
// Qt's screen signals to `changed`, which carries no data, so a listener calls `screens` again and
// gets a list built afresh. `screens` and `scales` both take their rectangles from `geometryOf`,
// so a size corrected there reaches positions and scales alike.
QtScreenList::QtScreenList(QObject* parent) : ScreenList(parent) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watch(s);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenList::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenList::changed);
    // Screens present before this object was made are not announced by `screenAdded`, so they are
    // watched here.
    for (QScreen* s : QGuiApplication::screens())
        watch(s);
}

void QtScreenList::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenList::changed);
}

std::vector<ScreenInfo> QtScreenList::screens() const {
    std::vector<ScreenInfo> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Qt has no primary screen when it has no screens; `geometryOf` reads through its pointer, so
    // this check must come first.
    if (!primary)
        return result;
    const QRectF primaryGeometry = geometryOf(primary);
    for (QScreen* s : QGuiApplication::screens()) {
        const double rate = s->refreshRate();
        const QRect geometry = geometryOf(s);
        result.push_back(ScreenInfo{s->name(),
                                    DesktopFrame::fromLogical(QRectF(geometry), primaryGeometry),
                                    geometry, s, rate > 0 ? rate : 60.0});
    }
    return result;
}

std::vector<DesktopFrame::ScreenScale> QtScreenList::scales() {
    std::vector<DesktopFrame::ScreenScale> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return result;
    result.push_back({QRectF(geometryOf(primary)), primary->devicePixelRatio()});
    for (const QScreen* s : QGuiApplication::screens()) {
        // The primary screen already stands at the front, so it is skipped here to appear once.
        if (s != primary)
            result.push_back({QRectF(geometryOf(s)), s->devicePixelRatio()});
    }
    return result;
}

QRect QtScreenList::geometryOf(const QScreen* screen) {
    const QRect geometry = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    if (ratio <= 1 || QGuiApplication::platformName() != QLatin1String("wayland"))
        return geometry;
    const std::map<QString, QSize>& modes = MutterDisplayConfig::current().modes;
    const auto mode = modes.find(screen->name());
    // Only a size equal to the whole mode is divided. At ratio 2, a 3840x2160 mode reported as
    // 3840x2160 becomes 1920x1080, while one reported as 1920x1080 differs from its mode and is
    // returned as it is.
    if (mode == modes.end() || mode->second != geometry.size())
        return geometry;
    return {geometry.topLeft(),
            QSize(qRound(geometry.width() / ratio), qRound(geometry.height() / ratio))};
}

}  // namespace vantaro
