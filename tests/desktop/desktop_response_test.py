"""With a few rows more than fit, the program answers: the context menu and the backup dialog come
up painted, and Exit ends it. A program that hangs never does; the deadlines are those of a loaded
machine, and how fast it answers is the benchmarks' business."""

import unittest

import gridprobe
import xdesktop as xd

# Long enough for a machine busy with other tests, far shorter than a hang.
ANSWER = 30

# (screen, rows): a view a little taller than the table window at each screen size.
CASES = [((1920, 1080), 13), ((1366, 768), 10)]


class Responsive(unittest.TestCase):
    def check(self, program, window, rows):
        session = program.session
        program.workspace.write_project(rows)
        program.click_button("Compare", window)
        program.wait_idle(timeout=30, window=0.4)
        view = gridprobe.GridView(session.steady_grab(), program.client_geometry(window))
        client = program.client_geometry(window)

        # The context menu of a row, opened by a right click on the cursor row.
        before = set(program.windows())
        program.click(window, client.width // 2, view.cursor_middle() - client.y, button=3)
        menu = xd.wait_for(lambda: set(program.windows()) - before, ANSWER, "the context menu")
        program.wait_idle(timeout=ANSWER, window=0.3)
        area = program.client_geometry(menu.pop())
        self.assertGreater(session.steady_grab().colours_in(area), 8, "the context menu is not painted")
        program.key(window, "Escape")
        xd.wait_for(lambda: not (set(program.windows()) - before), ANSWER, "the context menu to close")

        # The backup dialog.
        program.click_button("Backup", window)
        dialog = program.window_named("Archive file", timeout=ANSWER)
        program.wait_idle(timeout=ANSWER, window=0.3)
        # Not a steady screen: the dialog's animation plays on.
        self.assertGreater(session.grab().colours_in(program.client_geometry(dialog)), 8,
                           "the backup dialog is not painted")
        program.key(dialog, "Escape")
        xd.wait_for(lambda: dialog not in program.windows(), ANSWER, "the backup dialog to close")
        program.wait_idle(timeout=ANSWER, window=0.3)

        self.assertEqual(program.exit(window, timeout=ANSWER), 0)

    def test_menu_dialog_and_exit_answer_with_rows_just_past_the_window(self):
        for (width, height), rows in CASES:
            with self.subTest(screen="%dx%d" % (width, height), rows=rows), \
                    xd.XSession(width, height) as session, xd.Workspace() as workspace, \
                    xd.Program(session, workspace) as program:
                window = program.ready_main_window()
                try:
                    self.check(program, window, rows)
                except AssertionError:
                    session.evidence("response-%d-rows" % rows)
                    raise


if __name__ == "__main__":
    unittest.main()
