// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
//
// Vantaro's GNOME Shell extension: on GNOME Wayland only the Shell sees the pointer everywhere
// and may draw above everything, so it follows the pointer for the program's trail and hands it
// the letters drawn with the gesture modifier held, draws the program's trail frames above every
// window, the panel and the overview, and does what the program's actions need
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
//     it moves: the trail is on. Off also takes the trail away.
//   ShowTrail(a((iiii)(iiii)dba(udddddu)ay(iiii)(ii)ay) parts)
//     from the next frame on, draw these frames of the trail, one a monitor, and nothing else:
//     each with its clip (x, y, width, height in the stage: nothing drawn outside), the bounds
//     of what it draws, the stage units a device pixel, whether it glows (added) or is laid
//     over, its draws (shading variant 0-3, colour r g b a, the glow's standard deviation in
//     device pixels, rectangles) and their rectangles' coordinates (28 native floats each; see
//     TrailPainter), then the letter flash over them: where it lies in the stage, its width and
//     height in pixels and its pixels (premultiplied ARGB32, native order; none: all empty).
//     No parts: no trail.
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
// The program makes the trail's frames from the pointer this extension reports; the Shell draws
// them in an actor of their own at the top of its user interface, above every window, the panel
// and the overview, that takes no input and is in no list of windows.
//
// A stroke is pointer motion with exactly the gesture modifier held and no button down; another
// modifier or a button drops it until the modifier is let go; letting it go ends it. The Shell
// disables the extension while the screen is locked, which stops everything, the trail with it.
//
// The build makes two extensions of this one file (gnome-extension/generate): this module for
// GNOME Shell 45 and later, and an imports.* script for GNOME Shell 43 and 44.
import Clutter from 'gi://Clutter';
import Cogl from 'gi://Cogl';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import GObject from 'gi://GObject';
import Graphene from 'gi://Graphene';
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
    <method name="ShowTrail">
      <arg name="parts" type="a((iiii)(iiii)dba(udddddu)ay(iiii)(ii)ay)" direction="in"/>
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
const clutterBackend = () => Clutter.get_default_backend
    ? Clutter.get_default_backend()
    : global.stage.context.get_backend();
const defaultSeat = () => clutterBackend().get_default_seat();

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

// The trail, drawn by the Shell from the program's frames (ShowTrail): one actor above
// everything in the Shell's user interface that takes no input, painting only where the
// program's trail lies. Cogl reaches JavaScript only with rectangles, so each quad of a frame
// comes as a rectangle of seven layers whose coordinates carry its corners (the program's
// CoglTrailRectangles), which the vertex shader puts back; the fragments are the program's own
// trail shading (trail_shading.glsl, shared with the KWin effect).
const RECTANGLE_LAYERS = 7;
const RECTANGLE_FLOATS = 4 * RECTANGLE_LAYERS;
const SHADING_VARIANTS = 4;
// The stage's modelview (x, y and translation columns) comes as uniforms: the rectangles are
// drawn with the identity, which keeps Cogl from moving their coordinates.
const MODELVIEW_UNIFORMS = ['x', 'y', 't'].flatMap(c => [0, 1, 2, 3].map(r => `trail_m${c}${r}`));
const VERTEX_DECLARATIONS = `
uniform float trail_unit;
uniform float ${MODELVIEW_UNIFORMS.join(', ')};
varying vec4 trail_shape;
`;
const VERTEX_SHADER = `
float side = cogl_tex_coord0_in.t;
vec2 middle = vec2(cogl_tex_coord0_in.s, cogl_tex_coord1_in.s);
vec2 halfWay = vec2(cogl_tex_coord2_in.s, cogl_tex_coord3_in.s);
vec2 p = middle + side * halfWay;
trail_shape = vec4(side * length(halfWay) / trail_unit, cogl_tex_coord4_in.s,
                   cogl_tex_coord5_in.s, cogl_tex_coord6_in.s);
vec4 eye = vec4(trail_mx0, trail_mx1, trail_mx2, trail_mx3) * p.x +
           vec4(trail_my0, trail_my1, trail_my2, trail_my3) * p.y +
           vec4(trail_mt0, trail_mt1, trail_mt2, trail_mt3);
cogl_position_out = cogl_projection_matrix * eye;
cogl_color_out = cogl_color_in;
`;
const FRAGMENT_DECLARATIONS = `
uniform float trail_red, trail_green, trail_blue, trail_alpha, trail_glow_sigma, trail_additive;
varying vec4 trail_shape;
`;
const FRAGMENT_SHADER = `
cogl_color_out = trailShade(trail_shape, vec4(trail_red, trail_green, trail_blue, trail_alpha),
                            trail_glow_sigma, trail_additive > 0.5);
`;
// How the shaded fragments (premultiplied) meet the screen.
const DARKEN = 'RGBA = ADD(SRC_COLOR * 0, DST_COLOR * (1 - SRC_COLOR[A]))';
const ADD = 'RGBA = ADD(SRC_COLOR, DST_COLOR)';
const OVER = 'RGBA = ADD(SRC_COLOR, DST_COLOR * (1 - SRC_COLOR[A]))';
// At most this many monitors' frames, and rectangles in all, a frame; a flash at most this
// many pixels wide and high.
const MOST_PARTS = 16;
const MOST_RECTANGLES = 1 << 16;
const MOST_FLASH_PIXELS = 1024;

