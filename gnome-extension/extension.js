// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
//
// Vantaro's GNOME Shell extension: on GNOME Wayland only the Shell sees the pointer everywhere
// and may keep windows above everything, so it follows the pointer for the program's trail and
// hands it the letters drawn with the gesture modifier held, keeps the program's trail overlays
// above every window, the panel and the overview, and does what the program's actions need
// (the toggle key, pressing keys, closing the focused application, screenshots). It does
// nothing while the program asks for nothing.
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
//   FollowPointer(b on)
//     while on, say where the pointer is (PointerMoved), at most once a frame and only while
//     it moves: the trail is on and the program draws it on its overlays.
//   ShowOverlayPart(i cornerX, i cornerY, i x, i y, i width, i height)
//     of the overlay window whose top-left corner is at cornerX, cornerY, only x, y, width,
//     height (stage units within it) may show lit pixels from its next frame on; an empty part:
//     none. The Shell repaints whole monitors at every frame, so only that part is painted.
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
//   PointerMoved(d x, d y)             the pointer's place (stage pixels, y down) this frame
//
// The program draws the trail itself, on one transparent window per monitor titled
// "Vantaro trail X,Y" (X, Y: the monitor's top-left corner) that takes no input (its input
// region is empty). The extension knows these windows by their title and the program's
// process, keeps them above every window, the panel and the overview (their actors move into a
// layer of their own at the top of the Shell's user interface), shows each over its monitor
// wherever Mutter keeps the window, leaves them out of every list of windows the Shell shows
// (the overview, Alt+Tab, the dash, the running applications), and gives the focus back should
// one take it.
//
// A stroke is pointer motion with exactly the gesture modifier held and no button down; another
// modifier or a button drops it until the modifier is let go; letting it go ends it. The Shell
// disables the extension while the screen is locked, which stops everything and leaves the
// overlay windows among the others, below the lock screen.
//
// The build makes two extensions of this one file (gnome-extension/generate): this module for
// GNOME Shell 45 and later, and an imports.* script for GNOME Shell 43 and 44.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import GObject from 'gi://GObject';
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
    <method name="FollowPointer">
      <arg name="on" type="b" direction="in"/>
    </method>
    <method name="ShowOverlayPart">
      <arg name="cornerX" type="i" direction="in"/>
      <arg name="cornerY" type="i" direction="in"/>
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
      <arg name="width" type="i" direction="in"/>
      <arg name="height" type="i" direction="in"/>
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
// Clutter's signal for a child added, renamed in GNOME Shell 46.
const CHILD_ADDED = GObject.signal_lookup('child-added', Clutter.Actor) ? 'child-added'
    : 'actor-added';
const addLater = (type, callback) => global.compositor?.get_laters
    ? global.compositor.get_laters().add(type, callback)
    : Meta.later_add(type, callback);
const removeLater = id => global.compositor?.get_laters
    ? global.compositor.get_laters().remove(id)
    : Meta.later_remove(id);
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

// Overlay windows, where the program draws the trail: the title, with the corner of the
// monitor each covers.
const OVERLAY_TITLE = /^Vantaro trail (-?\d+),(-?\d+)$/;

// Says where the pointer is while the program's trail is on: once a frame at most, just before
// the frame is drawn, and only when it moved.
class PointerStream {
    constructor() {
        this._tracker = cursorTracker();
        this._later = 0;
        this._last = null;
    }

    follow(on) {
        this.stop();
        if (on)
            this._tracker.connectObject('position-invalidated', () => this._moved(), this);
    }

    stop() {
        this._tracker.disconnectObject(this);
        if (this._later)
            removeLater(this._later);
        this._later = 0;
        this._last = null;
    }

    _moved() {
        if (this._later)
            return;
        this._later = addLater(Meta.LaterType.BEFORE_REDRAW, () => {
            this._later = 0;
            const [x, y] = global.get_pointer();
            if (this._last && this._last[0] === x && this._last[1] === y)
                return GLib.SOURCE_REMOVE;
            this._last = [x, y];
            tellProgram('PointerMoved', '(dd)', [x, y]);
            return GLib.SOURCE_REMOVE;
        });
    }
}

// Gives `object` a property of its own over the one it inherits.
function shadow(object, name, descriptor) {
    Object.defineProperty(object, name, {...descriptor, configurable: true});
}

