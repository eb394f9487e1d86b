"""The copy's log box on a real X screen: it follows the last line while the copy runs, and what it
shows, painted piece by piece file after file, is what the same box shows when painted afresh.

The box paints only what changed for each file. A fresh paint is forced from outside as a user
would: dragging a selection over the text and clicking it away makes the box draw every line in
view again, and moving the pointer over the scroll bar and off it makes the bar draw itself again.
"""

import os
import unittest

import xdesktop as xd

# (screen, files): log lengths from fewer lines than the box holds, to just past it, to long enough
# that the scroll bar's slider has shrunk to its smallest.
CASES = [((1366, 768), (3, 5, 8, 60)), ((1920, 1080), (3, 6, 9, 60))]


def box_pixels(picture, area):
    return [picture.row(y, area.x, area.x + area.width) for y in range(area.y, area.y + area.height)]


def lowest_text_row(rows):
    """The lowest pixel row of the text area that holds a text pixel (any but the white ground), or
    -1."""
    for y in range(len(rows) - 1, -1, -1):
        if any(min(p) < 200 for p in rows[y]):
            return y
    return -1


class CopyLogBox(unittest.TestCase):
    def run_copy(self, session, workspace, files):
        workspace.write_project(files)
        backup = workspace.path("BACKUP")
        with xd.Program(session, workspace) as program:
            window = program.main_window()
            program.wait_idle()
            program.click_button("Compare", window)
            program.wait_idle(timeout=30, window=0.4)
            program.click_button("Filter1to2", window)
            program.wait_idle(timeout=10, window=0.4)
            before = set(os.listdir(backup))
            program.click_button("Copy1to2", window)
            # The copy pauses 100 ms after each file; its log file is written when it ends.
            xd.wait_for(lambda: set(os.listdir(backup)) - before, 10 + files * 0.5, "the copy log file")
            program.move_pointer(window, 20, 20)
            program.wait_idle(timeout=10, window=0.4)
            client = program.client_geometry(window)
            # The box: between the 148-pixel title area and the 70-pixel strip, the whole width; its
            # text area within the sunken edge and left of the scroll bar.
            # The box's edge is left out: the focus frame of the control above may touch it.
            box = xd.Geometry(client.x, client.y + 148, client.width, client.height - 148 - 70)
            text = xd.Geometry(box.x + 4, box.y + 4, box.width - 40, box.height - 8)
            bar = xd.Geometry(box.x + box.width - 20, box.y + 2, 18, box.height - 4)
            box = xd.Geometry(box.x + 4, box.y + 4, box.width - 8, box.height - 8)
            name = "copy-log-%d-files" % files
            os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
            session.screenshot(os.path.join(xd.SHOT_FOLDER, "%s-%dx%d-painted.png"
                                            % (name, session.width, session.height)))
            painted = box_pixels(session.grab(), box)

            # Every line in view drawn again: a selection over the text, cleared by a click.
            session.x(["xdotool", "mousemove", str(text.x + 6), str(text.y + 6), "mousedown", "1",
                       "mousemove", str(text.x + text.width // 2), str(text.y + text.height // 2),
                       "mousemove", str(text.x + text.width - 6), str(text.y + text.height - 6),
                       "mouseup", "1"])
            program.wait_idle(timeout=10, window=0.3)
            selected = box_pixels(session.grab(), box)
            program.click(window, text.x - client.x + text.width // 2, text.y - client.y + 10)
            # The scroll bar drawn again: hovered, then left.
            program.move_pointer(window, bar.x - client.x + bar.width // 2, bar.y - client.y + bar.height // 2)
            program.wait_idle(timeout=10, window=0.3)
            program.move_pointer(window, 20, 20)
            program.wait_idle(timeout=10, window=0.3)
            afresh = box_pixels(session.grab(), box)
            session.screenshot(os.path.join(xd.SHOT_FOLDER, "%s-%dx%d-afresh.png"
                                            % (name, session.width, session.height)))

            self.assertNotEqual(selected, painted, "the selection drew nothing: the check would see nothing")
            differing = [y for y in range(len(painted)) if painted[y] != afresh[y]]
            self.assertEqual(differing[:5], [], "rows of the box that the fresh paint draws differently")

            # The box follows the last line: once the log is longer than the box, its last text line
            # (the end line, with one empty line below it) stands at the foot of the box.
            lowest = lowest_text_row(box_pixels(session.grab(), text))
            self.assertGreater(lowest, 0, "no text in the log box")
            if files >= 8:
                self.assertGreater(lowest, text.height - 70, "the box does not show the log's end")
            self.assertEqual(program.exit(window, timeout=10), 0)

    def test_box_follows_the_log_and_matches_a_fresh_paint(self):
        for (width, height), counts in CASES:
            with xd.XSession(width, height) as session:
                for files in counts:
                    with self.subTest(screen="%dx%d" % (width, height), files=files), \
                            xd.Workspace() as workspace:
                        try:
                            self.run_copy(session, workspace, files)
                        except AssertionError:
                            session.evidence("copy-log-%d-files" % files)
                            raise


if __name__ == "__main__":
    unittest.main()
