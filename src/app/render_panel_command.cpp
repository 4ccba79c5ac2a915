// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/render_panel_command.h"

#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include "app/in_memory_panel_objects.h"
#include "platform/default_applications.h"
#include "platform/login_item.h"
#include "platform/modifier_monitor.h"
#include "platform/pointer_query.h"
#include "ui/ready_flag.h"
#include "ui/vantaro_controls_view.h"

namespace vantaro {

int renderPanel(const QString& file, SettingsTab tab) {
    // Everything in memory: the picture is the same on every machine and nothing is written.
    NullDefaultApplications applications;
    NullPointerQuery pointer;
    NullModifierMonitor modifiers;
    NullLoginItem loginItem;
    InMemoryPanelObjects shared({applications, pointer, modifiers, loginItem});
    shared.defaults.setValue(QLatin1String(SettingsView::settingsTabKey),
                             QString::fromLatin1(rawValue(tab).data()));
    shared.state.setToggleShortcutAvailable(true);
    ReadyFlag ready;
    ready.setReady();

    VantaroControlsView view({shared.objects(), ready, [] {}});
    // Shown (offscreen) and settled, so every layout and deferred refresh has run.
    view.show();
    QCoreApplication::processEvents();
    view.adjustSize();
    const qreal ratio = 2.0;
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image);

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        QTextStream(stderr) << "vantaro: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vantaro
