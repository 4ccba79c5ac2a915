// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "platform/global_hot_key.h"

class QDBusMessage;

namespace vantaro {

// The toggle key kept by KGlobalAccel, Plasma's keeper of global shortcuts (inside kwin_wayland
// on Plasma Wayland), over D-Bus: one action of a component named after the program's desktop
// entry, so that Plasma's Shortcuts settings list it under the program's name and can change
// it. A change made there arrives as reboundByDesktop. Only presses sent by the owner of
// KGlobalAccel's name count. When KGlobalAccel comes back (KWin restarted), a grab held is
// taken again and keyboardMapChanged says so.
class KGlobalAccelHotKey final : public GlobalHotKey {
    Q_OBJECT

public:
    static constexpr char service[] = "org.kde.kglobalaccel";
    static constexpr char component[] = "invalid.vantaro.Vantaro";
    static constexpr char action[] = "toggle-trail";
    static constexpr std::chrono::milliseconds answerTime{3000};

    explicit KGlobalAccelHotKey(QDBusConnection bus, QObject* parent = nullptr);
    ~KGlobalAccelHotKey() override;

    // Registers the action and binds the key to it; false, with the action left without a key,
    // when KGlobalAccel gives the key to another action already (taken) or when Qt has no
    // name for it (missingKey). Without an answer from KGlobalAccel it counts as taken.
    bool grab(HotKey key) override;
    // Leaves the action without a key.
    void ungrab() override;

    // The action's id as KGlobalAccel takes it: component, action and their names for people.
    static QStringList actionId();

private Q_SLOTS:
    void handleShortcut(const QDBusMessage& message);
    void handleRebinding(const QDBusMessage& message);

private:
    // Binds `keys` (Qt key codes) to the action; the keys KGlobalAccel bound, none without an
    // answer.
    std::optional<QList<int>> bind(const QList<int>& keys);
    bool call(const QString& method, const QVariantList& arguments, QDBusMessage* reply = nullptr);
    void listenToComponent();
    void followRestart();

    QDBusConnection bus_;
    QDBusServiceWatcher restarts_;
    std::optional<HotKey> grabbed_;
    bool listening_ = false;
};

}  // namespace vantaro
