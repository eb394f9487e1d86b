"""Tablefold's window as the built program on Xvfb with openbox, at two screen sizes: started from
Twinfold's Run column for the demo's .dbf row (in Twinfold's language), then driven by its keys: the
filter, next and previous difference, another key, a key of two fields, how records marked deleted
count; and a million-record pair opened, compared and
scrolled from end to end, after which the program is idle and its memory is the comparison's.

The window reports what its grid shows as STATE lines on standard output (TABLEFOLD_ECHO_STATE), so
the test reads the rows and the cursor instead of guessing them from pixels; the screenshots are kept
in TWINFOLD_DESKTOP_SHOTS for a person to look at."""

import json
import os
import shutil
import subprocess
import sys
import time
import unittest

import xdesktop as xd

TABLEFOLD = os.environ.get("TWINFOLD_TABLEFOLD", "")
WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tablefold", "window",
                      "write_table_pair.py")
SIZES = [(1366, 768), (1920, 1080)]
# The filter's entries in their order: all, differences only, changed, only 1, only 2, deleted.
ALL, DIFFERENCES = 0, 1


def write_pair(folder, records, name="table"):
    out = subprocess.run([sys.executable, WRITER, folder, str(records), "--name", name], check=True,
                         capture_output=True, text=True, timeout=600)
    return json.loads(out.stdout)


def shot(session, name):
    os.makedirs(xd.SHOT_FOLDER, exist_ok=True)
    session.screenshot(os.path.join(xd.SHOT_FOLDER, name + ".png"))


class Tablefold(xd.Program):
    """One run of the built tablefold with its window, telling its state."""

    def __init__(self, session, workspace, args, env=None):
        super().__init__(session, workspace, ["--window"] + list(args),
                         dict({"TABLEFOLD_ECHO_STATE": "1"}, **(env or {})), executable=TABLEFOLD)

    def states(self):
        self._stderr.flush()
        self._stderr.seek(0)
        lines = self._stderr.read().decode(errors="replace").splitlines()
        found = []
        for line in lines:
            if line.startswith("STATE|"):
                parts = line.split("|")
                state = {"event": parts[1]}
                for part in parts[2:]:
                    key, _, value = part.partition("=")
                    state[key] = int(value) if value.lstrip("-").isdigit() else value
                found.append(state)
        return found

    def state(self):
        states = self.states()
        return states[-1] if states else None

    def wait_state(self, what, condition, timeout=120):
        def check():
            if not self.running():
                raise xd.HarnessError("tablefold ended (%s):\n%s" % (self.process.returncode, self.output()))
            state = self.state()
            return state if state and condition(state) else None
        return xd.wait_for(check, timeout, what)

    def window(self):
        return self.window_named("Tablefold", timeout=60)


class FromTheRunColumn(unittest.TestCase):
    def run_from_twinfold(self, width, height, language):
        with xd.XSession(width, height) as session, xd.Workspace() as workspace:
            # An installed pair: tablefold beside twinfold. The demo's table, a real one on each side.
            shutil.copy2(TABLEFOLD, os.path.join(os.path.dirname(workspace.exe), "tablefold"))
            write_pair(workspace.path("tables"), 300)
            shutil.copy2(workspace.path("tables/table1.dbf"), workspace.path("folder1/data/items.dbf"))
            shutil.copy2(workspace.path("tables/table2.dbf"), workspace.path("folder2/data/items.dbf"))
            workspace.set_config_value("/SetLang", "LangProg", str(language))
            with xd.Program(session, workspace) as program:
                window = program.ready_main_window()
                program.click_button("Compare", window)
                program.wait_idle(timeout=30, window=0.4)
                # The .dbf row sorts first and has the cursor; End takes it to the Run column.
                program.key(window, "End", "Return")
                found = xd.wait_for(
                    lambda: session.x(["xdotool", "search", "--onlyvisible", "--name", "^Tablefold"],
                                      check=False).split(), 60, "Tablefold's window")
                tablefold_window = int(found[0])
                pid = int(session.x(["xdotool", "getwindowpid", str(tablefold_window)]).strip())
                try:
                    with open("/proc/%d/cmdline" % pid, "rb") as f:
                        arguments = f.read().split(b"\0")[1:-1]
                    self.assertEqual(arguments, [b"--window", b"--language", str(language).encode(), b"--",
                                                 workspace.path("folder1/data/items.dbf").encode(),
                                                 workspace.path("folder2/data/items.dbf").encode()])
                    # Twinfold waits for nothing: it is still there and idle.
                    self.assertTrue(program.running())
                    program.wait_idle(timeout=30)
                    time.sleep(1.5)
                    shot(session, "tablefold-from-run-%dx%d-lang%d" % (width, height, language))
                finally:
                    os.kill(pid, 9)

    def test_run_column_starts_tablefold_in_russian_at_1366x768(self):
        self.run_from_twinfold(1366, 768, 1)

    def test_run_column_starts_tablefold_in_english_at_1920x1080(self):
        self.run_from_twinfold(1920, 1080, 2)


