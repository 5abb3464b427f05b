# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X desktop for playing a real program: a virtual screen (Xvfb), real input
(xdotool), screenshots (ImageMagick) and the accessibility tree a screen reader sees (AT-SPI);
and a headless Wayland compositor (weston) to start a program on; and the command line and
the one-line report of each check that the runners share.

Nothing here knows the game; game_window.py, cue_ear.py, play_tarvenna.py and
integrate_tarvenna.py do.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SCREEN = "1024x768x24"


def on_private_session_bus():
    """Runs this script again on a private session bus with a private runtime folder, so the
    accessibility bus a program joins, and its sockets, are this run's alone, also while other
    runs go on beside it; returns only in that run."""
    if os.environ.get("TARVENNA_E2E_BUS") == "private":
        return
    runtime = tempfile.mkdtemp(prefix="tarvenna-e2e-runtime-")
    try:
        session = subprocess.run(
            ["dbus-run-session", "--", sys.executable, *sys.argv],
            env=dict(os.environ, TARVENNA_E2E_BUS="private", XDG_RUNTIME_DIR=runtime))
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(session.returncode)


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout, interval=0.1):
    """Polls probe() until it returns something truthy and returns that; fails after timeout
    seconds. The machine may be loaded, so every wait for a state is a poll with a deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def stop(process, grace):
    """Ends a process we started: asked first, then made to, if it has not gone within grace s."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def wait_for_window(program, title):
    """Waits for the program's window titled so, on the screen and in the accessibility tree,
    gives it the focus, and returns the window's id and its accessible."""
    program.wait_for_accessibility()
    window = wait_until(f'a window titled "{title}"', lambda: program.windows_named(title),
                        timeout=60)[0]
    program.focus(window)
    form = wait_until("the window in the accessibility tree", lambda: program.top_level(title),
                      timeout=30)
    return window, form


def run(*command, text=True):
    return subprocess.run(command, check=True, capture_output=True, text=text).stdout


class VirtualScreen:
    """An Xvfb server on a display number it picks itself, so runs never collide. It keeps its
    keymap and the root window's properties when its last client goes (-noreset), as a desktop's
    server does: otherwise each of them reverts whenever no program happens to be connected."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-dpi", "96",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        check(number, "Xvfb did not start")
        self.display = ":" + number
        os.environ["DISPLAY"] = self.display
        # Russian letters on the keyboard's second group: xdotool then types them with keys the
        # map already has. Otherwise it remaps a spare key for each letter and puts it back at
        # once, and a program that reads the new map late sees a key with no letter.
        run("setxkbmap", "-layout", "us,ru")

    @staticmethod
    def set_work_area(area):
        """Declares the screen's free area (left, top, width, height) as a desktop with panels
        does, or with None, the whole screen."""
        if area is None:
            run("xprop", "-root", "-remove", "_NET_WORKAREA")
        else:
            run("xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                ", ".join(map(str, area)))

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Weston:
    """A Wayland compositor on a socket of its own in the runtime folder: headless, with the
    kiosk shell, or as a desktop (weston's own shell, its panel) in a window of the virtual
    screen, size (width, height) at its top left, which real input reaches."""

    def __init__(self, artifacts, desktop_size=None):
        self.socket = f"tarvenna-e2e-{os.getpid()}"
        self.log = open(os.path.join(artifacts, "weston.log"), "w")
        if desktop_size:
            # Drawn without GL, which a machine with no GPU may lack.
            backend = ["--backend=x11-backend.so", "--use-pixman",
                       f"--width={desktop_size[0]}", f"--height={desktop_size[1]}"]
        else:
            backend = ["--backend=headless-backend.so", "--shell=kiosk-shell.so"]
        self.process = subprocess.Popen(
            ["weston", *backend, f"--socket={self.socket}", "--idle-time=0"],
            stdout=self.log, stderr=subprocess.STDOUT)
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], self.socket)
        wait_until("weston's socket", lambda: self._running() and os.path.exists(path),
                   timeout=30)

    def _running(self):
        check(self.process.poll() is None, f"weston ended with exit code {self.process.returncode}")
        return True

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()


class WindowManager:
    """twm on the virtual screen: it frames each window with a title bar and a border and puts
    it where the program asks (UsePPosition), as a desktop's window manager does."""

    # twm's own default font is an alias only a fuller set of X fonts has; xfonts-75dpi has these.
    FONT = '"-adobe-helvetica-bold-r-normal--*-120-*-*-*-*-*-*"'

    def __init__(self, artifacts):
        self.rc = os.path.join(artifacts, "twmrc")
        with open(self.rc, "w") as rc:
            rc.write('RandomPlacement\nUsePPosition "on"\nNoGrabServer\n')
            for role in ("TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"):
                rc.write(f"{role} {self.FONT}\n")
        self.log = open(os.path.join(artifacts, "twm.log"), "w")
        self.process = subprocess.Popen(["twm", "-f", self.rc], stdout=self.log,
                                        stderr=subprocess.STDOUT)
        # twm ends at once when it cannot start; its decorations need no more wait than that.
        time.sleep(1)
        check(self.process.poll() is None, f"twm ended with exit code {self.process.returncode}")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()


class Image:
    """A screenshot's pixels as RGB tuples, read from ImageMagick's PPM output."""

    def __init__(self, path):
        self.path = path
        data = run("convert", path, "-depth", "8", "ppm:-", text=False)
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        check(header, f"cannot read the screenshot {path}")
        self.width, self.height = int(header[1]), int(header[2])
        self.pixels = data[header.end():]

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])

    def area(self, left, top, width, height):
        """Every pixel of a rectangle, clipped to the image, row by row."""
        return [self.pixel(x, y)
                for y in range(max(top, 0), min(top + height, self.height))
                for x in range(max(left, 0), min(left + width, self.width))]


