"""What a screen reader hears of the table window and its dialogs, read through at-spi as Orca reads
it: the grid's column headings (the picture columns too), copy marks as check boxes with their
state, cell names without padding or line breaks; the settings dialog's fields, pickers and help
button by name; the backup dialog with the focus on its button and its result read out with the
button that takes the focus afterwards.

Runs on a session bus of its own (dbus-run-session, see CMakeLists.txt); the program's accessibility
bridge is switched on as a screen reader's presence switches it on."""

import os
import time
import unittest

import pyatspi

import xdesktop as xd

# (screen, rows): around what fits the table window at each size.
CASES = [((1024, 768), 7), ((1920, 1080), 12)]
ANSWER = 30


def descendants(node, depth=0, skip_tables=False):
    """Every accessible below node, depth first; the grid's cells only when asked for."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        if skip_tables and child.getRole() == pyatspi.ROLE_TABLE:
            continue
        if depth < 12:
            yield from descendants(child, depth + 1, skip_tables)


def has(node, state):
    return node.getState().contains(state)


class ScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The registry runs before the program starts, so that the program's bridge finds it.
        cls.desktop = pyatspi.Registry.getDesktop(0)

    def application(self, program):
        def find():
            for i in range(self.desktop.childCount):
                app = self.desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == program.process.pid:
                    return app
            return None
        return xd.wait_for(find, ANSWER, "the program on the accessibility bus")

    def window(self, app, title):
        def find():
            for i in range(app.childCount):
                top = app.getChildAtIndex(i)
                if top is not None and title in (top.name or "") and has(top, pyatspi.STATE_SHOWING):
                    return top
            return None
        return xd.wait_for(find, ANSWER, "the window %r on the accessibility bus" % title)

    def focused(self, window):
        return next((n for n in descendants(window, skip_tables=True) if has(n, pyatspi.STATE_FOCUSED)), None)

    def check_grid(self, app, rows):
        table = next(n for n in descendants(self.window(app, "Twinfold"), skip_tables=True)
                     if n.getRole() == pyatspi.ROLE_TABLE)
        t = table.queryTable()
        self.assertEqual(t.nRows, rows)
        self.assertEqual(t.nColumns, 9)
        headings = [t.getColumnHeader(c).name for c in range(9)]
        self.assertEqual(headings, ["№№", "Copy", "File type", "Files", "Size", "Date", "Time", "Status", "Run"])
        for row in range(rows):
            mark = t.getAccessibleAt(row, 1)
            self.assertEqual(mark.getRole(), pyatspi.ROLE_CHECK_BOX, "row %d" % row)
            self.assertEqual(mark.name, "Copy")
            # Every file of the project is newer in folder 1: every row is marked.
            self.assertTrue(has(mark, pyatspi.STATE_CHECKED), "row %d" % row)
            for column in range(9):
                name = t.getAccessibleAt(row, column).name
                self.assertEqual(name, " ".join(name.split()), "row %d column %d: %r" % (row, column, name))
            self.assertEqual(t.getAccessibleAt(row, 0).name, str(row + 1))
            self.assertEqual(t.getAccessibleAt(row, 2).name, ".prg")
            self.assertEqual(t.getAccessibleAt(row, 3).name, "1: f%03d.prg, 2: f%03d.prg" % (row + 1, row + 1))
            self.assertEqual(t.getAccessibleAt(row, 7).name, "1: new, 2:")

    def check_settings(self, program, window, app):
        program.key(window, "F2")
        dialog = self.window(app, "Настройка")
        nodes = list(descendants(dialog))
        fields = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]
        self.assertEqual(fields, ["The path to the folder (1)", "The path to the folder (2)",
                                  "File or project list-file"])
        buttons = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        for name in ("Choose the folder (1)", "Choose the folder (2)", "Choose the project file", "Help"):
            self.assertIn(name, buttons)
        self.assertNotIn("", buttons)
        program.key(program.window_named("Настройка"), "Escape")
        xd.wait_for(lambda: program.active_window() == window, ANSWER, "the settings dialog to close")

    def check_backup(self, program, window, app):
        program.click_button("Backup", window)
        dialog = self.window(app, "Archive file")
        start = xd.wait_for(lambda: self.focused(dialog), ANSWER, "the focus in the backup dialog")
        self.assertEqual(start.getRole(), pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(start.name, "Create archive")
        program.key(program.window_named("Archive file"), "Return")

        def result():
            now = self.focused(dialog)
            return now if now is not None and now.name == "Exit" and now.description else None
        done = xd.wait_for(result, ANSWER, "the result read out with the focused Exit button")
        labels = [n.name for n in descendants(dialog) if n.getRole() == pyatspi.ROLE_LABEL]
        self.assertIn(done.description, labels)
        self.assertIn("Archive file", done.description)
        program.key(program.window_named("Archive file"), "Escape")
        xd.wait_for(lambda: program.active_window() == window, ANSWER, "the backup dialog to close")

    def check(self, size, rows):
        os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
        with xd.XSession(*size) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as program:
            window = program.ready_main_window()
            app = self.application(program)
            workspace.write_project(rows)
            program.click_button("Compare", window)
            program.wait_idle(timeout=30, window=0.4)
            try:
                self.check_grid(app, rows)
                self.check_settings(program, window, app)
                self.check_backup(program, window, app)
            except AssertionError:
                session.evidence("screen-reader-%d" % rows)
                raise

    def test_at_1024x768(self):
        self.check(*CASES[0])

    def test_at_1920x1080(self):
        self.check(*CASES[1])


if __name__ == "__main__":
    unittest.main()
