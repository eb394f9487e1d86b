"""The README's pictures are made again the way it says: the table window with its frame, four
states, each a picture of its own."""

import subprocess
import tempfile
import unittest

import take_screenshots


def picture_facts(path):
    """Width, height and the number of distinct colours, as imagemagick reads the file."""
    out = subprocess.run(["identify", "-format", "%w %h %k", path], capture_output=True, text=True,
                         check=True).stdout.split()
    return int(out[0]), int(out[1]), int(out[2])


class Screenshots(unittest.TestCase):
    def test_four_states_of_the_table_window_with_its_frame(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = take_screenshots.take(folder)
            self.assertEqual(len(paths), 4)
            sizes = set()
            for path in paths:
                width, height, colours = picture_facts(path)
                sizes.add((width, height))
                # The frame's title bar and the window's pictures: far more than a blank screen.
                self.assertGreater(colours, 200, path)
            self.assertEqual(len(sizes), 1, sizes)
            width, height = sizes.pop()
            self.assertGreaterEqual(width, take_screenshots.PLACE["width"])
            self.assertGreaterEqual(height, take_screenshots.PLACE["height"])
            # Each state looks different from the one before.
            for before, after in zip(paths, paths[1:]):
                with open(before, "rb") as a, open(after, "rb") as b:
                    self.assertNotEqual(a.read(), b.read(), after)


if __name__ == "__main__":
    unittest.main()
