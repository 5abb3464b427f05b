#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the built Тарвенна as a player does: the real program in a real X window, driven by
clicks and keys, read from screenshots and from the accessibility tree a screen reader sees.

    play_tarvenna.py --program build/game/tarvenna --artifacts DIR SCENARIO...
    play_tarvenna.py --entry PREFIX/share/applications/ID.desktop --artifacts DIR SCENARIO...

The scenarios are here; game_window.py drives the window (the program on the virtual screen, its
controls, clicks, keys and screenshots) and cue_ear.py tells its cues apart in the sound output.

Each scenario starts the game in a fresh copy of its folder; the installed_* scenarios start an
installed copy through its desktop entry's Exec, in a fresh folder of the player's, and the
launched_* ones through a desktop's launcher given the whole entry. The screenshots of a failed
scenario stay in DIR/<scenario>/; DIR/screenshot.png is the game after the last full race.
"""

import os
import re
import shutil
import sys
import time
import wave

sys.dont_write_bytecode = True  # the source tree stays clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cue_ear import CueEar, audible_since, quiet_audio_offset  # noqa: E402
from desktop import (Atspi, Events, check, on_private_session_bus, run,  # noqa: E402
                     run_checks, wait_until)
on_private_session_bus()  # the game's accessibility bus is this run's alone

from game_window import (BLACK, BOX_TITLE, CAR_COLOURS, CARS, CLIENT_SIZE,  # noqa: E402
                         FINISH_AREA, GREY, LABEL_ROWS, LANE_HEIGHTS, LANE_TOPS, LANES, LIME,
                         LINE_SAMPLE_Y, SKIN_SELECTOR_POINT,
                         MAROON, RED, RUNNER_ZONE, STANDARD, START_AREA, START_BUTTON_AREA, TITLE,
                         YELLOW, Tarvenna, describe_colours, headers_drawn, lane_colours,
                         runner_pixels, runner_shape, runners_at_start, runners_gone,
                         stake_box_point, wait_for_screen)

START_CAPTION = "START"
BETS_CAPTION = "Ставки"
NO_STAKE = "Сделать ставку"
STARTING_CREDITS = 1000


def place_pays():
    """What a stake pays for each place, from the tests' one statement of the rule apart from the
    game's own (tests/support/payout.h)."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "payout.h")
    with open(header, encoding="utf-8") as source:
        found = re.search(r"PlacePays = \{([-0-9, ]+)\};", source.read())
    if not found:
        sys.exit(f"{header} does not state PlacePays")
    return {place: int(factor) for place, factor in enumerate(found.group(1).split(","), 1)}


PAYOUT_FACTOR = place_pays()

# Stakes typed into lanes 1 to 6. None of them is the start of another item than itself, so
# the boxes' completion leaves them as typed; lane 6's is picked with the arrow key.
MOUSE_STAKES = {1: "30", 2: "40", 3: "100", 4: "70", 5: "80", 6: "90"}
KEYBOARD_STAKES = {1: "90", 2: "80", 3: "200", 4: "70", 5: "40", 6: "50"}

RACE_TIMEOUT = 180  # a race is some 16 s of ticks; a loaded machine may stretch it

# What a screen reader says of the controls that have no text of their own.
KEYS_DESCRIPTION = "Новая игра между забегами (Ctrl+N), звук вкл./выкл. (Ctrl+M)"
START_DESCRIPTION = "Начать забег (F5); " + KEYS_DESCRIPTION
BETS_DESCRIPTION = "Сделать ставки на следующий забег (F5); " + KEYS_DESCRIPTION
CAPTIONS = {"Label1": "Ваши кредиты:", "Label4": "Выигрышь: ", "ComboBox1": "Выберите скин:"}


def stake_values(stakes):
    return {lane: int(text) for lane, text in stakes.items()}


# Steps shared by the scenarios ---------------------------------------------------------------

def check_idle_field(image):
    """The standard lanes with every runner at the start."""
    colours = lane_colours(image)
    check(colours[:2] == [YELLOW, MAROON] and colours[3:5] == [RED, LIME],
          "lanes 1, 2, 4 and 5 are not yellow, maroon, red and lime: " + describe_colours(colours))
    check(runners_at_start(image), "a runner is not at the start")


def play_race_to_end(game, stakes, credits_before):
    """Waits for a started race to run to its end and checks its results against the stakes
    (lane: stake); returns the credits and the last screenshot."""
    wait_until("START to be disabled and the stake boxes hidden",
               lambda: not game["start"].enabled
               and not any(game[f"cbox{lane}"].showing for lane in LANES), timeout=20)
    wait_for_screen(game, "the runners to leave the start", "racing", runners_gone, timeout=60)
    return check_race_results(game, stakes, credits_before)


