#!/usr/bin/python3
"""The desktop scenarios: the real zarun in a real X window, one scenario per
run, each on its own X display with its own user folders."""

import argparse
import os
import signal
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
GAME_SCREEN_SKY = (31, 312)  # the night sky of the game screen's left panel


def shows_lesson(d, window):
    shot = d.screenshot()
    return bluish(d.game_pixel(shot, window, *LESSON_OK)) and bluish(d.game_pixel(shot, window, *GAME_SCREEN_SKY))


def bluish(colour):
    r, g, b = colour
    return b >= r + 50


def shows_quit_dialog(d, window):
    return bluish(d.game_pixel(d.screenshot(), window, *QUIT_OK))


def covers_window(d, window):
    """The whole picture is inside the window and fills it up to the bars that keep its aspect."""
    x, y, width, height = d.geometry(window)
    left, top, shown_w, shown_h = d.picture_rect(window)
    check(left >= x and top >= y and left + shown_w <= x + width and top + shown_h <= y + height,
          "the picture %s does not fit the window %s" % ((left, top, shown_w, shown_h), (x, y, width, height)))
    shot = d.screenshot()
    # The main menu's corners: sky at the top, sand at the bottom, never the black of a missing picture.
    for gx, gy in ((4, 4), (795, 4), (4, 595), (795, 595)):
        check(sum(d.game_pixel(shot, window, gx, gy)) > 60, "no picture at the corner %s" % ((gx, gy),))
    for gx, gy in desktop.MAIN_MENU_BUTTONS.values():
        check(desktop.sandy(d.game_pixel(shot, window, gx, gy)), "a main menu button is not where it belongs")


def user_files_written(d):
    profile = os.path.join(d.user_folder(), "Users", "Pharaoh", "user.dat")
    check(os.path.isfile(profile) and os.path.getsize(profile) > 0, "user.dat was not written")
    settings = os.path.join(d.config, "Zarun", "settings.txt")
    check(os.path.isfile(settings), "the settings were not written")
    with open(settings, encoding="utf-8", errors="replace") as f:
        check("CurrentUser" in f.read(), "the CurrentUser setting was not written")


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
    wait_until("the first tutorial lesson", lambda: shows_lesson(d, window) or d.click(window, 400, 300), 90,
               every=1.0)
    before = d.screenshot().data
    d.click(window, *LESSON_OK)  # the vizier goes on with the lesson
    wait_until("the lesson going on after its OK", lambda: d.screenshot().data != before, 30)
    d.terminate(game)  # in the middle of the game
    check(d.wait_exit(game) == 0, "the game did not end with 0 on SIGTERM")
    user_files_written(d)
    check("ProcessNextFrame: " in d.log(), "the profile report is missing from LOG.TXT")
    # The second start finds what the first wrote.
    game, window = start_to_main_menu(d)
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the second start did not end with 0 on SIGTERM")


def no3d_and_quit_by_closing(d):
    """-no3d holds through the profile's full screen and a switch to a window; closing asks first."""
    game, window = start_to_main_menu(d, "-no3d")
    d.key(window, "alt+Return")
    wait_until("a window", lambda: d.geometry(window)[2:] == (800, 600), 30)
    d.key(window, "alt+F4")
    wait_until("the quit confirmation", lambda: shows_quit_dialog(d, window), 30)
    check(game.poll() is None, "the game ended before the confirmation")
    d.click(window, *QUIT_OK)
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


SCENARIOS = {f.__name__: f for f in (first_start, no3d_and_quit_by_closing, without_window_manager, second_copy)}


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
            shot = os.path.abspath("desktop-%s-failure.png" % args.scenario)
            d.run(["import", "-window", "root", shot], check=False)
            sys.stderr.write("the screen at the failure: %s\n" % shot)
            raise
    print("%s: passed" % args.scenario)


if __name__ == "__main__":
    main()
