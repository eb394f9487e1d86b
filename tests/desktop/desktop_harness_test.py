"""What the desktop tests leave behind: nothing. A check that fails inside the with-blocks stops the
X server, the window manager and the program and removes the workspace; a test process killed
outright (a test runner's time-out) takes its X server, window manager and program with it, and the
next workspace removes the folder it left."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import unittest

import xdesktop as xd


def gone(pid):
    """The process has ended (a zombie not yet reaped by its new parent counts as ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


class LeavesNothingBehind(unittest.TestCase):
    def test_a_failed_check_stops_everything_and_removes_the_workspace(self):
        started = {}
        with self.assertRaises(AssertionError):
            with xd.XSession(1024, 768) as session, xd.Workspace() as workspace, \
                    xd.Program(session, workspace) as program:
                program.main_window()
                started = {"Xvfb": session._xvfb.pid, "openbox": session._wm.pid,
                           "twinfold": program.process.pid, "folder": workspace.root}
                self.fail("a check that fails")
        self.assertTrue(started, "the program never came up")
        for name in ("Xvfb", "openbox", "twinfold"):
            self.assertTrue(gone(started[name]), "%s is still running" % name)
        self.assertFalse(os.path.lexists(started["folder"]))

    def test_a_killed_test_process_takes_its_children_along_and_its_folder_goes_later(self):
        script = textwrap.dedent("""
            import sys, time
            import xdesktop as xd
            with xd.XSession(1024, 768) as session, xd.Workspace() as workspace, \\
                    xd.Program(session, workspace) as program:
                program.main_window()
                print(session._xvfb.pid, session._wm.pid, program.process.pid, workspace.root, flush=True)
                time.sleep(600)
            """)
        # A temporary folder of this test's own: the other desktop tests running beside it sweep the
        # shared one, and would remove the dead folder before this test looks.
        private = tempfile.mkdtemp(prefix="twinfold-harness-")
        self.addCleanup(shutil.rmtree, private, True)
        child = subprocess.Popen([sys.executable, "-c", script], cwd=os.path.dirname(os.path.abspath(__file__)),
                                 env=dict(os.environ, TMPDIR=private), stdout=subprocess.PIPE, text=True)
        try:
            line = child.stdout.readline().split()
        finally:
            child.send_signal(signal.SIGKILL)
            child.wait()
            child.stdout.close()
        self.assertEqual(len(line), 4, "the child never came up")
        pids, folder = [int(v) for v in line[:3]], line[3]
        for pid in pids:
            xd.wait_for(lambda: gone(pid), 30, "process %d to end with the test process" % pid)
        self.assertEqual(os.path.dirname(folder), private)
        self.assertTrue(os.path.isdir(folder), "nothing could remove the folder of a killed process")
        shared, tempfile.tempdir = tempfile.tempdir, private
        try:
            with xd.Workspace():
                self.assertFalse(os.path.lexists(folder), "the next workspace left the dead one's folder")
        finally:
            tempfile.tempdir = shared

    def test_a_link_named_like_a_dead_workspace_is_left_alone(self):
        # Another user's link under a workspace's name: neither it nor what it points to is touched.
        with xd.Workspace() as first:
            target = first.path("kept")
            os.makedirs(target)
            child = subprocess.Popen(["true"])  # its pid is one of a process that has ended
            child.wait()
            link = os.path.join(os.path.dirname(first.root), "%s%d-link" % (xd.WORKSPACE_PREFIX, child.pid))
            os.symlink(target, link)
            try:
                with xd.Workspace():
                    self.assertTrue(os.path.islink(link))
                    self.assertTrue(os.path.isdir(target))
            finally:
                os.unlink(link)


if __name__ == "__main__":
    unittest.main()
