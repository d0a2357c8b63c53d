#!/usr/bin/python3
"""The desktop scenarios: the real zarun in a real X window, one scenario per
run, each on its own X display with its own user folders."""

import argparse
import os
import signal
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop  # noqa: E402
from desktop import DesktopError, wait_until  # noqa: E402

QUIT_OK = (289, 312)  # the quit confirmation's OK button


def check(condition, message):
    if not condition:
        raise DesktopError(message)


LESSON_OK = (509, 341)  # the OK of the tutorial lesson's text
LESSON_OKS = ((500, 347), (518, 347))  # two points inside the OK of each of the first lesson's texts
# The centres of the map's 10 x 10 tiles.
MAP_TILES = [(round(279 + 50.8 * column), round(52 + 50.8 * row)) for row in range(10) for column in range(10)]
TURNS_COUNTER = (30, 364, 95, 388)  # the digits of the HUD's turns and followers
FOLLOWERS_COUNTER = (150, 364, 214, 388)
QUIT_OK_IN_GAME = (239, 336)
QUIT_OK_IN_GAME_BLUE = (212, 336)
GAME_SCREEN_SKY = (31, 312)  # the night sky of the game screen's left panel


def shows_lesson(d, window):
    shot = d.screenshot()
    return bluish(d.game_pixel(shot, window, *LESSON_OK)) and bluish(d.game_pixel(shot, window, *GAME_SCREEN_SKY))


def bluish(colour):
    r, g, b = colour
    return b >= r + 50


def shows_quit_dialog(d, window, button=QUIT_OK):
    return bluish(d.game_pixel(d.screenshot(), window, *button))


def looks_alike(pixels, others):
    """Two pictures of one region, the same but for a few values (the scaling's rounding)."""
    return len(pixels) == len(others) and sum(1 for a, b in zip(pixels, others) if abs(a - b) > 40) < 30


def counters(d, window):
    shot = d.screenshot()
    return d.game_region(shot, window, TURNS_COUNTER), d.game_region(shot, window, FOLLOWERS_COUNTER)


def read_lesson_texts(d, window):
    """OK on each text until the lesson shows none; the pointer moves for each click, as a hand does."""
    oks = 0

    def no_text_or_ok():
        nonlocal oks
        if not shows_lesson(d, window):
            return True
        oks += 1
        d.click(window, *LESSON_OKS[oks % 2])
        return False

    wait_until("the end of the lesson's texts", no_text_or_ok, 30, every=1.0)


def play_first_road(d, window):
    """The first lesson's texts read to their end, then its first move: a road next to a city, which costs a
    turn and followers; the vizier answers it. Returns the counters' picture after the move."""
    wait_until("the first tutorial lesson", lambda: shows_lesson(d, window) or d.click(window, 400, 300), 90,
               every=1.0)
    read_lesson_texts(d, window)
    before = counters(d, window)
    last = before

    def settled_after_change():
        # Both counters differ from before the move and hold still between two looks.
        nonlocal last
        now = counters(d, window)
        settled = now == last and all(a != b for a, b in zip(now, before))
        last = now
        return now if settled else None

    # The lesson's map is made anew each time: try the tiles in turn until one is next to a city.
    for tile in MAP_TILES:
        d.click(window, *tile)
        try:
            after = wait_until("the HUD counters after a road", settled_after_change, 2, every=0.5)
            break
        except DesktopError:
            read_lesson_texts(d, window)
    else:
        raise DesktopError("no tile of the map took a road")
    wait_until("the vizier's answer to the road", lambda: shows_lesson(d, window), 30)
    return after


def picture_fits_window(d, window):
    """The whole picture is inside the window, up to the bars that keep its aspect; returns the screenshot."""
    x, y, width, height = d.geometry(window)
    left, top, shown_w, shown_h = d.picture_rect(window)
    check(left >= x and top >= y and left + shown_w <= x + width and top + shown_h <= y + height,
          "the picture %s does not fit the window %s" % ((left, top, shown_w, shown_h), (x, y, width, height)))
    shot = d.screenshot()
    # The screens' corners are never the black of a missing picture.
    for gx, gy in ((4, 4), (795, 4), (4, 595), (795, 595)):
        check(sum(d.game_pixel(shot, window, gx, gy)) > 60, "no picture at the corner %s" % ((gx, gy),))
    return shot


