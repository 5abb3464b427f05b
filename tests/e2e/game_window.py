# SPDX-License-Identifier: GPL-3.0-or-later
"""The game's window as a player meets it: the program run in a fresh copy of its folder on the
virtual screen, its controls found in the accessibility tree, clicked and typed into with
xdotool, and the field read back from screenshots."""

import os
import shlex
import shutil

from desktop import (Failure, Program, check, fresh_folder, remove_folder, wait_for_window,
                     wait_until)

TITLE = "Тарвенна"
BOX_TITLE = "Tarvenna"  # the program's file name, as the game's boxes are titled
CLIENT_SIZE = (771, 434)

# Lanes from the top: where the strip lies in the window, its height, and the row of its
# place and time labels inside the strip.
LANE_TOPS = [90, 148, 206, 264, 318, 376]
LANE_HEIGHTS = [58, 58, 58, 54, 58, 58]
LABEL_ROWS = [20, 28, 20, 30, 30, 30]
LANES = range(1, 7)

YELLOW, MAROON, RED, LIME = (255, 255, 0), (128, 0, 0), (255, 0, 0), (0, 255, 0)
GREY, SILVER, BLACK = (128, 128, 128), (192, 192, 192), (0, 0, 0)
CAR_COLOURS = [GREY, SILVER, GREY, SILVER, GREY, SILVER]
CARS, STANDARD = "Машинки", "Стандартные"

# A column of the lanes where nothing but the strip itself is ever drawn.
LANE_SAMPLE_X = 150
# Runners start at Left 0 and stand within this many pixels from the left edge.
RUNNER_ZONE = 60
START_AREA = range(0, 70)
# Fewer runner pixels than this there, and a runner is not all at the start.
RUNNER_AT_START = 100
# Finished runners stand at Left 626 to 630. The finish line of either skin is drawn over them,
# so its columns are left out when runners are compared.
FINISH_AREA = [x for x in range(600, 715) if x not in range(619, 624) and x not in range(634, 639)]
# Enough rows to tell two pictures apart, few enough to lie inside the lane at any Top.
SHAPE_ROWS = 16
# Where the start and finish lines cross lane 1.
LINE_SAMPLE_Y = LANE_TOPS[0] + 29
START_BUTTON_AREA = (0, 8, 105, 22)
START_BUTTON_POINT = (50, 19)
SKIN_SELECTOR_POINT = (500, 34)
# The headers "Позиция" and "Время".
HEADER_AREAS = [(224, 64, 40, 13), (712, 64, 30, 13)]


def stake_box_point(lane):
    return 380, LANE_TOPS[lane - 1] + 26


