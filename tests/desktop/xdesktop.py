"""Drives the built twinfold from outside, as a user on an X desktop does.

An XSession is a virtual screen of a given size (Xvfb on a display it picks itself) with openbox as
its window manager. A Workspace is a temporary folder holding a copy of the executable (so its
configuration lands beside it), a demo pair of folders with a project file, and the configuration
pointing at them. A Program is one run of that copy on that screen: its windows are found through
their _NET_WM_PID, clicks and keys go through xdotool, pictures through imagemagick's import, and its
CPU time comes from /proc, so a test can tell a program that went idle from one that spins.

Everything started here is stopped again when the with-block ends, also when a test fails.

    with XSession(1366, 768) as x, Workspace() as w:
        w.write_project(12)
        with Program(x, w) as p:
            p.click_button("Compare")
            p.wait_idle()
"""

import ctypes
import os
import re
import select
import shutil
import signal
import stat
import subprocess
import tempfile
import time

# The executable and the tool that writes its first configuration, named by the build.
EXECUTABLE = os.environ.get("TWINFOLD_EXECUTABLE", "")
DEMO_CONFIG = os.environ.get("TWINFOLD_DEMO_CONFIG", "")
# Where the screenshots of a failed check go, for a person to look at.
SHOT_FOLDER = os.environ.get("TWINFOLD_DESKTOP_SHOTS", tempfile.gettempdir())

# The button bar at the bottom of the table window: five slots of 210 px shared out across the
# client width, in a strip of 70 px.
BAR_SLOTS = 5
BAR_BUTTON_WIDTH = 210
BAR_STRIP_HEIGHT = 70
# Slot of each button; the two sets share the slots.
BUTTON_SLOT = {
    "Compare": 0, "Filter1to2": 1, "Filter2to1": 2, "Backup": 3, "Exit": 4,
    "Copy1to2": 1, "Copy2to1": 2, "Cancel": 3,
}

# Files and times of the demo pair: newer in 1, newer in 2, equal, only in 1, only in 2, missing in
# both, a Cyrillic name and a table file.
OLD = 1459500000  # 1 April 2016, 08:40 UTC
NEW = OLD + 3600
DEMO_FILES = [
    ("folder1/newer1.prg", "one new", NEW), ("folder2/newer1.prg", "two old", OLD),
    ("folder1/newer2.prg", "one old", OLD), ("folder2/newer2.prg", "two new", NEW),
    ("folder1/equal.prg", "same", OLD), ("folder2/equal.prg", "same", OLD),
    ("folder1/only1.prg", "only one", OLD), ("folder2/only2.ch", "only two", OLD),
    ("folder1/привет.prg", "cyrillic", NEW), ("folder2/привет.prg", "cyrillic old", OLD),
    ("folder1/data/items.dbf", "dbf", NEW),
]
DEMO_ENTRIES = ["newer1.prg", "newer2.prg", "equal.prg", "only1.prg", "only2.ch", "missing.prg",
                "привет.prg", "data/items.dbf"]