def check_race_results(game, stakes, credits_before):
    """Waits for the race to end and checks its results against the stakes (lane: stake);
    returns the credits and the last screenshot."""
    wait_until(f'the button to read "{BETS_CAPTION}"',
               lambda: game.text("start") == BETS_CAPTION, timeout=RACE_TIMEOUT, interval=0.5)
    check(game["start"].enabled, f'"{BETS_CAPTION}" is not enabled after the race')
    check(game["Label5"].showing and game["Label6"].showing,
          'the headers "Позиция" and "Время" are not shown after the race')
    check(game.text("Label5") == "Позиция" and game.text("Label6") == "Время",
          f"the headers read {game.text('Label5')!r} and {game.text('Label6')!r}")
    # What the window says it shows reaches the screen with its next repaint.
    image = wait_for_screen(game, "the headers to be drawn", "race-over",
                            lambda shot: headers_drawn(shot) == [True, True], timeout=20)

    places = {lane: game.text(f"sc{lane}") for lane in LANES}
    check(sorted(places.values()) == ["1", "2", "3", "4", "5", "6"],
          f"the places of lanes 1..6 are {list(places.values())}")
    check(all(game.text(f"l{lane}") for lane in LANES), "a lane shows no time after the race")
    # A stake on every lane puts every place's payout to the test in each race.
    winnings = sum(PAYOUT_FACTOR[int(places[lane])] * stake for lane, stake in stakes.items())
    outcome = ", ".join(f"lane {lane} staked {stake} came {places[lane]}"
                        for lane, stake in stakes.items())
    check(game.text("Label4") == str(winnings),
          f"{outcome}: the winnings should read {winnings}, not {game.text('Label4')}")
    credits = credits_before + winnings
    check(game.text("Label1") == str(credits),
          f"{outcome}: the credits should read {credits}, not {game.text('Label1')}")
    check(all(game.text(f"cbox{lane}") == NO_STAKE for lane in LANES),
          "the stake boxes are not reset after the race")
    return credits, image


def check_rearmed(game, credits):
    """After a press of "Ставки": START again, enabled, the stake boxes back, headers gone."""
    wait_until(f'the button to read "{START_CAPTION}" again',
               lambda: game.text("start") == START_CAPTION, timeout=20)
    check(game["start"].enabled, f'"{START_CAPTION}" is not enabled after "{BETS_CAPTION}"')
    wait_until("the stake boxes to come back",
               lambda: all(game[f"cbox{lane}"].showing for lane in LANES), timeout=20)
    check(not game["Label5"].showing and not game["Label6"].showing,
          "the headers stay after the next race is armed")
    check(game.text("Label4") == "0", "the winnings are not reset to 0")
    check(game.text("Label1") == str(credits), "the credits changed when the race was re-armed")
    wait_for_screen(game, "the runners back at the start", "rearmed", runners_at_start,
                    timeout=20)


def check_screen_reader_names(game):
    """Each stake box, lane and runner is named by its lane; the credits, the winnings and the
    skin selector by their captions; START tells what it does."""
    for lane in LANES:
        fields = [child.name for child in game[f"cbox{lane}"].children() if child.role == "text"]
        check(fields == [f"Ставка на дорожку {lane}"],
              f"lane {lane}'s stake box has the text fields {fields}")
    names = [control.name for control in game.form.descendants()]
    for lane in LANES:
        for name in (f"Дорожка {lane}", f"Бегун на дорожке {lane}"):
            check(names.count(name) == 1, f'{names.count(name)} controls named "{name}"')
    for control, caption in CAPTIONS.items():
        check(game[control].labelled_by() == [caption],
              f"{control} is labelled by {game[control].labelled_by()}, not {caption!r}")
    check(game["start"].description == START_DESCRIPTION,
          f"START is described as {game['start'].description!r}")


def check_race_end_announced(game, descriptions):
    """The race's end reaches a screen reader as an event, with the winnings, and START's
    description follows its new caption."""
    announcement = f"Забег окончен, выигрыш {game.text('Label4')}"
    wait_until(f'the announcement "{announcement}"',
               lambda: announcement in [text for _, text in descriptions.heard()], timeout=20)
    descriptions.close()
    check(game["start"].description == BETS_DESCRIPTION,
          f"after the race START is described as {game['start'].description!r}")


# Scenarios -----------------------------------------------------------------------------------

def mouse_race(game):
    """The window, a stake typed with the mouse's help, a whole race, its sound and results."""
    check(game.program.windows_named(TITLE) == [game.window], f'not one window titled "{TITLE}"')
    _, _, width, height = game.program.geometry(game.window)
    check((width, height) == CLIENT_SIZE,
          f"the client area is {width} × {height}, not {CLIENT_SIZE[0]} × {CLIENT_SIZE[1]}")
    check_fixed_size_hints(game)

    image = game.screenshot("start")
    check_idle_field(image)
    check(game.text("start") == START_CAPTION and not game["start"].enabled,
          "START is not shown disabled at start")
    check(game.text("Label1") == str(STARTING_CREDITS), "the credits do not start at 1000")
    check(not game["Label5"].showing and not game["Label6"].showing,
          "the headers are shown before any race")
    check(headers_drawn(image) == [False, False], "a header is drawn before any race")
    check_screen_reader_names(game)
    disabled_button = image.area(*START_BUTTON_AREA)

    game.type_stake(3, MOUSE_STAKES[3])
    wait_until("START to be enabled", lambda: game["start"].enabled, timeout=20)
    wait_for_screen(game, "START to look enabled", "armed",
                    lambda shot: shot.area(*START_BUTTON_AREA) != disabled_button, timeout=20)
    # The lanes in the system's colours: the active title bar's is the selection colour, a
    # window's background that of an edit field.
    game.program.keys("ctrl+a")
    selected = wait_for_screen(
        game, "lane 3's colour to show as the selection's in its stake box", "stake-selected",
        lambda shot: lane_colours(shot)[2] in shot.area(322, LANE_TOPS[2] + 20, 80, 12),
        timeout=20, describe=lambda shot: describe_colours(lane_colours(shot)))
    colours = lane_colours(selected)
    check(colours[5] == selected.pixel(425, LANE_TOPS[5] + 26),
          f"lane 6 ({describe_colours(colours[5:6])}) is not in an edit field's colour")

    for lane in (1, 2, 4, 5, 6):
        game.type_stake(lane, MOUSE_STAKES[lane])

    offset = quiet_audio_offset(game.audio_file)
    descriptions = Events("object:property-change:accessible-description")
    game.press_start()
    wait_until("the start cue in the audio output",
               lambda: audible_since(game.audio_file, offset), timeout=30)

    credits, image = play_race_to_end(game, stake_values(MOUSE_STAKES), STARTING_CREDITS)
    check_race_end_announced(game, descriptions)
    # The picture of the game for those who have not played it yet.
    shutil.copyfile(image.path,
                    os.path.join(os.path.dirname(game.program.artifacts), "screenshot.png"))

    game.press_start()
    check_rearmed(game, credits)


