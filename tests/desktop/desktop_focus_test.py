"""Focus of the table window and its grid after the commands that switch the window's resizing and
its maximize button: the window stays active, the grid keeps the focus, its cursor row is drawn in
the focused colours, keys move it and its tooltips show."""

import unittest

import gridprobe
import xdesktop as xd


class FocusStays(unittest.TestCase):
    def look(self, program, window):
        return gridprobe.GridView(program.session.steady_grab(), program.client_geometry(window))

    def check_focused(self, program, window, what):
        program.wait_idle(timeout=30, window=0.4)
        self.assertEqual(program.active_window(), window, "%s: the table window is not active" % what)
        view = self.look(program, window)
        self.assertIsNotNone(view.cursor, what)
        self.assertEqual(view.cursor_screen_row(), 1, what)
        self.assertTrue(view.cursor_focused, "%s: the cursor row is drawn without focus" % what)

        # Keys reach the grid, and it still draws with focus afterwards.
        program.key(window, "Down")
        program.wait_idle(timeout=30, window=0.4)
        moved = self.look(program, window)
        self.assertEqual(moved.cursor_screen_row(), 2, "%s: Down did not move the cursor row" % what)
        self.assertTrue(moved.cursor_focused, what)
        program.key(window, "Up")
        program.wait_idle(timeout=30, window=0.4)

        # The mark column's tooltip shows over the cursor row: column 2 begins at column 1's line.
        y = view.cursor_middle()
        lines = view.column_lines(y)
        self.assertGreaterEqual(len(lines), 2, what)
        client = program.client_geometry(window)
        before = set(program.windows())
        program.move_pointer(window, lines[0] + 12 - client.x, y - client.y)
        tip = xd.wait_for(lambda: set(program.windows()) - before, 20, "%s: a tooltip" % what)
        self.assertTrue(tip)
        program.move_pointer(window, client.width // 2, 20)
        xd.wait_for(lambda: not (set(program.windows()) - before), 20, "%s: the tooltip to go" % what)

    def test_filter_and_cancel_keep_the_grid_focused(self):
        with xd.XSession(1366, 768) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            steps = ["Compare", "Filter1to2", "Cancel", "Filter2to1", "Cancel", "Filter1to2", "Cancel"]
            for number, step in enumerate(steps, 1):
                what = "after %s (step %d)" % (step, number)
                program.click_button(step, window)
                try:
                    self.check_focused(program, window, what)
                except AssertionError:
                    session.evidence("focus-step-%d-%s" % (number, step))
                    raise

    def test_cancel_after_an_empty_view_gives_the_grid_its_focus_back(self):
        # Every file is newer in folder 1: Filter 2->1 has no rows, Cancel brings them back.
        with xd.XSession(1920, 1080) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            workspace.write_project(5)
            program.click_button("Compare", window)
            self.check_focused(program, window, "after Compare")
            program.click_button("Filter2to1", window)
            program.wait_idle(timeout=30, window=0.4)
            self.assertEqual(program.active_window(), window, "the empty view's window is not active")
            self.assertIsNone(self.look(program, window).cursor, "a cursor row in the empty view")
            program.click_button("Cancel", window)
            try:
                self.check_focused(program, window, "after Cancel of the empty view")
            except AssertionError:
                session.evidence("focus-after-empty-view")
                raise


if __name__ == "__main__":
    unittest.main()
