"""The comparison grid in the running program under a window manager: it settles for every row count
and window size, shows a scroll bar exactly when the rows do not fit, reaches its last row whole
above the footer, and draws no part row."""

import unittest

import gridprobe
import xdesktop as xd

# Row counts around what fits the table window at each screen size: none, one, a screen, a few more;
# and thousands.
ROW_COUNTS = list(range(0, 41)) + [2500]


class GridSettles(unittest.TestCase):
    def settle(self, program, what):
        try:
            program.wait_idle(timeout=30, window=0.4)
        except xd.HarnessError as error:
            shot = program.session.evidence(what.replace(" ", "-"))
            self.fail("%s: %s (%s)" % (what, error, shot))

    def look(self, program, window):
        return gridprobe.GridView(program.session.steady_grab(), program.client_geometry(window))

    def check_rows(self, program, window, rows, what):
        """After Compare: the cursor on the first row, drawn with focus; then ctrl+End reaches the
        last row, whole above the footer, with a scroll bar exactly when the view had to move."""
        first = self.look(program, window)
        self.assertTrue(first.gap_is_blank(), "%s: a part row below the last whole row" % what)
        if rows == 0:
            self.assertIsNone(first.cursor, what)
            self.assertFalse(first.scroll_bar_shown(), "%s: a scroll bar without rows" % what)
            return
        self.assertEqual(first.cursor_screen_row(), 1, what)
        self.assertTrue(first.cursor_focused, "%s: the cursor row is drawn without focus" % what)
        height = first.row_height
        program.key(window, "ctrl+End")
        self.settle(program, what + " after ctrl+End")
        last = self.look(program, window)
        self.assertIsNotNone(last.cursor, what)
        self.assertEqual(last.cursor[1] - last.cursor[0] + 2, height, "%s: the last row is cut" % what)
        self.assertLessEqual(last.cursor[1] + 1, last.footer_top, what)
        scrolled = last.cursor_screen_row() != rows
        fits = rows <= first.whole_rows
        self.assertEqual(scrolled, not fits, "%s: %d whole rows on the screen" % (what, first.whole_rows))
        self.assertEqual(last.scroll_bar_shown(), not fits, "%s: the scroll bar" % what)
        if scrolled:
            self.assertEqual(last.cursor_screen_row(), last.whole_rows, "%s: the last row not at the bottom" % what)
        self.assertTrue(last.gap_is_blank(), "%s: a part row below the last whole row" % what)

    def check_every_row_count(self, width, height):
        with xd.XSession(width, height) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            for rows in ROW_COUNTS:
                what = "%d rows at %dx%d" % (rows, width, height)
                workspace.write_project(rows)
                program.click_button("Compare", window)
                self.settle(program, what)
                try:
                    self.check_rows(program, window, rows, what)
                except AssertionError:
                    session.evidence(what.replace(" ", "-"))
                    raise

    def test_rows_at_1920x1080(self):
        self.check_every_row_count(1920, 1080)

    def test_rows_at_1366x768(self):
        self.check_every_row_count(1366, 768)

    def check_size(self, program, window, rows, width, height):
        what = "%d rows at %dx%d" % (rows, width, height)
        program.resize(window, width, height)
        xd.wait_for(lambda: (lambda g: (g.width, g.height))(program.client_geometry(window)) == (width, height),
                    30, "the window manager to resize the window to %dx%d" % (width, height))
        self.settle(program, what)
        view = self.look(program, window)
        try:
            fits = rows <= view.whole_rows
            self.assertEqual(view.scroll_bar_shown(), not fits, "%s: the scroll bar" % what)
            self.assertTrue(view.gap_is_blank(), "%s: a part row" % what)
            # The cursor stands on the last row since ctrl+End: whole, at the bottom of the rows
            # shown, whatever the resizing did.
            self.assertIsNotNone(view.cursor, "%s: the last row out of sight" % what)
            self.assertEqual(view.cursor[1] - view.cursor[0] + 2, view.row_height, "%s: the last row is cut" % what)
            self.assertEqual(view.cursor_screen_row(), min(rows, view.whole_rows), what)
        except AssertionError:
            program.session.evidence(what.replace(" ", "-"))
            raise

    def test_every_window_size_settles(self):
        # A 1300-wide window taken through heights from 675 to 875 by the window manager, with a
        # few rows more and fewer than fit, and back down again; then widths around the columns'
        # total, where the horizontal bar (on since Cancel) comes and goes.
        with xd.XSession(1920, 1080) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            for rows in (8, 12):
                workspace.write_project(rows)
                program.click_button("Compare", window)
                self.settle(program, "%d rows" % rows)
                program.key(window, "ctrl+End")
                for height in list(range(675, 876, 8)) + list(range(871, 674, -16)):
                    self.check_size(program, window, rows, 1300, height)
                # Back in the whole table after a filter, the grid scrolls sideways where needed.
                program.click_button("Filter1to2", window)
                self.settle(program, "%d rows, Filter 1->2" % rows)
                program.click_button("Cancel", window)
                self.settle(program, "%d rows, Cancel" % rows)
                program.key(window, "ctrl+End")
                for height in range(675, 876, 20):
                    self.check_size(program, window, rows, 1300, height)
                for width in range(1250, 1460, 15):
                    self.check_size(program, window, rows, width, 760)

    def wait_for_size(self, program, window, restored, grown, what):
        """Maximised, the window is higher than restored; restored, it is back at that very rectangle,
        the one the window manager kept for it: a window a few pixels off has been placed by the
        program on its own, and is told apart from one the window manager never restored."""
        seen = []

        def reached():
            seen[:] = [program.client_geometry(window)]
            return seen[0].height > restored.height if grown else seen[0] == restored
        try:
            xd.wait_for(reached, 30, what)
        except xd.HarnessError as error:
            self.fail("%s: the window at %r, restored it was at %r (%s)" % (what, seen[0], restored, error))

    def test_maximise_and_restore_settle(self):
        # Maximised the window takes the whole screen and more rows fit; restored it is back at
        # its size. The place is stored so that the title bar lies on the screen.
        with xd.XSession(1366, 768) as session, xd.Workspace() as workspace:
            for key, value in {"col": 30, "row": 30, "width": 1000, "height": 600}.items():
                workspace.set_config_value("Forma_1", key, value)
            with xd.Program(session, workspace) as program:
                window = program.ready_main_window()
                for rows in (9, 14):
                    workspace.write_project(rows)
                    program.click_button("Compare", window)
                    self.settle(program, "%d rows" % rows)
                    program.key(window, "ctrl+End")
                    restored = program.client_geometry(window)
                    for step in ("maximised", "restored", "maximised", "restored"):
                        what = "%d rows, %s" % (rows, step)
                        program.toggle_maximized(window)
                        self.wait_for_size(program, window, restored, step == "maximised", what)
                        self.settle(program, what)
                        view = self.look(program, window)
                        try:
                            fits = rows <= view.whole_rows
                            self.assertEqual(view.scroll_bar_shown(), not fits, "%s: the scroll bar" % what)
                            self.assertTrue(view.gap_is_blank(), "%s: a part row" % what)
                            self.assertIsNotNone(view.cursor, "%s: the last row out of sight" % what)
                            self.assertEqual(view.cursor_screen_row(), min(rows, view.whole_rows), what)
                        except AssertionError:
                            session.evidence(what.replace(" ", "-").replace(",", ""))
                            raise


if __name__ == "__main__":
    unittest.main()