# The Motif hints' flags, functions and decorations that a window manager reads.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_RESIZE, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 2, 4, 8, 16, 32
MWM_DECOR_RESIZEH, MWM_DECOR_MAXIMIZE = 4, 64


def check_fixed_size_hints(game):
    """The window tells every kind of window manager that it can be neither resized nor
    maximised: by equal least and largest sizes, and by its Motif hints."""
    normal = run("xprop", "-id", game.window, "WM_NORMAL_HINTS")
    for bound in ("minimum", "maximum"):
        check(f"program specified {bound} size: {CLIENT_SIZE[0]} by {CLIENT_SIZE[1]}" in normal,
              f"the {bound} size is not the window's size: {normal}")
    motif = run("xprop", "-id", game.window, "_MOTIF_WM_HINTS")
    check("=" in motif, f"the window has no Motif hints: {motif}")
    flags, functions, decorations = [int(value, 16) for value in motif.split("=")[1].split(",")][:3]
    check(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS,
          f"the Motif hints leave the functions or decorations to the window manager: {motif}")
    check(functions == MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE | MWM_FUNC_CLOSE,
          f"the Motif hints offer other functions than move, minimise and close: {motif}")
    check(not decorations & (MWM_DECOR_RESIZEH | MWM_DECOR_MAXIMIZE),
          f"the Motif hints ask for a resize handle or a maximise button: {motif}")


def keyboard_race(game):
    """A race played with the keyboard alone: Tab from box to box, type or pick a stake, Enter,
    F5; then the cars picked with an arrow key while the runners stand still at the finish."""
    wait_until("the focus in the skin selector", lambda: game.has_focus("ComboBox1"), timeout=20)
    check_idle_field(game.screenshot("start"))
    for lane in LANES:
        game.program.keys("Tab")
        wait_until(f"Tab to reach lane {lane}'s stake box",
                   lambda: game.has_focus(f"cbox{lane}"), timeout=20)
        if lane == 6:
            game.program.keys("Down")  # picks the first item
        else:
            game.program.type(KEYBOARD_STAKES[lane])
        if lane == 3:
            game.program.keys("Return")
        wait_until(f'lane {lane}\'s stake box to read "{KEYBOARD_STAKES[lane]}"',
                   lambda: game.text(f"cbox{lane}") == KEYBOARD_STAKES[lane], timeout=20)
    wait_until("START to be enabled", lambda: game["start"].enabled, timeout=20)

    game.program.keys("F5")
    credits, finished = play_race_to_end(game, stake_values(KEYBOARD_STAKES), STARTING_CREDITS)
    choose_cars_after_race(game, finished)
    game.program.keys("F5")
    check_rearmed(game, credits)


def choose_cars_after_race(game, finished):
    """With the stake boxes hidden, the skin selector is the one place the keyboard can go."""
    if not game.has_focus("ComboBox1"):
        game.program.keys("Tab")
    wait_until("the focus in the skin selector", lambda: game.has_focus("ComboBox1"), timeout=20)
    game.program.keys("Down")
    image = wait_for_screen(game, "the lanes to turn grey and silver", "cars",
                            lambda shot: lane_colours(shot) == CAR_COLOURS, timeout=20,
                            describe=lambda shot: describe_colours(lane_colours(shot)))
    check(game.text("ComboBox1") == "Машинки",
          f"the skin selector reads {game.text('ComboBox1')!r}")
    check(not game.boxes(), "a box appeared on choosing the cars")
    check(image.pixel(101, LINE_SAMPLE_Y) == BLACK and image.pixel(73, LINE_SAMPLE_Y) == GREY,
          "the start line did not move to 100")
    check(image.pixel(621, LINE_SAMPLE_Y) == RED and image.pixel(636, LINE_SAMPLE_Y) == GREY,
          "the finish line did not move to 620")

    standard = lane_colours(finished)
    for lane in LANES:
        colour = CAR_COLOURS[lane - 1]
        check(not runner_pixels(image, lane, colour),
              f"lane {lane}'s runner left the finish when the skin changed")
        _, runner = runner_shape(finished, lane, standard[lane - 1], FINISH_AREA)
        top, car = runner_shape(image, lane, colour, FINISH_AREA)
        expected_top = 20 if lane == 2 else 30
        check(top is not None and top >= expected_top,
              f"lane {lane}'s car begins at row {top} of its lane, above its Top {expected_top}")
        check(car != runner, f"lane {lane} shows the same picture after the skin change")


