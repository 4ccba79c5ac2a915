// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
//
// Vantaro's GNOME Shell extension: on GNOME Wayland only the Shell sees the pointer everywhere,
// so it follows the pointer for the program and hands it the letters drawn with the gesture
// modifier held. It does nothing else, and nothing at all until the program asks for strokes.
//
// Offered on the Shell's session bus connection at /invalid/vantaro/Vantaro/ShellExtension:
//   invalid.vantaro.Vantaro.ShellExtension1.SetGestureModifier(u modifier, d underWayLength,
//       u maximumSamples)
//     capture strokes drawn with this one modifier bit held (0x20000 Shift, 0x40000 Ctrl,
//     0x80000 Alt, 0x100000 Super); 0 or anything else: none. A stroke is under way past
//     underWayLength pixels of path and is dropped past maximumSamples samples.
//   Answered only for the current owner of invalid.vantaro.Vantaro; anyone else gets
//   org.freedesktop.DBus.Error.AccessDenied and changes nothing.
// Called on the program (invalid.vantaro.Vantaro, /invalid/vantaro/Vantaro,
// invalid.vantaro.Vantaro.Compositor1), without waiting for a reply:
//   TrailEffectReady()                 just enabled: knows no gesture modifier
//   StrokeUnderWay(u modifier)         the modifier's release is no lone tap
//   StrokeFinished(u modifier, ad xyt) x, y (stage pixels, y down) and monotonic seconds of
//                                      each sample, one after the other
//
// A stroke is pointer motion with exactly the gesture modifier held and no button down; another
// modifier or a button drops it until the modifier is let go; letting it go ends it. The Shell
// disables the extension while the screen is locked, which stops everything.
//
// The build makes two extensions of this one file (gnome-extension/generate): this module for
// GNOME Shell 45 and later, and an imports.* script for GNOME Shell 43 and 44.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const PROGRAM_NAME = 'invalid.vantaro.Vantaro';
const PROGRAM_PATH = '/invalid/vantaro/Vantaro';
const PROGRAM_INTERFACE = 'invalid.vantaro.Vantaro.Compositor1';
const OBJECT_PATH = '/invalid/vantaro/Vantaro/ShellExtension';
const INTERFACE_XML = `<node>
  <interface name="invalid.vantaro.Vantaro.ShellExtension1">
    <method name="SetGestureModifier">
      <arg name="modifier" type="u" direction="in"/>
      <arg name="underWayLength" type="d" direction="in"/>
      <arg name="maximumSamples" type="u" direction="in"/>
    </method>
  </interface>
</node>`;

// The program's modifier bits, and the Clutter modifiers that hold each.
const MODIFIERS = new Map([
    [0x20000, Clutter.ModifierType.SHIFT_MASK],
    [0x40000, Clutter.ModifierType.CONTROL_MASK],
    [0x80000, Clutter.ModifierType.MOD1_MASK],
    [0x100000, Clutter.ModifierType.MOD4_MASK | Clutter.ModifierType.SUPER_MASK],
]);
// Alt and Super do something when tapped alone (menus, the overview).
const TAPS_MATTER = 0x80000 | 0x100000;
const BUTTONS = Clutter.ModifierType.BUTTON1_MASK | Clutter.ModifierType.BUTTON2_MASK |
    Clutter.ModifierType.BUTTON3_MASK | Clutter.ModifierType.BUTTON4_MASK |
    Clutter.ModifierType.BUTTON5_MASK;
// An evdev key code that no keyboard layout gives a symbol to (KEY_MACRO): pressing it makes
// the modifier's release no lone tap, and programs see no character.
const KEY_WITHOUT_SYMBOL = 112;
// While a stroke is drawn the modifier may be let go with the pointer at rest.
const RELEASE_POLL_MS = 16;

// Calls renamed since GNOME Shell 43.
const cursorTracker = () => global.backend.get_cursor_tracker
    ? global.backend.get_cursor_tracker()
    : Meta.CursorTracker.get_for_display(global.display);
const defaultSeat = () => (Clutter.get_default_backend
    ? Clutter.get_default_backend()
    : global.stage.context.get_backend()).get_default_seat();

function heldModifiers(mask) {
    let held = 0;
    for (const [bit, clutter] of MODIFIERS) {
        if (mask & clutter)
            held |= bit;
    }
    return held;
}

