# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows game played in a real window under Wine, on a virtual X screen of its own with
twm: a copy of its run folder started in a Windows of its own, driven with xdotool and read
back from screenshots, as the Linux real-window suite does where it has no accessibility tree
to ask. A stake typed and one picked, F5, the six finishes settled, a box on choosing cars with
a broken picture and the cars kept out, the cars chosen once it is mended, and Ctrl+N.

    race_under_wine.py --run-folder DIR --wine-run SCRIPT --artifacts DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktop import Failure, Image, VirtualScreen, check, run, stop, wait_until  # noqa: E402
from game_window import (BOX_TITLE, CAR_COLOURS, CLIENT_SIZE, FINISH_AREA, LABEL_ROWS,  # noqa: E402
                         LANE_TOPS, LANES, SKIN_SELECTOR_POINT, START_BUTTON_AREA, TITLE,
                         headers_drawn, lane_colours, runner_pixels, runners_at_start,
                         runners_gone, stake_box_point, text_drawn)

RACE_TIMEOUT = 180  # a race is some 16 s of ticks; Wine on a loaded machine may stretch it
TIME_LABEL_LEFT = 700  # where the lanes' times are drawn, to the window's right edge


class WineGame:
    """The game started from a fresh copy of its run folder, in a Windows of its own."""

    def __init__(self, run_folder, wine_run, artifacts):
        self.artifacts = artifacts
        self.folder = tempfile.mkdtemp(prefix="tarvenna-wine-")
        self.game = os.path.join(self.folder, "game")
        shutil.copytree(run_folder, self.game)
        self.shots = 0
        self.log = open(os.path.join(artifacts, "game.log"), "w")
        env = dict(os.environ, TARVENNA_WINE_PREFIX=os.path.join(self.folder, "wine"),
                   SDL_AUDIODRIVER="dummy")
        self.wine_run = wine_run
        self.env = env
        self.process = subprocess.Popen([wine_run, "tarvenna.exe"], cwd=self.game, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_until(f'a window titled "{TITLE}"',
                                 lambda: self.windows_named(TITLE), timeout=120)[0]

    def windows_named(self, title):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True)
        return found.stdout.split()

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.shots:02}-{label}.png")
        run("import", "-window", self.window, path)
        return Image(path)

    def wait_for_screen(self, what, label, condition, timeout=30):
        shot = []

        def probe():
            shot[:] = [self.screenshot(label)]
            return condition(shot[0]) and shot[0]
        return wait_until(what, probe, timeout=timeout, interval=0.3)

    def click(self, point, window=None):
        run("xdotool", "mousemove", "--window", window or self.window, str(point[0]),
            str(point[1]), "click", "1")

    def keys(self, *keys):
        run("xdotool", "key", "--delay", "60", *keys)

    def type(self, text):
        run("xdotool", "type", "--delay", "60", text)

    def choose_skin(self, key):
        """Opens the skin selector's list with a click and moves to the next or previous skin."""
        self.click(SKIN_SELECTOR_POINT)
        self.keys(key, "Return")

    def close(self):
        stop(self.process, grace=10)
        subprocess.run(["wineserver", "-k"], env=dict(os.environ,
                       WINEPREFIX=self.env["TARVENNA_WINE_PREFIX"]))
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def at_finish(image):
    """Every runner stands in its lane's finish area and none at the start."""
    colours = lane_colours(image)
    return runners_gone(image) and all(
        runner_pixels(image, lane, colours[lane - 1], left=min(FINISH_AREA),
                      width=max(FINISH_AREA) - min(FINISH_AREA))
        for lane in LANES)


def times_drawn(image):
    return all(text_drawn(image, (TIME_LABEL_LEFT, LANE_TOPS[lane - 1] + LABEL_ROWS[lane - 1] - 4,
                                  CLIENT_SIZE[0] - TIME_LABEL_LEFT, 20))
               for lane in LANES)


