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


def leaves_the_main_menu(d, window):
    return lambda: not desktop.shows_main_menu(d, window)


# --- the scenarios ---------------------------------------------------------------------
def first_start(d):
    game = d.start_game()
    window = d.game_window()
    # The splash: the vendor's dark screen with its gold mark in the middle.
    wait_until("the splash", lambda: sum(d.game_pixel(d.screenshot(), window, 20, 20)) < 60, 60)
    desktop.wait_for_main_menu(d, window)
    covers_window(d, window)
    d.click(window, *desktop.MAIN_MENU_LABELS["Classic"])
    wait_until("the difficulty choice after Classic", leaves_the_main_menu(d, window), 20)
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the game did not end with 0")


def full_screen(d):
    game, window = start_to_main_menu(d)
    first = d.geometry(window)[2:]
    check(first == (desktop.SCREEN_WIDTH, desktop.SCREEN_HEIGHT), "a new player starts full screen, not %s" % (first,))
    for expected in ((800, 600), (desktop.SCREEN_WIDTH, desktop.SCREEN_HEIGHT), (800, 600)):
        d.key(window, "alt+Return")
        wait_until("the window at %s" % (expected,), lambda: d.geometry(window)[2:] == expected, 20)
        time.sleep(1.5)
        covers_window(d, window)
    # A click lands on the element under the pointer.
    d.click(window, *desktop.MAIN_MENU_LABELS["Classic"])
    wait_until("the difficulty choice after Classic", leaves_the_main_menu(d, window), 20)
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the game did not end with 0")


def no3d(d):
    game, window = start_to_main_menu(d, "-no3d")
    d.key(window, "alt+Return")
    wait_until("a window", lambda: d.geometry(window)[2:] == (800, 600), 20)
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the game did not end with 0")
    modes = [line for line in d.log().splitlines() if " Mode: " in line]
    check(len(modes) >= 3, "the display modes were not logged: %s" % modes)
    check(all(line.startswith("2D ") for line in modes), "-no3d did not hold: %s" % modes)


def quit_by_closing(d):
    game, window = start_to_main_menu(d)
    d.key(window, "alt+F4")
    wait_until("the quit confirmation", lambda: shows_quit_dialog(d, window), 20)
    check(game.poll() is None, "the game ended before the confirmation")
    d.click(window, *QUIT_OK)
    check(d.wait_exit(game) == 0, "the game did not end with 0")
    user_files_written(d)


def quit_by_signal(d):
    for sig in (signal.SIGTERM, signal.SIGHUP):
        game, window = start_to_main_menu(d)
        d.terminate(game, sig)
        check(d.wait_exit(game) == 0, "the game did not end with 0 on %s" % sig.name)
        user_files_written(d)
        check("ProcessNextFrame: " in d.log(), "the profile report is missing from LOG.TXT")


def second_copy(d):
    game, window = start_to_main_menu(d)
    d.run(["xdotool", "windowminimize", "--sync", window])
    second = d.start_game()
    check(d.wait_exit(second, 60) == 0, "the second copy did not end with 0")
    wait_until("the first copy's window raised", lambda: window.encode() in d.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Zarun$"], check=False).split(), 20)
    check(game.poll() is None, "the first copy ended")
    d.terminate(game)
    check(d.wait_exit(game) == 0, "the first copy did not end with 0")


SCENARIOS = {f.__name__: f for f in (first_start, full_screen, no3d, quit_by_closing, quit_by_signal, second_copy)}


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
