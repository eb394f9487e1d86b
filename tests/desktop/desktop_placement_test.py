"""Window places under a window manager: the frame on the screen, the stored rectangle kept, every
window inside the screen, the dialogs' outer sizes."""

import os
import re
import subprocess
import tempfile
import time
import unittest

import xdesktop as xd
from windowsizes import SizesSeen

SHOTS = xd.SHOT_FOLDER
SECTION = "Forma_1"


def settled_frame(program, window, timeout=20, steady_for=1.0):
    return program.settled_frame(window, timeout, steady_for)


def shot(session, name):
    """A screenshot kept for a person to look at, passed or failed."""
    os.makedirs(SHOTS, exist_ok=True)
    return session.screenshot(os.path.join(SHOTS, "placement-%s.png" % name))


def stored_rectangle(workspace):
    values = [workspace.config_value(SECTION, key) for key in ("col", "row", "width", "height")]
    return None if None in values else xd.Geometry(*(int(v) for v in values))


def store_rectangle(workspace, x, y, width, height):
    for key, value in zip(("col", "row", "width", "height"), (x, y, width, height)):
        workspace.set_config_value(SECTION, key, value)


def resident_kib(program):
    with open("/proc/%d/status" % program.process.pid) as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def net_wm_state(program, window):
    return program.session.x(["xprop", "-id", str(window), "_NET_WM_STATE"], check=False)


def exit_program(program, window):
    """Exit, as the user ends a run; the rectangle is stored on the way out."""
    program.click_button("Exit", window)
    program.wait_exit()


def screen_of(session):
    return xd.Geometry(0, 0, session.width, session.height)


class Panel:
    """A panel along one edge of the screen, as a desktop's taskbar or dock: a window that reserves
    that strip (_NET_WM_STRUT), so the window manager's work area leaves it out."""

    def __init__(self, session, side, size):
        self.session, self.side, self.size = session, side, size
        self.process = None

    def __enter__(self):
        w, h, n = self.session.width, self.session.height, self.size
        place = {"top": (w, n, 0, 0), "bottom": (w, n, 0, h - n), "left": (n, h, 0, 0)}[self.side]
        title = "panel-%s" % self.side
        self.command = ["xmessage", "-geometry", "%dx%d+%d+%d" % place, "-title", title, title]
        self.errors = tempfile.TemporaryFile()
        self.starts = 0
        self._start()
        try:
            self._reserve(title, w, h, n)
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        self.starts += 1
        self.process = subprocess.Popen(self.command, env=self.session.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.errors, start_new_session=True)

    def _panel_window(self, title):
        # On a loaded machine xmessage has now and then ended before its window appeared; it is started
        # again (a few times at most), and what it said is shown when it never comes up.
        if self.process.poll() is not None:
            self.errors.seek(0)
            said = self.errors.read().decode(errors="replace").strip()
            if self.starts >= 3:
                raise xd.HarnessError("xmessage ended %d times before its window appeared (status %s): %s"
                                      % (self.starts, self.process.returncode, said))
            self._start()
            return None
        return self.session.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                              check=False).split()

    def _reserve(self, title, w, h, n):
        # Only a mapped window is one openbox manages; a strut set on the window before that can be
        # missed, so the strut is set again until the work area shows it.
        window = xd.wait_for(lambda: self._panel_window(title), 30, "the panel window")[0]
        strut = {"top": "0, 0, %d, 0", "bottom": "0, 0, 0, %d", "left": "%d, 0, 0, 0"}[self.side] % n
        self.area = {"top": xd.Geometry(0, n, w, h - n), "bottom": xd.Geometry(0, 0, w, h - n),
                     "left": xd.Geometry(n, 0, w - n, h)}[self.side]
        deadline = time.monotonic() + 30
        while True:
            self.session.x(["xprop", "-id", window, "-f", "_NET_WM_STRUT", "32c", "-set", "_NET_WM_STRUT",
                            strut])
            try:
                xd.wait_for(lambda: self.work_area() == self.area, 3, "the work area to leave the panel out")
                return
            except xd.HarnessError:
                if time.monotonic() > deadline:
                    raise

    def work_area(self):
        out = self.session.x(["xprop", "-root", "_NET_WORKAREA"], check=False)
        match = re.search(r"=\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+)", out)
        return xd.Geometry(*(int(v) for v in match.groups())) if match else None

    def __exit__(self, *exc):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.errors.close()


