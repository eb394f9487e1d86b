"""Reads the comparison grid off a screenshot: where its rows lie, which is the cursor row and in
which colours it is drawn, where the footer band begins, whether a vertical scroll bar is there.

The grid is found by its own drawing: the column headers end in a dark pixel row right above the
grey line of their bottom edge; each row ends in the same grey line; the cursor row is a gradient
from pink to orange with focus, from light to deep yellow without; the footer band begins with the
first pixel row that is none of those.
"""

CELL = (165, 227, 240)
LINE = (128, 128, 128)


def close(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def focused_cursor(p):
    # 255,192,160 at the top to 255,226,0 at the bottom
    return p[0] >= 250 and 186 <= p[1] <= 232 and p[2] <= 166


def unfocused_cursor(p):
    # 255,255,74 at the top to 240,240,0 at the bottom
    return p[0] >= 234 and p[1] >= 234 and p[2] <= 80


def dark(p):
    return max(p) < 70


def row_pixel(p):
    return close(p, CELL) or close(p, LINE, 2) or focused_cursor(p) or unfocused_cursor(p)


class GridView:
    """The grid as drawn in picture, inside the table window's client area (a Geometry)."""

    def __init__(self, picture, client):
        self.picture, self.client = picture, client
        # Column 1 near its left edge: no text there, and the cursor row's colours reach it.
        self.x = client.x + 15
        column = picture.column(self.x, client.y, client.y + client.height)
        self.rows_top = None
        for i in range(1, len(column)):
            if close(column[i], LINE, 2) and dark(column[i - 1]):
                self.rows_top = client.y + i + 1
                break
        if self.rows_top is None:
            raise AssertionError("no column headers found in the grid")
        self.lines, self.cursor, self.cursor_focused = [], None, None
        y = self.rows_top
        bottom = client.y + client.height
        while y < bottom and row_pixel(picture.pixel(self.x, y)):
            p = picture.pixel(self.x, y)
            if close(p, LINE, 2):
                self.lines.append(y)
            elif focused_cursor(p) or unfocused_cursor(p):
                if self.cursor is None:
                    self.cursor = [y, y]
                    self.cursor_focused = focused_cursor(p)
                elif self.cursor[1] == y - 1:
                    self.cursor[1] = y
            y += 1
        self.footer_top = y
        self.row_height = self.lines[0] - self.rows_top + 1 if self.lines else None

    @property
    def whole_rows(self):
        return len(self.lines)

    @property
    def last_line(self):
        return self.lines[-1] if self.lines else self.rows_top - 1

    def cursor_screen_row(self):
        """1 for the top row of the screen, None without a cursor row."""
        if self.cursor is None:
            return None
        return (self.cursor[0] - self.rows_top) // self.row_height + 1

    def cursor_middle(self):
        return (self.cursor[0] + self.cursor[1]) // 2

    def column_lines(self, y):
        """The x of each cell's right-hand grey line along the pixel row y, left to right."""
        right = self.client.x + self.client.width
        return [x for x in range(self.client.x, right) if close(self.picture.pixel(x, y), LINE, 2)]

    def gap_is_blank(self):
        """Below the last whole row, down to the footer, only the cells' background: no part row."""
        right = self.client.x + int(self.client.width * 0.9)
        for y in range(self.last_line + 1, self.footer_top):
            for x in range(self.client.x, right, 3):
                if not close(self.picture.pixel(x, y), CELL):
                    return False
        return True

    def scroll_bar_shown(self):
        """A vertical bar at the grid's right edge, beside the rows."""
        x = self.client.x + self.client.width - 4
        y0, y1 = self.rows_top, max(self.rows_top + 1, self.last_line)
        return all(not row_pixel(self.picture.pixel(x, y)) for y in range(y0, y1, 7))