// Sends a call to the program and goes on: no reply is awaited, and no one is started for it.
function tellProgram(method, signature, values) {
    const message = Gio.DBusMessage.new_method_call(PROGRAM_NAME, PROGRAM_PATH,
        PROGRAM_INTERFACE, method);
    if (signature)
        message.set_body(new GLib.Variant(signature, values));
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED |
        Gio.DBusMessageFlags.NO_AUTO_START);
    Gio.DBus.session.send_message(message, Gio.DBusSendMessageFlags.NONE);
}

// Follows the pointer while the program asks for strokes.
class StrokeFollower {
    constructor() {
        this._modifier = 0;
        this._tracker = cursorTracker();
        this._keyboard = null;
        this._poll = 0;
        this._clear();
    }

    follow(modifier, underWayLength, maximumSamples) {
        this.stop();
        if (!MODIFIERS.has(modifier))
            return;
        this._modifier = modifier;
        this._underWayLength = underWayLength;
        this._maximumSamples = maximumSamples;
        this._tracker.connectObject('position-invalidated', () => this._sample(), this);
    }

    stop() {
        this._tracker.disconnectObject(this);
        this._modifier = 0;
        this._clear();
    }

    destroy() {
        this.stop();
        this._keyboard?.run_dispose();
        this._keyboard = null;
    }

    _sample() {
        const [x, y, mask] = global.get_pointer();
        const held = heldModifiers(mask);
        if (!(held & this._modifier)) {
            this._end();
            return;
        }
        this._watchRelease();
        if (held !== this._modifier || mask & BUTTONS)
            this._cancelled = true;
        if (this._cancelled) {
            this._xyt = [];
            return;
        }
        const n = this._xyt.length;
        if (n && x === this._xyt[n - 3] && y === this._xyt[n - 2])
            return;
        if (n / 3 >= this._maximumSamples) {
            this._cancelled = true;
            return;
        }
        if (n)
            this._length += Math.hypot(x - this._xyt[n - 3], y - this._xyt[n - 2]);
        this._xyt.push(x, y, GLib.get_monotonic_time() / 1e6);
        if (!this._underWay && this._length > this._underWayLength) {
            this._underWay = true;
            tellProgram('StrokeUnderWay', '(u)', [this._modifier]);
            if (this._modifier & TAPS_MATTER)
                this._spoilTap();
        }
    }

    _end() {
        if (this._underWay && !this._cancelled)
            tellProgram('StrokeFinished', '(uad)', [this._modifier, this._xyt]);
        this._clear();
    }

    _clear() {
        if (this._poll)
            GLib.source_remove(this._poll);
        this._poll = 0;
        this._xyt = [];
        this._length = 0;
        this._underWay = false;
        this._cancelled = false;
    }

    _watchRelease() {
        if (this._poll)
            return;
        this._poll = GLib.timeout_add(GLib.PRIORITY_DEFAULT, RELEASE_POLL_MS, () => {
            this._sample();
            return this._poll ? GLib.SOURCE_CONTINUE : GLib.SOURCE_REMOVE;
        });
    }

    _spoilTap() {
        this._keyboard ??= defaultSeat().create_virtual_device(
            Clutter.InputDeviceType.KEYBOARD_DEVICE);
        const now = GLib.get_monotonic_time();
        this._keyboard.notify_key(now, KEY_WITHOUT_SYMBOL, Clutter.KeyState.PRESSED);
        this._keyboard.notify_key(now, KEY_WITHOUT_SYMBOL, Clutter.KeyState.RELEASED);
    }
}

export default class VantaroExtension extends Extension {
    enable() {
        this._follower = new StrokeFollower();
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        // The program quitting or crashing asks for no more strokes.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE, null, () => this._follower?.stop());
        tellProgram('TrailEffectReady', null, null);
    }

    disable() {
        Gio.bus_unwatch_name(this._watch);
        this._object.unexport();
        this._object = null;
        this._follower.destroy();
        this._follower = null;
    }

    SetGestureModifierAsync([modifier, underWayLength, maximumSamples], invocation) {
        const sender = invocation.get_sender();
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetNameOwner', new GLib.Variant('(s)', [PROGRAM_NAME]),
            new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, -1, null, (bus, result) => {
                let owner = null;
                try {
                    [owner] = bus.call_finish(result).deepUnpack();
                } catch (e) {
                    // No owner: no one may give orders.
                }
                if (owner !== sender || !this._follower) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        `only ${PROGRAM_NAME} asks for strokes`);
                    return;
                }
                this._follower.follow(modifier, underWayLength, maximumSamples);
                invocation.return_value(null);
            });
    }
}
