// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
//
// Vantaro's GNOME Shell extension: on GNOME Wayland only the Shell sees the pointer everywhere,
// so it follows the pointer for the program and hands it the letters drawn with the gesture
// modifier held. It does nothing else, and nothing at all until the program asks for strokes.
//
// Offered on the Shell's session bus connection at /invalid/vantaro/Vantaro/ShellExtension,
// interface invalid.vantaro.Vantaro.ShellExtension1:
//   SetGestureModifier(u modifier, d underWayLength, u maximumSamples)
//     capture strokes drawn with this one modifier bit held (0x20000 Shift, 0x40000 Ctrl,
//     0x80000 Alt, 0x100000 Super); 0 or anything else: none. A stroke is under way past
//     underWayLength pixels of path and is dropped past maximumSamples samples.
//   SetToggleKey(s accelerator) -> (b bound)
//     bind the trail's toggle key ("<Control><Alt>t"; "" for none) in the Shell's keybindings,
//     kept in this extension's GSettings key toggle-trail; each press calls ToggleKeyPressed.
//     Answered once the Shell takes the key (or no longer does).
//   PressKeys(u keysym, u modifiers)
//     press and release the key giving this keysym with these modifier bits held, on a
//     virtual keyboard of the Shell's.
//   ActiveWindow() -> (a{sv} window)
//     the focused window: pid (x, 0 when unknown) and desktop (b); empty without one.
//   CloseActiveApp(x pid) -> (b asked)
//     ask every normal window of the focused window's application with this pid to close (the
//     focused window alone for pid 0); nothing when the focused window is no longer that pid's.
//   Screenshot(h file) -> ()
//     write a PNG of every monitor, without the pointer, into this file; answered once written.
//   Answered only for the current owner of invalid.vantaro.Vantaro; anyone else gets
//   org.freedesktop.DBus.Error.AccessDenied and changes nothing. The owner's arguments out of
//   range are refused with org.freedesktop.DBus.Error.InvalidArgs.
// Called on the program (invalid.vantaro.Vantaro, /invalid/vantaro/Vantaro,
// invalid.vantaro.Vantaro.Compositor1), without waiting for a reply:
//   TrailEffectReady()                 just enabled: knows no gesture modifier
//   StrokeUnderWay(u modifier)         the modifier's release is no lone tap
//   StrokeFinished(u modifier, ad xyt) x, y (stage pixels, y down) and monotonic seconds of
//                                      each sample, one after the other
//   ToggleKeyPressed()                 the toggle key was pressed (held repeats do not count)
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
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';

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
    <method name="SetToggleKey">
      <arg name="accelerator" type="s" direction="in"/>
      <arg name="bound" type="b" direction="out"/>
    </method>
    <method name="PressKeys">
      <arg name="keysym" type="u" direction="in"/>
      <arg name="modifiers" type="u" direction="in"/>
    </method>
    <method name="ActiveWindow">
      <arg name="window" type="a{sv}" direction="out"/>
    </method>
    <method name="CloseActiveApp">
      <arg name="pid" type="x" direction="in"/>
      <arg name="asked" type="b" direction="out"/>
    </method>
    <method name="Screenshot">
      <arg name="file" type="h" direction="in"/>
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

// ---- The actions the program orders: the toggle key, keys, the focused app, screenshots ----

const TOGGLE_KEY = 'toggle-trail';
// An accelerator as the program writes it: modifiers in angle brackets, then a keysym name.
const ACCELERATOR = /^(<(Shift|Control|Alt|Super)>)*[A-Za-z0-9_]+$/;
// The program's modifier bits, and the key each is pressed with.
const MODIFIER_KEYS = new Map([
    [0x20000, Clutter.KEY_Shift_L],
    [0x40000, Clutter.KEY_Control_L],
    [0x80000, Clutter.KEY_Alt_L],
    [0x100000, Clutter.KEY_Super_L],
]);
const ALL_MODIFIERS = [...MODIFIER_KEYS.keys()].reduce((all, bit) => all | bit, 0);
const LARGEST_KEYSYM = 0x1fffffff;
// The Shell's own process, whose windows are never closed.
const SHELL_PID = new Gio.Credentials().get_unix_pid();

class ProgramActions {
    constructor(settings) {
        this._settings = settings;
        this._bound = false;
        this._keyboard = null;
    }

    destroy() {
        this.setToggleKey('');
        this._keyboard?.run_dispose();
        this._keyboard = null;
    }

    // Whether the toggle key is bound now; '' unbinds it.
    setToggleKey(accelerator) {
        if (this._bound)
            Main.wm.removeKeybinding(TOGGLE_KEY);
        this._bound = false;
        if (!accelerator)
            return false;
        this._settings.set_strv(TOGGLE_KEY, [accelerator]);
        this._bound = Main.wm.addKeybinding(TOGGLE_KEY, this._settings,
            Meta.KeyBindingFlags.IGNORE_AUTOREPEAT,
            Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW | Shell.ActionMode.POPUP,
            () => tellProgram('ToggleKeyPressed', null, null)) !== Meta.KeyBindingAction.NONE;
        return this._bound;
    }

