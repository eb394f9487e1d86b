"""BACKUP on a full disk, on a real X screen: a small tmpfs mounted on the workspace's BACKUP folder
and filled to its last byte. Compare cannot write the work table there: a stop box comes up over the
table window, and once it is closed the window is still there, showing the table as it was, and the
program goes on to a clean Exit. Started on the full disk, the program shows its stop box before any
window and ends with code 1 once it is closed. Mounting needs root; where it is refused the tests
skip with the reason."""

import errno
import os
import subprocess
import unittest

import gridprobe
import xdesktop as xd

# (screen, rows): a view a little shorter and a little taller than the table window at each size.
CASES = [((1920, 1080), 11), ((1920, 1080), 13), ((1366, 768), 8), ((1366, 768), 10)]
DISK_BYTES = 256 * 1024
ANSWER = 30


class FullDisk:
    """A tmpfs of DISK_BYTES mounted on folder for a with-block; fill() takes its last byte."""

    def __init__(self, folder):
        self.folder = folder
        self.filler = os.path.join(folder, "filler")
        self.mounted = False

    def __enter__(self):
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=0755" % DISK_BYTES, "tmpfs",
                               self.folder], capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            raise unittest.SkipTest("cannot mount a small file system on %s: %s"
                                    % (self.folder, done.stderr.strip() or done.returncode))
        self.mounted = True
        return self

    def __exit__(self, *exc):
        if self.mounted:
            subprocess.run(["umount", "-l", self.folder], capture_output=True, timeout=30)

    def fill(self):
        with open(self.filler, "ab", buffering=0) as f:
            for size in (4096, 1):
                while True:
                    try:
                        f.write(b"f" * size)
                    except OSError as error:
                        if error.errno != errno.ENOSPC:
                            raise
                        break


def grid_pixels(picture, view):
    """The grid's rows as drawn, from the first row's top to the footer band."""
    client = view.client
    return [picture.row(y, client.x, client.x + client.width) for y in range(view.rows_top, view.footer_top)]


class FullBackupFolder(unittest.TestCase):
    def compare_on_full_disk(self, session, workspace, rows):
        workspace.write_project(rows)
        backup = workspace.path("BACKUP")
        with FullDisk(backup) as disk, xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            program.click_button("Compare", window)
            program.wait_idle(timeout=ANSWER, window=0.4)
            before = gridprobe.GridView(session.steady_grab(), program.client_geometry(window))
            self.assertEqual(before.cursor_screen_row(), 1, "the first Compare shows no rows")
            disk.fill()

            # The same Compare again: its memo file has to be written anew on the full disk.
            program.click_button("Compare", window)
            box = program.window_named("Stop", timeout=ANSWER)
            program.wait_idle(timeout=ANSWER, window=0.3)
            area = program.client_geometry(box)
            self.assertGreater(session.steady_grab().colours_in(area), 8, "the stop box is not painted")
            self.assertTrue(area.inside(program.frame_geometry(window)) or area.inside(session.work_area()),
                            "the stop box is off the screen: %s" % area)
            os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
            session.screenshot(os.path.join(xd.SHOT_FOLDER, "full-backup-%d-rows-%dx%d-box.png"
                                            % (rows, session.width, session.height)))

            program.key(box, "Return")
            xd.wait_for(lambda: box not in program.windows(), ANSWER, "the stop box to close")
            program.wait_idle(timeout=ANSWER, window=0.4)
            self.assertTrue(program.running(), "the program ended:\n" + program.output())
            self.assertIn(window, program.windows(), "the table window is gone")
            picture = session.steady_grab()
            session.screenshot(os.path.join(xd.SHOT_FOLDER, "full-backup-%d-rows-%dx%d-after.png"
                                            % (rows, session.width, session.height)))
            after = gridprobe.GridView(picture, program.client_geometry(window))
            self.assertEqual(after.whole_rows, before.whole_rows)
            self.assertEqual(after.cursor_screen_row(), before.cursor_screen_row())
            self.assertEqual(grid_pixels(picture, after), grid_pixels(before.picture, before),
                             "the grid does not show the table as it was")

            # Exit deletes the table's files: nothing of the program's stays on the full disk.
            self.assertEqual(program.exit(window, timeout=ANSWER), 0)
            self.assertEqual(sorted(os.listdir(backup)), ["filler"])

    def test_compare_on_a_full_disk_shows_its_stop_box_and_the_window_stays(self):
        for (width, height), rows in CASES:
            with self.subTest(screen="%dx%d" % (width, height), rows=rows), \
                    xd.XSession(width, height) as session, xd.Workspace() as workspace:
                try:
                    self.compare_on_full_disk(session, workspace, rows)
                except AssertionError:
                    session.evidence("full-backup-%d-rows" % rows)
                    raise

    def test_start_on_a_full_disk_shows_its_stop_box_and_ends(self):
        with xd.XSession(1366, 768) as session, xd.Workspace() as workspace:
            backup = workspace.path("BACKUP")
            with FullDisk(backup) as disk:
                disk.fill()
                with xd.Program(session, workspace) as program:
                    box = program.window_named("Stop", timeout=ANSWER)
                    program.wait_idle(timeout=ANSWER, window=0.3)
                    self.assertGreater(session.steady_grab().colours_in(program.client_geometry(box)), 8,
                                       "the stop box is not painted")
                    self.assertEqual(program.windows(), [box], "a window besides the stop box")
                    os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
                    session.screenshot(os.path.join(xd.SHOT_FOLDER, "full-backup-start-%dx%d.png"
                                                    % (session.width, session.height)))
                    program.key(box, "Return")
                    self.assertEqual(program.wait_exit(ANSWER), 1)
                self.assertEqual(sorted(os.listdir(backup)), ["filler"])
                self.assertFalse(os.path.exists(os.path.join(os.path.dirname(workspace.exe), "ErrorLog.htm")))


if __name__ == "__main__":
    unittest.main()
