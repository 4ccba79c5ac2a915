// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/app_state.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "common/key_names.h"
#include "common/modifier_mask.h"
#include "settings/key_combo_json.h"
#include "settings/toggle_key_rule.h"

namespace vantaro {
namespace {

// Keeps the trail settings in memory in step with a SettingsStore and announces differences
// through one signal. The constructor loads the persisted values, using a default wherever the
// store gives none, and from then on the getters read memory alone. Setters for trail values and
// colours go through write or writeTier, which update the field, save it and report whether it
// differed; announceIf turns that report into at most one signal per call. The toggle shortcut
// takes the same steps by itself because it is saved as JSON text. Live flags go through setFlag,
// which compares and announces but never touches the store.
struct TierKeys {
    const char* r;
    const char* g;
    const char* b;
};

// Indexed by tierIndex, so the rows must stay in the order of ColorTier. A row out of place would
// load and save one tier under another's keys.
constexpr TierKeys kTierKeys[4] = {
    {"coreR", "coreG", "coreB"},
    {"innerR", "innerG", "innerB"},
    {"midR", "midG", "midB"},
    {"outerR", "outerG", "outerB"},
};

// Same order as kTierKeys, since the constructor walks both with one index.
constexpr Rgba kTierDefaults[4] = {AppState::Defaults::core, AppState::Defaults::inner,
                                   AppState::Defaults::mid, AppState::Defaults::outer};

size_t tierIndex(ColorTier tier) {
    return static_cast<size_t>(tier);
}

constexpr char kToggleShortcutKey[] = "toggleShortcut";
constexpr std::uint16_t kKeyT = 17;

}  // namespace

KeyCombo AppState::defaultToggleShortcut() {
    const std::uint64_t modifiers = ModifierMask::control | ModifierMask::option;
    // The display text is built from the same code and mask, so the label cannot disagree with the
    // keys.
    return KeyCombo{kKeyT, modifiers, KeyNames::combination(kKeyT, modifiers)};
}

namespace {

// A missing key and an empty text differ: the first gives the default, the second means no
// shortcut at all.
std::optional<KeyCombo> readToggleShortcut(SettingsStore& store) {
    const std::optional<QString> text = store.readString(QLatin1String(kToggleShortcutKey));
    if (!text)
        return AppState::defaultToggleShortcut();
    if (text->isEmpty())
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(text->toUtf8());
    // Text that is not a JSON object yields an empty object here, which decode refuses for its
    // missing members, so broken text also ends at the default.
    const std::optional<KeyCombo> stored = KeyComboJson::decode(json.object());
    // A hand-edited bare key would be taken from every program, as the dialog never allows.
    if (!stored || !ToggleKeyRule::allows(*stored))
        return AppState::defaultToggleShortcut();
    return stored;
}

}  // namespace

// Keeps a reference to the store, which must outlive this object. The persisted fields have no
// initialisers in the class, so each must be assigned here. Loading neither writes to the store
// nor emits.
AppState::AppState(SettingsStore& store, QObject* parent) : QObject(parent), store_(store) {
    auto d = [&](const char* key, double fallback) {
        return store_.readDouble(QLatin1String(key)).value_or(fallback);
    };
    auto b = [&](const char* key, bool fallback) {
        return store_.readBool(QLatin1String(key)).value_or(fallback);
    };
    enabled_ = b("trailEnabled", Defaults::enabled);
    trailLength_ = d("trailLength", Defaults::trailLength);
    linger_ = d("linger", Defaults::linger);
    baseWidth_ = d("baseWidth", Defaults::baseWidth);
    glowSize_ = d("glowSize", Defaults::glowSize);
    taper_ = d("taper", Defaults::taper);
    smoothness_ = d("smoothness", Defaults::smoothness);
    sparks_ = b("sparks", Defaults::sparks);
    highContrast_ = b("highContrast", Defaults::highContrast);
    for (size_t i = 0; i < 4; ++i) {
        const TierKeys& k = kTierKeys[i];
        const Rgba& def = kTierDefaults[i];
        // Each component falls back alone: with only coreG stored, as 0.5, the core becomes 1.0,
        // 0.5, 1.0. Alpha has no key and is fixed at 1.
        tiers_[i] = Rgba{d(k.r, def.r), d(k.g, def.g), d(k.b, def.b), 1.0};
    }
    toggleShortcut_ = readToggleShortcut(store_);
}

void AppState::setToggleShortcut(std::optional<KeyCombo> value) {
    // Compared before the move below, which overwrites the old value.
    const bool differs = value != toggleShortcut_;
    toggleShortcut_ = std::move(value);
    const QString text =
        toggleShortcut_ ? QString::fromUtf8(QJsonDocument(KeyComboJson::encode(*toggleShortcut_))
                                                .toJson(QJsonDocument::Compact))
                        : QString();
    // Saved even when nothing differs, so a default used in place of a refused text replaces that
    // text once it is set.
    store_.setValue(QLatin1String(kToggleShortcutKey), text);
    if (differs)
        emit changed();
}

void AppState::announceIf(bool differs) {
    if (differs)
        emit changed();
}

// T is deduced from the field alone; type_identity_t makes the value convert to the field's type
// instead of taking part in deduction.
template <typename T>
bool AppState::write(T& field, const char* key, std::type_identity_t<T> value) {
    const bool differs = field != value;
    field = value;
    store_.setValue(QLatin1String(key), value);
    return differs;
}

void AppState::setEnabled(bool value) {
    announceIf(write(enabled_, "trailEnabled", value));
}
void AppState::setTrailLength(double value) {
    announceIf(write(trailLength_, "trailLength", value));
}
void AppState::setLinger(double value) {
    announceIf(write(linger_, "linger", value));
}
void AppState::setBaseWidth(double value) {
    announceIf(write(baseWidth_, "baseWidth", value));
}
void AppState::setGlowSize(double value) {
    announceIf(write(glowSize_, "glowSize", value));
}
void AppState::setTaper(double value) {
    announceIf(write(taper_, "taper", value));
}
void AppState::setSmoothness(double value) {
    announceIf(write(smoothness_, "smoothness", value));
}
void AppState::setSparks(bool value) {
    announceIf(write(sparks_, "sparks", value));
}
void AppState::setHighContrast(bool value) {
    announceIf(write(highContrast_, "highContrast", value));
}

Rgba AppState::color(ColorTier tier) const {
    return tiers_[tierIndex(tier)];
}

void AppState::setColor(ColorTier tier, const QColor& color) {
    Rgba rgb{1.0, 1.0, 1.0, 1.0};
    if (color.isValid()) {
        // Converts colours held in another model, such as HSV, before the components are read.
        const QColor c = color.toRgb();
        rgb = Rgba{c.redF(), c.greenF(), c.blueF(), 1.0};
    }
    announceIf(writeTier(tier, rgb));
}

bool AppState::writeTier(ColorTier tier, const Rgba& color) {
    const size_t i = tierIndex(tier);
    // Alpha is forced to 1 before comparing, so a colour differing only in alpha counts as no
    // change.
    const Rgba opaque{color.r, color.g, color.b, 1.0};
    const bool differs = tiers_[i] != opaque;
    tiers_[i] = opaque;
    store_.setValue(QLatin1String(kTierKeys[i].r), color.r);
    store_.setValue(QLatin1String(kTierKeys[i].g), color.g);
    store_.setValue(QLatin1String(kTierKeys[i].b), color.b);
    return differs;
}

// The core colour is not compared, so changing it alone leaves the reported preset as it was.
std::optional<Preset> AppState::currentPreset() const {
    return matchingPreset(outerColor(), midColor(), innerColor());
}

// Joined with |= rather than ||, which would stop at the first tier that differed and leave the
// others unwritten.
bool AppState::writePreset(Preset preset) {
    const PresetColors c = colors(preset);
    bool differs = writeTier(ColorTier::inner, c.inner);
    differs |= writeTier(ColorTier::mid, c.mid);
    differs |= writeTier(ColorTier::outer, c.outer);
    // Qualified because the member coreColor() hides the free function of that name.
    differs |= writeTier(ColorTier::core, vantaro::coreColor(preset));
    return differs;
}

void AppState::applyPreset(Preset preset) {
    announceIf(writePreset(preset));
}

// Gathers the results of all the writes, so listeners hear one signal, after the last value is
// saved.
void AppState::reset() {
    bool differs = write(enabled_, "trailEnabled", Defaults::enabled);
    differs |= write(trailLength_, "trailLength", Defaults::trailLength);
    differs |= write(linger_, "linger", Defaults::linger);
    differs |= write(baseWidth_, "baseWidth", Defaults::baseWidth);
    differs |= write(glowSize_, "glowSize", Defaults::glowSize);
    differs |= write(taper_, "taper", Defaults::taper);
    differs |= write(smoothness_, "smoothness", Defaults::smoothness);
    differs |= write(sparks_, "sparks", Defaults::sparks);
    differs |= write(highContrast_, "highContrast", Defaults::highContrast);
    // The four tiers are reset from the neon preset, not from the colours in Defaults.
    differs |= writePreset(Preset::neon);
    announceIf(differs);
}

template <typename T>
void AppState::setFlag(T& field, T value) {
    const bool differs = field != value;
    field = std::move(value);
    announceIf(differs);
}

void AppState::setToggleShortcutAvailable(bool value) {
    setFlag(toggleShortcutAvailable_, value);
}
void AppState::setToggleShortcutKeyMissing(bool value) {
    setFlag(toggleShortcutKeyMissing_, value);
}
void AppState::setToggleShortcutUnsupported(bool value) {
    setFlag(toggleShortcutUnsupported_, value);
}
void AppState::setModifierTapSpoilable(bool value) {
    setFlag(modifierTapSpoilable_, value);
}
void AppState::setGestureStrokeActive(bool value) {
    setFlag(gestureStrokeActive_, value);
}
// The comparison includes startedAt, so the same letter drawn again at a later time still
// announces.
void AppState::setGestureFlash(std::optional<GestureFlash> value) {
    setFlag(gestureFlash_, std::move(value));
}
void AppState::setOverlayHidden(bool value) {
    setFlag(overlayHidden_, value);
}
void AppState::setCompositorRunning(bool value) {
    setFlag(compositorRunning_, value);
}
void AppState::setAccessibilityNote(QString value) {
    setFlag(accessibilityNote_, std::move(value));
}
void AppState::setTrailNotice(QString value) {
    setFlag(trailNotice_, std::move(value));
}

}  // namespace vantaro