def bad_stake(game):
    """A stake that is no number is refused when START is pressed, before anything changes."""
    game.type_stake(1, "abc")
    wait_until("START to be enabled", lambda: game["start"].enabled, timeout=20)
    game.press_start()
    wait_until(f'a box titled "{BOX_TITLE}"', game.boxes, timeout=20)
    text = game.box_text()
    game.program.screenshot("root", "abc-refused")
    check(len(game.boxes()) == 1, f"{len(game.boxes())} boxes for one bad stake")
    check(text == "'abc' is not a valid integer value.", f"the box says {text!r}")
    # The box shows once the press has been handled in full: no race, the stakes as they were.
    check(game.text("start") == START_CAPTION and game["start"].enabled,
          "START changed although the stake was refused")
    check(all(game[f"cbox{lane}"].showing for lane in LANES), "the stake boxes were hidden")
    check(game.text("cbox1") == "abc", f"lane 1's stake now reads {game.text('cbox1')!r}")
    check(not any(game.text(f"l{lane}") for lane in LANES), "a race ran: a lane shows a time")
    game.dismiss_box()
    check_idle_field(game.screenshot("abc-dismissed"))


def runner_tops(game, label, colours, shots=3):
    """Per lane, the highest row of its lane that its runner reaches over a few frames."""
    tops = [[] for _ in LANES]
    for _ in range(shots):
        image = game.screenshot(label)
        for lane in LANES:
            tops[lane - 1].append(runner_shape(image, lane, colours[lane - 1], START_AREA)[0])
        time.sleep(0.1)
    return [min(top for top in lane_tops if top is not None) for lane_tops in tops]


def missing_cars(game):
    """Without skins/cars, "Машинки" picked shows one error box and changes nothing of the
    field."""
    check_cars_refused(game, game.choose_cars)


def missing_cars_typed(game):
    """Without skins/cars, "Машинки" typed letter by letter shows one error box: the first
    letter completes to the name, and the box that opens then takes the other letters."""
    wait_until("the focus in the skin selector", lambda: game.has_focus("ComboBox1"), timeout=20)
    def type_name():
        game.type_key(CARS[0], "the first letter to open a box", game.boxes)
        game.program.type(CARS[1:])

    check_cars_refused(game, type_name)


def check_cars_refused(game, choose_cars):
    before = game.screenshot("standard-skin")
    colours = lane_colours(before)
    tops_before = runner_tops(game, "standard-skin", colours)
    choose_cars()
    wait_until(f'a box titled "{BOX_TITLE}"', game.boxes, timeout=20)
    text = game.box_text()
    game.program.screenshot("root", "cars-missing")
    check(text.startswith("Cannot open file") and "skins/cars/1.gif" in text,
          f"the box says {text!r}")
    # Absence cannot be polled for: give a second box the time to show.
    time.sleep(2)
    check(len(game.boxes()) == 1, f"{len(game.boxes())} boxes for one missing folder")
    game.dismiss_box()
    time.sleep(1)
    check(not game.boxes(), "another box followed the first")
    # The selector shows the skin still on the field, so Down picks the cars again at once.
    wait_until('the skin selector to read "Стандартные" again',
               lambda: game.text("ComboBox1") == "Стандартные", timeout=20)

    after = game.screenshot("unchanged")
    check(lane_colours(after) == colours,
          "the lane colours changed: " + describe_colours(lane_colours(after)))
    check(after.pixel(73, LINE_SAMPLE_Y) == BLACK, "the start line moved away from 72")
    # Runners bob by up to a dozen rows as they animate; the cars' Tops lie at least 17 rows
    # below the standard ones in every lane.
    tops_after = runner_tops(game, "unchanged", colours)
    for lane in LANES:
        check(tops_after[lane - 1] <= tops_before[lane - 1] + 12,
              f"lane {lane}'s runner moved down from row {tops_before[lane - 1]} "
              f"to {tops_after[lane - 1]}")


def typed_skin(game):
    """The field follows the skin selector as the name is typed: the cars at its first letter,
    and the standard field again at the first letter of "Стандартные"."""
    wait_until("the focus in the skin selector", lambda: game.has_focus("ComboBox1"), timeout=20)
    check_idle_field(game.screenshot("start"))
    # Over the selector's text, which the focus selected.
    game.type_key(CARS[0], "the skin selector to take the first letter",
                  lambda: game.text("ComboBox1") != STANDARD)
    wait_for_screen(game, "the lanes to turn grey and silver at the first letter", "first-letter",
                    lambda shot: lane_colours(shot) == CAR_COLOURS, timeout=20,
                    describe=lambda shot: describe_colours(lane_colours(shot)))
    check(game.text("ComboBox1") == CARS,
          f"after {CARS[0]!r} the skin selector reads {game.text('ComboBox1')!r}")
    # The name stays whole as it is typed on, each letter taken: the caret moves past it.
    for typed in range(2, len(CARS) + 1):
        letter = CARS[typed - 1]
        game.type_key(letter, f"the caret to move past {letter!r}",
                      lambda: game.caret("ComboBox1") == typed)
        check(game.text("ComboBox1") == CARS,
              f"after {letter!r} the skin selector reads {game.text('ComboBox1')!r}")
    check(lane_colours(game.screenshot("whole-name")) == CAR_COLOURS, "the cars' lanes went")
    check(not game.boxes(), "a box appeared while the name was typed")

    game.program.keys("ctrl+a")
    game.program.type(STANDARD[0])
    wait_for_screen(game, "the standard lanes back at the first letter", "standard-again",
                    lambda shot: lane_colours(shot)[:2] == [YELLOW, MAROON], timeout=20,
                    describe=lambda shot: describe_colours(lane_colours(shot)))
    check(game.text("ComboBox1") == STANDARD,
          f"after {STANDARD[0]!r} the skin selector reads {game.text('ComboBox1')!r}")