const TrailPainter = GObject.registerClass(class VantaroTrailPainter extends Clutter.Actor {
    _init(shading) {
        super._init({name: 'vantaro-trail', reactive: false});
        this._shading = shading;
        this._pipelines = new Map();  // variant and additive: the pipeline and its uniforms
        this._parts = [];
        this._bounds = null;  // x, y, width, height of what the parts draw
        this._failed = false;
        // The letter flash, as the program drew it.
        this._flashImage = new Clutter.Image();
        this._flash = new Clutter.Actor({reactive: false, visible: false,
            content: this._flashImage});
        this.add_child(this._flash);
    }

    // Shows these parts (checked) from the next frame on; none: nothing.
    show(parts) {
        this._parts = parts;
        const flash = parts.find(part => part.flash)?.flash;
        this._flash.visible = Boolean(flash);
        if (flash) {
            this._flashImage.set_data(flash.pixels, Cogl.PixelFormat.BGRA_8888_PRE, flash.width,
                flash.height, flash.width * 4);
            this._flash.set_position(flash.rect[0], flash.rect[1]);
            this._flash.set_size(flash.rect[2], flash.rect[3]);
        }
        let bounds = null;
        for (const {bounds: [x, y, width, height]} of [...parts,
            ...flash ? [{bounds: flash.rect}] : []]) {
            if (width <= 0 || height <= 0)
                continue;
            if (!bounds) {
                bounds = [x, y, x + width, y + height];
            } else {
                bounds = [Math.min(bounds[0], x), Math.min(bounds[1], y),
                    Math.max(bounds[2], x + width), Math.max(bounds[3], y + height)];
            }
        }
        this._bounds = bounds &&
            [bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]];
        this.queue_redraw();
    }

    vfunc_get_paint_volume(volume) {
        const [x, y, width, height] = this._bounds ?? [0, 0, 0, 0];
        volume.set_origin(new Graphene.Point3D({x, y, z: 0}));
        volume.set_width(width);
        volume.set_height(height);
        return true;
    }

    _pipeline(variant, blend) {
        const key = `${variant} ${blend}`;
        let made = this._pipelines.get(key);
        if (made)
            return made;
        const pipeline = new Cogl.Pipeline(clutterBackend().get_cogl_context());
        for (let layer = 0; layer < RECTANGLE_LAYERS; layer++)
            pipeline.set_layer_null_texture(layer);
        // A layer with a matrix of its own keeps Cogl from cutting the rectangles to the
        // clip itself, which would mix their coordinates.
        const identity = new Graphene.Matrix();
        identity.init_identity();
        pipeline.set_layer_matrix(0, identity);
        const vertex = Cogl.Snippet.new(Cogl.SnippetHook.VERTEX, VERTEX_DECLARATIONS, null);
        vertex.set_replace(VERTEX_SHADER);
        pipeline.add_snippet(vertex);
        const fragment = Cogl.Snippet.new(Cogl.SnippetHook.FRAGMENT,
            `#define VARIANT ${variant}\n${this._shading}\n${FRAGMENT_DECLARATIONS}`, null);
        fragment.set_replace(FRAGMENT_SHADER);
        pipeline.add_snippet(fragment);
        pipeline.set_blend(blend);
        const uniforms = {};
        for (const name of [...MODELVIEW_UNIFORMS, 'trail_unit', 'trail_red', 'trail_green',
            'trail_blue', 'trail_alpha', 'trail_glow_sigma', 'trail_additive'])
            uniforms[name] = pipeline.get_uniform_location(name);
        made = {pipeline, uniforms};
        this._pipelines.set(key, made);
        return made;
    }

    vfunc_paint(paintContext) {
        if (this._bounds && !this._failed) {
            try {
                this._paint(paintContext.get_framebuffer());
            } catch (e) {
                // A Shell whose Cogl lacks what this needs draws no trail, and says so once.
                this._failed = true;
                logError(e, 'Vantaro cannot draw the trail in this GNOME Shell');
            }
        }
        super.vfunc_paint(paintContext);  // the flash over the trail
    }

    _paint(framebuffer) {
        const modelview = framebuffer.get_modelview_matrix();
        const stage = {};
        ['x', 'y', 't'].forEach((c, column) => [0, 1, 2, 3].forEach(r => {
            stage[`trail_m${c}${r}`] = modelview.get_value(column === 2 ? 3 : column, r);
        }));
        for (const part of this._parts) {
            const [x, y, width, height] = part.clip;
            framebuffer.push_rectangle_clip(x, y, x + width, y + height);
            framebuffer.push_matrix();
            framebuffer.identity_matrix();
            try {
                // The glowing styles are made on X11 by adding their layers up on a clear
                // overlay, which is then laid over the screen: what lies beneath is darkened by
                // every layer's alpha first, then their light is added. The ink style is laid
                // over layer by layer.
                const blends = part.additive ? [DARKEN, ADD] : [OVER];
                for (const blend of blends) {
                    let offset = 0;
                    for (const draw of part.draws) {
                        const {pipeline, uniforms} = this._pipeline(draw.variant, blend);
                        const values = {...stage, trail_unit: part.unit, trail_red: draw.color[0],
                            trail_green: draw.color[1], trail_blue: draw.color[2],
                            trail_alpha: draw.color[3], trail_glow_sigma: draw.glowSigma,
                            trail_additive: part.additive ? 1 : 0};
                        for (const name in values)
                            pipeline.set_uniform_1f(uniforms[name], values[name]);
                        for (let k = 0; k < draw.rectangles; k++, offset += RECTANGLE_FLOATS) {
                            framebuffer.draw_multitextured_rectangle(pipeline, 0, 0, 1, 1,
                                part.coordinates.subarray(offset, offset + RECTANGLE_FLOATS),
                                RECTANGLE_FLOATS);
                        }
                    }
                }
            } finally {
                framebuffer.pop_matrix();
                framebuffer.pop_clip();
            }
        }
    }
});