def race(game):
    check(run("xdotool", "getwindowgeometry", game.window).split("Geometry: ")[1].strip()
          == "{}x{}".format(*CLIENT_SIZE), "the window is not 771 × 434")
    idle = game.wait_for_screen("the runners at the start", "start", runners_at_start)
    check(headers_drawn(idle) == [False, False], "a header is drawn before any race")
    disabled_button = idle.area(*START_BUTTON_AREA)

    # A stake typed into lane 1, one picked from lane 2's list.
    game.click(stake_box_point(1))
    game.type("50")
    game.click(stake_box_point(2))
    game.keys("Down", "Return")
    game.wait_for_screen("START to look enabled", "armed",
                         lambda shot: shot.area(*START_BUTTON_AREA) != disabled_button)

    game.keys("F5")
    game.wait_for_screen("the runners to leave the start", "racing", runners_gone, timeout=60)
    finished = game.wait_for_screen(
        "the race to end: the headers drawn, six runners at the finish, six times",
        "finished", lambda shot: headers_drawn(shot) == [True, True] and at_finish(shot)
        and times_drawn(shot), timeout=RACE_TIMEOUT)
    check(game.screenshot("settled").area(0, 0, *CLIENT_SIZE) ==
          finished.area(0, 0, *CLIENT_SIZE), "the field still moves after the race")

    # The cars, with one of their pictures broken: a box, and the lanes stay as they were.
    cars = os.path.join(game.game, "skins", "cars")
    good = os.path.join(game.folder, "3.gif")
    shutil.copyfile(os.path.join(cars, "3.gif"), good)
    with open(os.path.join(cars, "3.gif"), "wb") as broken:
        broken.write(b"GIF89a broken")
    standard = lane_colours(finished)
    game.choose_skin("Down")
    box = wait_until(f'a box titled "{BOX_TITLE}"', lambda: game.windows_named(BOX_TITLE),
                     timeout=30)[0]
    # Its text, the broken file's path in Windows' spelling, is compared whole by the unit
    # suites under Wine; here the box is kept as a screenshot, and twm gives the keyboard to the
    # window under the pointer.
    run("import", "-window", box, os.path.join(game.artifacts, "box.png"))
    run("xdotool", "mousemove", "--window", box, "20", "20")
    game.keys("Return")
    wait_until("the box to close", lambda: not game.windows_named(BOX_TITLE), timeout=20)
    check(lane_colours(game.screenshot("refused")) == standard,
          "the lanes changed although the cars were refused")

    # Mended, the same choice switches to the cars.
    shutil.copyfile(good, os.path.join(cars, "3.gif"))
    game.choose_skin("Down")
    game.wait_for_screen("the lanes to turn grey and silver", "cars",
                         lambda shot: lane_colours(shot) == CAR_COLOURS)

    # Ctrl+N: a new game, the runners back at the start and the headers gone, the cars kept.
    game.keys("ctrl+n")
    game.wait_for_screen("the new game: runners at the start, no headers", "new-game",
                         lambda shot: runners_at_start(shot)
                         and headers_drawn(shot) == [False, False]
                         and lane_colours(shot) == CAR_COLOURS)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run-folder", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--artifacts", required=True)
    arguments = parser.parse_args()
    shutil.rmtree(arguments.artifacts, ignore_errors=True)
    os.makedirs(arguments.artifacts)
    screen = VirtualScreen()
    twmrc = os.path.join(arguments.artifacts, "twmrc")
    with open(twmrc, "w") as config:
        # Without RandomPlacement twm waits for a click to place each of Wine's windows, and
        # holds the server meanwhile.
        config.write("RandomPlacement\nNoTitleFocus\n")
    twm = subprocess.Popen(["twm", "-f", twmrc], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    game = None
    try:
        game = WineGame(arguments.run_folder, arguments.wine_run, arguments.artifacts)
        race(game)
        print("ok: a race under Wine, the bad cars' box and Ctrl+N")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure} (screenshots: {arguments.artifacts})")
        return 1
    finally:
        if game:
            game.close()
        stop(twm, grace=5)
        screen.close()


if __name__ == "__main__":
    sys.exit(main())