class RussianErrors(unittest.TestCase):
    """A comparison that cannot be run says why in the window's language, beside what the reader found
    odd in a table (here a .cpg that names no code page)."""

    def refused_key(self, width, height):
        with xd.XSession(width, height) as session, xd.Workspace() as workspace:
            write_pair(workspace.path("tables"), 300)
            with open(workspace.path("tables/table2.cpg"), "w") as f:
                f.write("SYSTEM")
            with Tablefold(session, workspace, ["--language", "1", "--key", "NOPE", workspace.path("tables/table1.dbf"),
                                                workspace.path("tables/table2.dbf")]) as program:
                program.settled_frame(program.window())
                state = program.wait_state("the refused comparison", lambda s: s["event"] in ("failed", "shown"))
                self.assertEqual(state["event"], "failed")
                program.wait_idle(timeout=30)
                shot(session, "tablefold-ru-error-%dx%d" % (width, height))

    def test_a_refused_key_at_1366x768(self):
        self.refused_key(1366, 768)

    def test_a_refused_key_at_1920x1080(self):
        self.refused_key(1920, 1080)


class DrivenByItsKeys(unittest.TestCase):
    def drive(self, width, height):
        with xd.XSession(width, height) as session, xd.Workspace() as workspace:
            counts = write_pair(workspace.path("tables"), 2000)
            with Tablefold(session, workspace, [workspace.path("tables/table1.dbf"),
                                                workspace.path("tables/table2.dbf")]) as program:
                window = program.window()
                program.settled_frame(window)
                differences = counts["changed"] + counts["only1"] + counts["only2"] + counts["deleted2"]
                state = program.wait_state("the first comparison", lambda s: s["event"] == "shown")
                self.assertEqual((state["filter"], state["rows"], state["key"]), (DIFFERENCES, differences, "ID"))
                program.wait_idle(timeout=30)
                name = "tablefold-%dx%d" % (width, height)
                shot(session, name + "-differences")

                # F7 and Shift+F7 in the differences: one row each way.
                program.key(window, "F7")
                program.wait_state("F7", lambda s: s["cursor"] == 1)
                program.key(window, "shift+F7")
                program.wait_state("Shift+F7", lambda s: s["cursor"] == 0)

                # The filter by its keys: Alt+S, then up to "all records".
                program.key(window, "alt+s", "Up")
                state = program.wait_state("all records", lambda s: s["filter"] == ALL)
                self.assertEqual(state["rows"], counts["records1"] + counts["only2"])
                program.key(window, "Escape")  # the grid takes the keys again
                program.wait_idle(timeout=30, window=0.4)
                shot(session, name + "-all")
                # In the whole table F7 skips the pairs that are the same: ID 3 is deleted in
                # table 2, ID 7 changed.
                cursor = program.state()["cursor"]
                program.key(window, "F7")
                program.wait_state("F7 in all records", lambda s: s["cursor"] == 6 and s["event"] == "cursor")
                self.assertNotEqual(cursor, 6)

                # Another key: record number, by Alt+K and Home; compared again.
                program.key(window, "alt+k", "Home")
                state = program.wait_state("by record number", lambda s: s["event"] == "shown" and s["key"] == "-")
                self.assertGreater(state["rows"], 0)
                program.wait_idle(timeout=30)
                shot(session, name + "-by-record")

                # A key of two fields: Alt+K and End open the list of fields, where Space checks ID,
                # Down and Space CODE, and Enter compares by both.
                program.key(window, "alt+k", "End")
                dialog = int(xd.wait_for(lambda: session.x(["xdotool", "search", "--onlyvisible", "--name",
                                                            "^Key fields$"], check=False).split(),
                                         30, "the key fields dialog")[0])
                program.wait_idle(timeout=30, window=0.4)
                program.key(dialog, "space", "Down", "space")
                program.wait_idle(timeout=30, window=0.4)
                shot(session, name + "-key-fields")
                program.key(dialog, "Return")
                state = program.wait_state("by ID and CODE", lambda s: s["event"] == "shown" and s["key"] == "ID+CODE")
                # The same pairs as by ID alone, CODE being made from the ID.
                self.assertEqual(state["rows"], counts["records1"] + counts["only2"])

                # Records marked deleted compared as any other: Alt+D and End, in the differences.
                # Record 3 of table 2 is record 3 of table 1 with the mark, so its pair is the same;
                # the key stays.
                program.key(window, "alt+s", "Down")
                program.wait_state("differences only", lambda s: s["filter"] == DIFFERENCES and s["rows"] == differences)
                program.key(window, "alt+d", "End")
                state = program.wait_state("deleted compared as any",
                                           lambda s: s["event"] == "shown" and s["rows"] != differences)
                self.assertEqual((state["rows"], state["key"]), (differences - counts["deleted2"], "ID+CODE"))
                program.wait_idle(timeout=30)
                shot(session, name + "-deleted-as-any")

    def test_keys_at_1366x768(self):
        self.drive(1366, 768)

    def test_keys_at_1920x1080(self):
        self.drive(1920, 1080)