class HarnessError(AssertionError):
    pass


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _child_setup():
    """In each child: a session of its own, and SIGKILL when the test process dies, so an X server
    or a program is not left behind by a test runner that kills the test on a time-out."""
    os.setsid()
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(condition, timeout, what, interval=0.05):
    """Polls condition() until it gives a true value, which is returned; fails after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def _stop(process, grace=3.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class XSession:
    """Xvfb at width x height on a free display, with openbox managing its windows."""

    def __init__(self, width, height, depth=24):
        self.width, self.height, self.depth = width, height, depth
        self.display = None
        self._xvfb = self._wm = None
        self._log = tempfile.TemporaryFile()

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx%d" % (self.width, self.height, self.depth), "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log,
                stderr=subprocess.STDOUT, preexec_fn=_child_setup)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise HarnessError("Xvfb named no display:\n" + self.log())
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise HarnessError("Xvfb ended:\n" + self.log())
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                    stdin=subprocess.DEVNULL, stdout=self._log,
                                    stderr=subprocess.STDOUT, preexec_fn=_child_setup)
        wait_for(self._wm_running, 20, "openbox to manage the screen")

    def _wm_running(self):
        if self._wm.poll() is not None:
            raise HarnessError("openbox ended:\n" + self.log())
        out = self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def env(self, extra=None):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        env.update(extra or {})
        return env

    def x(self, args, check=True):
        """Runs an X client (xdotool, xprop, xwininfo ...) on this display; returns its output."""
        done = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=30)
        if check and done.returncode != 0:
            raise HarnessError("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr))
        return done.stdout

    def work_area(self):
        """The screen's available area as the window manager reports it (_NET_WORKAREA)."""
        out = self.x(["xprop", "-root", "_NET_WORKAREA"], check=False)
        match = re.search(r"=\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+)", out)
        if not match:
            return Geometry(0, 0, self.width, self.height)
        return Geometry(*(int(v) for v in match.groups()))

    def screenshot(self, path):
        """The whole screen, as the user sees it, into a PNG."""
        self.x(["import", "-window", "root", path])
        return path

    def evidence(self, name):
        """A screenshot into the shot folder, named for a failed check; returns its path."""
        os.makedirs(SHOT_FOLDER, exist_ok=True)
        return self.screenshot(os.path.join(SHOT_FOLDER, "%s-%dx%d.png" % (name, self.width, self.height)))

    def grab(self):
        """The whole screen as it is now, for reading pixels."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env(),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=30, check=True).stdout
        return Picture(self.width, self.height, data)

    def steady_grab(self, timeout=30, interval=0.1):
        """The whole screen once two pictures taken one after the other are the same: the X server
        has drawn all that the program sent it, however far behind a loaded machine left it."""
        last = []

        def same():
            picture = self.grab()
            if last and last[-1].data == picture.data:
                return picture
            last[:] = [picture]
            return None
        return wait_for(same, timeout, "the screen to stop changing", interval)

    def log(self):
        self._log.flush()
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-4000:]

    def close(self):
        _stop(self._wm)
        _stop(self._xvfb)
        self._wm = self._xvfb = None
        self._log.close()


class Picture:
    """Raw RGB pixels of the screen."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise HarnessError("a picture of %d bytes for %dx%d" % (len(data), width, height))
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, y, x0, x1):
        return [self.pixel(x, y) for x in range(x0, x1)]

    def column(self, x, y0, y1):
        return [self.pixel(x, y) for y in range(y0, y1)]

    def colours_in(self, area):
        """The number of distinct colours in an area (a Geometry), sampled every other pixel: a
        window that is painted shows more than a few."""
        seen = set()
        for y in range(max(0, area.y), min(self.height, area.y + area.height), 2):
            for x in range(max(0, area.x), min(self.width, area.x + area.width), 2):
                seen.add(self.pixel(x, y))
        return len(seen)


# Workspaces are named for the test process that made them, so that one left by a process killed
# outright (a test runner's time-out) is found and removed by the next.
WORKSPACE_PREFIX = "twinfold-desktop-"


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def _remove_dead_workspaces():
    folder = tempfile.gettempdir()
    for name in os.listdir(folder):
        match = re.match(re.escape(WORKSPACE_PREFIX) + r"(\d+)-", name)
        if not match or _alive(int(match.group(1))):
            continue
        path = os.path.join(folder, name)
        try:
            info = os.lstat(path)
        except FileNotFoundError:
            continue
        # Only a folder of our own, never a link another user put there.
        if stat.S_ISDIR(info.st_mode) and info.st_uid == os.getuid():
            shutil.rmtree(path, ignore_errors=True)


