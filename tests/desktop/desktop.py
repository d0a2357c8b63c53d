"""The real program in a real X window: a private X server (Xvfb), optionally a
window manager (openbox), the game started from the generated game folder with
its own HOME and XDG folders, input through xdotool and screenshots read back
as raw RGB (ImageMagick's import).  Every process started here is ended here."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

LOGICAL_WIDTH, LOGICAL_HEIGHT = 800, 600
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768


class DesktopError(AssertionError):
    pass


def wait_until(what, predicate, timeout, every=0.4):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise DesktopError("timed out waiting for " + what)
        time.sleep(every)


class Screenshot:
    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, left, top, right, bottom):
        """The pixels of a screen rectangle, row by row."""
        return b"".join(self.data[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom))


def close_to(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class Desktop:
    """One X display with its own user folders; use as a context manager."""

    def __init__(self, game_dir, window_manager=True):
        self.game_dir = os.path.abspath(game_dir)
        self.window_manager = window_manager
        self.processes = []
        self.root = tempfile.mkdtemp(prefix="zarun-desktop-")
        self.home = self.folder("home")
        self.data = self.folder("data")
        self.config = self.folder("config")
        self.runtime = self.folder("runtime")
        os.chmod(self.runtime, 0o700)
        # The program reads its data from the working folder and writes LOG.TXT there: a folder of links
        # to the game folder keeps each run's log its own.
        self.work = self.folder("work")
        for name in os.listdir(self.game_dir):
            if name != "LOG.TXT":
                os.symlink(os.path.join(self.game_dir, name), os.path.join(self.work, name))
        self.display = None

    def folder(self, name):
        path = os.path.join(self.root, name)
        os.makedirs(path)
        return path

    def __enter__(self):
        self.start_x()
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    # --- the X server -------------------------------------------------------------
    def start_x(self):
        if not shutil.which("Xvfb"):
            raise DesktopError("Xvfb is not installed (scripts/install-deps.sh installs it)")
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-nolisten", "tcp", "-noreset"],
                                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > end or xvfb.poll() is not None:
                raise DesktopError("no X server could start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise DesktopError("no X server could start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        if self.window_manager:
            self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_until("the window manager", lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), 20)

    def env(self, **extra):
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_DATA_HOME=self.data, XDG_CONFIG_HOME=self.config,
                   XDG_RUNTIME_DIR=self.runtime, DISPLAY=self.display, SDL_VIDEODRIVER="x11",
                   SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="2")  # the software GL's threads
        # A sanitized build reports leaks at exit; the system libraries' own are not the program's.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
        env.update(extra)
        return env

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                timeout=30)
        if check and result.returncode != 0:
            raise DesktopError("%s failed" % " ".join(command))
        return result.stdout

    # --- the game -----------------------------------------------------------------
    def start_game(self, *args):
        process = subprocess.Popen([os.path.join(self.work, "zarun"), *args], cwd=self.work, env=self.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.processes.append(process)
        return process

    def log(self):
        try:
            with open(os.path.join(self.work, "LOG.TXT"), encoding="latin-1") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def user_folder(self):
        return os.path.join(self.data, "Vorbelandix Software", "Zarun")

    def game_window(self, timeout=30):
        found = wait_until("the game's window", lambda: self.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Zarun$"], check=False).split(), timeout)
        return found[0].decode()

    def geometry(self, window):
        """Position and size of the window's client area on the screen."""
        values = {}
        for line in self.run(["xwininfo", "-id", window]).decode().splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def picture_rect(self, window):
        """Where the 800x600 picture lands in the window: scaled with its aspect kept, centred."""
        x, y, width, height = self.geometry(window)
        scale = min(width / LOGICAL_WIDTH, height / LOGICAL_HEIGHT)
        shown_w, shown_h = round(LOGICAL_WIDTH * scale), round(LOGICAL_HEIGHT * scale)
        return x + (width - shown_w) // 2, y + (height - shown_h) // 2, shown_w, shown_h

    def to_screen(self, window, gx, gy):
        left, top, width, height = self.picture_rect(window)
        return left + round(gx * width / LOGICAL_WIDTH), top + round(gy * height / LOGICAL_HEIGHT)

    def screenshot(self):
        data = self.run(["import", "-window", "root", "-depth", "8", "rgb:-"])
        if len(data) != SCREEN_WIDTH * SCREEN_HEIGHT * 3:
            raise DesktopError("a screenshot of %d bytes" % len(data))
        return Screenshot(data, SCREEN_WIDTH, SCREEN_HEIGHT)

    def game_pixel(self, shot, window, gx, gy):
        return shot.pixel(*self.to_screen(window, gx, gy))

    def game_region(self, shot, window, rect):
        """The pixels of a rectangle of the picture (left, top, right, bottom) as the screen shows it."""
        left, top = self.to_screen(window, rect[0], rect[1])
        right, bottom = self.to_screen(window, rect[2], rect[3])
        return shot.region(left, top, right, bottom)

    def move(self, window, gx, gy):
        sx, sy = self.to_screen(window, gx, gy)
        self.run(["xdotool", "mousemove", "--sync", str(sx), str(sy)])

    def click(self, window, gx, gy):
        self.move(window, gx, gy)
        time.sleep(0.15)
        self.run(["xdotool", "mousedown", "1"])
        time.sleep(0.1)
        self.run(["xdotool", "mouseup", "1"])

    def key(self, window, *keys):
        self.run(["xdotool", "windowfocus", "--sync", window], check=False)
        self.run(["xdotool", "key", "--clearmodifiers", *keys])

    def game_reports(self):
        """Each ended game's exit code and the end of what it wrote to stderr (a sanitizer's report)."""
        for process in self.processes:
            if process.stderr is not None and process.poll() is not None:
                yield process.returncode, process.stderr.read()[-4000:].decode(errors="replace")

    def wait_exit(self, process, timeout=60):
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError("the game did not end")

    def terminate(self, process, sig=signal.SIGTERM):
        process.send_signal(sig)


# --- what the screens show ---------------------------------------------------------
def sandy(colour):
    r, g, b = colour
    return r >= 120 and r > g > b and r - b >= 30


# A point inside each of the main menu's five buttons, above its label.
MAIN_MENU_BUTTONS = {"Classic": (610, 85), "Campaign": (609, 187), "High Scores": (609, 293),
                     "Options": (609, 398), "Quit": (609, 480)}
MAIN_MENU_LABELS = {"Classic": (656, 116), "High Scores": (656, 327), "Options": (658, 422), "Quit": (658, 504)}


def shows_main_menu(desktop, window):
    shot = desktop.screenshot()
    return all(sandy(desktop.game_pixel(shot, window, *p)) for p in MAIN_MENU_BUTTONS.values())


def wait_for_main_menu(desktop, window, timeout=150):
    wait_until("the main menu", lambda: shows_main_menu(desktop, window), timeout)
    time.sleep(1.0)  # the buttons finish sliding in
