"""Takes the README's pictures of the table window under a window manager, frame included: at
start, after Compare, in Filter 1->2 and after the copy, with the demo pair.

    python3 take_screenshots.py FOLDER      (TWINFOLD_EXECUTABLE and TWINFOLD_DEMO_CONFIG name the
                                             built programs, as for the tests)
"""

import os
import subprocess
import sys

import xdesktop as xd

SCREEN = (1440, 1040)
# The outer rectangle the window is given through its configuration.
PLACE = {"col": 20, "row": 20, "width": 1344, "height": 950}
NAMES = ["table-start.png", "table-compared.png", "table-filter.png", "table-copied.png"]


def shoot_window(program, window, path):
    """The window with its frame, cut from a picture of the whole screen."""
    frame = program.frame_geometry(window)
    program.session.x(["import", "-window", "root", "-crop",
                       "%dx%d+%d+%d" % (frame.width, frame.height, frame.x, frame.y), "+repage", path])
    return path


def take(folder):
    os.makedirs(folder, exist_ok=True)
    paths = [os.path.join(folder, name) for name in NAMES]
    with xd.XSession(*SCREEN) as session, xd.Workspace() as workspace:
        for key, value in PLACE.items():
            workspace.set_config_value("Forma_1", key, value)
        with xd.Program(session, workspace) as program:
            window = program.main_window()
            program.wait_idle()
            # The pointer rests outside the window, so no button shows its hover look.
            session.x(["xdotool", "mousemove", str(SCREEN[0] - 5), str(SCREEN[1] - 5)])
            program.wait_idle()
            shoot_window(program, window, paths[0])
            for step, path in (("Compare", paths[1]), ("Filter1to2", paths[2]), ("Copy1to2", paths[3])):
                program.click_button(step, window)
                session.x(["xdotool", "mousemove", str(SCREEN[0] - 5), str(SCREEN[1] - 5)])
                program.wait_idle(timeout=20, window=0.5)
                shoot_window(program, window, path)
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for written in take(sys.argv[1]):
        print(written)