def covers_window(d, window):
    """The main menu fills the window up to the bars, with its buttons where they belong."""
    shot = picture_fits_window(d, window)
    for gx, gy in desktop.MAIN_MENU_BUTTONS.values():
        check(desktop.sandy(d.game_pixel(shot, window, gx, gy)), "a main menu button is not where it belongs")


def user_files_written(d):
    profile = os.path.join(d.user_folder(), "Users", "Pharaoh", "user.dat")
    check(os.path.isfile(profile) and os.path.getsize(profile) > 0, "user.dat was not written")
    settings = os.path.join(d.config, "Zarun", "settings.txt")
    check(os.path.isfile(settings), "the settings were not written")
    with open(settings, encoding="utf-8", errors="replace") as f:
        check("CurrentUser" in f.read(), "the CurrentUser setting was not written")


# The game screen and its panels, in the 800x600 picture.
MENU_BUTTON = (115, 573)
MENU_BUTTON_BLUE = (86, 582)  # beside the button's label
POPUP_TEXT = (470, 234, 580, 327)  # the popup menu's five entries
POPUP_OPTIONS = (498, 280)
OPTIONS_FULL_SCREEN = (262, 288)  # the check boxes
OPTIONS_3D = (262, 408)
OPTIONS_OK = (403, 509)
OPTIONS_OK_BLUE = (383, 509)
START_GAME = (520, 512)  # the difficulty parchment's Start Game
START_GAME_BLUE = (453, 512)
LEVEL_PANEL = (6, 80, 160, 126)  # "Level 1" and the game's difficulty
CONTINUE_SAVED_GAME = (519, 503)
CONTINUE_SAVED_GAME_BLUE = (405, 503)


def shows_game_screen(d, window):
    shot = d.screenshot()
    return bluish(d.game_pixel(shot, window, *GAME_SCREEN_SKY)) and bluish(d.game_pixel(shot, window, *MENU_BUTTON_BLUE))


def shows_popup_menu(d, window):
    """The popup's entries are dark letters on papyrus; the storm-covered map under it has none."""
    pixels = d.game_region(d.screenshot(), window, POPUP_TEXT)
    dark = sum(1 for i in range(0, len(pixels), 3) if sum(pixels[i:i + 3]) < 150)
    return dark > 50


def write_profile_with_easy_game_open(d):
    """The profile as the program writes it once the tutorial was started: a new player's options (full
    screen, 3D) and the easy classic game open."""
    unlocked = (1, 1, 0, 0, 0)  # per game type: tutorial, easy, normal, hard, insane
    won = (0,) * 5
    profile = struct.pack("<IIfff5i5IIII", 0x3D72E100, 0x17, 0.0, 0.5, 0.5, *unlocked, *won, 0, 1, 0)
    folder = os.path.join(d.user_folder(), "Users", "Pharaoh")
    os.makedirs(folder)
    with open(os.path.join(folder, "user.dat"), "wb") as f:
        f.write(profile)


def start_easy_game(d, window):
    """Classic, Start Game on the difficulty parchment, then the intro's story panels up to the game."""
    d.click(window, *desktop.MAIN_MENU_LABELS["Classic"])
    wait_until("the difficulty parchment", lambda: bluish(d.game_pixel(d.screenshot(), window, *START_GAME_BLUE)), 30)
    time.sleep(1.0)  # the parchment finishes sliding in
    d.click(window, *START_GAME)
    wait_until("the intro after Start Game", lambda: not bluish(d.game_pixel(d.screenshot(), window, *START_GAME_BLUE)), 30)
    wait_until("the game screen", lambda: shows_game_screen(d, window) or d.click(window, 400, 300), 90, every=1.0)


def display_modes(d):
    return [line.split(" Mode: ")[0] for line in d.log().splitlines() if " Mode: " in line]


def switch_in_options(d, window, box, expected_mode):
    """Menu, Options, one check box, OK; the display is set up again in the expected mode."""
    d.click(window, *MENU_BUTTON)
    wait_until("the popup menu", lambda: shows_popup_menu(d, window), 30)
    d.click(window, *POPUP_OPTIONS)
    wait_until("the options", lambda: bluish(d.game_pixel(d.screenshot(), window, *OPTIONS_OK_BLUE)), 30)
    modes = len(display_modes(d))
    d.click(window, *box)
    time.sleep(0.3)
    d.click(window, *OPTIONS_OK)
    wait_until(expected_mode, lambda: display_modes(d)[modes:] == [expected_mode], 30)
    size = (desktop.SCREEN_WIDTH, desktop.SCREEN_HEIGHT) if "Full Screen" in expected_mode else (800, 600)
    wait_until("the window at %s" % (size,), lambda: d.geometry(window)[2:] == size, 30)
    wait_until("the game screen after the switch to " + expected_mode, lambda: shows_game_screen(d, window), 30)
    picture_fits_window(d, window)


