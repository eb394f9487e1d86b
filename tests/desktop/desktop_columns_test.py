"""Every column of the grid in reach on a real screen: where the window is narrower than the columns
the grid scrolls sideways and End brings the Run column into sight; where it is wider (maximised)
the Files column takes the spare width, so the columns reach the grid's right edge. A maximised
window on the small screen is still narrower than the columns."""

import os
import unittest

import gridprobe
import xdesktop as xd

# (screen, rows): around what fits the table window at each size.
CASES = [((1024, 768), 7), ((1024, 768), 12), ((1920, 1080), 12), ((1920, 1080), 20)]


class EveryColumnInReach(unittest.TestCase):
    def look(self, program, window):
        program.wait_idle(timeout=30, window=0.4)
        return gridprobe.GridView(program.session.steady_grab(), program.client_geometry(window))

    def rows_right(self, view):
        """Where the rows end on the right: the vertical bar's left edge, or the client's."""
        client = view.client
        return client.x + client.width - (16 if view.scroll_bar_shown() else 0)

    def last_column_line(self, view):
        return view.column_lines(view.cursor_middle())[-1]

    def check(self, size, rows):
        name = "columns-%dx%d-%d" % (size[0], size[1], rows)
        os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
        with xd.XSession(*size) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            workspace.write_project(rows)
            program.click_button("Compare", window)
            try:
                view = self.look(program, window)
                right = self.rows_right(view)
                # End: the cell cursor on the Run column, scrolled into sight where it was hidden.
                program.key(window, "End")
                view = self.look(program, window)
                session.screenshot("%s/%s-end.png" % (xd.SHOT_FOLDER, name))
                self.assertGreaterEqual(self.last_column_line(view), right - 3,
                                        "the Run column is not in sight after End")
                program.key(window, "Home")
                program.toggle_maximized(window)
                xd.wait_for(lambda: program.client_geometry(window).width >= size[0] - 10, 30,
                            "the window to be maximised")
                view = self.look(program, window)
                session.screenshot("%s/%s-maximised.png" % (xd.SHOT_FOLDER, name))
                if size[0] >= 1920:
                    # Wider than the columns: they reach the right edge, no empty band beside them.
                    self.assertGreaterEqual(self.last_column_line(view), self.rows_right(view) - 3,
                                            "the columns end short of the grid's right edge")
                else:
                    # Still narrower: End reaches the Run column again.
                    program.key(window, "End")
                    view = self.look(program, window)
                    self.assertGreaterEqual(self.last_column_line(view), self.rows_right(view) - 3,
                                            "maximised, the Run column is not in sight after End")
            except AssertionError:
                session.evidence(name)
                raise

    def test_1024x768_rows_fit(self):
        self.check(*CASES[0])

    def test_1024x768_more_rows(self):
        self.check(*CASES[1])

    def test_1920x1080_rows_fit(self):
        self.check(*CASES[2])

    def test_1920x1080_more_rows(self):
        self.check(*CASES[3])


if __name__ == "__main__":
    unittest.main()