class Workspace:
    """A temporary folder with a copy of the executable, the demo pair and its configuration."""

    def __init__(self, keep=False):
        self.keep = keep or bool(os.environ.get("TWINFOLD_KEEP_WORKSPACE"))

    def __enter__(self):
        if not EXECUTABLE or not DEMO_CONFIG:
            raise HarnessError("TWINFOLD_EXECUTABLE and TWINFOLD_DEMO_CONFIG must name the built programs")
        _remove_dead_workspaces()
        self.root = tempfile.mkdtemp(prefix="%s%d-" % (WORKSPACE_PREFIX, os.getpid()))
        self.exe = os.path.join(self.root, "bin", "twinfold")
        os.makedirs(os.path.dirname(self.exe))
        shutil.copy2(EXECUTABLE, self.exe)
        self.folder1 = os.path.join(self.root, "folder1") + "/"
        self.folder2 = os.path.join(self.root, "folder2") + "/"
        self.project = os.path.join(self.root, "folder1", "demo.hbp")
        for name, text, stamp in DEMO_FILES:
            self.write_file(name, text, stamp)
        os.makedirs(os.path.join(self.root, "folder2", "data"), exist_ok=True)
        self.write_project(DEMO_ENTRIES)
        # The working folder exists already, as after a first run, so no box asks to make it.
        os.makedirs(self.path("BACKUP"))
        self.runtime = self.path("runtime")
        os.makedirs(self.runtime, mode=0o700)
        subprocess.run([DEMO_CONFIG, self.exe, self.folder1, self.folder2, self.project],
                       check=True, capture_output=True, timeout=30)
        return self

    def __exit__(self, *exc):
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write_file(self, relative, text, stamp=OLD):
        """A file under the workspace, with its last-write time."""
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        os.utime(path, (stamp, stamp))
        return path

    def write_project(self, entries):
        """The project file: a list of entries, or a number n for n files newer in folder 1."""
        if isinstance(entries, int):
            count = entries
            entries = ["gen/f%03d.prg" % i for i in range(1, count + 1)]
            for i in range(1, count + 1):
                self.write_file("folder1/gen/f%03d.prg" % i, "one %d" % i, NEW)
                self.write_file("folder2/gen/f%03d.prg" % i, "two %d" % i, OLD)
        temporary = self.project + ".new"
        with open(temporary, "w", encoding="utf-8") as f:
            f.write("# generated\n-w3\n" + "".join(e + "\n" for e in entries))
        os.replace(temporary, self.project)

    @property
    def config_file(self):
        return self.exe + ".cnfg"

    def config_text(self):
        with open(self.config_file, "rb") as f:
            return f.read().decode("cp1251")

    def config_value(self, section, key):
        """A key of the configuration, or None."""
        current = None
        for line in self.config_text().splitlines():
            stripped = line.strip()
            if stripped.startswith("[") and stripped.endswith("]"):
                current = stripped[1:-1].strip()
            elif current is not None and current.lower() == section.lower() and "=" in stripped:
                name, value = stripped.split("=", 1)
                if name.strip().lower() == key.lower():
                    return value.strip()
        return None

    def set_config_value(self, section, key, value):
        """Sets (or adds) a key in the configuration, keeping the rest of the file as it is."""
        lines = self.config_text().split("\r\n")
        current, done, section_end = None, False, None
        for i, line in enumerate(lines):
            stripped = line.strip()
            if stripped.startswith("[") and stripped.endswith("]"):
                if current is not None and current.lower() == section.lower():
                    section_end = i
                current = stripped[1:-1].strip()
            elif current is not None and current.lower() == section.lower() and "=" in stripped:
                if stripped.split("=", 1)[0].strip().lower() == key.lower():
                    lines[i] = "%s = %s" % (key, value)
                    done = True
        if not done:
            if section_end is None and current is not None and current.lower() == section.lower():
                section_end = len(lines)
            if section_end is None:
                lines += ["[%s]" % section, "%s = %s" % (key, value)]
            else:
                lines.insert(section_end, "%s = %s" % (key, value))
        temporary = self.config_file + ".new"
        with open(temporary, "wb") as f:
            f.write("\r\n".join(lines).encode("cp1251"))
        os.replace(temporary, self.config_file)


class Geometry:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return "%dx%d+%d+%d" % (self.width, self.height, self.x, self.y)

    def __eq__(self, other):
        return (self.x, self.y, self.width, self.height) == (other.x, other.y, other.width, other.height)

    def inside(self, other):
        return (self.x >= other.x and self.y >= other.y and self.x + self.width <= other.x + other.width
                and self.y + self.height <= other.y + other.height)


