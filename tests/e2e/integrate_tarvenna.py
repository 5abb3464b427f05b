#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tarvenna as a desktop and a player's session meet it: its command line, the ids a window
manager and a Wayland compositor match to its desktop entry, the search path for the player's
own skins, its two keys in a real race, and what a screen reader hears of a race.

    integrate_tarvenna.py --program build/game/tarvenna --artifacts DIR [--entry FILE] CHECK...

Each check starts the built game in a fresh copy of its folder, with a data home and system
data folders of its own, so nothing installed on the machine takes part. What a failed check
saw stays in DIR/<check>/.
"""

import array
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (SCREEN, Failure, Events, Program, Weston, WindowManager, check,  # noqa: E402
                     fresh_folder, on_private_session_bus, remove_folder, run_checks,
                     wait_for_window, wait_until)
from orca_ear import OrcaEar  # noqa: E402

on_private_session_bus()

TITLE = "Тарвенна"
BOX_TITLE = "Tarvenna"
APP_ID = "org.tarvenna.Tarvenna"
WINDOW_CLASS = [APP_ID, "Tarvenna"]  # WM_CLASS: the instance, then the class
LANES = range(1, 7)
RACE_TIMEOUT = 180  # a race is some 16 s of ticks; a loaded machine may stretch it
# Lane 1's strip, where nothing but the strip itself is drawn, and the cars' grey there.
LANE1_SAMPLE = (150, 90 + 29)
GREY = (128, 128, 128)
# More 16-bit samples than this away from zero is a cue sounding, not silence.
AUDIBLE = 1000


class Game:
    """One run of the built game in a fresh copy of its folder, started in a folder of the
    player's (the game's folder unless told), with its own data home and system data folders."""

    def __init__(self, program, artifacts, prepare=None, working=None):
        self.folder = fresh_folder("tarvenna-e2e-")
        self.game = os.path.join(self.folder, "game")
        shutil.copytree(os.path.dirname(os.path.abspath(program)), self.game)
        self.data_home = os.path.join(self.folder, "data")
        self.system_data = os.path.join(self.folder, "system")
        self.player = os.path.join(self.folder, "player")
        for folder in (self.data_home, self.system_data, self.player):
            os.makedirs(folder)
        if prepare:
            prepare(self)
        self.audio_file = os.path.join(self.folder, "audio.raw")
        env = dict(os.environ)
        for setting in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                        "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY"):
            env.pop(setting, None)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio_file,
                   XDG_DATA_HOME=self.data_home, XDG_DATA_DIRS=self.system_data)
        self.program = Program([os.path.join(self.game, os.path.basename(program))],
                               self.player if working == "player" else self.game, env, artifacts)

    def wait_until_shown(self):
        self.window, self.form = wait_for_window(self.program, TITLE)

    def close(self):
        self.program.close()
        remove_folder(self.folder)

    # Controls, found as a screen reader tells them apart: by name and description ------------

    def control(self, role, test, what):
        found = [control for control in self.form.descendants()
                 if control.role == role and test(control)]
        check(len(found) == 1, f"{len(found)} {what} in the window")
        return found[0]

    def start(self):
        return self.control("push button", lambda c: c.name in ("START", "Ставки"), "START")

    def credits(self):
        return self.control("label", lambda c: c.description == "Ваши кредиты:", "credits").name

    def place_label(self, lane):
        """Described by what it stands for, or once its runner is in, by the finish."""
        return self.control("label", lambda c: c.description == f"Место на дорожке {lane}"
                            or c.description.startswith(f"Дорожка {lane}: место "),
                            f"place labels of lane {lane}")

    def stake_box(self, lane):
        return self.control("combo box", lambda c: any(
            child.name == f"Ставка на дорожку {lane}" for child in c.children()),
            f"stake boxes of lane {lane}")

    def headers_shown(self):
        return [label.showing for label in self.form.descendants()
                if label.role == "label" and label.name in ("Позиция", "Время")]

    # Playing, by the keyboard alone -----------------------------------------------------------

    def stake_in_lane_1(self):
        """The focus starts in the skin selector; Tab takes it to lane 1's stake box, where "5"
        completes to "50"."""
        wait_until("the focus in the skin selector",
                   lambda: any(c.focused for c in self.form.descendants()), timeout=20)
        self.program.keys("Tab")
        self.program.type("5")
        wait_until('lane 1\'s stake to read "50"', lambda: self.stake_box(1).name == "50",
                   timeout=20)

    def race(self, listening=None):
        """Starts a race with F5 and waits for its end, hearing the events listened to as they
        come, so that each is read while its source still says what it said."""
        wait_until("START to be enabled", lambda: self.start().enabled, timeout=20)
        self.program.keys("F5")

        def over():
            for events in listening or []:
                events.heard()
            return self.start().name == "Ставки"
        wait_until('the race to end and the button to read "Ставки"', over,
                   timeout=RACE_TIMEOUT, interval=0.5)

    def boxes(self):
        return self.program.windows_named(BOX_TITLE)

    def audible(self):
        """Whether the game's sound output so far holds more than silence."""
        if not os.path.exists(self.audio_file):
            return False
        samples = array.array("h")
        with open(self.audio_file, "rb") as raw:
            data = raw.read()
        samples.frombytes(data[:len(data) - len(data) % 2])
        return any(abs(sample) > AUDIBLE for sample in samples)