class TableWindowPlace(unittest.TestCase):
    # The first start: H0 = screen height - 10 high, centred for W0 = 0.7 of the width, then as wide as
    # the grid's columns (1414 at 1920x1080, 1142 at 1366x768), brought inside the screen where they
    # do not fit (1024x768).
    SCREENS = [(1920, 1080), (1366, 768), (1024, 768)]

    def test_frame_lies_on_the_screen_and_the_stored_place_stays_over_restarts(self):
        for width, height in self.SCREENS:
            with self.subTest(screen="%dx%d" % (width, height)), \
                    xd.XSession(width, height) as session, xd.Workspace() as workspace:
                screen = screen_of(session)
                seen, stored = [], []
                for run in range(1, 4):
                    with xd.Program(session, workspace) as program:
                        window = program.main_window()
                        frame = settled_frame(program, window)
                        shot(session, "start%d-%dx%d" % (run, width, height))
                        seen.append(frame)
                        # Not only inside the screen: the grid's columns (or the screen) give the width.
                        self.assertTrue(frame.inside(screen), "run %d: %r outside %r" % (run, frame, screen))
                        exit_program(program, window)
                    stored.append(stored_rectangle(workspace))
                    self.assertEqual(stored[-1], seen[-1], "run %d stored another rectangle" % run)
                first = seen[0]
                self.assertEqual((first.y, first.height), ((height - (height - 10)) // 2, height - 10))
                if first.width < width:
                    self.assertEqual(first.x, (width - int(width * 0.7)) // 2)
                else:
                    self.assertEqual((first.x, first.width), (0, width))
                self.assertEqual(seen[1], first)
                self.assertEqual(seen[2], first)
                self.assertEqual(stored[2], first)

    # A panel takes a strip of the screen: the window and its dialog stay off it, from the first start
    # (whose centring leaves out the work area's top) on.
    PANELS = [("top", 40), ("bottom", 40), ("left", 250)]

    def test_windows_keep_off_a_panel(self):
        for side, size in self.PANELS:
            with self.subTest(panel=side), xd.XSession(1366, 768) as session, \
                    Panel(session, side, size) as panel, xd.Workspace() as workspace:
                seen = []
                for run in range(2):
                    with xd.Program(session, workspace) as program:
                        window = program.main_window()
                        frame = settled_frame(program, window)
                        shot(session, "panel-%s-%d" % (side, run))
                        self.assertTrue(frame.inside(panel.area), "%r outside %r" % (frame, panel.area))
                        seen.append(frame)
                        if run == 0:
                            program.click(window, 400, 148 + 40)
                            dialog = program.window_named("Настройка")
                            settings = settled_frame(program, dialog)
                            self.assertTrue(settings.inside(panel.area), "settings %r" % settings)
                            program.key(dialog, "Escape")
                            xd.wait_for(lambda: dialog not in program.windows(), 10, "the dialog to close")
                        exit_program(program, window)
                    self.assertEqual(stored_rectangle(workspace), seen[0])
                self.assertEqual(seen[1], seen[0])

    # Rectangles of another screen or edited by hand: the window comes up inside the screen, its
    # memory that of an ordinary window, and its Exit button can be pressed.
    OUT_OF_REACH = [
        ("width 100000", (100, 50, 100000, 700)),
        ("100000 square", (0, 0, 100000, 100000)),
        ("above and left", (-500, -300, 900, 600)),
        ("below and right", (5000, 3000, 900, 600)),
        ("title bar above the top", (287, -15, 1416, 1095)),
        ("below the minimum at the corner", (1300, 700, 300, 200)),
    ]

    def test_a_stored_rectangle_out_of_reach_is_brought_inside_the_screen(self):
        with xd.XSession(1366, 768) as session:
            screen = screen_of(session)
            for name, rectangle in self.OUT_OF_REACH:
                with self.subTest(stored=name), xd.Workspace() as workspace:
                    with xd.Program(session, workspace) as program:
                        exit_program(program, program.main_window())
                    store_rectangle(workspace, *rectangle)
                    with xd.Program(session, workspace) as program:
                        window = program.main_window()
                        frame = settled_frame(program, window)
                        self.assertTrue(frame.inside(screen), "%r outside %r" % (frame, screen))
                        self.assertLess(resident_kib(program), 400 * 1024)
                        shot(session, name.replace(" ", "-"))
                        exit_program(program, window)
                    self.assertEqual(stored_rectangle(workspace), frame)

    def test_a_maximized_close_starts_as_large_as_the_screen_not_larger(self):
        with xd.XSession(1366, 768) as session, xd.Workspace() as workspace:
            with xd.Program(session, workspace) as program:
                window = program.main_window()
                settled_frame(program, window)
                program.toggle_maximized(window)
                xd.wait_for(lambda: "MAXIMIZED_HORZ" in net_wm_state(program, window), 30, "the maximized state")
                maximized = settled_frame(program, window)
                self.assertEqual(maximized, screen_of(session))
                exit_program(program, window)
            self.assertEqual(stored_rectangle(workspace), screen_of(session))
            for run in range(2):
                with xd.Program(session, workspace) as program:
                    window = program.main_window()
                    frame = settled_frame(program, window)
                    self.assertNotIn("MAXIMIZED", net_wm_state(program, window))
                    self.assertEqual(frame, screen_of(session))
                    shot(session, "after-maximized-%d" % run)
                    exit_program(program, window)
                self.assertEqual(stored_rectangle(workspace), screen_of(session))

    # Maximised and restored by the window manager while the program still watches the frame it was
    # placed with (the first seconds after it came up): the window takes the whole screen, comes back
    # to the rectangle it had, and takes no size of the program's own on the way. The window manager
    # reports the restored state, size and frame one after another; the client rectangle reckoned
    # with the frame a maximised window has was once applied in between, and the window stayed 2 px
    # wider and 6 px higher than before. Several rounds, since one pair of events may arrive in time.
    ROUNDS = 6

    def test_a_maximise_and_restore_at_once_bring_the_window_back_as_it_was(self):
        with xd.XSession(1366, 768) as session, xd.Workspace() as workspace:
            store_rectangle(workspace, 30, 30, 1000, 600)
            with xd.Program(session, workspace) as program:
                window = program.main_window()
                before = settled_frame(program, window)
                normal = program.client_geometry(window)
                with SizesSeen(session, window) as sizes:
                    for turn in range(1, self.ROUNDS + 1):
                        program.toggle_maximized(window)
                        xd.wait_for(lambda: "MAXIMIZED_HORZ" in net_wm_state(program, window)
                                    and program.frame_geometry(window) == screen_of(session),
                                    30, "round %d: the window maximised" % turn)
                        maximised = program.client_geometry(window)
                        program.toggle_maximized(window)
                        xd.wait_for(lambda: "MAXIMIZED" not in net_wm_state(program, window),
                                    30, "round %d: the window restored" % turn)
                    program.wait_idle()
                after = settled_frame(program, window)
                shot(session, "maximised-and-restored-at-once")
                self.assertEqual(after, before)
                taken = [size for size in sizes.seen() if size not in
                         ((normal.width, normal.height), (maximised.width, maximised.height))]
                self.assertEqual(taken, [], "sizes besides %r and %r" % (normal, maximised))

    # In the copy views and after a copy the window is not resizable, and the window manager draws a
    # thinner frame: an Exit from there stores the rectangle the window came up with all the same.
    def test_exit_after_a_copy_keeps_the_stored_place(self):
        for width, height in [(1920, 1080), (1366, 768)]:
            with self.subTest(screen="%dx%d" % (width, height)):
                self.copy_and_exit_three_times(width, height)

    def copy_and_exit_three_times(self, width, height):
        with xd.XSession(width, height) as session, xd.Workspace() as workspace:
            places = []
            for run in range(3):
                # The last run's copy made the pair equal: folder 1 is newer again.
                workspace.write_file("folder2/newer1.prg", "two old", xd.OLD)
                with xd.Program(session, workspace) as program:
                    window = program.main_window()
                    places.append(settled_frame(program, window))
                    program.click_button("Compare", window)
                    program.wait_idle()
                    program.click_button("Filter1to2", window)
                    program.wait_idle()
                    program.click_button("Copy1to2", window)
                    program.wait_idle()
                    shot(session, "copied-%d-%dx%d" % (run, width, height))
                    exit_program(program, window)
                self.assertEqual(stored_rectangle(workspace), places[0], "run %d" % run)
            self.assertEqual(places[1], places[0])
            self.assertEqual(places[2], places[0])


def expect_colour(test, picture, x, y, colour, what):
    test.assertEqual(picture.pixel(x, y), colour, "%s at %d, %d" % (what, x, y))


class DialogPlace(unittest.TestCase):
    # 760 x 650 and 500 x 330 are outer sizes, centred on the screen; on an 800 x 600 screen the
    # settings dialog is cut to the screen's height. The bottom-row buttons stand where the client size
    # puts them: a colour inside each, the dialog's own colour just above.
    SCREENS = [(1920, 1080), (800, 600)]

    def test_settings_dialog(self):
        for width, height in self.SCREENS:
            with self.subTest(screen="%dx%d" % (width, height)), \
                    xd.XSession(width, height) as session, xd.Workspace() as workspace, \
                    xd.Program(session, workspace) as program:
                window = program.main_window()
                settled_frame(program, window)
                # The super-header band at the grid's top opens the dialog.
                program.click(window, 400, 148 + 40)
                dialog = program.window_named("Настройка")
                frame = settled_frame(program, dialog)
                outer_height = min(650, height)
                self.assertEqual(frame, xd.Geometry((width - 760) // 2, max(0, (height - 650) // 2),
                                                    760, outer_height))
                client = program.client_geometry(dialog)
                picture = session.grab()
                shot(session, "settings-%dx%d" % (width, height))
                gap = (client.width - 80 - 2 * 240) / 4.0
                buttons = [(int(2 * gap + 80), (35, 179, 15), "Save"), (int(3 * gap + 320), (255, 0, 0), "Cancel")]
                for left, colour, name in buttons:
                    x, y = client.x + left + 230, client.y + client.height - 100
                    expect_colour(self, picture, x, y + 6, colour, name)
                    expect_colour(self, picture, x, y - 4, (231, 178, 30), "above " + name)
                program.key(dialog, "Escape")
                xd.wait_for(lambda: dialog not in program.windows(), 10, "the dialog to close")

    def test_a_dialog_moved_while_it_settles_stays_where_it_was_put(self):
        # For a few seconds after it comes up the program watches the dialog's frame and puts the
        # dialog back where it asked when the window manager carries out a stale request; a place
        # nobody in the program asked for is where the user moved it, and there it stays.
        with xd.XSession(1920, 1080) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.main_window()
            settled_frame(program, window)
            program.click(window, 400, 148 + 40)
            dialog = program.window_named("Настройка")
            centred = settled_frame(program, dialog, steady_for=0.3)
            self.assertEqual(centred, xd.Geometry(580, 215, 760, 650))
            session.x(["xdotool", "windowmove", str(dialog), "40", "60"])
            # Longer than the watch lasts, so a move back would have been made by then.
            frame = settled_frame(program, dialog, steady_for=4.0)
            shot(session, "settings-moved")
            client = program.client_geometry(dialog)
            self.assertEqual((client.x, client.y), (40, 60), "frame %r" % frame)
            program.key(dialog, "Escape")
            xd.wait_for(lambda: dialog not in program.windows(), 10, "the dialog to close")

    def test_backup_dialog(self):
        for width, height in self.SCREENS:
            with self.subTest(screen="%dx%d" % (width, height)), \
                    xd.XSession(width, height) as session, xd.Workspace() as workspace, \
                    xd.Program(session, workspace) as program:
                window = program.main_window()
                settled_frame(program, window)
                program.click_button("Compare", window)
                program.wait_idle()
                program.click_button("Backup", window)
                dialog = program.window_named("Archive file")
                frame = settled_frame(program, dialog)
                self.assertEqual(frame, xd.Geometry((width - 500) // 2, (height - 330) // 2, 500, 330))
                client = program.client_geometry(dialog)
                picture = session.grab()
                shot(session, "backup-%dx%d" % (width, height))
                x = client.x + (client.width - 380) // 2 + 200 + 180
                y = client.y + client.height - 76
                expect_colour(self, picture, x, y + 6, (255, 0, 0), "Cancel")
                self.assertNotEqual(picture.pixel(x, y - 4), (255, 0, 0), "above Cancel")
                program.key(dialog, "Escape")
                xd.wait_for(lambda: dialog not in program.windows(), 10, "the dialog to close")


if __name__ == "__main__":
    unittest.main()
