"""The portable Windows release as a user meets it: the zip unpacked into an empty folder, twinfold.exe
started under Wine, in a Wine prefix made for this run that holds nothing but Wine itself, on a
virtual X screen with openbox. The run goes through first start, Compare, Backup, Filter, Copy with
its log and Exit, driven with xdotool; then the checks read what the program left: the configuration,
the work table while it exists (dbfread), the archive (zipfile), the copy log and the copied files.

    TWINFOLD_RELEASE_ZIP=build-windows/twinfold-0.6-windows-x64.zip python3 -m unittest wine_release_test

TWINFOLD_WINDOWS_SHOTS names a folder for the screenshots (default: a folder beside the zip).
"""

import calendar
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import xdesktop as xd  # noqa: E402

from dbfread import DBF  # noqa: E402

RELEASE_ZIP = os.environ.get("TWINFOLD_RELEASE_ZIP", "")
SHOTS = os.environ.get("TWINFOLD_WINDOWS_SHOTS") or os.path.join(
    os.path.dirname(os.path.abspath(RELEASE_ZIP or ".")), "wine-shots")

# The demo pair: 1 April 2016, 08:40 UTC and an hour later; newer on either side, equal, only on one
# side, a Cyrillic name, a file in a subfolder and an entry found on neither side.
OLD = 1459500000
NEW = OLD + 3600
FILES = [
    ("folder1/main.prg", b"PROCEDURE Main()  // edited in folder 1\r\n", NEW),
    ("folder2/main.prg", b"PROCEDURE Main()\r\n", OLD),
    ("folder1/src/report.prg", b"FUNCTION Report()\r\n", OLD),
    ("folder2/src/report.prg", b"FUNCTION Report()  // edited in folder 2\r\n", NEW),
    ("folder1/src/utils.prg", b"FUNCTION Utils()\r\n", OLD),
    ("folder2/src/utils.prg", b"FUNCTION Utils()\r\n", OLD),
    ("folder1/src/only1.prg", b"FUNCTION OnlyInFolder1()\r\n", NEW),
    ("folder1/src/\u043f\u0440\u0438\u0432\u0435\u0442.prg", b"FUNCTION Privet()  // 1\r\n", NEW),
    ("folder2/src/\u043f\u0440\u0438\u0432\u0435\u0442.prg", b"FUNCTION Privet()\r\n", OLD),
]
PROJECT = ("# demo\n-w3 -es2\nmain.prg\nsrc\\report.prg\nsrc/utils.prg\nsrc/only1.prg\nmissing.prg\n"
           "src/\u043f\u0440\u0438\u0432\u0435\u0442.prg\n")
# What folder 1 sends to folder 2: the files newer there, and the one only there.
COPIED = ["main.prg", "src/only1.prg", "src/\u043f\u0440\u0438\u0432\u0435\u0442.prg"]

# The table window's bar (as in tests/desktop): five slots of 210 px across the client width.
BAR_SLOT = {"Compare": 0, "Filter1to2": 1, "Backup": 3, "Exit": 4, "Copy1to2": 1}


def windows_path(path):
    """The path as the program sees it under Wine: drive Z: is the Unix root."""
    return "Z:" + path.replace("/", "\\")


class Wine:
    """A Wine prefix of this test's own, for programs started on an X session."""

    def __init__(self, root, session):
        self.prefix = os.path.join(root, "wineprefix")
        self.session = session

    def env(self, extra=None):
        env = self.session.env({"WINEPREFIX": self.prefix, "WINEARCH": "win64", "WINEDEBUG": "-all",
                                "WINEDLLOVERRIDES": "mscoree,mshtml=", "LC_ALL": "C.UTF-8", "TZ": "UTC"})
        # Nothing of the build may help the program find a DLL: only the unpacked folder counts.
        for name in ("WINEPATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH"):
            env.pop(name, None)
        env.update(extra or {})
        return env

    def boot(self):
        subprocess.run(["wine", "wineboot", "--init"], env=self.env(), check=True, timeout=300,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env(), timeout=300)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env(), timeout=60, check=False)