// Gives `object` a method of its own made from the one it inherits; none if it inherits none.
function override(object, name, make) {
    const inherited = object[name];
    if (typeof inherited === 'function')
        shadow(object, name, {value: make(inherited), writable: true});
}

// Takes away what shadow() and override() gave.
function unshadow(object, names) {
    for (const name of names)
        delete object[name];
}

// The getter of a property `object` inherits.
function inheritedGetter(object, name) {
    for (let o = Object.getPrototypeOf(object); o; o = Object.getPrototypeOf(o)) {
        const property = Object.getOwnPropertyDescriptor(o, name);
        if (property)
            return property.get;
    }
    return undefined;
}

const WINDOW_SHADOWS = ['skip_taskbar', 'skipTaskbar', 'is_skip_taskbar', 'is_override_redirect'];
const APP_SHADOWS = ['get_windows', 'get_n_windows', 'state', 'get_state', 'activate',
    'activate_full'];

// Keeps windows out of every list of windows the Shell shows: the overview's windows and
// workspace thumbnails, Alt+Tab and the other switchers, an application's windows in the dash and
// its menu, the running applications, and what the Shell tells the desktop portal (the windows
// to share), the screenshot tool's windows. Mutter lets the Shell mark windows so (skip-taskbar)
// only for clients it started itself; so each window hidden, and its application, answer the
// Shell's code as Mutter's mark would have them: the window skips the taskbar, the application
// leaves it out of its windows and is not running while no other window of its shows, and
// activating it then starts it. The window also says it is override-redirect, as a window Mutter
// does not manage, which the screenshot tool and (from GNOME 48) the workspace switch leave out.
// Only these objects answer so, with properties of their own, and only until shown again; Mutter
// and the Shell's C code go on seeing them as they are.
class WindowListHider {
    constructor() {
        this._appSystem = Shell.AppSystem.get_default();
        this._tracker = Shell.WindowTracker.get_default();
        this._windows = new Set();
        this._apps = new Map();  // application: its hidden windows, as the window tracker has them
        this._states = new Map();  // application: the state the Shell was last told
        const apps = this._apps;
        override(this._appSystem, 'get_running', running => function () {
            return running.call(this).filter(app =>
                !apps.has(app) || app.state !== Shell.AppState.STOPPED);
        });
        // The tracker gives a window another application when, for one, its Wayland app_id
        // comes after it.
        this._tracker.connectObject('tracked-windows-changed', () => this._sync(), this);
    }

    destroy() {
        this._tracker.disconnectObject(this);
        for (const window of [...this._windows])
            this.show(window);
        unshadow(this._appSystem, ['get_running']);
    }

    hide(window) {
        shadow(window, 'skip_taskbar', {get: () => true});
        shadow(window, 'skipTaskbar', {get: () => true});
        shadow(window, 'is_skip_taskbar', {value: () => true});
        shadow(window, 'is_override_redirect', {value: () => true});
        this._windows.add(window);
        this._sync();
    }

    show(window) {
        if (!this._windows.delete(window))
            return;
        unshadow(window, WINDOW_SHADOWS);
        this._sync();
    }

    _sync() {
        const now = new Map();
        for (const window of this._windows) {
            const app = this._tracker.get_window_app(window);
            if (app)
                now.set(app, [...now.get(app) ?? [], window]);
        }
        for (const app of [...this._apps.keys()]) {
            if (now.has(app))
                continue;
            app.disconnectObject(this);
            unshadow(app, APP_SHADOWS);
            this._apps.delete(app);
            this._tellState(app);
        }
        for (const [app, windows] of now) {
            const hidden = this._apps.get(app) ?? this._hideIn(app);
            hidden.clear();
            for (const window of windows)
                hidden.add(window);
            this._tellState(app);
        }
    }