class Accessible:
    """One node of a program's accessibility tree, read afresh on every call."""

    def __init__(self, node):
        self.node = node

    @property
    def role(self):
        return self.node.get_role_name()

    @property
    def name(self):
        return self.node.get_name() or ""

    @property
    def states(self):
        return {state.value_nick for state in self.node.get_state_set().get_states()}

    @property
    def description(self):
        return self.node.get_description() or ""

    def labelled_by(self):
        """The names of the controls that label this one."""
        return [relation.get_target(i).get_name()
                for relation in self.node.get_relation_set()
                if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
                for i in range(relation.get_n_targets())]

    @property
    def showing(self):
        return "showing" in self.states

    @property
    def enabled(self):
        return "enabled" in self.states

    @property
    def focused(self):
        return "focused" in self.states

    def screen_rect(self):
        extents = self.node.get_extents(Atspi.CoordType.SCREEN)
        return extents.x, extents.y, extents.width, extents.height

    def children(self):
        return [Accessible(self.node.get_child_at_index(i))
                for i in range(self.node.get_child_count())]

    def descendants(self):
        for child in self.children():
            yield child
            # A drop-down's item list is not a control of the window.
            if child.role != "combo box":
                yield from child.descendants()

    def describe(self, depth=0):
        lines = ["  " * depth + f"{self.role} {self.name!r} {self.screen_rect()} "
                 f"{sorted(self.states)}"]
        for child in self.children():
            lines += child.describe(depth + 1)
        return lines


class Program:
    """A program running on the virtual screen: its windows, input, screenshots and
    accessibility tree."""

    def __init__(self, command, cwd, env, artifacts):
        self.artifacts = artifacts
        self.shots = 0
        self.last_label = None
        self.log = open(os.path.join(artifacts, "program.log"), "w")
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.application = None

    def wait_for_accessibility(self):
        self.application = wait_until("the program on the accessibility bus",
                                      self._find_application, timeout=60)

    def _find_application(self):
        check(self.process.poll() is None,
              f"the program ended with exit code {self.process.returncode}")
        desktop = Atspi.get_desktop(0)
        desktop.set_cache_mask(Atspi.Cache.NONE)  # programs come and go
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            node = desktop.get_child_at_index(i)
            if node is not None and node.get_process_id() in self._processes():
                # Read every property afresh: nothing here listens to change events.
                node.set_cache_mask(Atspi.Cache.NONE)
                return Accessible(node)
        return None

    def _processes(self):
        """The program's process, then its children: a desktop's launcher that waits for the
        program it started is the program's parent."""
        try:
            with open(f"/proc/{self.process.pid}/task/{self.process.pid}/children") as children:
                return [self.process.pid, *map(int, children.read().split())]
        except OSError:  # ended already
            return [self.process.pid]

    def close(self):
        for child in self._processes()[1:]:
            try:
                os.kill(child, signal.SIGTERM)
            except ProcessLookupError:  # ended meanwhile
                pass
        stop(self.process, grace=2)
        self.log.close()

    # Windows ---------------------------------------------------------------------------------

    @staticmethod
    def windows_named(title):
        """The shown windows whose title is exactly this one."""
        # xdotool reports finding none by its exit code, so the code is not checked.
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                 "^" + re.escape(title) + "$"], capture_output=True, text=True)
        return result.stdout.split()

    def top_level(self, title):
        """The accessible top-level window with this title."""
        for window in self.application.children():
            if window.name == title and window.showing:
                return window
        return None

    @staticmethod
    def window_class(window):
        """A window's WM_CLASS: its instance and class names."""
        line = run("xprop", "-id", window, "WM_CLASS")
        return re.findall(r'"([^"]*)"', line)

    @staticmethod
    def geometry(window):
        """Position on the screen and size of a window's client area."""
        info = run("xwininfo", "-id", window)
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    @staticmethod
    def frame_geometry(window):
        """Position on the screen and size of the window with the frame a window manager drew
        around it, its border included: the child of the root window that holds it."""
        while True:
            tree = run("xwininfo", "-tree", "-id", window)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)[1]
            root = re.search(r"Root window id: (0x[0-9a-f]+)", tree)[1]
            if parent == root:
                break
            window = parent
        info = run("xwininfo", "-id", window)
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        # xwininfo gives the border's outer corner, and the size inside the border.
        border = int(fields["Border width"])
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]) + 2 * border, int(fields["Height"]) + 2 * border)

    # Input -----------------------------------------------------------------------------------

    @staticmethod
    def focus(window):
        run("xdotool", "windowfocus", "--sync", window)

    @staticmethod
    def click(window, x, y):
        """A left click at a point relative to the window's client area."""
        run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    @staticmethod
    def screenshot_of_screen(artifacts, label):
        """The whole virtual screen, saved as artifacts/screen-label.png."""
        path = os.path.join(artifacts, f"screen-{label}.png")
        run("import", "-window", "root", path)
        return Image(path)

    @staticmethod
    def move_pointer(x, y):
        run("xdotool", "mousemove", str(x), str(y))

    @staticmethod
    def click_on_screen(x, y):
        run("xdotool", "mousemove", str(x), str(y), "click", "1")

    @staticmethod
    def keys(*names):
        run("xdotool", "key", "--delay", "50", *names)

    @staticmethod
    def type(text):
        run("xdotool", "type", "--delay", "50", text)

    # Output ----------------------------------------------------------------------------------

    def screenshot(self, window, label):
        """Saves the window as artifacts/NN-label.png and returns its pixels. Shots taken one
        after another while polling share one file."""
        if label != self.last_label:
            self.shots += 1
            self.last_label = label
        path = os.path.join(self.artifacts, f"{self.shots:02d}-{label}.png")
        run("import", "-window", window, path)
        return Image(path)

    def save_tree(self, label):
        path = os.path.join(self.artifacts, f"accessibility-{label}.txt")
        with open(path, "w") as out:
            out.write("\n".join(self.application.describe()) + "\n")