class Run:
    """One run of the unpacked twinfold.exe; its windows are found by the class Wine gives them."""

    def __init__(self, wine, exe, cwd):
        self.wine, self.exe, self.cwd = wine, exe, cwd
        self.session = wine.session
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["wine", exe], cwd=cwd, env=wine.env(), stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-4000:]

    def windows(self):
        out = self.session.x(["xdotool", "search", "--onlyvisible", "--classname", "twinfold.exe"],
                             check=False)
        return [int(w) for w in out.split()]

    def title(self, window):
        return self.session.x(["xdotool", "getwindowname", str(window)], check=False).strip()

    def geometry(self, window):
        out = self.session.x(["xwininfo", "-id", str(window)])
        value = lambda name: int(out.split(name + ":")[1].split()[0])
        return xd.Geometry(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                           value("Width"), value("Height"))

    def window_titled(self, text, timeout=60):
        def find():
            if self.process.poll() is not None:
                raise xd.HarnessError("twinfold.exe ended (%s):\n%s" % (self.process.returncode, self.output()))
            for w in self.windows():
                if text in self.title(w):
                    return w
            return None
        return xd.wait_for(find, timeout, "a window titled %r" % text, interval=0.2)

    def table_window(self, timeout=90):
        def find():
            if self.process.poll() is not None:
                raise xd.HarnessError("twinfold.exe ended (%s):\n%s" % (self.process.returncode, self.output()))
            sized = [(g.width * g.height, w) for w in self.windows() for g in [self.geometry(w)] if g.width >= 700]
            return max(sized)[1] if sized else None
        return xd.wait_for(find, timeout, "the table window", interval=0.2)

    def click(self, window, x, y):
        self.session.x(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"])

    def bar_button(self, window, name):
        g = self.geometry(window)
        gap = int((g.width - 210 * 5) / 6)
        slot = BAR_SLOT[name]
        self.click(window, gap * (slot + 1) + 210 * slot + 105, g.height - 70 + 5 + 30)

    def key(self, window, key):
        """A key typed into the window once it is active, as a user types it (XTEST)."""
        self.session.x(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        xd.wait_for(lambda: self.session.x(["xdotool", "getactivewindow"], check=False).strip() == str(window),
                    20, "window %s to be active" % window, interval=0.2)
        self.session.x(["xdotool", "key", key])

    def settle(self):
        self.session.steady_grab(timeout=60, interval=0.3)

    def shot(self, name, settle=True):
        """A screenshot; once the screen has stopped changing, unless an animation plays."""
        os.makedirs(SHOTS, exist_ok=True)
        if settle:
            self.settle()
        else:
            time.sleep(1.5)
        return self.session.screenshot(os.path.join(SHOTS, name + ".png"))

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise xd.HarnessError("twinfold.exe did not end within %d s:\n%s" % (timeout, self.output()))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


@unittest.skipUnless(RELEASE_ZIP, "TWINFOLD_RELEASE_ZIP names no release zip")
class TypicalRun(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="twinfold-wine-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        with zipfile.ZipFile(RELEASE_ZIP) as z:
            z.extractall(os.path.join(self.root, "unpacked"))
        (top,) = os.listdir(os.path.join(self.root, "unpacked"))
        self.app = os.path.join(self.root, "unpacked", top)
        self.exe = os.path.join(self.app, "twinfold.exe")
        for name, data, stamp in FILES:
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            os.utime(path, (stamp, stamp))
        os.makedirs(os.path.join(self.root, "folder2", "src"), exist_ok=True)
        self.project = os.path.join(self.root, "folder1", "demo.hbp")
        with open(self.project, "w", encoding="utf-8", newline="\n") as f:
            f.write(PROJECT)
        # The user's folder, in which the program keeps BACKUP.
        self.work = os.path.join(self.root, "work")
        os.makedirs(self.work)

    def configure(self):
        """What the settings dialog would save: the demo pair and the project, as Windows paths."""
        config = os.path.join(self.app, "twinfold.cnfg")
        with open(config, "rb") as f:
            text = f.read().decode("cp1251")
        self.assertIn("[Information]", text)
        self.first_config = text
        values = [("Path1", windows_path(os.path.join(self.root, "folder1")) + "\\"),
                  ("Path2", windows_path(os.path.join(self.root, "folder2")) + "\\"),
                  ("FileProject", windows_path(self.project))]
        text += "[/FilesProcessing]\r\n" + "".join("%s=%s\r\n" % kv for kv in values)
        with open(config + ".new", "wb") as f:
            f.write(text.encode("cp1251"))
        os.replace(config + ".new", config)

    def test_first_start_compare_backup_copy_exit(self):
        with xd.XSession(1366, 768) as session:
            wine = Wine(self.root, session)
            self.addCleanup(wine.close)
            wine.boot()
            try:
                self.first_start(wine)
                self.configure()
                self.compare_backup_copy(wine)
            except AssertionError:
                session.evidence("wine-release-failure")
                raise
        self.check_files()
        # The texts name paths as Windows writes them, with "\\" (checked last, so that a fault here
        # does not hide what the run did).
        self.assertIn("ExeName   = " + windows_path(self.exe) + "\r\n", self.first_config)
        self.assertEqual(self.table_folder1, windows_path(os.path.join(self.root, "folder1")) + "\\")
        for name in COPIED:
            self.assertIn(windows_path(os.path.join(self.root, "folder2", name)), self.copy_log)

    def first_start(self, wine):
        run = Run(wine, self.exe, self.work)
        try:
            info = run.window_titled("Info!")
            run.shot("01-first-start-info")
            run.key(info, "Return")
            window = run.table_window()
            run.shot("02-first-start-table")
            run.bar_button(window, "Exit")
            self.assertEqual(run.wait_exit(), 0, run.output())
        finally:
            run.close()
        self.assertTrue(os.path.isdir(os.path.join(self.work, "BACKUP")))
        self.assertFalse(os.path.exists(os.path.join(self.work, "BACKUP", "twinfold.dbf")),
                         "the work table outlived the run")

    def compare_backup_copy(self, wine):
        backup = os.path.join(self.work, "BACKUP")
        run = Run(wine, self.exe, self.work)
        try:
            window = run.table_window()
            run.settle()
            run.bar_button(window, "Compare")
            table = os.path.join(backup, "twinfold.dbf")
            xd.wait_for(lambda: os.path.exists(table), 60, "the work table")
            run.shot("03-compared")
            self.check_table(table)

            run.bar_button(window, "Backup")
            dialog = xd.wait_for(lambda: next((w for w in run.windows() if w != window
                                               and run.geometry(w).width < 700), None), 60, "the backup dialog")
            run.shot("04-backup-dialog", settle=False)
            g = run.geometry(dialog)
            left = (g.width - 380) // 2
            run.click(dialog, left - 10 + 95, g.height - 76 + 28)
            xd.wait_for(lambda: [n for n in os.listdir(backup) if n.endswith(".zip")], 60, "the archive")
            run.shot("05-backup-done")
            run.click(dialog, left + 200 + 95, g.height - 76 + 28)
            xd.wait_for(lambda: dialog not in run.windows(), 30, "the backup dialog to close")

            run.bar_button(window, "Filter1to2")
            run.shot("06-filtered")
            before = set(os.listdir(backup))
            run.bar_button(window, "Copy1to2")
            xd.wait_for(lambda: [n for n in set(os.listdir(backup)) - before if n.endswith(".log")], 60,
                        "the copy log file")
            run.shot("07-copied")
            run.bar_button(window, "Exit")
            self.assertEqual(run.wait_exit(), 0, run.output())
        finally:
            run.close()

    def check_table(self, table):
        rows = list(DBF(table, encoding="cp1251", char_decode_errors="replace"))
        by_name = {}
        for r in rows:
            name = (r["FILE1"] or r["FILE2"] or "").strip()
            by_name[name] = r
        self.assertEqual(len(rows), 6, [(r["FILE1"], r["FILE2"]) for r in rows])
        main = by_name["main.prg"]
        self.table_folder1 = main["PATH1"].strip()
        self.assertEqual(self.table_folder1.replace("/", "\\"),
                         windows_path(os.path.join(self.root, "folder1")) + "\\")
        self.assertEqual(main["STATUS1"].strip(), "new")
        self.assertEqual(main["STATUS2"].strip(), "")
        self.assertEqual(main["SIZE1"], len(FILES[0][1]))
        self.assertEqual(main["DATE1"].isoformat(), "2016-04-01")
        self.assertEqual(main["TIME1"].strip(), time.strftime("%H:%M:%S", time.gmtime(NEW)))
        self.assertEqual(by_name["report.prg"]["STATUS2"].strip(), "new")
        self.assertEqual(by_name["utils.prg"]["STATUS1"].strip() + by_name["utils.prg"]["STATUS2"].strip(), "")
        self.assertIn("\u043f\u0440\u0438\u0432\u0435\u0442.prg", by_name)
        missing = [r for r in rows if "???" in r["FILE1"]]
        self.assertEqual(len(missing), 1)
        self.assertEqual(missing[0]["STATUS1"].strip(), "? .hbp")

    def check_files(self):
        backup = os.path.join(self.work, "BACKUP")
        # The copied files: folder 1's bytes and last-write times in folder 2; the others untouched.
        for name in COPIED:
            source = os.path.join(self.root, "folder1", name)
            target = os.path.join(self.root, "folder2", name)
            with open(source, "rb") as a, open(target, "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
            self.assertEqual(int(os.stat(target).st_mtime), int(os.stat(source).st_mtime), name)
        with open(os.path.join(self.root, "folder2", "src", "report.prg"), "rb") as f:
            self.assertIn(b"edited in folder 2", f.read())

        # The copy log: CR LF lines in Windows-1251 naming every copied file.
        (log,) = [n for n in os.listdir(backup) if n.startswith("copy") and n.endswith(".log")]
        with open(os.path.join(backup, log), "rb") as f:
            text = f.read()
        self.assertNotIn(b"\n", text.replace(b"\r\n", b""))
        self.copy_log = text.decode("cp1251")
        for name in COPIED:
            self.assertIn(windows_path(os.path.join(self.root, "folder2", name)), self.copy_log.replace("/", "\\"))

        # The archive: each newer file once, under its full Windows path with "/", in CP866.
        (archive,) = [n for n in os.listdir(backup) if n.startswith("TwinfoldZip") and n.endswith(".zip")]
        with zipfile.ZipFile(os.path.join(backup, archive)) as z:
            self.assertIsNone(z.testzip())
            names = {i.filename.encode("cp437").decode("cp866"): i for i in z.infolist()}
            expected = {windows_path(os.path.join(self.root, "folder1", n)).replace("\\", "/") for n in COPIED}
            expected.add(windows_path(os.path.join(self.root, "folder2", "src", "report.prg")).replace("\\", "/"))
            self.assertEqual(set(names), expected, [i.filename for i in z.infolist()])
            for name, info in names.items():
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
                local = "/" + name[3:] if name.startswith("Z:/") else name
                with open(local, "rb") as f:
                    self.assertEqual(z.read(info), f.read(), name)
                self.assertEqual(calendar.timegm(info.date_time + (0, 0, 0)), int(os.stat(local).st_mtime) // 2 * 2)

        # The work table lives only while the program runs.
        self.assertFalse(os.path.exists(os.path.join(backup, "twinfold.dbf")))


WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tablefold", "window",
                      "write_table_pair.py")


@unittest.skipUnless(RELEASE_ZIP, "TWINFOLD_RELEASE_ZIP names no release zip")
class TablefoldBesideTwinfold(TypicalRun):
    """tablefold.exe of the release: a report written under Wine, and its window started by the Run
    column of Twinfold for a project of one table, found beside twinfold.exe."""

    def setUp(self):
        super().setUp()
        for side in ("1", "2"):
            os.makedirs(os.path.join(self.root, "folder" + side, "data"), exist_ok=True)
        out = subprocess.run([sys.executable, WRITER, os.path.join(self.root, "tables"), "300"],
                             check=True, capture_output=True, text=True, timeout=120)
        self.counts = __import__("json").loads(out.stdout)
        for side in ("1", "2"):
            shutil.copy2(os.path.join(self.root, "tables", "table%s.dbf" % side),
                         os.path.join(self.root, "folder" + side, "data", "items.dbf"))
        with open(self.project, "w", encoding="utf-8", newline="\n") as f:
            f.write("# one table\ndata\\items.dbf\n")

    def test_first_start_compare_backup_copy_exit(self):
        pass  # TypicalRun's own run, not this one's

    def test_report_and_window_from_the_run_column(self):
        tablefold = os.path.join(self.app, "tablefold.exe")
        self.assertTrue(os.path.isfile(tablefold))
        with xd.XSession(1366, 768) as session:
            wine = Wine(self.root, session)
            self.addCleanup(wine.close)
            wine.boot()
            report = os.path.join(self.root, "report.json")
            done = subprocess.run(["wine", tablefold, "--key", "ID", "--format", "json", "--output",
                                   windows_path(report), windows_path(os.path.join(self.root, "tables", "table1.dbf")),
                                   windows_path(os.path.join(self.root, "tables", "table2.dbf"))],
                                  env=wine.env(), stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
            self.assertEqual(done.returncode, 1, done.stderr.decode(errors="replace"))
            with open(report, encoding="utf-8") as f:
                summary = __import__("json").load(f)["summary"]
            self.assertEqual((summary["changed"], summary["only1"], summary["only2"], summary["deleted2"]),
                             (self.counts["changed"], self.counts["only1"], self.counts["only2"],
                              self.counts["deleted2"]))
            try:
                self.first_start(wine)
                self.configure()
                run = Run(wine, self.exe, self.work)
                try:
                    window = run.table_window()
                    run.settle()
                    run.bar_button(window, "Compare")
                    xd.wait_for(lambda: os.path.exists(os.path.join(self.work, "BACKUP", "twinfold.dbf")), 60,
                                "the work table")
                    run.settle()
                    # The table's row has the cursor; End takes it to the Run column.
                    run.key(window, "End")
                    run.key(window, "Return")
                    found = xd.wait_for(lambda: session.x(["xdotool", "search", "--onlyvisible", "--classname",
                                                           "tablefold.exe"], check=False).split(), 120,
                                        "Tablefold's window")
                    title = session.x(["xdotool", "getwindowname", found[0]], check=False)
                    self.assertIn("Tablefold", title)
                    self.assertIn("items.dbf", title)
                    run.shot("08-tablefold-from-the-run-column")
                finally:
                    run.close()
            except AssertionError:
                session.evidence("wine-tablefold-failure")
                raise


if __name__ == "__main__":
    unittest.main()