    pressKeys(keysym, modifiers) {
        this._keyboard ??= defaultSeat().create_virtual_device(
            Clutter.InputDeviceType.KEYBOARD_DEVICE);
        const held = [...MODIFIER_KEYS].filter(([bit]) => modifiers & bit).map(([, key]) => key);
        const now = GLib.get_monotonic_time();
        for (const key of held)
            this._keyboard.notify_keyval(now, key, Clutter.KeyState.PRESSED);
        this._keyboard.notify_keyval(now, keysym, Clutter.KeyState.PRESSED);
        this._keyboard.notify_keyval(now, keysym, Clutter.KeyState.RELEASED);
        for (const key of held.reverse())
            this._keyboard.notify_keyval(now, key, Clutter.KeyState.RELEASED);
    }

    activeWindow() {
        const window = global.display.focus_window;
        if (!window)
            return {};
        return {
            pid: new GLib.Variant('x', Math.max(window.get_pid(), 0)),
            desktop: new GLib.Variant('b', window.get_window_type() === Meta.WindowType.DESKTOP),
        };
    }

    closeActiveApp(pid) {
        const window = global.display.focus_window;
        if (!window || Math.max(window.get_pid(), 0) !== pid || pid === SHELL_PID ||
            window.get_window_type() === Meta.WindowType.DESKTOP)
            return false;
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        const windows = pid && app
            ? app.get_windows().filter(w => w.get_pid() === pid &&
                w.get_window_type() === Meta.WindowType.NORMAL)
            : [window];
        const now = global.get_current_time();
        for (const w of windows.includes(window) ? windows : [...windows, window])
            w.delete(now);
        return true;
    }

    // Writes the PNG into `fd`, then calls done(error), error null when it was written.
    screenshot(fd, done) {
        const stream = new Gio.UnixOutputStream({fd, close_fd: true});
        new Shell.Screenshot().screenshot(false, stream, (shooter, result) => {
            let error = null;
            try {
                shooter.screenshot_finish(result);
                stream.close(null);
            } catch (e) {
                error = e;
                stream.close(null);
            }
            done(error);
        });
    }
}

// Calls act() when `invocation` comes from the current owner of the program's name, which
// answers it; anyone else is refused.
function whenFromProgram(invocation, act) {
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
            if (owner !== sender) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                    `only ${PROGRAM_NAME} gives orders`);
                return;
            }
            act();
        });
}

function refuseArguments(invocation) {
    invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs', 'bad arguments');
}

export default class VantaroExtension extends Extension {
    enable() {
        this._follower = new StrokeFollower();
        this._actions = new ProgramActions(this.getSettings());
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        // The program quitting or crashing asks for no more strokes and leaves no key bound.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE, null, () => {
                this._follower?.stop();
                this._actions?.setToggleKey('');
            });
        tellProgram('TrailEffectReady', null, null);
    }

    disable() {
        Gio.bus_unwatch_name(this._watch);
        this._object.unexport();
        this._object = null;
        this._follower.destroy();
        this._follower = null;
        this._actions.destroy();
        this._actions = null;
    }

    // Runs `act` on the actions for the program's own calls, while enabled.
    _obey(invocation, act) {
        whenFromProgram(invocation, () => {
            if (this._actions)
                act(this._actions);
            else
                invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', 'disabled');
        });
    }

    SetGestureModifierAsync([modifier, underWayLength, maximumSamples], invocation) {
        this._obey(invocation, () => {
            this._follower.follow(modifier, underWayLength, maximumSamples);
            invocation.return_value(null);
        });
    }

    SetToggleKeyAsync([accelerator], invocation) {
        this._obey(invocation, actions => {
            if (accelerator && !ACCELERATOR.test(accelerator)) {
                refuseArguments(invocation);
                return;
            }
            const bound = actions.setToggleKey(accelerator);
            // Mutter puts a binding in place, or takes it away, only in an idle callback of its
            // own, which comes before one of low priority: the answer waits for it.
            GLib.idle_add(GLib.PRIORITY_LOW, () => {
                invocation.return_value(new GLib.Variant('(b)', [bound]));
                return GLib.SOURCE_REMOVE;
            });
        });
    }

    PressKeysAsync([keysym, modifiers], invocation) {
        this._obey(invocation, actions => {
            if (!keysym || keysym > LARGEST_KEYSYM || modifiers & ~ALL_MODIFIERS) {
                refuseArguments(invocation);
                return;
            }
            actions.pressKeys(keysym, modifiers);
            invocation.return_value(null);
        });
    }

    ActiveWindowAsync(parameters, invocation) {
        this._obey(invocation, actions => invocation.return_value(
            new GLib.Variant('(a{sv})', [actions.activeWindow()])));
    }

    CloseActiveAppAsync([pid], invocation) {
        this._obey(invocation, actions => {
            if (pid < 0)
                refuseArguments(invocation);
            else
                invocation.return_value(new GLib.Variant('(b)', [actions.closeActiveApp(pid)]));
        });
    }

    ScreenshotAsync([index], invocation) {
        this._obey(invocation, actions => {
            let fd;
            try {
                fd = invocation.get_message().get_unix_fd_list().get(index);
            } catch (e) {
                refuseArguments(invocation);
                return;
            }
            actions.screenshot(fd, error => {
                if (error)
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', error.message);
                else
                    invocation.return_value(null);
            });
        });
    }
}