def stake_cues(game):
    """One stake cue for each key that changes a stake box; none for Tab, Enter or the box
    hidden at START, where the start cue alone sounds."""
    ear = CueEar(game)
    wait_until("the focus in the skin selector", lambda: game.has_focus("ComboBox1"), timeout=20)
    press = game.program.keys
    steps = [  # what the player does, the keys, the cues heard, where the focus is after
        ("Tab into lane 1", lambda: press("Tab"), [], "cbox1"),
        ('"5", completed to "50"', lambda: game.program.type("5"), ["bdz"], "cbox1"),
        ('"0"', lambda: game.program.type("0"), ["bdz"], "cbox1"),
        ("Enter", lambda: press("Return"), [], "cbox1"),
        ("Tab into lane 2", lambda: press("Tab"), [], "cbox2"),
        ('"1", completed to "100"', lambda: game.program.type("1"), ["bdz"], "cbox2"),
        ("Backspace", lambda: press("BackSpace"), ["bdz"], "cbox2"),
        ("Shift+Tab back to lane 1", lambda: press("shift+Tab"), [], "cbox1"),
        # During the race the focus rests on the window itself, in none of its boxes.
        ("F5, from lane 1's box", lambda: press("F5"), ["beg"] * 4, None),
    ]
    boxes = ["ComboBox1"] + [f"cbox{lane}" for lane in LANES]
    for what, action, cues, focus in steps:
        heard = ear.heard(action, len(cues), listen=2.0 if cues and cues[0] == "beg" else 1.0)
        check(heard == cues, f"{what}: heard {heard or 'nothing'}, not {cues or 'nothing'}")
        wait_until(f"the focus in {focus or 'the window'} after {what}",
                   lambda: game.has_focus(focus) if focus
                   else not any(game.has_focus(box) for box in boxes), timeout=20)
    check(game.text("cbox1") == "50" and game.text("cbox2") == "1",
          f"the stakes read {game.text('cbox1')!r} and {game.text('cbox2')!r}")
    check(not game["start"].enabled, "START is enabled while the race runs")


def closed_stakes(game):
    """A race's stakes are those on show at START: a list opened within START's animated click
    and the keys typed after it change no hidden box, START stays off, and the race is settled
    with the stakes it started with."""
    game.type_stake(3, "100")
    game.click(stake_box_point(6))
    wait_until("the focus in lane 6's stake box", lambda: game.has_focus("cbox6"), timeout=20)
    game.program.keys("F5", "F4")  # F4 falls within the 100 ms that START is shown pressed
    wait_until("START to be disabled and the stake boxes hidden",
               lambda: not game["start"].enabled
               and not any(game[f"cbox{lane}"].showing for lane in LANES), timeout=20)
    stakes = {lane: game.text(f"cbox{lane}") for lane in LANES}
    check(stakes == {lane: "100" if lane == 3 else NO_STAKE for lane in LANES},
          f"the stakes at START read {stakes}")

    game.program.keys("Escape", "ctrl+a")
    game.program.type("2000")
    game.program.keys("F5")
    deadline = time.monotonic() + RACE_TIMEOUT
    while game.text("start") != BETS_CAPTION:
        check(time.monotonic() < deadline, "the race did not end")
        check(not game["start"].enabled, "START is enabled while the race runs")
        check(not game.boxes(), "a box opened during the race")
        now = {lane: game.text(f"cbox{lane}") for lane in LANES}
        # A box is emptied only when its stake is settled.
        check(all(now[lane] in (stakes[lane], NO_STAKE) for lane in LANES),
              f"a hidden stake box changed: {now}")
        time.sleep(0.3)
    check_race_results(game, {3: 100}, STARTING_CREDITS)
    check(not game.boxes(), "a box opened during the race")


# The window as any player's machine shows it ------------------------------------------------

# The system's fonts without the Liberation fonts (and the URW fonts), so another family, DejaVu
# Sans, stands in for the window's.
NO_LIBERATION = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                             "fonts", "dejavu-for-liberation.conf")
READABLE_CONTRAST = 4.5


def label_rect(game, text):
    """Where the one label reading this text stands in the window."""
    labels = [control for control in game.form.descendants()
              if control.role == "label" and control.name == text]
    check(len(labels) == 1, f'{len(labels)} labels "{text}" in the window')
    x, y, width, height = labels[0].screen_rect()
    return x - game.origin[0], y - game.origin[1], width, height