// The parts of ShowTrail checked and made ready to draw; null for any out of range.
function trailParts(parts) {
    if (parts.length > MOST_PARTS)
        return null;
    let total = 0;
    const ready = [];
    for (const [clip, bounds, unit, additive, draws, bytes, flashRect, [flashWidth, flashHeight],
        flashBytes] of parts) {
        const rectangles = draws.reduce((sum, draw) => sum + draw[6], 0);
        total += rectangles;
        if (!(unit > 0) || total > MOST_RECTANGLES ||
            [...clip, ...flashRect].some(v => Math.abs(v) > 1 << 20) ||
            draws.some(([variant, ...rest]) => variant >= SHADING_VARIANTS ||
                rest.some(v => !Number.isFinite(v) || v < 0)) ||
            bytes.length !== rectangles * RECTANGLE_FLOATS * 4 ||
            flashWidth < 0 || flashHeight < 0 || flashWidth > MOST_FLASH_PIXELS ||
            flashHeight > MOST_FLASH_PIXELS || flashBytes.length !== flashWidth * flashHeight * 4)
            return null;
        // A copy: the bytes need not lie where floats may be read.
        const coordinates = new Float32Array(bytes.slice().buffer);
        const flash = flashWidth > 0 && flashHeight > 0 && flashRect[2] > 0 && flashRect[3] > 0
            ? {rect: flashRect, width: flashWidth, height: flashHeight, pixels: flashBytes}
            : null;
        ready.push({clip, bounds, unit, additive, coordinates, flash, draws: draws.map(
            ([variant, red, green, blue, alpha, glowSigma, count]) => ({variant,
                color: [red, green, blue, alpha], glowSigma, rectangles: count}))});
    }
    return ready;
}

function refuseArguments(invocation) {
    invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs', 'bad arguments');
}

export default class VantaroExtension extends Extension {
    enable() {
        this._follower = new StrokeFollower();
        this._actions = new ProgramActions(this.getSettings());
        this._pointer = new PointerStream();
        const [, shading] = GLib.file_get_contents(GLib.build_filenamev([this.path,
            'trail_shading.glsl']));
        this._painter = new TrailPainter(new TextDecoder().decode(shading));
        Main.layoutManager.uiGroup.add_child(this._painter);
        this._raisePainter();
        Main.layoutManager.uiGroup.connectObject(CHILD_ADDED, () => this._raisePainter(), this);
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        // The program quitting or crashing asks for no more strokes and no more pointer and
        // leaves no key bound and no trail.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE, (bus, name, owner) => {
                this._owner = owner;
            },
            () => {
                this._owner = null;
                this._follower?.stop();
                this._pointer?.stop();
                this._painter?.show([]);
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
        Main.layoutManager.uiGroup.disconnectObject(this);
        this._painter.destroy();
        this._painter = null;
    }

    // The trail lies above everything else in the Shell's user interface.
    _raisePainter() {
        const ui = Main.layoutManager.uiGroup;
        if (ui.get_last_child() !== this._painter)
            ui.set_child_above_sibling(this._painter, null);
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
            if (!on)
                this._painter.show([]);
            invocation.return_value(null);
        });
    }

    ShowTrailAsync([parts], invocation) {
        this._obey(invocation, () => {
            const ready = trailParts(parts);
            if (!ready) {
                refuseArguments(invocation);
                return;
            }
            this._painter.show(ready);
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