class AMillionRecords(unittest.TestCase):
    def test_a_million_record_pair_scrolls_end_to_end_and_the_program_goes_idle(self):
        with xd.XSession(1920, 1080) as session, xd.Workspace() as workspace:
            counts = write_pair(workspace.path("tables"), 1000000)
            started = time.monotonic()
            with Tablefold(session, workspace, [workspace.path("tables/table1.dbf"),
                                                workspace.path("tables/table2.dbf")]) as program:
                window = program.window()
                state = program.wait_state("the comparison", lambda s: s["event"] == "shown", timeout=300)
                # Shown, not asserted: speed is the benchmarks' matter.
                print("million records: window, key found and compared by it after %.1f s"
                      % (time.monotonic() - started))
                self.assertEqual(state["key"], "ID")
                program.key(window, "alt+s", "Up")
                state = program.wait_state("all records", lambda s: s["filter"] == ALL)
                total = counts["records1"] + counts["only2"]
                self.assertEqual(state["rows"], total)
                program.key(window, "Escape")
                # From the first row to the last and back, a page at a time and in one jump.
                for keys, row in ((["ctrl+End"], total - 1), (["ctrl+Home"], 0),
                                  (["Next"] * 20, None), (["ctrl+End"], total - 1), (["Prior"] * 20, None)):
                    program.key(window, *keys)
                    if row is not None:
                        program.wait_state("row %d" % row, lambda s, row=row: s["cursor"] == row)
                program.wait_state("paged up", lambda s: s["cursor"] < total - 1)
                idle = program.wait_idle(timeout=60)
                shot(session, "tablefold-million")
                with open("/proc/%d/status" % program.process.pid) as f:
                    status = dict(line.split(":", 1) for line in f if ":" in line)
                peak = int(status["VmHWM"].split()[0]) // 1024
                resident = int(status["VmRSS"].split()[0]) // 1024
                print("million records: idle at %.1f %% of a core; peak %d MB, resident %d MB"
                      % (idle * 100, peak, resident))
                # The comparison by key holds (key, record) entries and the pairs: some tens of MB; the
                # grid keeps a few hundred rows. Strings for every pair would take gigabytes.
                self.assertLess(peak, 600)


if __name__ == "__main__":
    unittest.main()
