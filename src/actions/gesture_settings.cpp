// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "common/modifier_mask.h"
#include "platform/shortcut_runner.h"
#include "settings/json_members.h"
#include "settings/key_combo_json.h"

namespace vantaro {
namespace {

// Keeps the letter bindings in memory and mirrors them to the settings store as one JSON document.
// The constructor either takes over a stored document that decodes completely or builds the
// default bindings. After that a setter or update alters the member first and then runs
// saveAndAnnounceIf, which encodes a Snapshot of all three members, writes it and emits changed if
// something differs. The queries work on the same members: binding fills gaps with the fallback,
// while conflictingLetter compares the action keys of real entries.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// An optional member reads as absent when it is missing or null.
bool isAbsent(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    return v.isUndefined() || v.isNull();
}

// Yields nothing at the first member that doesn't fit, which makes Snapshot::decode drop the whole
// document; a half-read binding never gets through.
std::optional<GestureBinding> decodeBinding(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto enabled = JsonMembers::boolean(o, "enabled");
    const auto kindText = JsonMembers::string(o, "kind");
    const auto kind = kindText ? gestureActionKindFromRawValue(*kindText) : std::nullopt;
    const auto shortcutName = JsonMembers::string(o, "shortcutName");
    const auto link = JsonMembers::string(o, "link");
    if (!enabled || !kind || !shortcutName || !link) {
        return std::nullopt;
    }
    GestureBinding b{*enabled, *kind, std::nullopt, *shortcutName, *link, std::nullopt};
    if (!isAbsent(o, "appURL")) {
        const QJsonValue url = o.value(QLatin1String("appURL"));
        if (!url.isString() || url.toString().isEmpty() ||
            !QUrl(url.toString(), QUrl::StrictMode).isValid()) {
            return std::nullopt;
        }
        b.appURL = url.toString().toStdString();
    }
    if (!isAbsent(o, "keys")) {
        b.keys = KeyComboJson::decode(o.value(QLatin1String("keys")));
        // Keys that are present but unreadable are an error, unlike missing ones, which leave the
        // binding without a combination.
        if (!b.keys) {
            return std::nullopt;
        }
    }
    return b;
}

QJsonObject encodeBinding(const GestureBinding& b) {
    QJsonObject o{{"enabled", b.enabled},
                  {"kind", qs(rawValue(b.kind))},
                  {"shortcutName", qs(b.shortcutName)},
                  {"link", qs(b.link)}};
    // Both optional members are left out when unset, which decodeBinding reads as absent; the text
    // members are written even when empty because decoding requires them.
    if (b.appURL) {
        o.insert("appURL", qs(*b.appURL));
    }
    if (b.keys) {
        o.insert("keys", KeyComboJson::encode(*b.keys));
    }
    return o;
}

// Notes and terminals have no MIME type to ask for: the first of these that is installed.
const QStringList kNoteApps = {"org.gnome.Notes.desktop", "org.gnome.Gnote.desktop",
                               "gnote.desktop", "org.kde.knotes.desktop", "xpad.desktop"};
const QStringList kTerminals = {
    "org.gnome.Console.desktop", "org.gnome.Terminal.desktop", "org.kde.konsole.desktop",
    "xfce4-terminal.desktop",    "org.xfce.terminal.desktop",  "mate-terminal.desktop",
    "lxterminal.desktop",        "com.gexperts.Tilix.desktop", "kitty.desktop",
    "Alacritty.desktop",         "debian-xterm.desktop",       "xterm.desktop"};

// Without a URL the kind stays openApp and only the parameter is missing: the binding then has no
// action key, but activeCount still counts it.
GestureBinding openApp(const std::optional<QString>& url) {
    GestureBinding b;
    b.kind = GestureActionKind::openApp;
    if (url) {
        b.appURL = url->toStdString();
    }
    return b;
}

GestureBinding action(GestureActionKind kind, bool enabled = true) {
    GestureBinding b;
    b.enabled = enabled;
    b.kind = kind;
    return b;
}

}  // namespace

std::optional<GestureSettings::Snapshot> GestureSettings::Snapshot::decode(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    const auto enabled = JsonMembers::boolean(o, "enabled");
    const auto modifierText = JsonMembers::string(o, "modifier");
    const auto modifier = modifierText ? gestureModifierFromRawValue(*modifierText) : std::nullopt;
    const QJsonValue bindings = o.value(QLatin1String("bindings"));
    if (!enabled || !modifier || !bindings.isObject()) {
        return std::nullopt;
    }
    Snapshot s{*enabled, *modifier, {}};
    const QJsonObject entries = bindings.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        std::optional<GestureBinding> b = decodeBinding(it.value());
        if (!b) {
            return std::nullopt;
        }
        // The key isn't checked against the letters: an entry under another name is kept and saved
        // again, though activeCount and conflictingLetter, which walk A to Z, pass it by.
        s.bindings.emplace(it.key().toStdString(), std::move(*b));
    }
    return s;
}