def start_to_main_menu(d, *args):
    game = d.start_game(*args)
    window = d.game_window()
    desktop.wait_for_main_menu(d, window)
    return game, window


# --- the scenarios ---------------------------------------------------------------------
# Each start of the sanitized build costs half a minute, so a scenario walks through several checks in one run.
def toggle_full_screen_both_ways(d, window):
    first = d.geometry(window)[2:]
    check(first == (desktop.SCREEN_WIDTH, desktop.SCREEN_HEIGHT), "a new player starts full screen, not %s" % (first,))
    for expected in ((800, 600), (desktop.SCREEN_WIDTH, desktop.SCREEN_HEIGHT), (800, 600)):
        d.key(window, "alt+Return")
        wait_until("the window at %s" % (expected,), lambda: d.geometry(window)[2:] == expected, 30)
        time.sleep(1.5)
        covers_window(d, window)


def first_start(d):
    """Splash, main menu on screen, full screen off and on with the picture covering the window, clicks that
    land: Classic, the intro's story panels, the first tutorial lesson; then SIGTERM in the middle of the game
    ends the run like the quit's OK, and a second start follows."""
    game = d.start_game()
    window = d.game_window()
    # The splash: the vendor's dark screen.
    wait_until("the splash", lambda: sum(d.game_pixel(d.screenshot(), window, 20, 20)) < 60, 60)
    desktop.wait_for_main_menu(d, window)
    covers_window(d, window)
    toggle_full_screen_both_ways(d, window)
    # A new player's Classic game opens with the intro's story panels, each taken away by a click, and then
    # the first tutorial lesson.
    d.click(window, *desktop.MAIN_MENU_LABELS["Classic"])
    wait_until("the intro after Classic", lambda: not desktop.shows_main_menu(d, window), 30)
    play_first_road(d, window)
    d.terminate(game)  # in the middle of the game
    check(d.wait_exit(game) == 0, "the game did not end with 0 on SIGTERM")
    user_files_written(d)
    check("ProcessNextFrame: " in d.log(), "the profile report is missing from LOG.TXT")
    # The second start finds what the first wrote.
    game, window = start_to_main_menu(d)
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the second start did not end with 0 on SIGTERM")


def no3d_and_quit_by_closing(d):
    """-no3d holds through the profile's full screen and switches between full screen and a window; the HUD
    counters drawn in 2D after a turn passed show what a whole new picture shows, no trace of the old digits;
    closing asks first."""
    game, window = start_to_main_menu(d, "-no3d")
    d.key(window, "alt+Return")
    wait_until("a window", lambda: d.geometry(window)[2:] == (800, 600), 30)
    d.click(window, *desktop.MAIN_MENU_LABELS["Classic"])
    wait_until("the intro after Classic", lambda: not desktop.shows_main_menu(d, window), 30)
    after_turn = play_first_road(d, window)
    # Back from full screen the whole picture is drawn anew.
    for size in ((desktop.SCREEN_WIDTH, desktop.SCREEN_HEIGHT), (800, 600)):
        d.key(window, "alt+Return")
        wait_until("the window at %s" % (size,), lambda: d.geometry(window)[2:] == size, 30)
    wait_until("the game screen drawn anew", lambda: shows_lesson(d, window), 30)
    redrawn = counters(d, window)
    for name, old, new in zip(("turns", "followers"), after_turn, redrawn):
        check(looks_alike(old, new), "the %s counter after the turn differs from a fresh picture" % name)
    d.key(window, "alt+F4")
    wait_until("the quit confirmation", lambda: shows_quit_dialog(d, window, QUIT_OK_IN_GAME_BLUE), 30)
    check(game.poll() is None, "the game ended before the confirmation")
    d.click(window, *QUIT_OK_IN_GAME)
    check(d.wait_exit(game) == 0, "the game did not end with 0")
    user_files_written(d)
    modes = [line for line in d.log().splitlines() if " Mode: " in line]
    check(len(modes) >= 3, "the display modes were not logged: %s" % modes)
    check(all(line.startswith("2D ") for line in modes), "-no3d did not hold: %s" % modes)