def check_captions_apart(game):
    """Each caption ends before the number beside it, and the header's rows stay apart."""
    credits = label_rect(game, "Ваши кредиты:")
    winnings = label_rect(game, "Выигрышь: ")
    check(credits[0] + credits[2] <= 224,
          f'"Ваши кредиты:" reaches x {credits[0] + credits[2]}, into the credits at 224')
    check(winnings[0] + winnings[2] <= 216,
          f'"Выигрышь: " reaches x {winnings[0] + winnings[2]}, into the winnings at 216')
    check(credits[1] + credits[3] <= winnings[1], "the header's two rows overlap")


def stand_in_font(game):
    """With the Liberation fonts rejected, DejaVu Sans stands in for the window's font: every
    caption stays whole and apart, before and after a race that changes the credits."""
    check_captions_apart(game)
    game.type_stake(2, "200")
    game.press_start()
    credits, _ = play_race_to_end(game, {2: 200}, STARTING_CREDITS)
    check(game.text("Label1") == str(credits), f"the credits read {game.text('Label1')!r}")
    check_captions_apart(game)


def luminance(colour):
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.03928 else ((channel + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def label_contrast(image, lane, left, width, lane_colour):
    """The contrast with its lane of the strongest text pixel drawn in a label's place."""
    top = LANE_TOPS[lane - 1] + LABEL_ROWS[lane - 1]
    return max((contrast(pixel, lane_colour) for pixel in image.area(left, top, width, 13)),
               default=1.0)


def check_labels_readable(image, skin):
    for lane, colour in zip(LANES, lane_colours(image)):
        for what, left, width in (("place", 240, 10), ("time", 720, 50)):
            measured = label_contrast(image, lane, left, width, colour)
            check(measured >= READABLE_CONTRAST,
                  f"{skin}: lane {lane}'s {what} reads at {measured:.1f}:1 on its lane")


def lane_contrast(game):
    """After a race, every lane's place and time read at 4.5:1 or better on their lane, on the
    standard lanes and on the cars' grey and silver ones, as the screenshot shows them."""
    game.type_stake(1, "50")
    game.press_start()
    _, finished = play_race_to_end(game, {1: 50}, STARTING_CREDITS)
    check_labels_readable(finished, STANDARD)
    choose_cars_after_race(game, finished)
    cars = wait_for_screen(game, "the cars' lanes", "cars-labels",
                           lambda shot: lane_colours(shot) == CAR_COLOURS, timeout=20)
    check_labels_readable(cars, CARS)


# A dark colour scheme in qt6ct's form: QPalette's 21 roles in order, from the window text,
# button and its shades, text, base and window to the highlight and the placeholder text.
DARK_COLOURS = ("#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, "
                "#ffffffff, #ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, "
                "#ff0986d3, #ffa70b06, #ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff")
# A point of the window between the headers' places and above the lanes, where only the
# window's own background shows.
WINDOW_BACKGROUND_POINT = (400, 70)
DARK_LUMINANCE = 0.1


def dark_palette(folder):
    """The settings of the qt6ct platform theme, as a player sets it up, written into the run's
    folder: a custom palette from the dark colour scheme. Returns the environment that makes the
    game read them."""
    config = os.path.join(folder, "config")
    os.makedirs(os.path.join(config, "qt6ct"))
    scheme = os.path.join(config, "qt6ct", "dark.conf")
    with open(scheme, "w", encoding="utf-8") as text:
        text.write("[ColorScheme]\n" + "".join(f"{state}_colors={DARK_COLOURS}\n"
                                               for state in ("active", "disabled", "inactive")))
    with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w", encoding="utf-8") as text:
        text.write(f"[Appearance]\ncustom_palette=true\ncolor_scheme_path={scheme}\n")
    return {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config}


def dark_lane_contrast(game):
    """Under a dark palette, which shows in the window's own background, every lane's place and
    time still read at 4.5:1 or better on their lane, on either skin."""
    background = game.screenshot("dark").pixel(*WINDOW_BACKGROUND_POINT)
    check(luminance(background) <= DARK_LUMINANCE,
          f"the window's background {describe_colours([background])} is not dark: "
          "the dark palette did not take effect")
    lane_contrast(game)


def write_as_a_screen_reader(box, text):
    """Writes into a stake box's text field over the accessibility bus, as a script or screen
    reader can: set_text_contents, then an insertion and a deletion."""
    fields = [child for child in box.descendants() if child.role == "text"]
    check(len(fields) == 1, f"the stake box has {len(fields)} text fields")
    node = fields[0].node
    Atspi.EditableText.set_text_contents(node, text)
    Atspi.EditableText.insert_text(node, 0, "9", 1)
    Atspi.EditableText.delete_text(node, 0, 2)


def hidden_stake_refused(game):
    """During a race the staked lane's hidden box refuses what the accessibility bus writes
    into it, and the race settles the stake placed at START."""
    game.type_stake(3, "100")
    game.press_start()
    wait_until("the stake boxes hidden",
               lambda: not any(game[f"cbox{lane}"].showing for lane in LANES), timeout=20)
    write_as_a_screen_reader(game["cbox3"], "2147483647")
    check(game.text("cbox3") in ("100", NO_STAKE),
          f"lane 3's hidden box reads {game.text('cbox3')!r}")
    play_race_to_end(game, {3: 100}, STARTING_CREDITS)


def wheel_over(game, point):
    run("xdotool", "mousemove", "--window", game.window, str(point[0]), str(point[1]),
        "click", "5")


def wheel_and_focus(game):
    """The wheel turns only the focused box; a middle-click paste replaces "Сделать ставку";
    during a race the focus rests on the window, where typed digits change nothing, and after
    it "Ставки" puts the focus in the first stake box."""
    game.click(stake_box_point(1))
    wait_until("the focus in lane 1's stake box", lambda: game.has_focus("cbox1"), timeout=20)
    wheel_over(game, stake_box_point(2))
    wheel_over(game, SKIN_SELECTOR_POINT)
    time.sleep(0.5)  # a wheel that did something shows within this; nothing must show
    check(game.text("cbox2") == NO_STAKE, f"the wheel changed lane 2's box: {game.text('cbox2')!r}")
    check(game.text("ComboBox1") == STANDARD, "the wheel switched the skin")
    check(game.has_focus("cbox1"), "the wheel took the focus")
    wheel_over(game, stake_box_point(1))
    wait_until("the wheel to pick 50 in the focused box",
               lambda: game.text("cbox1") == "50", timeout=20)

    # The skin's name, selected with a double click, pasted with the middle button.
    run("xdotool", "mousemove", "--window", game.window, *map(str, SKIN_SELECTOR_POINT),
        "click", "--repeat", "2", "1")
    run("xdotool", "mousemove", "--window", game.window, *map(str, stake_box_point(4)),
        "click", "2")
    wait_until("the middle-click paste to replace lane 4's text",
               lambda: game.text("cbox4") == STANDARD, timeout=20)
    game.type_stake(4, "100")

    game.press_start()
    wait_until("the stake boxes hidden",
               lambda: not any(game[f"cbox{lane}"].showing for lane in LANES), timeout=20)
    check(not game.has_focus("ComboBox1"), "the focus went to the skin selector at START")
    game.program.type("259")
    check(game.text("ComboBox1") == STANDARD,
          f"keys typed during the race reached the skin selector: {game.text('ComboBox1')!r}")
    credits, _ = play_race_to_end(game, {1: 50, 4: 100}, STARTING_CREDITS)
    game.press_start()
    check_rearmed(game, credits)
    wait_until("the focus in lane 1's stake box", lambda: game.has_focus("cbox1"), timeout=20)


def forced_size(game):
    """A size forced on the window from outside is put back, also when one side keeps its
    length."""
    for width, height in ((900, 600), (CLIENT_SIZE[0], 600), (900, CLIENT_SIZE[1])):
        run("xdotool", "windowsize", game.window, str(width), str(height))
        wait_until(f"the window's size put back after {width} × {height}",
                   lambda: game.program.geometry(game.window)[2:] == CLIENT_SIZE, timeout=20)


# A panel along the top of the screen, as a desktop declares it on the root window: the free
# area, left, top, width and height, and where the window stands centred in it.
PANEL_WORK_AREA = (0, 64, 1024, 704)
CENTRED_IN_WORK_AREA = (126, 199)


def centred_in_work_area(game):
    """The window opens centred in the screen's free area, not on the whole screen."""
    left, top, _, _ = game.program.geometry(game.window)
    check((left, top) == CENTRED_IN_WORK_AREA,
          f"the window stands at {left},{top}, not at {CENTRED_IN_WORK_AREA[0]},"
          f"{CENTRED_IN_WORK_AREA[1]} in the middle of the free area {PANEL_WORK_AREA}")


def fifo_in_place_of(path):
    os.remove(path)
    os.mkfifo(path)


def hour_long_wav_in_place_of(path):
    """An hour of 8-bit mono at 1 kHz: 3.6 MB, which the game reads and cuts short."""
    os.remove(path)
    with wave.open(path, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(1)
        wav.setframerate(1000)
        second = bytes([128 + 40 * (i // 5 % 2) for i in range(1000)])
        wav.writeframes(second * 3600)


def runners_drawn(image):
    """The left end of every lane, where the runners animate in place before a race."""
    return [image.area(0, top, RUNNER_ZONE, height) for top, height in zip(LANE_TOPS, LANE_HEIGHTS)]


def hostile_stake_cue(game):
    """With the stake cue a FIFO or an hour long, each typed stake is handled at once and the
    window goes on drawing its runners, then a race runs as ever."""
    stakes = {1: "50", 3: "100", 5: "200"}
    for lane, stake in stakes.items():
        game.type_stake(lane, stake)
        shown = game.screenshot(f"typed-lane-{lane}")
        wait_for_screen(game, f"the runners to animate on after typing in lane {lane}",
                        f"animating-{lane}",
                        lambda shot: runners_drawn(shot) != runners_drawn(shown), timeout=10)
    wait_until("START to be enabled", lambda: game["start"].enabled, timeout=20)
    check(not game.boxes(), "a box appeared for the stake cue")
    game.press_start()
    play_race_to_end(game, stake_values(stakes), STARTING_CREDITS)


def quiet_without_sound(game):
    """Forced onto ALSA, which finds no sound card on a machine without one, the game says so in
    one line at most, however many cues it plays."""
    stakes = {1: "50", 3: "100", 5: "200"}
    for lane, stake in stakes.items():
        game.type_stake(lane, stake)
    game.press_start()
    wait_until("the race to start", lambda: not game["start"].enabled, timeout=20)
    with open(os.path.join(game.program.artifacts, "program.log"), errors="replace") as log:
        about_sound = [line for line in log if "alsa" in line.lower() or "sound" in line.lower()]
    check(len(about_sound) <= 1,
          f"{len(about_sound)} lines about sound for nine cues:\n" + "".join(about_sound[:10]))


def installed_elsewhere(game):
    """The installed program started in a folder without skins or sounds runs on its own data:
    the standard lanes, no box, the stake cue, and the cars when picked."""
    check_idle_field(game.screenshot("start"))
    check(not game.boxes(), "a box showed at start")
    offset = quiet_audio_offset(game.audio_file)
    game.type_stake(1, MOUSE_STAKES[1])
    wait_until("the stake cue in the audio output",
               lambda: audible_since(game.audio_file, offset), timeout=30)
    game.choose_cars()
    wait_for_screen(game, "the lanes to turn grey and silver", "cars",
                    lambda shot: lane_colours(shot) == CAR_COLOURS, timeout=20,
                    describe=lambda shot: describe_colours(lane_colours(shot)))
    check(not game.boxes(), "a box appeared on choosing the cars")


# A car stands 24 rows high from its Top of 30 in lane 1; the standard runner a player put in
# its place reaches down to the lane's edge.
CAR_BOTTOM_ROW = 30 + 24


def installed_player_skins(game):
    """The installed program started in the player's folder of skins reads the player's own
    cars there, not its own."""
    check_player_cars(game)


def launched_player_data(game):
    """The installed program started by a desktop's launcher, which honours the whole entry,
    reads the player's own stake cue and cars from the player's data folder, not its own."""
    heard = CueEar(game).heard(lambda: game.type_stake(1, MOUSE_STAKES[1]), 1, listen=2.0)
    check(heard and set(heard) == {"beg"},
          f"a stake sounded as {heard or 'nothing'}, not as the player's own cue")
    check_player_cars(game)


def check_player_cars(game):
    """The cars the player put in place of the game's are the standard runners."""
    game.choose_cars()
    image = wait_for_screen(game, "the lanes to turn grey and silver", "player-cars",
                            lambda shot: lane_colours(shot) == CAR_COLOURS, timeout=20,
                            describe=lambda shot: describe_colours(lane_colours(shot)))
    check(not game.boxes(), "a box appeared on choosing the player's cars")
    rows = [row for row in range(LANE_HEIGHTS[0])
            if any(image.pixel(x, LANE_TOPS[0] + row) != GREY for x in START_AREA)]
    check(rows and rows[-1] > CAR_BOTTOM_ROW,
          f"lane 1 shows a picture down to row {rows[-1] if rows else None}: a car of the "
          "game's own, not the player's runner")


# Each scenario, and how its copy of the game folder differs from the built one; the installed
# ones run the copy that --entry names.
SCENARIOS = {
    "mouse_race": (mouse_race, {}),
    "keyboard_race": (keyboard_race, {}),
    "bad_stake": (bad_stake, {}),
    "missing_cars": (missing_cars, {"without_cars": True}),
    "missing_cars_typed": (missing_cars_typed, {"without_cars": True}),
    "typed_skin": (typed_skin, {}),
    "stake_cues": (stake_cues, {}),
    "closed_stakes": (closed_stakes, {}),
    "fifo_stake_cue": (hostile_stake_cue, {"stake_cue": fifo_in_place_of}),
    "hour_long_stake_cue": (hostile_stake_cue, {"stake_cue": hour_long_wav_in_place_of}),
    "quiet_without_sound": (quiet_without_sound, {"audio_driver": "alsa"}),
    "stand_in_font": (stand_in_font, {"environment": {"FONTCONFIG_FILE": NO_LIBERATION}}),
    "lane_contrast": (lane_contrast, {}),
    "dark_lane_contrast": (dark_lane_contrast, {"environment": dark_palette}),
    "hidden_stake_refused": (hidden_stake_refused, {}),
    "wheel_and_focus": (wheel_and_focus, {}),
    "forced_size": (forced_size, {}),
    "centred_in_work_area": (centred_in_work_area, {"work_area": PANEL_WORK_AREA}),
    "installed_elsewhere": (installed_elsewhere, {"installed": True}),
    "installed_player_skins": (installed_player_skins, {"installed": True, "player_skins": True}),
    "launched_player_data": (launched_player_data, {"installed": True, "launcher": ["dex", "--wait"]}),
}
BUILT_SCENARIOS = [name for name, (_, options) in SCENARIOS.items() if "installed" not in options]


def play(name, arguments, screen, artifacts):
    scenario, options = SCENARIOS[name][0], dict(SCENARIOS[name][1])
    installed = options.pop("installed", False)
    check(arguments.entry if installed else arguments.program,
          f"{name} needs {'--entry' if installed else '--program'}")
    screen.set_work_area(options.pop("work_area", None))
    game = Tarvenna(arguments.program, artifacts,
                    entry=arguments.entry if installed else None, **options)
    try:
        game.wait_until_shown()
        scenario(game)
    except Exception:
        game.keep_evidence()
        raise
    finally:
        game.close()


if __name__ == "__main__":
    run_checks(__doc__, list(SCENARIOS), BUILT_SCENARIOS, play)