class Tarvenna:
    """One run of the game in a fresh copy of its folder."""

    def __init__(self, program, artifacts, without_cars=False, stake_cue=None, audio_driver="disk",
                 entry=None, player_skins=False, environment=None, launcher=None):
        self.folder = fresh_folder("tarvenna-e2e-")
        if entry:
            command, game, data = self._installed(entry, player_skins, launcher)
        else:
            game = data = os.path.join(self.folder, "game")
            shutil.copytree(os.path.dirname(os.path.abspath(program)), game)
            if without_cars:
                shutil.rmtree(os.path.join(game, "skins", "cars"))
            if stake_cue:
                stake_cue(os.path.join(game, "sound", "bdz.wav"))
            command = ["./" + os.path.basename(program)]
        self.audio_file = os.path.join(self.folder, "audio.raw")
        self.sound_folder = os.path.join(data, "sound")

        env = dict(os.environ)
        for setting in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                        "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY"):
            env.pop(setting, None)
        # Data folders of this run's own, empty, so nothing installed on the machine takes part.
        data_folders = os.path.join(self.folder, "xdg")
        os.makedirs(data_folders)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   SDL_AUDIODRIVER=audio_driver, SDL_DISKAUDIOFILE=self.audio_file,
                   XDG_DATA_HOME=data_folders, XDG_DATA_DIRS=data_folders)
        if launcher:
            # The launcher finds the program on the path, as a desktop's does; the player's own
            # cars and stake cue are in the data home.
            env["PATH"] = os.pathsep.join([*self.installed_path, env.get("PATH", "")])
            self.player_data_home(data, os.path.join(data_folders, "tarvenna"))
        # An environment that needs files of its own writes them into the run's folder.
        env.update(environment(self.folder) if callable(environment) else environment or {})
        self.program = Program(command, game, env, artifacts)

    def _installed(self, entry, player_skins, launcher):
        """The command an installed desktop entry runs (or a desktop's launcher given the
        entry), a fresh folder of the player's to run it in (empty, or holding the player's own
        cars, which are the installed runners), and the installed data folder."""
        prefix = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(entry))))
        with open(entry, encoding="utf-8") as text:
            fields = dict(line.rstrip("\n").split("=", 1) for line in text if "=" in line)
        command = [word for word in shlex.split(fields["Exec"]) if not word.startswith("%")]
        # Found as a desktop finds it, on the path, here the installed tree's.
        self.installed_path = [os.path.join(prefix, folder) for folder in ("games", "bin")]
        found = shutil.which(command[0], path=os.pathsep.join(self.installed_path))
        check(found, f"{command[0]} of {entry} is not installed under {prefix}")
        player = os.path.join(self.folder, "player")
        os.makedirs(player)
        data = os.path.join(prefix, "share", "tarvenna")
        if player_skins:
            shutil.copytree(os.path.join(data, "skins", "Default"),
                            os.path.join(player, "skins", "cars"))
        if launcher:
            return [*launcher, os.path.abspath(entry)], player, data
        return [found] + command[1:], player, data

    @staticmethod
    def player_data_home(data, home):
        """The player's own cars, which are the installed runners, and the player's own stake
        cue, which is the installed start cue, in the player's data folder."""
        shutil.copytree(os.path.join(data, "skins", "Default"), os.path.join(home, "skins", "cars"))
        os.makedirs(os.path.join(home, "sound"))
        shutil.copy(os.path.join(data, "sound", "beg.wav"), os.path.join(home, "sound", "bdz.wav"))

    def wait_until_shown(self):
        """Waits for the window and finds its controls."""
        self.window, self.form = wait_for_window(self.program, TITLE)
        left, top, _, _ = self.program.geometry(self.window)
        self.origin = (left, top)
        self.controls = self._find_controls()

    def close(self):
        self.program.close()
        remove_folder(self.folder)

    # Reading the game ------------------------------------------------------------------------

    def _find_controls(self):
        """The controls a player sees, told apart by kind and by where they stand."""
        placed = {}
        for control in self.form.descendants():
            x, y, _, _ = control.screen_rect()
            placed[(control.role, x - self.origin[0], y - self.origin[1])] = control

        def at(role, x, y):
            control = placed.get((role, x, y))
            check(control, f"no {role} at {x},{y} in the window")
            return control

        def hidden_label(text):  # where a hidden control stands is not told
            labels = [control for control in self.form.descendants()
                      if control.role == "label" and control.name == text]
            check(len(labels) == 1, f'{len(labels)} labels "{text}" in the window')
            return labels[0]

        controls = {
            "start": at("push button", 0, 8),
            "Label1": at("label", 224, 8),
            "Label4": at("label", 216, 24),
            "Label5": hidden_label("Позиция"),
            "Label6": hidden_label("Время"),
            "ComboBox1": at("combo box", 440, 24),
        }
        for lane in LANES:
            row = LANE_TOPS[lane - 1] + LABEL_ROWS[lane - 1]
            controls[f"sc{lane}"] = at("label", 240, row)
            controls[f"l{lane}"] = at("label", 720, row)
            controls[f"cbox{lane}"] = at("combo box", 320, LANE_TOPS[lane - 1] + 16)
        return controls

    def __getitem__(self, name):
        return self.controls[name]

    def text(self, name):
        return self.controls[name].name

    def has_focus(self, name):
        control = self.controls[name]
        return control.focused or any(child.focused for child in control.descendants())

    def screenshot(self, label):
        return self.program.screenshot(self.window, label)

    def boxes(self):
        """The game's message and error boxes on screen."""
        return self.program.windows_named(BOX_TITLE)

    def box_text(self):
        box = wait_until("the box in the accessibility tree",
                         lambda: self.program.top_level(BOX_TITLE), timeout=20)
        return " ".join(child.name for child in box.descendants() if child.role == "label")

    # Playing ---------------------------------------------------------------------------------

    def click(self, point):
        self.program.click(self.window, *point)

    def type_stake(self, lane, text):
        """Clicks into a lane's stake box, selects all it holds and types over it."""
        self.click(stake_box_point(lane))
        wait_until(f"the focus in lane {lane}'s stake box",
                   lambda: self.has_focus(f"cbox{lane}"), timeout=20)
        self.program.keys("ctrl+a")
        self.program.type(text)
        wait_until(f'lane {lane}\'s stake box to read "{text}"',
                   lambda: self.text(f"cbox{lane}") == text, timeout=20)

    def type_first_key(self, key, what, taken):
        """Types one key where the focus is and waits until taken() holds. On a busy X server a
        synthetic key now and then never reaches the program at all; a key nothing took is sent
        once more, so what is checked is the game's answer to the key, not the X server's load."""
        self.program.type(key)
        try:
            wait_until(what, taken, timeout=5)
        except Failure:
            print(f"{key!r} reached nothing in 5 s: sent again")
            self.program.type(key)
            wait_until(what, taken, timeout=20)

    def press_start(self):
        self.click(START_BUTTON_POINT)

    def choose_cars(self):
        """Picks "Машинки", the second entry of the skin selector, with the arrow key."""
        self.click(SKIN_SELECTOR_POINT)
        wait_until("the focus in the skin selector",
                   lambda: self.has_focus("ComboBox1"), timeout=20)
        self.program.keys("Down")

    def dismiss_box(self):
        """Closes the one box on screen with its OK button."""
        box = wait_until("the box in the accessibility tree",
                         lambda: self.program.top_level(BOX_TITLE), timeout=20)
        ok = [child for child in box.descendants()
              if child.role == "push button" and child.name == "OK"]
        check(len(ok) == 1, f"the box has {len(ok)} OK buttons")
        x, y, width, height = ok[0].screen_rect()
        self.program.click_on_screen(x + width // 2, y + height // 2)
        wait_until("the box to close", lambda: not self.boxes(), timeout=20)


# Reading the field from screenshots ----------------------------------------------------------

def lane_colours(image):
    return [image.pixel(LANE_SAMPLE_X, top + 5) for top in LANE_TOPS]


def runner_pixels(image, lane, lane_colour, left=0, width=RUNNER_ZONE):
    """The pixels of a lane's left end that are not the lane's own colour: its runner."""
    top = LANE_TOPS[lane - 1]
    return [pixel for pixel in image.area(left, top, width, LANE_HEIGHTS[lane - 1])
            if pixel != lane_colour]


def runner_shape(image, lane, lane_colour, columns):
    """A runner as drawn in some columns of its lane: the row of the strip where it begins, and
    its first SHAPE_ROWS rows of pixels from its own top left corner on, None where the lane
    shows through. Nothing when no runner is there."""
    top = LANE_TOPS[lane - 1]
    rows = [tuple(pixel if pixel != lane_colour else None
                  for pixel in (image.pixel(x, top + row) for x in columns))
            for row in range(LANE_HEIGHTS[lane - 1])]
    filled = [row for row, pixels in enumerate(rows) if any(pixels)]
    if not filled:
        return None, None
    first = filled[0]
    rows = rows[first:first + SHAPE_ROWS]
    left = min(x for pixels in rows for x, pixel in enumerate(pixels) if pixel)
    return first, tuple(pixels[left:] for pixels in rows)


def runners_gone(image):
    return all(not runner_pixels(image, lane, colour)
               for lane, colour in zip(LANES, lane_colours(image)))


def runners_at_start(image):
    return all(len(runner_pixels(image, lane, colour)) > RUNNER_AT_START
               for lane, colour in zip(LANES, lane_colours(image)))


def text_drawn(image, area):
    """Whether some text is drawn in an area: more than one colour in it."""
    return len(set(image.area(*area))) > 1


def headers_drawn(image):
    return [text_drawn(image, area) for area in HEADER_AREAS]


def wait_for_screen(game, what, label, condition, timeout, describe=None):
    """Takes screenshots until one meets the condition, and returns that one. On a timeout,
    describe(last screenshot) tells what was seen instead."""
    shots = []

    def shot():
        shots.append(game.screenshot(label))
        return condition(shots[-1]) and shots[-1]
    try:
        return wait_until(what, shot, timeout=timeout, interval=0.3)
    except Failure as failure:
        if describe is None or not shots:
            raise
        raise Failure(f"{failure}; saw {describe(shots[-1])}") from None


def describe_colours(colours):
    return ", ".join("({},{},{})".format(*colour) for colour in colours)
