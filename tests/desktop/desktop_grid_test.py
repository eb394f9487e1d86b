"""The comparison grid in the running program under a window manager: it settles for every row count."""

import unittest

import xdesktop as xd

# Row counts around what fits the table window at each screen size: none, one, a screen, a few more.
ROW_COUNTS = range(0, 41)
SCREENS = [(1920, 1080), (1366, 768)]


def compare(program, window, rows):
    """Writes a project of rows files, presses Compare and answers the box an empty view shows."""
    program.workspace.write_project(rows)
    program.click_button("Compare", window)
    if rows == 0:
        box = program.window_named("DEBUG INFO", timeout=10)
        program.key(box, "Return")
        xd.wait_for(lambda: box not in program.windows(), 10, "the DEBUG INFO box to close")


class GridSettles(unittest.TestCase):
    def test_idle_after_compare_for_every_row_count(self):
        for width, height in SCREENS:
            with self.subTest(screen="%dx%d" % (width, height)), \
                    xd.XSession(width, height) as session, xd.Workspace() as workspace, \
                    xd.Program(session, workspace) as program:
                window = program.main_window()
                program.wait_idle()
                for rows in ROW_COUNTS:
                    compare(program, window, rows)
                    try:
                        program.wait_idle(timeout=10, window=0.5)
                    except xd.HarnessError as error:
                        shot = session.evidence("grid-%d-rows" % rows)
                        self.fail("%d rows at %dx%d: %s (%s)" % (rows, width, height, error, shot))


if __name__ == "__main__":
    unittest.main()
