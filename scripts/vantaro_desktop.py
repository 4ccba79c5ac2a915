# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The Vantaro developers
"""A private X desktop for the scripts: Xvfb, a session bus, openbox, picom and trayer, with a
private home, the pointer paths the scripts draw on it, and the trail driver on it with what it
costs while the pointer moves."""

import math
import os
import subprocess
import sys
import time

WIDTH, HEIGHT = 1600, 900
RECIPE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests", "e2e",
                      "x11_desktop.recipe")


def log(message):
    print(f"{os.path.basename(sys.argv[0])}: {message}", flush=True)


def recipe(role, **values):
    """The words of `role`'s line in the test desktop's recipe, with {width} and {height}
    filled in from `values`."""
    with open(RECIPE) as lines:
        for line in lines:
            name, _, words = line.partition(":")
            if not line.startswith("#") and name.strip() == role:
                return [word.format(**values) for word in words.split()]
    sys.exit(f"{RECIPE} has no {role}")


class Desktop:
    """Xvfb, a session bus, openbox, picom and trayer over a private home; everything stopped by
    PID at the end. With two_monitors, the screen is split into a left and a right monitor;
    without compositor, picom is not started."""

    def __init__(self, home, two_monitors=False, compositor=True):
        self.processes = []
        self.env = dict(os.environ)
        for var in recipe("unset"):
            self.env.pop(var, None)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
                        XDG_CACHE_HOME=f"{home}/.cache", XDG_RUNTIME_DIR=runtime)
        self.display = self._start_server()
        self.env["DISPLAY"] = self.display
        bus = self.start(recipe("bus"), stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        for role in ("window-manager", "compositor", "tray") if compositor else ("window-manager", "tray"):
            self.start(recipe(role))
        time.sleep(1.5)
        if two_monitors:
            self.split_monitors()

    def _start_server(self):
        # The server claims a free display and writes its number once it listens.
        server = self.start(recipe("server", width=WIDTH, height=HEIGHT), stdout=subprocess.PIPE)
        number = server.stdout.readline().decode().strip()
        if not number.isdigit():
            sys.exit("Xvfb did not start")
        return f":{number}"

    def start(self, args, env=None, **kwargs):
        process = subprocess.Popen(args, env=env or self.env,
                                   stdin=kwargs.pop("stdin", subprocess.DEVNULL),
                                   stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL), **kwargs)
        self.processes.append(process)
        return process

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=60).stdout

    def xdotool(self, *args):
        return self.run("xdotool", *map(str, args))

    def split_monitors(self):
        half = WIDTH // 2
        self.run("xrandr", "--setmonitor", "LEFT", f"{half}/300x{HEIGHT}/200+0+0", "screen")
        self.add_right_monitor()

    def add_right_monitor(self):
        half = WIDTH // 2
        self.run("xrandr", "--setmonitor", "RIGHT", f"{WIDTH - half}/300x{HEIGHT}/200+{half}+0", "none")

    def remove_right_monitor(self):
        self.run("xrandr", "--delmonitor", "RIGHT")

    def monitor_count(self):
        first = self.run("xrandr", "--listmonitors").splitlines()[0]
        return int(first.split(":")[1])

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def circle_moves(cx, cy, radius, steps, start_angle):
    """An xdotool command chain moving the pointer around a circle at about 60 moves a second."""
    args = []
    for i in range(steps):
        a = start_angle + 2 * math.pi * i / steps
        args += ["mousemove", round(cx + radius * math.cos(a)), round(cy + radius * math.sin(a)),
                 "sleep", "0.016"]
    return args


def sweep_moves(cx, cy, length, steps):
    """An xdotool command chain swiping the pointer along a diagonal of `length` pixels (4 across
    for 3 down) centred on (cx, cy), there and back, `steps` moves each way at about 60 a
    second."""
    dx, dy = length * 0.4, length * 0.3
    args = []
    for i in list(range(steps + 1)) + list(range(steps - 1, 0, -1)):
        t = i / steps
        args += ["mousemove", round(cx - dx + 2 * dx * t), round(cy - dy + 2 * dy * t),
                 "sleep", "0.016"]
    return args


# The letter P in a 1 x 1 box, y down: the down-stroke drawn upwards, then the bowl.
LETTER_P = [(0, 1), (0, 0), (0.55, 0), (0.82, 0.1), (0.85, 0.27), (0.75, 0.42), (0.5, 0.5), (0, 0.5)]


def letter_moves(points, x0, y0, size, modifier="alt", steps_per_unit=40):
    """An xdotool command chain drawing the letter through `points` (in a 1 x 1 box, y down) at
    (x0, y0), `size` pixels tall, with `modifier` held from the first point to the last."""
    args = ["mousemove", round(x0 + points[0][0] * size), round(y0 + points[0][1] * size),
            "keydown", modifier, "sleep", "0.05"]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        n = max(4, int(math.hypot(bx - ax, by - ay) * steps_per_unit))
        for i in range(1, n + 1):
            t = i / n
            args += ["mousemove", round(x0 + (ax + (bx - ax) * t) * size),
                     round(y0 + (ay + (by - ay) * t) * size), "sleep", "0.012"]
    return args + ["sleep", "0.1", "keyup", modifier]


def cpu_seconds(pid):
    """User plus system time of the process so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class DesktopTrail:
    """The trail driver (the program's overlays with a control on standard input) on a private
    X desktop over `home`, with or without picom."""

    def __init__(self, home, binary, compositor=True):
        self.desktop = Desktop(home, compositor=compositor)
        try:
            self.driver = self.desktop.start([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        except OSError:
            self.desktop.stop()
            raise
        time.sleep(3)
        self.measured = ("Xvfb", "picom") if compositor else ("Xvfb",)
        # The driver, then the X server and the compositor.
        self.pids = [self.driver.pid] + [p.pid for name in self.measured
                                         for p in self.desktop.processes if p.args[0] == name]

    def command(self, line):
        self.driver.stdin.write(line.encode() + b"\n")
        self.driver.stdin.flush()

    def status(self):
        """The driver's counters: "frames=N running=N overlays=N visible=N [damaged=N lit=N ...]"."""
        self.command("status")
        return {key: int(value) for key, value in
                (field.split("=") for field in self.driver.stdout.readline().decode().split())}

    def move(self, moves):
        """Runs the xdotool chain `moves`; the seconds it took, each measured process's processor
        seconds meanwhile (in the order of pids), and the driver's counters before and after."""
        first, before = self.status(), [cpu_seconds(pid) for pid in self.pids]
        started = time.monotonic()
        self.desktop.xdotool(*moves)
        elapsed = time.monotonic() - started
        used = [cpu_seconds(pid) - b for pid, b in zip(self.pids, before)]
        return elapsed, used, first, self.status()

    def stop(self):
        self.desktop.stop()


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def overlay_count(desktop):
    """Mapped trail overlays on the desktop: the windows Vantaro names "Vantaro trail"."""
    return len(desktop.xdotool("search", "--onlyvisible", "--name", "^Vantaro trail$").split())