class Events:
    """The accessibility events of one kind that reach a screen reader, as (source name, source
    description) when each arrived. They are read from the bus whenever heard() is called."""

    def __init__(self, kind):
        self.kind = kind
        self.seen = []
        self.listener = Atspi.EventListener.new(self._arrived)
        self.listener.register(kind)

    def _arrived(self, event):
        self.seen.append((event.source.get_name() or "", event.source.get_description() or ""))

    def heard(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self.seen

    def close(self):
        self.listener.deregister(self.kind)


def fresh_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)


def remove_folder(path):
    shutil.rmtree(path, ignore_errors=True)


# Running checks --------------------------------------------------------------------------------

def perform(name, artifacts_root, attempt):
    """Performs one named check, attempt(artifacts), which raises when the check fails, with a
    fresh folder DIR/name for what it saw; reports it in one line. What a failed check saw stays
    there; a passed one leaves nothing."""
    artifacts = os.path.join(artifacts_root, name)
    remove_folder(artifacts)
    os.makedirs(artifacts)
    started = time.monotonic()
    try:
        attempt(artifacts)
    except Exception as error:  # a failed check or a tool that broke down: keep the evidence
        print(f"FAIL {name}: {error}", file=sys.stderr)
        if not isinstance(error, Failure):
            traceback.print_exc()
        print(f"What the failed run saw: {artifacts}", file=sys.stderr)
        return False
    remove_folder(artifacts)
    print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
    return True


def run_checks(description, names, default, attempt):
    """The command line of a real-window runner: --program, --entry, --artifacts and the names of
    the checks (or the default ones). Performs each on one virtual screen, with the
    accessibility bus up before any program starts, as attempt(name, arguments, screen,
    artifacts), and exits with status 1 when any failed."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", help="the built program, beside its data folders")
    parser.add_argument("--entry", help="the desktop entry of an installed copy")
    parser.add_argument("--artifacts", required=True,
                        help="where what a failed check saw is kept")
    parser.add_argument("checks", nargs="*", default=default,
                        help=f"any of {', '.join(names)} (default: {', '.join(default)})")
    arguments = parser.parse_args()
    unknown = [name for name in arguments.checks if name not in names]
    if unknown:
        parser.error(f"no check named {', '.join(unknown)}")
    if arguments.program:
        arguments.program = os.path.abspath(arguments.program)
    artifacts_root = os.path.abspath(arguments.artifacts)

    screen = VirtualScreen()
    try:
        Atspi.get_desktop(0).get_child_count()  # brings the accessibility bus up
        results = [perform(name, artifacts_root,
                           lambda artifacts, name=name: attempt(name, arguments, screen, artifacts))
                   for name in arguments.checks]
    finally:
        screen.close()
    sys.exit(0 if all(results) else 1)