    // Shadows what the Shell asks the application of its windows and state; returns the set of
    // its windows to hide.
    _hideIn(app) {
        const hidden = new Set();
        this._apps.set(app, hidden);
        const allWindows = app.get_windows;
        const realState = inheritedGetter(app, 'state');
        // Running while one of its windows does not skip the taskbar, as Mutter counts.
        const state = self => {
            const s = realState.call(self);
            return s === Shell.AppState.RUNNING && allWindows.call(self).every(w => w.skip_taskbar)
                ? Shell.AppState.STOPPED : s;
        };
        const starts = self => state(self) !== realState.call(self);
        override(app, 'get_windows', windows => function () {
            return windows.call(this).filter(w => !hidden.has(w));
        });
        override(app, 'get_n_windows', () => function () {
            return this.get_windows().length;
        });
        if (realState) {
            shadow(app, 'state', {get() { return state(this); }});
            override(app, 'get_state', () => function () {
                return state(this);
            });
            override(app, 'activate', activate => function (...args) {
                if (starts(this))
                    this.open_new_window(-1);
                else
                    activate.call(this, ...args);
            });
            override(app, 'activate_full', activate => function (workspace, ...args) {
                if (starts(this))
                    this.open_new_window(workspace);
                else
                    activate.call(this, workspace, ...args);
            });
        }
        app.connectObject('windows-changed', () => this._tellState(app), this);
        return hidden;
    }

    // Tells the Shell the application's state when it is not what it was last told, as Mutter's
    // mark would have: the application's own state may stay the same while it changes.
    _tellState(app) {
        const state = app.state;
        const told = this._states.get(app);
        if (this._apps.has(app))
            this._states.set(app, state);
        else
            this._states.delete(app);
        if (told === state)
            return;
        app.notify('state');
        this._appSystem.emit('app-state-changed', app);
    }
}

// Keeps the program's overlay windows above everything, each on its monitor, out of the focus,
// and paints of each only the part the program says may show lit pixels (none at first).
class OverlayKeeper {
    constructor() {
        this._pid = 0;
        this._windows = new Map();  // window: its monitor's corner and its actor's parent
        this._parts = new Map();  // "x,y" of a monitor's corner: the part of its overlay shown
        this._layer = new Clutter.Actor({name: 'vantaro-overlays', reactive: false});
        Main.layoutManager.uiGroup.add_child(this._layer);
        Main.layoutManager.uiGroup.connectObject(CHILD_ADDED, () => this._raise(), this);
        global.display.connectObject(
            'window-created', (display, window) => this._consider(window),
            'notify::focus-window', () => this._keepFocus(), this);
        this._focus = global.display.focus_window;
        this._lists = new WindowListHider();
    }

    // The process that owns the program's name: only its windows are kept, and those of a
    // process that no longer owns it go back among the others.
    setProgram(pid) {
        if (pid !== this._pid)
            this._parts.clear();
        this._pid = pid;
        for (const window of [...this._windows.keys()]) {
            if (window.get_pid() !== pid)
                this._release(window);
        }
        for (const actor of global.get_window_actors())
            this._consider(actor.meta_window);
    }

    destroy() {
        for (const window of [...this._windows.keys()])
            this._release(window);
        this._lists.destroy();
        Main.layoutManager.uiGroup.disconnectObject(this);
        global.display.disconnectObject(this);
        this._layer.destroy();
        this._layer = null;
    }

    _consider(window) {
        if (this._windows.has(window))
            return;
        const corner = OVERLAY_TITLE.exec(window.get_title() ?? '');
        if (!corner) {
            // The title may come after the window.
            window.connectObject('notify::title', () => this._consider(window), this);
            return;
        }
        if (!this._pid || window.get_pid() !== this._pid)
            return;
        const actor = window.get_compositor_private();
        if (!actor)
            return;
        window.disconnectObject(this);
        // Mutter places the window actor within its parent where it keeps the window; the
        // parent makes up the difference.
        const place = new Clutter.Actor({reactive: false});
        const kept = {corner: [Number(corner[1]), Number(corner[2])], place};
        this._windows.set(window, kept);
        actor.get_parent()?.remove_child(actor);
        place.add_child(actor);
        this._layer.add_child(place);
        actor.reactive = false;
        this._show(kept, actor);
        actor.connectObject('notify::x', () => this._place(kept, actor),
            'notify::y', () => this._place(kept, actor), this);
        window.connectObject('unmanaged', () => this._release(window), this);
        this._lists.hide(window);
        this._place(kept, actor);
        this._raise();
    }

    // Shows only `part` of the overlay at the corner, or none of it; an overlay the Shell does
    // not have yet shows it once it comes.
    showPart(cornerX, cornerY, part) {
        this._parts.set(`${cornerX},${cornerY}`, part);
        for (const [window, kept] of this._windows) {
            if (kept.corner[0] === cornerX && kept.corner[1] === cornerY)
                this._show(kept, window.get_compositor_private());
        }
    }

