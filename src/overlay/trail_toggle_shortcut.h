#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

#include "common/modifier_mask.h"
#include "platform/global_hot_key.h"

namespace vantaro {

// Control-Alt-T from any application: one call of `toggle` per physical press, however long
// the keys are held.
class TrailToggleShortcut final : public QObject {
    Q_OBJECT

public:
    static constexpr HotKey hotKey{'t', ModifierMask::control | ModifierMask::option};

    TrailToggleShortcut(GlobalHotKey& keys, std::function<void()> toggle,
                        QObject* parent = nullptr);
    ~TrailToggleShortcut() override;

    // Registers the hot key. True when it is (or already was) registered; false, with nothing
    // left registered, when another program owns the combination. A later call tries again.
    bool start();
    // Unregisters and forgets a held press.
    void stop();

    bool isRegistered() const { return registered_; }

private:
    void handle(bool pressed);

    GlobalHotKey& keys_;
    std::function<void()> toggle_;
    bool registered_ = false;
    bool isPressed_ = false;
    QMetaObject::Connection pressConnection_;
    QMetaObject::Connection releaseConnection_;
};

}  // namespace vantaro