# Checks --------------------------------------------------------------------------------------

def command_line(program, artifacts, entry):
    """--help and --version answer on a machine without a display; anything else is refused
    with one line naming it as typed and exit status 2; nothing at all says in one line that
    there is no display, with exit status 3, and so does a display named that cannot be
    opened."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")}

    def start(*arguments):
        return subprocess.run([program, *arguments], env=env, capture_output=True, text=True,
                              timeout=30)

    version = start("--version")
    check(version.returncode == 0 and re.fullmatch(r"tarvenna \d+(\.\d+)+\n", version.stdout),
          f"--version: status {version.returncode}, {version.stdout!r} {version.stderr!r}")
    helped = start("--help")
    check(helped.returncode == 0 and helped.stdout.startswith("Usage: tarvenna [options]\n")
          and "--version" in helped.stdout and "--help" in helped.stdout,
          f"--help: status {helped.returncode}, {helped.stdout!r}")
    for arguments, named in ((["--fullscreen"], "--fullscreen"), (["skins"], "skins"),
                             (["-v", "-x"], "-x"), (["--"], "--"),
                             (["-platform", "offscreen"], "-platform"),
                             # Bytes that are no UTF-8, echoed as typed, once as U+FFFD.
                             ([b"caf\xe9"], "caf\\xe9")):
        refused = start(*arguments)
        lines = refused.stderr.splitlines()
        check(refused.returncode == 2 and refused.stdout == "" and len(lines) == 1
              and f"'{named}'" in lines[0] and "--help" in lines[0],
              f"{arguments}: status {refused.returncode}, {refused.stdout!r} {refused.stderr!r}")
    # Asked to play with no display, it says so in one line of its own and ends with status 3,
    # before Qt would abort.
    alone = start()
    check(alone.returncode == 3 and alone.stdout == "" and len(alone.stderr.splitlines()) == 1
          and "No display" in alone.stderr and "scripts/play.sh" in alone.stderr,
          f"no display: status {alone.returncode}, {alone.stdout!r} {alone.stderr!r}")
    # So with a display named that cannot be opened, where Qt aborted with status 134 and its
    # advice to reinstall: an X server that is not there, a compositor gone, a platform Qt lacks.
    runtime = fresh_folder("tarvenna-e2e-no-display-")
    try:
        no_server = next(f":{number}" for number in range(4242, 4342)
                         if not os.path.exists(f"/tmp/.X11-unix/X{number}")
                         and not os.path.exists(f"/tmp/.X{number}-lock"))
        for named in ({"DISPLAY": no_server},
                      {"WAYLAND_DISPLAY": "tarvenna-e2e-gone", "XDG_RUNTIME_DIR": runtime},
                      {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": "tarvenna-e2e-gone",
                       "DISPLAY": no_server, "XDG_RUNTIME_DIR": runtime},
                      {"QT_QPA_PLATFORM": "nosuchplatform"}):
            unopened = subprocess.run([program], env=dict(env, **named), capture_output=True,
                                      text=True, timeout=60)
            lines = unopened.stderr.splitlines()
            check(unopened.returncode == 3 and unopened.stdout == "" and len(lines) == 1
                  and lines[0].startswith("tarvenna: No display can be opened")
                  and all(f"{name}={value}" in lines[0] for name, value in named.items()
                          if name != "XDG_RUNTIME_DIR")
                  and "scripts/play.sh" in lines[0],
                  f"{named}: status {unopened.returncode}, {unopened.stdout!r} "
                  f"{unopened.stderr!r}")
    finally:
        remove_folder(runtime)


def entry_window_class(entry):
    """The StartupWMClass of the desktop entry."""
    with open(entry, encoding="utf-8") as text:
        for line in text:
            if line.startswith("StartupWMClass="):
                return line.strip().split("=", 1)[1]
    return None


def icon_size(window):
    """The width and height of the first picture a window hands the desktop as its icon
    (_NET_WM_ICON), or None while it has none."""
    line = subprocess.run(["xprop", "-id", window, "-f", "_NET_WM_ICON", "32c", "=$0,$1\n",
                           "_NET_WM_ICON"], capture_output=True, text=True).stdout
    found = re.search(r"=(\d+),(\d+)", line)
    return (int(found[1]), int(found[2])) if found else None


def window_ids(program, artifacts, entry):
    """Under X11 the window's WM_CLASS is the one the desktop entry names; under Wayland the
    window announces the entry's id as its app id."""
    game = Game(program, artifacts)
    try:
        game.wait_until_shown()
        window_class = game.program.window_class(game.window)
        check(window_class == WINDOW_CLASS, f"WM_CLASS is {window_class}, not {WINDOW_CLASS}")
        # Desktops match StartupWMClass to the instance name or to the class.
        check(entry, "window_ids needs --entry")
        named = entry_window_class(entry)
        check(named in window_class,
              f"the entry's StartupWMClass {named!r} is not in the window's WM_CLASS {window_class}")
        # The icon comes right after the first paint, at the size the desktop's entry shows.
        size = wait_until("the window's icon", lambda: icon_size(game.window), timeout=10)
        check(size == (128, 128), f"the window's icon is {size}, not 128 x 128")
    finally:
        game.close()

    weston = Weston(artifacts)
    log_path = os.path.join(artifacts, "wayland-client.log")
    try:
        folder = os.path.dirname(os.path.abspath(program))
        env = dict(os.environ, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=weston.socket,
                   WAYLAND_DEBUG="client", SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        with open(log_path, "w") as log:
            client = subprocess.Popen([program], cwd=folder, env=env, stdout=log,
                                      stderr=subprocess.STDOUT)
            try:
                # The client's own protocol log: what it asks of the compositor, as sent.
                def told():
                    check(client.poll() is None, f"the game ended with {client.returncode}")
                    with open(log_path, encoding="utf-8", errors="replace") as text:
                        sent = text.read()
                    return "set_title" in sent and "set_app_id" in sent and sent
                sent = wait_until("the window's title and app id on Wayland", told, timeout=60)
            finally:
                client.terminate()
                client.wait(timeout=10)
        titles = re.findall(r'xdg_toplevel@\d+\.set_title\("([^"]*)"\)', sent)
        ids = re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', sent)
        check(titles == [TITLE], f"the Wayland window's titles are {titles}")
        check(ids == [APP_ID], f"the Wayland window's app ids are {ids}, not {APP_ID!r}")
    finally:
        weston.close()


# Lane 1's strip in the standard skin, the first thing of the window to look for on the screen.
LANE1_YELLOW = (255, 255, 0)
WESTON_DESKTOP = (900, 700)  # on the virtual screen of 1024 × 768, so the pointer can leave it


def yellow_corner(shot):
    """The top left of lane 1's strip on a screenshot, or None."""
    for y in range(shot.height):
        row = [shot.pixel(x, y) for x in range(shot.width)]
        if LANE1_YELLOW in row:
            return row.index(LANE1_YELLOW), y
    return None


def title_bar_buttons(shot, corner):
    """The centres of the buttons in the title bar Qt draws over the window, from the right: the
    clusters of dark pixels at the bar's right end, found from lane 1's corner up."""
    x, y = corner
    light = lambda pixel: min(pixel) >= 200  # the window's greys, not weston's background
    top = y
    while top > 0 and light(shot.pixel(x + 100, top - 1)):
        top -= 1
    right = x
    while right + 1 < shot.width and light(shot.pixel(right + 1, top + 2)):
        right += 1
    band = range(top + 2, top + 28)
    dark = [column for column in range(right - 90, right)
            if any(max(shot.pixel(column, row)) < 150 for row in band)]
    clusters = []
    for column in reversed(dark):
        if clusters and clusters[-1][0] - column <= 2:
            clusters[-1][0] = column
        else:
            clusters.append([column, column])
    return [((left + right_end) // 2, top + 15) for left, right_end in clusters]


def wayland_maximise(program, artifacts, entry):
    """Under weston as a desktop, the maximise button of Qt's own title bar once ended the game
    with a protocol error ("xdg_surface geometry (777 x 467) does not match the configured
    maximized state"): the fixed-size window kept its size while the compositor held it to the
    maximised one. Clicked now, it leaves the window as it was, and the game goes on."""
    weston = Weston(artifacts, desktop_size=WESTON_DESKTOP)
    log_path = os.path.join(artifacts, "wayland-client.log")
    log = open(log_path, "w")
    client = None
    try:
        folder = os.path.dirname(os.path.abspath(program))
        env = dict(os.environ, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=weston.socket,
                   WAYLAND_DEBUG="client", SDL_AUDIODRIVER="dummy")
        client = subprocess.Popen([program], cwd=folder, env=env, stdout=log,
                                  stderr=subprocess.STDOUT)

        def sent():
            with open(log_path, encoding="utf-8", errors="replace") as text:
                return text.read()

        def running():
            check(client.poll() is None, f"the game ended with {client.returncode}: "
                  f"{[line for line in sent().splitlines() if 'error' in line]}")
            return True

        def shown():
            return running() and yellow_corner(Program.screenshot_of_screen(artifacts, "weston"))
        before = wait_until("the game's window on weston's desktop", shown, timeout=60)
        shot = Program.screenshot_of_screen(artifacts, "weston")
        buttons = title_bar_buttons(shot, before)
        check(len(buttons) >= 2, f"the title bar's buttons were not found: {buttons}")
        maximise = buttons[1]  # close, maximise, minimise
        # weston's X11 window takes the pointer's moves as steps from where it came in.
        Program.move_pointer(WESTON_DESKTOP[0] + 50, WESTON_DESKTOP[1] + 50)
        Program.click_on_screen(*maximise)
        wait_until("the maximise request", lambda: running() and "set_maximized" in sent(),
                   timeout=20)
        geometries = lambda: re.findall(r"set_window_geometry\(0, 0, (\d+), (\d+)\)", sent())
        first = geometries()[0]
        wait_until("the window as it was", lambda: running() and "unset_maximized" in sent()
                   and geometries()[-1] == first, timeout=20)
        wait_until("lane 1 where it was",
                   lambda: running() and yellow_corner(
                       Program.screenshot_of_screen(artifacts, "weston")) == before, timeout=20)
        # And the game plays on: Down in the skin selector, which has the focus, brings the cars.
        Program.keys("Down")
        x, y = before
        wait_until("lane 1 to turn grey", lambda: running() and Program.screenshot_of_screen(
            artifacts, "weston").pixel(x + 150, y + 10) == GREY, timeout=20)
    finally:
        if client:
            client.terminate()
            client.wait(timeout=10)
        log.close()
        weston.close()


def framed_and_centred(program, artifacts, entry):
    """Under a window manager that frames the window with a title bar (twm), the frame stands
    centred on the screen, where the window alone once did and the frame stood half a title bar
    low."""
    window_manager = WindowManager(artifacts)
    try:
        game = Game(program, artifacts)
        try:
            game.wait_until_shown()
            width, height = map(int, SCREEN.split("x")[:2])

            def centred():
                left, top, frame_width, frame_height = Program.frame_geometry(game.window)
                return (frame_width > game.program.geometry(game.window)[2]
                        and abs(2 * left + frame_width - width) <= 1
                        and abs(2 * top + frame_height - height) <= 1)
            try:
                wait_until("the frame centred on the screen", centred, timeout=20)
            except Exception:
                raise Failure(f"the frame stands at {Program.frame_geometry(game.window)} on a "
                              f"screen of {width} × {height}, the window at "
                              f"{game.program.geometry(game.window)}") from None
        finally:
            game.close()
    finally:
        window_manager.close()


def screen_reader_race(program, artifacts, entry):
    """A screen reader is not told of every tick: each time label changes its name when its time
    starts and when it stops, and each finish is told once as "Дорожка N: место M", in its place
    label's description, as the race's end is told in the winnings'."""
    game = Game(program, artifacts)
    try:
        game.wait_until_shown()
        fields = [child.name for control in game.form.descendants()
                  if control.role == "combo box" for child in control.children()
                  if child.role == "text"]
        check("Выбор скина" in fields, f"no text field named like the skin selector: {fields}")
        names = Events("object:property-change:accessible-name")
        descriptions = Events("object:property-change:accessible-description")
        game.stake_in_lane_1()
        game.race(listening=[names, descriptions])
        announced = {lane: game.place_label(lane).description for lane in LANES}
        ranks = sorted(int(name.split()[-1]) for name in announced.values())
        check(ranks == list(LANES) and all(announced[lane].startswith(f"Дорожка {lane}: место ")
                                           for lane in LANES),
              f"the place labels are described as {announced}")
        told = wait_until("the last finish on the accessibility bus",
                          lambda: set(announced.values()) <= {text for _, text in
                                                              descriptions.heard()}
                          and descriptions.heard(), timeout=20)
        renamed = names.heard()
        for events in (names, descriptions):
            events.close()
        for lane in LANES:
            finishes = [text for _, text in told if text.startswith(f"Дорожка {lane}:")]
            check(finishes == [announced[lane]], f"lane {lane}'s finish was told as {finishes}")
            time_changes = [name for name, description in renamed
                            if description == f"Время на дорожке {lane}"]
            check(len(time_changes) <= 2,
                  f"lane {lane}'s time label changed its name {len(time_changes)} times")
        check(all(game.headers_shown()), "the headers are not shown after the race")
    finally:
        game.close()


def keys_race(program, artifacts, entry):
    """Ctrl+M silences a whole race and Ctrl+M again brings the cues back; Ctrl+N after a race
    starts a new game with 1000 credits and the stakes open."""
    game = Game(program, artifacts)
    try:
        game.wait_until_shown()
        game.program.keys("ctrl+m")
        game.stake_in_lane_1()
        game.race()
        check(game.credits() != "1000", "the credits did not change in the race")
        check(not game.audible(), "the game sounded with the sound off")

        game.program.keys("ctrl+n")
        wait_until("the credits back at 1000", lambda: game.credits() == "1000", timeout=20)
        start = game.start()
        check(start.name == "START" and not start.enabled,
              f"after Ctrl+N START reads {start.name!r}, enabled: {start.enabled}")
        check(all(game.stake_box(lane).showing and game.stake_box(lane).name == "Сделать ставку"
                  for lane in LANES), "the stake boxes are not open and empty after Ctrl+N")
        check(not any(game.headers_shown()), "the headers stay after Ctrl+N")
        check(all(game.place_label(lane).name == "" for lane in LANES),
              "a place is still shown after Ctrl+N")
        check(not game.boxes(), "a box opened on Ctrl+N")

        game.program.keys("ctrl+m")
        game.stake_in_lane_1()
        wait_until("the stake cue, with the sound on again", game.audible, timeout=20)
    finally:
        game.close()


def orca_game(program, artifacts, entry):
    """A blind player's whole game, by the keyboard alone, as Orca speaks it: the skin selector,
    each lane's stake box as Tab reaches it, a bad stake's error box, the stake typed, each
    finish as it happens, the race's end with the winnings and the credits, and Ctrl+N."""
    ear = OrcaEar(artifacts)
    try:
        game = Game(program, artifacts)
    except BaseException:
        ear.close()
        raise
    try:
        game.wait_until_shown()
        ear.hear("the skin selector", lambda said: "скин" in said, since=0)
        # Each value as a whole, to its last letter: Orca once dropped it ("Стандартны").
        ear.hear("the skin read whole", lambda said: said == "Стандартные selected.", since=0)

        def reach(key, lane, value="Сделать ставку"):
            since = ear.mark()
            game.program.keys(key)
            ear.hear(f"lane {lane}'s stake box", lambda said: f"Ставка на дорожку {lane}" in said,
                     since)
            ear.hear(f"lane {lane}'s stake read whole", lambda said: said == f"{value} selected.",
                     since)
        for lane in LANES:
            reach("Tab", lane)
        for lane in reversed(range(1, 6)):
            reach("shift+Tab", lane)

        since = ear.mark()
        game.program.type("x")
        wait_until("START to be enabled", lambda: game.start().enabled, timeout=20)
        game.program.keys("F5")
        ear.hear("the error box", lambda said: "'x' is not a valid integer value" in said, since)
        since = ear.mark()
        game.program.keys("Return")
        wait_until("the error box to close", lambda: not game.boxes(), timeout=20)
        ear.hear("lane 1's stake box again, the keyboard back in the window",
                 lambda said: "Ставка на дорожку 1" in said, since)
        since = ear.mark()
        game.program.keys("ctrl+a")
        game.program.type("1")
        wait_until('lane 1\'s stake to read "100"', lambda: game.stake_box(1).name == "100",
                   timeout=20)
        # Orca reads the typed digit, then the rest the box completes it with, selected.
        ear.hear("the stake typed", lambda said: said in ("100", "00"), since)
        # Back in the box, the stake is heard as it stands: once "10 selected".
        reach("Tab", 2)
        reach("shift+Tab", 1, value="100")

        since = ear.mark()
        game.race()
        credits = game.credits()
        winnings = game.control("label", lambda c: c.name and c.description.startswith(
            "Забег окончен"), "winnings").name
        ending = ear.hear("the race's end", lambda said: "Забег окончен" in said, since)
        check(f"выигрыш {winnings}" in ending and f"кредиты {credits}" in ending,
              f"the race's end was told as {ending!r}, with {winnings} won and {credits} credits")
        race = ear.heard()[since:]
        check(not any("Время" in said for said in race),
              f"a running time was spoken: {race}")
        for lane in LANES:
            place = game.place_label(lane).name
            told = [said for said in race if f"Дорожка {lane}: место " in said]
            check(len(told) == 1 and f"Дорожка {lane}: место {place}" in told[0],
                  f"lane {lane} came in {place}th and its finish was told as {told}")

        since = ear.mark()
        game.program.keys("ctrl+n")
        ear.hear("the skin selector after Ctrl+N", lambda said: "скин" in said, since)
        check(game.credits() == "1000", f"the credits are {game.credits()} after Ctrl+N")
        print("What Orca said:\n  " + "\n  ".join(ear.heard()))
    finally:
        game.close()
        ear.close()


def copy_folder(source, target):
    shutil.copytree(source, target, dirs_exist_ok=True)


def player_data(game):
    """The game's own folder has no cars; the player's data home has them (the standard
    runners); the folder the game is started in holds a sound folder alone."""
    shutil.rmtree(os.path.join(game.game, "skins", "cars"))
    copy_folder(os.path.join(game.game, "skins", "Default"),
                os.path.join(game.data_home, "tarvenna", "skins", "cars"))
    copy_folder(os.path.join(game.game, "sound"), os.path.join(game.player, "sound"))


def search_path(program, artifacts, entry):
    """Started in a folder with a sound folder alone, the game still finds its skins, and the
    cars in the player's data home, which its own folder lacks."""
    game = Game(program, artifacts, prepare=player_data, working="player")
    try:
        game.wait_until_shown()
        wait_until("the focus in the skin selector",
                   lambda: any(c.focused for c in game.form.descendants()), timeout=20)
        game.program.keys("Down")
        wait_until("lane 1 to turn grey",
                   lambda: game.program.screenshot(game.window, "cars").pixel(*LANE1_SAMPLE)
                   == GREY or game.boxes(), timeout=30)
        check(not game.boxes(), "a box opened on choosing the cars of the player's data home")
    finally:
        game.close()


CHECKS = {
    "command_line": command_line,
    "window_ids": window_ids,
    "screen_reader_race": screen_reader_race,
    "keys_race": keys_race,
    "search_path": search_path,
    "orca_game": orca_game,
    "wayland_maximise": wayland_maximise,
    "framed_and_centred": framed_and_centred,
}


def attempt(name, arguments, screen, artifacts):
    check(arguments.program, f"{name} needs --program")
    CHECKS[name](arguments.program, artifacts, arguments.entry)


if __name__ == "__main__":
    run_checks(__doc__, list(CHECKS), list(CHECKS), attempt)
