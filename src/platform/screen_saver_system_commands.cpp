// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/screen_saver_system_commands.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/lock_confirmation.h"

namespace vantaro {

// Locks the screen over D-Bus and falls back to another `SystemCommands` when that fails.
// `lockScreen` sends Lock without blocking; an error goes to the fallback, and a good reply leads
// to `confirmLock`, which waits for proof that the screen saver is active. The constructor
// subscribes to ActiveChanged before a lock can be asked for, and `followActive` turns it into the
// `activated` signal that the wait listens to. `fallback` is held by reference and must outlive
// this object.
ScreenSaverSystemCommands::ScreenSaverSystemCommands(QDBusConnection bus, BusObject screenSaver,
                                                     SystemCommands& fallback,
                                                     std::chrono::milliseconds lockConfirmation,
                                                     std::chrono::milliseconds timeout,
                                                     QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      screenSaver_(screenSaver),
      fallback_(fallback),
      lockConfirmation_(lockConfirmation),
      timeout_(timeout) {
    bus_.connect(QLatin1String(screenSaver_.service), QLatin1String(screenSaver_.path),
                 QLatin1String(screenSaver_.interface), QStringLiteral("ActiveChanged"), this,
                 SLOT(followActive(bool)));
}

void ScreenSaverSystemCommands::toggleMute() {
    fallback_.toggleMute();
}

// Connected by its text signature in the constructor, so a change of name or parameter here must
// be made there too; the compiler does not check it. A false value, the screen saver ending,
// confirms nothing and is dropped.
void ScreenSaverSystemCommands::followActive(bool active) {
    if (active)
        emit activated();
}

void ScreenSaverSystemCommands::lockScreen() {
    // GNOME's screen saver interface is a service the bus starts when it is first called.
    QDBusMessage lock = screenSaver_.method(QStringLiteral("Lock"));
    lock.setAutoStartService(true);
    // The watcher is a child of this object, so an answer arriving after destruction calls
    // nothing.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(lock, int(timeout_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // A call unanswered within `timeout_` also ends as an error. A good reply only shows that
        // Lock was accepted.
        if (w->isError())
            fallback_.lockScreen();
        else
            confirmLock();
    });
}

void ScreenSaverSystemCommands::confirmLock() {
    // Whichever comes first decides: the screen saver saying it is active (asked, or told), or
    // the time running out.
    LockConfirmation* confirmation =
        LockConfirmation::start(this, lockConfirmation_, [this](bool locked) {
            if (!locked)
                fallback_.lockScreen();
        });
    // Connected before GetActive is sent, so an activation between the question and its answer
    // still counts.
    connect(this, &ScreenSaverSystemCommands::activated, confirmation, &LockConfirmation::confirm);
    auto* ask = new QDBusPendingCallWatcher(
        bus_.asyncCall(screenSaver_.method(QStringLiteral("GetActive")), int(timeout_.count())),
        confirmation);
    connect(ask, &QDBusPendingCallWatcher::finished, confirmation,
            [confirmation](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<bool> active = *w;
                // An answer of false, or an error, does not end the wait: the locker may still be
                // starting, and a later ActiveChanged can confirm until the time runs out.
                if (active.isValid() && active.value())
                    confirmation->confirm();
            });
}

}  // namespace vantaro