QByteArray GestureSettings::Snapshot::encode() const {
    QJsonObject entries;
    for (const auto& [letter, b] : bindings) {
        entries.insert(qs(letter), encodeBinding(b));
    }
    const QJsonObject o{
        {"enabled", enabled}, {"modifier", qs(rawValue(modifier))}, {"bindings", entries}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

GestureSettings::Bindings GestureSettings::defaultBindings(DefaultApplications& apps) {
    GestureBinding closeWindow = action(GestureActionKind::pressKeys);
    closeWindow.keys = KeyCombo{13, ModifierMask::control, "Ctrl+W"};
    return {
        {"C", openApp(apps.defaultHandler("text/calendar"))},
        {"F", openApp(apps.defaultHandler("inode/directory"))},
        {"N", openApp(apps.firstInstalled(kNoteApps))},
        {"T", openApp(apps.firstInstalled(kTerminals))},
        {"S", action(GestureActionKind::screenshot)},
        {"M", action(GestureActionKind::mute)},
        {"P", action(GestureActionKind::nextPreset)},
        {"W", closeWindow},
        {"I", action(GestureActionKind::none, false)},
        {"L", action(GestureActionKind::none, false)},
    };
}

std::optional<std::string> GestureSettings::tip(std::string_view letter) {
    static constexpr std::string_view kStraightStroke =
        "A single straight stroke misfires easily, so this letter starts switched off.";
    static constexpr std::pair<std::string_view, std::string_view> kTips[] = {
        {"O", "Start at the top and close the loop. An open loop reads as C."},
        {"C", "Leave a clear gap on the right. A closed curve reads as O."},
        {"U", "Round the bottom. A sharp point reads as V."},
        {"V", "Make a sharp point at the bottom. A rounded base reads as U."},
        {"D",
         "Draw the down-stroke, then a full-height bowl back to the top. A small bowl reads "
         "as P."},
        {"P",
         "Draw the down-stroke, then a small bowl that stops halfway. A full-height bowl reads "
         "as D."},
        {"I", kStraightStroke},
        {"L", kStraightStroke},
    };
    for (const auto& [l, text] : kTips) {
        if (l == letter) {
            return std::string(text);
        }
    }
    return std::nullopt;
}

// Uses apps only during construction, but keeps a reference to the store, which must therefore
// outlive this object. Defaults stay unsaved until the first setter or update call.
GestureSettings::GestureSettings(SettingsStore& store, DefaultApplications& apps, QObject* parent)
    : QObject(parent), store_(store) {
    // Stays empty both when nothing is stored and when the document can't be decoded, so the three
    // members come either all from the document or all from the defaults.
    std::optional<Snapshot> stored;
    if (const std::optional<QByteArray> data = store_.readData(QLatin1String(storeKey))) {
        stored = Snapshot::decode(*data);
    }
    if (stored) {
        enabled_ = stored->enabled;
        modifier_ = stored->modifier;
        bindings_ = std::move(stored->bindings);
    } else {
        bindings_ = defaultBindings(apps);
    }
}

void GestureSettings::setEnabled(bool value) {
    const bool differs = enabled_ != value;
    enabled_ = value;
    saveAndAnnounceIf(differs);
}

void GestureSettings::setModifier(GestureModifier value) {
    const bool differs = modifier_ != value;
    modifier_ = value;
    saveAndAnnounceIf(differs);
}

void GestureSettings::setBindings(Bindings value) {
    // Compared before the move, since afterwards value no longer holds the new bindings.
    const bool differs = bindings_ != value;
    bindings_ = std::move(value);
    saveAndAnnounceIf(differs);
}

GestureBinding GestureSettings::binding(std::string_view letter) const {
    const auto it = bindings_.find(letter);
    return it != bindings_.end() ? it->second : fallbackBinding();
}

void GestureSettings::update(std::string_view letter,
                             const std::function<void(GestureBinding&)>& edit) {
    GestureBinding b = binding(letter);
    edit(b);
    // Looked up after edit has run, so an entry that edit itself adds or changes is seen. A letter
    // without an entry counts as changed even if edit did nothing, because it now gets one.
    const auto it = bindings_.find(letter);
    const bool differs = it == bindings_.end() || it->second != b;
    bindings_.insert_or_assign(std::string(letter), std::move(b));
    saveAndAnnounceIf(differs);
}

QString GestureSettings::shortcutsFolder() const {
    return FolderShortcutRunner::defaultFolder();
}

int GestureSettings::activeCount() const {
    int count = 0;
    for (std::string_view letter : letters) {
        const GestureBinding b = binding(letter);
        count += (b.enabled && b.kind != GestureActionKind::none) ? 1 : 0;
    }
    return count;
}

std::optional<std::string> GestureSettings::conflictingLetter(const GestureBinding& candidate,
                                                              std::string_view editedLetter) const {
    const std::optional<std::string> key = candidate.actionKey();
    // Must come before the loop: two absent keys compare equal, so a candidate that does nothing
    // would otherwise match the first other entry that does nothing.
    if (!key) {
        return std::nullopt;
    }
    for (std::string_view letter : letters) {
        // The edited letter's own entry may already do the same and must not count as a conflict
        // with itself.
        if (letter == editedLetter) {
            continue;
        }
        const auto it = bindings_.find(letter);
        if (it != bindings_.end() && it->second.actionKey() == key) {
            return std::string(letter);
        }
    }
    return std::nullopt;
}

// Writes even when nothing differs. The signal comes last, so a directly connected slot runs after
// the members are set and the document has been handed to the store.
void GestureSettings::saveAndAnnounceIf(bool differs) {
    const Snapshot s{enabled_, modifier_, bindings_};
    store_.setValue(QLatin1String(storeKey), s.encode());
    if (differs)
        emit changed();
}

}  // namespace vantaro
