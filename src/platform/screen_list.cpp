// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/screen_list.h"

#include <QGuiApplication>

#include "platform/desktop_frame.h"

namespace vantaro {

QtScreenList::QtScreenList(QObject* parent) : ScreenList(parent) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watch(s);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenList::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenList::changed);
    for (QScreen* s : QGuiApplication::screens())
        watch(s);
}

void QtScreenList::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenList::changed);
}

std::vector<ScreenInfo> QtScreenList::screens() const {
    std::vector<ScreenInfo> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return result;
    const QRectF primaryGeometry = primary->geometry();
    for (QScreen* s : QGuiApplication::screens()) {
        const double rate = s->refreshRate();
        result.push_back(
            ScreenInfo{s->name(), DesktopFrame::fromLogical(QRectF(s->geometry()), primaryGeometry),
                       s->geometry(), s, rate > 0 ? rate : 60.0});
    }
    return result;
}

std::vector<DesktopFrame::ScreenScale> QtScreenList::scales() {
    std::vector<DesktopFrame::ScreenScale> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return result;
    result.push_back({QRectF(primary->geometry()), primary->devicePixelRatio()});
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            result.push_back({QRectF(s->geometry()), s->devicePixelRatio()});
    }
    return result;
}

}  // namespace vantaro
