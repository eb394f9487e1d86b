"""Every size the X server gives a window while a with-block runs, as its ConfigureNotify events
report them (xev watching the window). Polling the window's size sees only where it stands at each
look; a size it took for a moment, or one it took after the look that passed, shows up here.

    with SizesSeen(session, window) as seen:
        program.toggle_maximized(window)
        ...
    seen.sizes  # [(width, height), ...] in the order the server reported them
"""

import re
import subprocess
import threading

import xdesktop as xd

# A property of no meaning to anyone, set on the window to learn that xev watches it already.
_MARK = "_TWINFOLD_SIZES_SEEN"
_SIZE = re.compile(r"\bwidth (\d+), height (\d+),")


class SizesSeen:
    def __init__(self, session, window, timeout=30):
        self.session, self.window, self.timeout = session, window, timeout
        self.sizes = []
        self._marked = threading.Event()
        self._lock = threading.Lock()
        self._xev = self._reader = None

    def __enter__(self):
        self._xev = subprocess.Popen(
            ["xev", "-id", str(self.window), "-event", "structure", "-event", "property"],
            env=self.session.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, preexec_fn=xd._child_setup)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            # xev selects the window's events once it has started, at a moment of its own: until the
            # mark it set comes back, a size change could pass unseen.
            xd.wait_for(self._mark_seen, self.timeout, "xev to watch window %s" % self.window, interval=0.2)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self._xev is not None and self._xev.poll() is None:
            self._xev.kill()
            self._xev.wait()
        if self._reader is not None:
            self._reader.join(5)
        if self._xev is not None:
            self._xev.stdout.close()

    def _mark_seen(self):
        if self._xev.poll() is not None:
            raise xd.HarnessError("xev ended before it watched window %s" % self.window)
        self.session.x(["xprop", "-id", str(self.window), "-f", _MARK, "8s", "-set", _MARK, "1"])
        return self._marked.wait(0.2)

    def _read(self):
        # xev writes an event's name on one line and its fields on the next ones.
        event = None
        for line in self._xev.stdout:
            if line and not line[0].isspace():
                event = line.split(" ", 1)[0]
                continue
            if event == "ConfigureNotify":
                match = _SIZE.search(line)
                if match:
                    with self._lock:
                        self.sizes.append((int(match.group(1)), int(match.group(2))))
                    event = None
            elif event == "PropertyNotify" and "(%s)" % _MARK in line:
                self._marked.set()

    def seen(self):
        """The sizes reported so far, in order."""
        with self._lock:
            return list(self.sizes)
