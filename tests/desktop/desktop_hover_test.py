"""The bar buttons' hover look after a frame drag through the window manager: while openbox holds
the pointer to resize the window, the buttons move under it and away again, and no leave reaches
them. Once the drag is over and the pointer rests elsewhere, no button may look pointed at."""

import time
import os
import unittest

import xdesktop as xd

BLACK = (0, 0, 0)

# (screen, rows): around what fits the table window at each size.
CASES = [((1024, 768), 8), ((1920, 1080), 14)]


class HoverAfterFrameDrag(unittest.TestCase):
    def left_edge(self, picture, program, window, name):
        """The pixel in the middle of a button's left edge: the black outline of the hover look,
        the frame's light line otherwise."""
        client = program.client_geometry(window)
        x, y = program.button_centre(window, name)
        return picture.pixel(max(client.x, client.x + x - xd.BAR_BUTTON_WIDTH // 2), client.y + y)

    def drag_bottom_edge(self, program, window, distance):
        """Presses on the frame's bottom edge under the Exit button and drags it up and down again
        over the bar, as a user resizing the window does."""
        session = program.session
        frame = program.frame_geometry(window)
        client = program.client_geometry(window)
        x = client.x + program.button_centre(window, "Exit")[0]
        y = frame.y + frame.height - 1
        session.x(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"])
        for step in list(range(0, distance, 10)) + list(range(distance, distance // 2, -10)):
            session.x(["xdotool", "mousemove", str(x), str(y - step)])
            time.sleep(0.03)
        session.x(["xdotool", "mouseup", "1"])

    def check(self, size, rows):
        os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
        with xd.XSession(*size) as session, xd.Workspace() as workspace, \
                xd.Program(session, workspace) as program:
            window = program.ready_main_window()
            workspace.write_project(rows)
            program.click_button("Compare", window)
            program.wait_idle(timeout=30, window=0.4)
            self.drag_bottom_edge(program, window, 200)
            program.wait_idle(timeout=30, window=0.4)
            # The pointer comes to rest over the title area, away from every button.
            program.move_pointer(window, 40, 40)
            program.wait_idle(timeout=30, window=0.4)

            def no_hover():
                picture = session.steady_grab()
                return all(self.left_edge(picture, program, window, name) != BLACK
                           for name in ("Compare", "Filter1to2", "Filter2to1", "Backup", "Exit"))
            try:
                xd.wait_for(no_hover, 20, "every bar button to lose its hover look")
            except AssertionError:
                session.evidence("hover-after-frame-drag")
                raise
            session.screenshot("%s/hover-after-frame-drag-%dx%d.png" % (xd.SHOT_FOLDER, *size))

            # The hover look itself still comes and goes with the pointer.
            x, y = program.button_centre(window, "Backup")
            program.move_pointer(window, x, y)
            xd.wait_for(lambda: self.left_edge(session.steady_grab(), program, window, "Backup") == BLACK,
                        20, "Backup to look pointed at")
            program.move_pointer(window, 40, 40)
            xd.wait_for(lambda: self.left_edge(session.steady_grab(), program, window, "Backup") != BLACK,
                        20, "Backup to lose its hover look")

    def test_at_1024x768(self):
        self.check(*CASES[0])

    def test_at_1920x1080(self):
        self.check(*CASES[1])


if __name__ == "__main__":
    unittest.main()