    // The part of the overlay the program last said may show; none before it says.
    _show(kept, actor) {
        if (!actor)
            return;
        const [x, y, width, height] = this._parts.get(kept.corner.join(',')) ?? [0, 0, 0, 0];
        actor.visible = width > 0 && height > 0;
        if (actor.visible)
            actor.set_clip(x, y, width, height);
    }

    // Back among the other windows: a window going away leaves with its actor.
    _release(window) {
        window.disconnectObject(this);
        const kept = this._windows.get(window);
        this._windows.delete(window);
        this._lists.show(window);
        const actor = window.get_compositor_private();
        if (actor && actor.get_parent() === kept.place) {
            actor.disconnectObject(this);
            actor.remove_clip();
            actor.visible = true;
            kept.place.remove_child(actor);
            global.window_group.add_child(actor);
        }
        kept.place.destroy();
    }

    // The window over its monitor, wherever Mutter keeps it.
    _place(kept, actor) {
        kept.place.set_position(kept.corner[0] - actor.x, kept.corner[1] - actor.y);
    }

    _raise() {
        const ui = Main.layoutManager.uiGroup;
        if (this._layer && ui.get_last_child() !== this._layer)
            ui.set_child_above_sibling(this._layer, null);
    }

    // An overlay never keeps the focus: the window that had it gets it back.
    _keepFocus() {
        const focus = global.display.focus_window;
        if (!focus || !this._windows.has(focus)) {
            this._focus = focus;
            return;
        }
        if (this._focus && !this._windows.has(this._focus))
            this._focus.focus(global.get_current_time());
        else
            global.display.unset_input_focus(global.get_current_time());
    }
}

function refuseArguments(invocation) {
    invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs', 'bad arguments');
}

export default class VantaroExtension extends Extension {
    enable() {
        this._follower = new StrokeFollower();
        this._actions = new ProgramActions(this.getSettings());
        this._pointer = new PointerStream();
        this._overlays = new OverlayKeeper();
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        // The program quitting or crashing asks for no more strokes and no more pointer and
        // leaves no key bound; its overlays are those of the process that owns its name.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE, (bus, name, owner) => this._programAppeared(owner),
            () => {
                this._owner = null;
                this._follower?.stop();
                this._pointer?.stop();
                this._overlays?.setProgram(0);
                this._actions?.setToggleKey('');
            });
        tellProgram('TrailEffectReady', null, null);
    }

    disable() {
        Gio.bus_unwatch_name(this._watch);
        this._owner = null;
        this._object.unexport();
        this._object = null;
        this._follower.destroy();
        this._follower = null;
        this._actions.destroy();
        this._actions = null;
        this._pointer.stop();
        this._pointer = null;
        this._overlays.destroy();
        this._overlays = null;
    }

    _programAppeared(owner) {
        this._owner = owner;
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [owner]),
            new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, null, (bus, result) => {
                try {
                    const [pid] = bus.call_finish(result).deepUnpack();
                    this._overlays?.setProgram(pid);
                } catch (e) {
                    // Gone already.
                }
            });
    }

    // Runs act(actions) for a call from the current owner of the program's name while enabled,
    // which answers it: the owner the name watcher last saw, else the one the bus says now.
    // Anyone else is refused.
    _obey(invocation, act) {
        const sender = invocation.get_sender();
        if (sender === this._owner) {
            act(this._actions);
            return;
        }
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetNameOwner', new GLib.Variant('(s)', [PROGRAM_NAME]),
            new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, -1, null, (bus, result) => {
                let owner = null;
                try {
                    [owner] = bus.call_finish(result).deepUnpack();
                } catch (e) {
                    // No owner: no one may give orders.
                }
                if (owner !== sender)
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        `only ${PROGRAM_NAME} gives orders`);
                else if (!this._actions)
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', 'disabled');
                else
                    act(this._actions);
            });
    }

    SetGestureModifierAsync([modifier, underWayLength, maximumSamples], invocation) {
        this._obey(invocation, () => {
            this._follower.follow(modifier, underWayLength, maximumSamples);
            invocation.return_value(null);
        });
    }

    FollowPointerAsync([on], invocation) {
        this._obey(invocation, () => {
            this._pointer.follow(on);
            invocation.return_value(null);
        });
    }

    ShowOverlayPartAsync([cornerX, cornerY, x, y, width, height], invocation) {
        this._obey(invocation, () => {
            this._overlays.showPart(cornerX, cornerY, [x, y, width, height]);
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