def without_window_manager(d):
    """Full screen both ways with nothing to ask for it; a second copy raises the first; SIGHUP ends the run."""
    game, window = start_to_main_menu(d)
    toggle_full_screen_both_ways(d, window)
    second = d.start_game()
    check(d.wait_exit(second, 90) == 0, "the second copy did not end with 0")
    check(game.poll() is None, "the first copy ended")
    d.terminate(game, signal.SIGHUP)
    check(d.wait_exit(game) == 0, "the game did not end with 0 on SIGHUP")
    user_files_written(d)


def second_copy(d):
    """A second copy shows the minimised first one again and ends with 0."""
    game, window = start_to_main_menu(d)
    d.run(["xdotool", "windowminimize", "--sync", window])
    second = d.start_game()
    check(d.wait_exit(second, 90) == 0, "the second copy did not end with 0")
    wait_until("the first copy's window raised", lambda: window.encode() in d.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Zarun$"], check=False).split(), 30)
    d.terminate(game, signal.SIGINT)
    check(d.wait_exit(game) == 0, "the first copy did not end with 0 on SIGINT")


def saved_game(d):
    """A classic game: 3D off and on and full screen off and on through the popup menu's Options, each time
    with the picture covering the window and the next clicks landing on the buttons; SIGTERM in the middle
    of it writes the profile and keeps the game's autosave, and a second start continues it."""
    write_profile_with_easy_game_open(d)
    game, window = start_to_main_menu(d)
    start_easy_game(d, window)
    for box, mode in ((OPTIONS_3D, "2D Full Screen"), (OPTIONS_3D, "3D Full Screen"),
                      (OPTIONS_FULL_SCREEN, "3D Windowed"), (OPTIONS_FULL_SCREEN, "3D Full Screen")):
        switch_in_options(d, window, box, mode)
    d.click(window, *MENU_BUTTON)  # a click after the last switch lands too
    wait_until("the popup menu", lambda: shows_popup_menu(d, window), 30)
    level = d.game_region(d.screenshot(), window, LEVEL_PANEL)
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the game did not end with 0 on SIGTERM")
    user_files_written(d)
    autosave = os.path.join(d.user_folder(), "Users", "Pharaoh", "autosaveclassic.dat")
    check(os.path.isfile(autosave) and os.path.getsize(autosave) > 0, "the classic game's autosave is missing")
    # Classic now asks whether to go on with the saved game.
    game, window = start_to_main_menu(d)
    d.click(window, *desktop.MAIN_MENU_LABELS["Classic"])
    wait_until("the offer to continue", lambda: bluish(d.game_pixel(d.screenshot(), window,
                                                                     *CONTINUE_SAVED_GAME_BLUE)), 30)
    time.sleep(1.0)  # the parchment finishes sliding in
    d.click(window, *CONTINUE_SAVED_GAME)
    wait_until("the continued game", lambda: shows_game_screen(d, window), 60)
    continued = d.game_region(d.screenshot(), window, LEVEL_PANEL)
    check(looks_alike(level, continued), "the continued game is not at the saved game's level and difficulty")
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the second start did not end with 0 on SIGTERM")


SCENARIOS = {f.__name__: f for f in (first_start, no3d_and_quit_by_closing, without_window_manager, second_copy,
                                     saved_game)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--game", required=True, help="the generated game folder")
    parser.add_argument("--no-window-manager", action="store_true")
    args = parser.parse_args()
    with desktop.Desktop(args.game, window_manager=not args.no_window_manager) as d:
        try:
            SCENARIOS[args.scenario](d)
        except Exception:
            sys.stderr.write("LOG.TXT:\n" + d.log()[-3000:] + "\n")
            for code, report in d.game_reports():
                sys.stderr.write("a game ended with %d:\n%s\n" % (code, report))
            shot = os.path.abspath("desktop-%s-failure.png" % args.scenario)
            d.run(["import", "-window", "root", shot], check=False)
            sys.stderr.write("the screen at the failure: %s\n" % shot)
            raise
    print("%s: passed" % args.scenario)


if __name__ == "__main__":
    main()
