// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "actions/gesture_binding.h"
#include "actions/gesture_modifier.h"
#include "platform/default_applications.h"
#include "settings/settings_store.h"

namespace vantaro {

// Everything the user decides about letter gestures: the master switch, the modifier held
// while drawing and what each letter does. Loaded once from the store (nothing is written
// then); every setter saves at once as one JSON document, then announces a change by `changed`.
class GestureSettings : public QObject {
    Q_OBJECT

public:
    using Bindings = std::map<std::string, GestureBinding, std::less<>>;

    // The persisted document: compact UTF-8 JSON under "gestureSettings".
    struct Snapshot {
        bool enabled = true;
        GestureModifier modifier = GestureModifier::option;
        Bindings bindings;

        // Strict: any required member missing or of the wrong type, an unknown kind or
        // modifier, or an invalid application URL makes the whole document unusable.
        static std::optional<Snapshot> decode(const QByteArray& json);
        QByteArray encode() const;
    };

    static constexpr const char* storeKey = "gestureSettings";

    // "A" to "Z": every enumeration of letters runs in this order.
    static constexpr std::array<std::string_view, 26> letters = {
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

    // What a letter without an entry does: switched on, no action.
    static GestureBinding fallbackBinding() { return GestureBinding{}; }
    // The bindings of a first launch; the four applications are looked up in `apps`.
    static Bindings defaultBindings(DefaultApplications& apps);
    // A drawing hint for the letter (exact text: "o" has none).
    static std::optional<std::string> tip(std::string_view letter);

    // `apps` is asked only when nothing usable is stored.
    GestureSettings(SettingsStore& store, DefaultApplications& apps, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    GestureModifier modifier() const { return modifier_; }
    const Bindings& bindings() const { return bindings_; }
    void setEnabled(bool value);
    void setModifier(GestureModifier value);
    void setBindings(Bindings value);

    // The letter's entry, or the fallback binding.
    GestureBinding binding(std::string_view letter) const;
    // Edits a copy of binding(letter) and stores it as the letter's entry.
    void update(std::string_view letter, const std::function<void(GestureBinding&)>& edit);
    // Letters switched on with an action.
    int activeCount() const;
    // The folder whose executables a "Run shortcut" binding names.
    QString shortcutsFolder() const;
    // The first other letter (A to Z) with an entry doing what `candidate` does, switched on
    // or not; none when the candidate does nothing.
    std::optional<std::string> conflictingLetter(const GestureBinding& candidate,
                                                 std::string_view editedLetter) const;

signals:
    // Sent after a call that changed anything; setting what is already held announces nothing.
    void changed();

private:
    // Saves the whole document (as every setter does) and announces it if `differs`.
    void saveAndAnnounceIf(bool differs);

    SettingsStore& store_;
    bool enabled_ = true;
    GestureModifier modifier_ = GestureModifier::option;
    Bindings bindings_;
};

}  // namespace vantaro
