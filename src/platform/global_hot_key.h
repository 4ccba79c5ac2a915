// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

namespace vantaro {

// A key combination: a keysym (Latin-1 keysyms are their character codes, 't' is 0x74) and the
// ModifierMask bits that must be held with it.
struct HotKey {
    std::uint32_t keySym = 0;
    std::uint64_t modifierFlags = 0;

    friend bool operator==(const HotKey&, const HotKey&) = default;
};

// A system-wide key combination. While grabbed, every press of it (including the repeats of a
// held key, which come without releases in between) emits `pressed` and its release emits
// `released`, both on the thread that owns this object. When the keyboard map changes, a grab
// held moves to the keys that now carry the combination.
class GlobalHotKey : public QObject {
    Q_OBJECT

public:
    // Why the last grab did not succeed.
    enum class Failure {
        none,
        taken,        // another program owns the combination
        missingKey,   // no key of the keyboard map carries the key's symbol
        unsupported,  // the session lets no program take a key combination
    };

    using QObject::QObject;

    // Takes the combination whatever the state of Caps Lock and Num Lock. False, with nothing
    // left grabbed, when another program already owns it or the key does not exist; then
    // lastFailure() says which.
    virtual bool grab(HotKey key) = 0;
    virtual void ungrab() = 0;

    Failure lastFailure() const { return lastFailure_; }

signals:
    void pressed();
    void released();
    // The keyboard map changed, and a grab held has been taken again for it: when that failed,
    // nothing is grabbed any more and lastFailure() says why.
    void keyboardMapChanged();
    // Where the desktop keeps the key itself and the user can change it in the desktop's own
    // shortcut settings (KGlobalAccel on Plasma), the user bound the grabbed action to `key`
    // instead (none: to no key), and presses of that key are what arrive now. A key the
    // desktop names but that has no keysym here comes with keySym 0.
    void reboundByDesktop(std::optional<HotKey> key);

protected:
    void setLastFailure(Failure failure) { lastFailure_ = failure; }

private:
    Failure lastFailure_ = Failure::none;
};

// Where the session lets no program take a key combination for itself: every grab fails with
// Failure::unsupported, and no key is ever pressed.
class NullGlobalHotKey final : public GlobalHotKey {
    Q_OBJECT

public:
    using GlobalHotKey::GlobalHotKey;
    bool grab(HotKey) override {
        setLastFailure(Failure::unsupported);
        return false;
    }
    void ungrab() override {}
};

}  // namespace vantaro
