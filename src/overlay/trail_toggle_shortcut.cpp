#include "overlay/trail_toggle_shortcut.h"

#include <utility>

namespace vantaro {

TrailToggleShortcut::TrailToggleShortcut(GlobalHotKey& keys, std::function<void()> toggle,
                                         QObject* parent)
    : QObject(parent), keys_(keys), toggle_(std::move(toggle)) {}

TrailToggleShortcut::~TrailToggleShortcut() {
    stop();
}

bool TrailToggleShortcut::start() {
    if (registered_)
        return true;
    pressConnection_ = connect(&keys_, &GlobalHotKey::pressed, this, [this] { handle(true); });
    releaseConnection_ = connect(&keys_, &GlobalHotKey::released, this, [this] { handle(false); });
    registered_ = keys_.grab(hotKey);
    if (!registered_)
        stop();
    return registered_;
}

void TrailToggleShortcut::stop() {
    if (registered_)
        keys_.ungrab();
    registered_ = false;
    disconnect(pressConnection_);
    disconnect(releaseConnection_);
    isPressed_ = false;
}

void TrailToggleShortcut::handle(bool pressed) {
    // Repeats of a held key arrive as further presses; only the first one after a release counts.
    if (pressed && !isPressed_ && toggle_)
        toggle_();
    isPressed_ = pressed;
}

}  // namespace vantaro
