// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>
#include <type_traits>

#include "common/key_combo.h"
#include "common/rgba.h"
#include "settings/gesture_flash.h"
#include "settings/preset.h"
#include "settings/settings_store.h"

namespace vantaro {

enum class ColorTier { core, inner, mid, outer };

// The one shared object holding every trail setting, the four colour tiers and the live flags.
// Persisted settings are written to the store the moment they change; live flags live in
// memory only. Every change is announced by `changed` once it is made (and saved); setting a
// value it already has announces nothing.
class AppState : public QObject {
    Q_OBJECT

public:
    struct Defaults {
        static constexpr bool enabled = true;
        static constexpr double trailLength = 25.0;
        static constexpr double linger = 0.4;
        static constexpr double baseWidth = 6.0;
        static constexpr double glowSize = 28.0;
        static constexpr double taper = 0.85;
        static constexpr double smoothness = 0.45;
        static constexpr bool sparks = true;
        static constexpr bool highContrast = false;
        static constexpr Rgba core{1.0, 1.0, 1.0, 1.0};
        static constexpr Rgba inner{0.219608, 0.741176, 0.972549, 1.0};
        static constexpr Rgba mid{0.92549, 0.282353, 0.6, 1.0};
        static constexpr Rgba outer{0.658824, 0.333333, 0.968627, 1.0};
    };

    explicit AppState(SettingsStore& store, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    double trailLength() const { return trailLength_; }
    double linger() const { return linger_; }
    double baseWidth() const { return baseWidth_; }
    double glowSize() const { return glowSize_; }
    double taper() const { return taper_; }
    double smoothness() const { return smoothness_; }
    bool sparks() const { return sparks_; }
    bool highContrast() const { return highContrast_; }

    void setEnabled(bool value);
    void setTrailLength(double value);
    void setLinger(double value);
    void setBaseWidth(double value);
    void setGlowSize(double value);
    void setTaper(double value);
    void setSmoothness(double value);
    void setSparks(bool value);
    void setHighContrast(bool value);

    Rgba color(ColorTier tier) const;
    Rgba coreColor() const { return color(ColorTier::core); }
    Rgba innerColor() const { return color(ColorTier::inner); }
    Rgba midColor() const { return color(ColorTier::mid); }
    Rgba outerColor() const { return color(ColorTier::outer); }
    // Stores the colour's RGB components; a colour with no RGB form (invalid) stores white.
    void setColor(ColorTier tier, const QColor& color);

    // The combination that turns the trail on and off from anywhere; none when the user chose
    // none. Stored under "toggleShortcut" as a key combination's JSON (an empty text is none);
    // a missing or unreadable value, or one ToggleKeyRule refuses, is the default, Ctrl+Alt+T.
    static KeyCombo defaultToggleShortcut();
    const std::optional<KeyCombo>& toggleShortcut() const { return toggleShortcut_; }
    void setToggleShortcut(std::optional<KeyCombo> value);

    std::optional<Preset> currentPreset() const;
    void applyPreset(Preset preset);
    // Restores every persisted setting to its default; live flags stay as they are.
    void reset();

    // Live flags.
    bool toggleShortcutAvailable() const { return toggleShortcutAvailable_; }
    // Not available because no key of the keyboard map carries it (rather than taken).
    bool toggleShortcutKeyMissing() const { return toggleShortcutKeyMissing_; }
    // Not available because the session lets no program take a key combination.
    bool toggleShortcutUnsupported() const { return toggleShortcutUnsupported_; }
    // Whether a lone tap of the gesture modifier can be spoiled (a key code without a symbol
    // exists to press); when not, the panel says taps may reach programs.
    bool modifierTapSpoilable() const { return modifierTapSpoilable_; }
    bool gestureStrokeActive() const { return gestureStrokeActive_; }
    const std::optional<GestureFlash>& gestureFlash() const { return gestureFlash_; }
    bool overlayHidden() const { return overlayHidden_; }
    // Whether a compositing manager runs, and why this program may not synthesise input here
    // (empty while it may); the program keeps both current from the platform.
    bool compositorRunning() const { return compositorRunning_; }
    const QString& accessibilityNote() const { return accessibilityNote_; }
    // Why there is no trail and no letter gestures in this session, and what to do about it;
    // empty while they work.
    const QString& trailNotice() const { return trailNotice_; }
    void setToggleShortcutAvailable(bool value);
    void setToggleShortcutKeyMissing(bool value);
    void setToggleShortcutUnsupported(bool value);
    void setModifierTapSpoilable(bool value);
    void setGestureStrokeActive(bool value);
    void setGestureFlash(std::optional<GestureFlash> value);
    void setOverlayHidden(bool value);
    void setCompositorRunning(bool value);
    void setAccessibilityNote(QString value);
    void setTrailNotice(QString value);

signals:
    // Sent after a call that changed anything (once per call, however much it changed).
    void changed();

private:
    void announceIf(bool differs);
    // Each writes and saves the value, and says whether it differed from the one held.
    template <typename T>
    bool write(T& field, const char* key, std::type_identity_t<T> value);
    bool writeTier(ColorTier tier, const Rgba& color);
    bool writePreset(Preset preset);
    template <typename T>
    void setFlag(T& field, T value);

    SettingsStore& store_;

    bool enabled_;
    double trailLength_;
    double linger_;
    double baseWidth_;
    double glowSize_;
    double taper_;
    double smoothness_;
    bool sparks_;
    bool highContrast_;
    Rgba tiers_[4];
    std::optional<KeyCombo> toggleShortcut_;

    bool toggleShortcutAvailable_ = false;
    bool toggleShortcutKeyMissing_ = false;
    bool toggleShortcutUnsupported_ = false;
    bool modifierTapSpoilable_ = true;
    bool gestureStrokeActive_ = false;
    std::optional<GestureFlash> gestureFlash_;
    bool overlayHidden_ = false;
    bool compositorRunning_ = true;
    QString accessibilityNote_;
    QString trailNotice_;
};

}  // namespace vantaro