class Program:
    """One run of the workspace's executable (or of another program: executable) on the session's
    screen."""

    def __init__(self, session, workspace, args=(), env=None, executable=None):
        self.session, self.workspace = session, workspace
        self.executable = executable or workspace.exe
        self.args, self.extra_env = list(args), dict(env or {})
        self.process = None
        self._stderr = tempfile.TemporaryFile()

    def __enter__(self):
        self.process = subprocess.Popen(
            [self.executable] + self.args, cwd=self.workspace.root,
            env=self.session.env(dict({"LC_ALL": "C.UTF-8", "XDG_RUNTIME_DIR": self.workspace.runtime},
                                      **self.extra_env)),
            stdin=subprocess.DEVNULL, stdout=self._stderr, stderr=subprocess.STDOUT,
            preexec_fn=_child_setup)
        return self

    def __exit__(self, *exc):
        self.kill()
        self._stderr.close()

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def output(self):
        self._stderr.flush()
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")[-4000:]

    def running(self):
        return self.process.poll() is None

    def exit(self, window=None, timeout=20):
        """Presses Exit and waits for the program to end; returns its exit code."""
        self.click_button("Exit", window)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("the program did not end within %d s" % timeout)

    # Windows

    def windows(self):
        """The program's visible top-level windows (X ids), as xdotool finds them by process id."""
        out = self.session.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                             check=False)
        return [int(w) for w in out.split()]

    def window_named(self, title_part, timeout=20):
        """Waits for a visible window of the program whose title holds title_part."""
        def find():
            if not self.running():
                raise HarnessError("the program ended (%s):\n%s" % (self.process.returncode, self.output()))
            for w in self.windows():
                if title_part in self.title(w):
                    return w
            return None
        return wait_for(find, timeout, "a window titled %r" % title_part)

    def main_window(self, timeout=20):
        """The table window: the program's largest visible window."""
        def find():
            if not self.running():
                raise HarnessError("the program ended (%s):\n%s" % (self.process.returncode, self.output()))
            best = None
            for w in self.windows():
                g = self.client_geometry(w)
                if g.width >= 400 and (best is None or g.width * g.height > best[1]):
                    best = (w, g.width * g.height)
            return best and best[0]
        return wait_for(find, timeout, "the table window")

    def title(self, window):
        out = self.session.x(["xprop", "-id", str(window), "_NET_WM_NAME"], check=False)
        match = re.search(r'= "(.*)"', out)
        return match.group(1) if match else ""

    def client_geometry(self, window):
        """The client area on the screen (xwininfo's absolute position and size)."""
        out = self.session.x(["xwininfo", "-id", str(window)])
        value = lambda name: int(re.search(name + r":\s+(-?\d+)", out).group(1))
        return Geometry(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                        value("Width"), value("Height"))

    def frame_extents(self, window):
        """(left, right, top, bottom) of the window manager's frame, or None while it has none."""
        out = self.session.x(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in match.groups()) if match else None

    def frame_geometry(self, window):
        """The outer rectangle: the client with the frame around it."""
        client = self.client_geometry(window)
        left, right, top, bottom = self.frame_extents(window) or (0, 0, 0, 0)
        return Geometry(client.x - left, client.y - top, client.width + left + right,
                        client.height + top + bottom)

    def settled_frame(self, window, timeout=30, steady_for=1.0):
        """The window's outer rectangle once the window manager has framed it and it has stayed put
        for steady_for seconds: the program places its window again when the frame is reported,
        which a loaded machine may do late, and a picture taken meanwhile shows a window in mid-move."""
        last = [None, 0.0]

        def steady():
            if self.frame_extents(window) is None:
                return None
            now, at = self.frame_geometry(window), time.monotonic()
            if last[0] is None or now != last[0]:
                last[0], last[1] = now, at
                return None
            return now if at - last[1] >= steady_for else None
        return wait_for(steady, timeout, "the window to settle in its frame", interval=0.2)

    def ready_main_window(self):
        """The table window once it has settled in its frame and the program is idle: where a test
        begins to work with it."""
        window = self.main_window()
        self.settled_frame(window)
        self.wait_idle()
        return window

    def active_window(self):
        out = self.session.x(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out else None

    # Input

    def click(self, window, x, y, button=1):
        """A click at (x, y) of the window's client area."""
        self.session.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y),
                        "click", str(button)])

    def move_pointer(self, window, x, y):
        self.session.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y)])

    def key(self, window, *keys):
        """Keys (xdotool names: Return, Escape, Down, ctrl+a ...) typed as a user types them, into
        the active window, which must be window (a new dialog is given some seconds to become
        active, a loaded machine takes its time): keys sent to a window that is not active are what a user cannot do, and toolkits
        ignore them."""
        try:
            wait_for(lambda: self.active_window() == window, 20, "window %s to be active" % window)
        except HarnessError:
            raise HarnessError("keys %s for window %s, but %s is active"
                               % (" ".join(keys), window, self.active_window()))
        self.session.x(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def button_centre(self, window, name):
        """The centre of a bar button in the table window's client area."""
        g = self.client_geometry(window)
        gap = int((g.width - BAR_BUTTON_WIDTH * BAR_SLOTS) / (BAR_SLOTS + 1))
        slot = BUTTON_SLOT[name]
        left = gap * (slot + 1) + BAR_BUTTON_WIDTH * slot
        top = g.height - BAR_STRIP_HEIGHT + 5
        return left + BAR_BUTTON_WIDTH // 2, top + (BAR_STRIP_HEIGHT - 10) // 2

    def click_button(self, name, window=None):
        window = window or self.main_window()
        x, y = self.button_centre(window, name)
        self.click(window, x, y)

    def double_click_title(self, window):
        """A double click on the frame's title bar, which openbox takes as maximise or restore."""
        frame = self.frame_geometry(window)
        left, right, top, bottom = self.frame_extents(window) or (0, 0, 0, 0)
        if top == 0:
            raise HarnessError("the window has no title bar")
        self.session.x(["xdotool", "mousemove", str(frame.x + frame.width // 3), str(frame.y + top // 2),
                        "click", "--repeat", "2", "--delay", "80", "1"])

    def toggle_maximized(self, window):
        """Maximises or restores the window through the window manager, as its maximize button or a
        taskbar does: one _NET_WM_STATE request. A double click on the title bar does the same, but
        on a loaded machine its two clicks may reach openbox too far apart to count as one."""
        self.session.x(["wmctrl", "-i", "-r", str(window), "-b", "toggle,maximized_vert,maximized_horz"])

    def resize(self, window, width, height):
        """Resizes the client area as a user dragging the frame does (through the window manager)."""
        self.session.x(["xdotool", "windowsize", str(window), str(width), str(height)])

    # Load

    def cpu_seconds(self):
        """User and system CPU time the program has used so far."""
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def cpu_share(self, seconds=1.5):
        """The share of one core the program used over the next few seconds."""
        start_cpu, start = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        return (self.cpu_seconds() - start_cpu) / (time.monotonic() - start)

    def threads(self):
        """Each thread of the program: its state letter, and the ns it has run and waited for a core."""
        base = "/proc/%d/task" % self.process.pid
        found = {}
        try:
            names = os.listdir(base)
        except FileNotFoundError:
            return found
        for name in names:
            try:
                with open(os.path.join(base, name, "stat")) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
                with open(os.path.join(base, name, "schedstat")) as f:
                    ran, waited = (int(v) for v in f.read().split()[:2])
            except (FileNotFoundError, ProcessLookupError, ValueError):
                continue  # the thread ended meanwhile
            found[name] = (state, ran, waited)
        return found

    def demand(self, seconds):
        """What the program asked of the machine over the next seconds: the share of one core it ran
        or stood waiting for one, whether a thread waited on the disk (its CPU time stops while an
        fsync runs), and whether a thread still wanted a core at the end. On a loaded machine a
        program kept off the cores uses little CPU time, yet it is not done: the time it waited
        counts, as does a thread found runnable."""
        before, start = self.threads(), time.monotonic()
        on_disk = False
        while True:
            time.sleep(0.02)
            now = self.threads()
            on_disk = on_disk or any(state == "D" for state, _, _ in now.values())
            elapsed = time.monotonic() - start
            if elapsed >= seconds:
                break
        used = 0
        for name, (_, ran, waited) in now.items():
            _, ran0, waited0 = before.get(name, (None, 0, 0))
            used += ran + waited - ran0 - waited0
        runnable = any(state == "R" for state, _, _ in now.values())
        return used / 1e9 / elapsed, on_disk, runnable

    def wait_idle(self, timeout=20, share=0.05, window=1.0):
        """Waits until the program is done with what it was given: over a window of seconds it asks
        less than share of a core (running or waiting for one), no thread waits on the disk and none
        is left runnable. Fails with what was seen last when that never comes."""
        deadline = time.monotonic() + timeout
        while True:
            if not self.running():
                raise HarnessError("the program ended (%s):\n%s" % (self.process.returncode, self.output()))
            last, on_disk, runnable = self.demand(window)
            if last < share and not on_disk and not runnable:
                return last
            if time.monotonic() > deadline:
                raise HarnessError("the program never went idle after %d s: %.0f %% of a core%s%s"
                                   % (timeout, last * 100, ", a thread waiting on the disk" if on_disk else "",
                                      ", a thread runnable" if runnable else ""))
