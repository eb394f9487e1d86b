#!/usr/bin/env python3
"""Compare in the built program, measured from outside as a user's machine sees the process.

The program runs under Xvfb with openbox (the desktop tests' harness); the bench clicks Compare and
takes the time until the window is idle again: the last moment any of the program's threads ran,
read from /proc every 2 ms. Beside it, in alternating runs, stat_loop stats the same 2 x N paths on
one thread and on as many threads as the program's look-ups. Memory is the process's anonymous
resident size (RssAnon) over that of the empty window, after each Compare; the peak during a Compare
is the resident high-water mark (VmHWM, reset before each click) less the file-backed and shared
part, over the same empty window.

    python3 bench/compare_window_bench.py [BUILD_FOLDER] [--entries N] [--rounds N]
        [--share-entries N] [--share-delay-us N] [--no-share]

BUILD_FOLDER defaults to ./build. The share rows need slow_share (libfuse3, /dev/fuse).
"""

import argparse
import ctypes
import ctypes.util
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "desktop"))

# The program's look-ups run on this many threads (core/Comparison.cpp, kLookupThreads).
LOOKUP_THREADS = 16
BASE_TIME = 1700000000


def status_kib(pid, *names):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in names:
                values[key] = int(rest.split()[0])
    return [values.get(name, 0) for name in names]


def anon_bytes(pid):
    return status_kib(pid, "RssAnon")[0] * 1024


def reset_peak(pid):
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")


def peak_anon_bytes(pid):
    hwm, rss_file, rss_shmem = status_kib(pid, "VmHWM", "RssFile", "RssShmem")
    return (hwm - rss_file - rss_shmem) * 1024


def cpu_ns(pid):
    total = 0
    base = "/proc/%d/task" % pid
    for name in os.listdir(base):
        try:
            with open(os.path.join(base, name, "schedstat")) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


class ButtonRelease:
    """Releases the first pointer button through the XTest extension, from this process: no
    program to start between the clock and the event."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display %s" % display)

    def send(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        self.x11.XCloseDisplay(self.display)
        self.display = None


def click_to_idle(program, quiet=0.6, timeout=600):
    """Clicks Compare; returns the seconds until the program's threads last ran, and the most
    anonymous memory seen meanwhile."""
    pid = program.process.pid
    window = program.main_window()
    x, y = program.button_centre(window, "Compare")
    program.move_pointer(window, x, y)
    time.sleep(0.3)
    # Compare runs on the release. The press goes first, untimed, so the clock starts at the
    # release itself and not at the start of an xdotool process (some 4 ms).
    release = ButtonRelease(program.session.display)
    program.session.x(["xdotool", "mousedown", "1"])
    time.sleep(0.3)
    reset_peak(pid)
    last = cpu_ns(pid)
    start = time.monotonic()
    release.send()
    last_busy = start
    most = 0
    while True:
        time.sleep(0.002)
        now = time.monotonic()
        used = cpu_ns(pid)
        # Below 0.8 ms in a sample of 2 ms is the program's own ticking, not work: the pointer stays
        # on the button, whose hover check runs every 200 ms for some 0.3 ms.
        if used - last > 800000:
            last_busy = now
        last = used
        if now - last_busy > quiet and now - start > quiet:
            break
        if now - start > timeout:
            raise RuntimeError("the program never went idle")
        if int((now - start) / 0.002) % 10 == 0:
            most = max(most, anon_bytes(pid))
    return last_busy - start, max(most, peak_anon_bytes(pid))


def stat_loop(build, entries_file, one, two, threads):
    out = subprocess.run([os.path.join(build, "bench", "stat_loop"), entries_file, one, two, str(threads)],
                         check=True, capture_output=True, text=True).stdout.split()
    return float(out[0])


def make_pair(workspace, count, subfolders, source2):
    """count entries in subfolders; every third missing in folder 2, every date differing."""
    one = workspace.folder1
    for s in range(subfolders):
        os.makedirs(os.path.join(one, "Sub%d" % s), exist_ok=True)
        os.makedirs(os.path.join(source2, "Sub%d" % s), exist_ok=True)
    entries = []
    for i in range(count):
        entry = "Sub%d/file%d.prg" % (i % subfolders, i)
        entries.append(entry)
        for folder, stamp, wanted in ((one, BASE_TIME + i, True),
                                      (source2, BASE_TIME + i + 1 + i % 7, i % 3 != 0)):
            if wanted:
                path = os.path.join(folder, entry)
                os.close(os.open(path, os.O_WRONLY | os.O_CREAT, 0o644))
                os.utime(path, (stamp, stamp))
    # The project lists them in another order than the sorted one.
    workspace.write_project(list(reversed(entries)))
    listed = workspace.path("entries.txt")
    with open(listed, "w") as f:
        f.write("".join(e + "\n" for e in entries))
    return listed


def ratio(a, b):
    return a / b if b else float("inf")


def local_rows(build, args):
    from xdesktop import XSession, Workspace, Program
    with XSession(1920, 1080) as session, Workspace() as workspace:
        listed = make_pair(workspace, args.entries, 5, workspace.folder2)
        with Program(session, workspace) as program:
            program.main_window(timeout=60)
            program.wait_idle(timeout=60)
            pid = program.process.pid
            empty = anon_bytes(pid)
            print("project: %d entries in 5 subfolders, a third missing in folder 2; empty window: "
                  "%.1f MiB anonymous" % (args.entries, empty / 2**20))
            stat_loop(build, listed, workspace.folder1, workspace.folder2, 1)  # caches warm for all
            serial, parallel, compare, after, peaks = [], [], [], [], []
            for round_number in range(args.rounds):
                serial.append(stat_loop(build, listed, workspace.folder1, workspace.folder2, 1))
                parallel.append(stat_loop(build, listed, workspace.folder1, workspace.folder2,
                                          LOOKUP_THREADS))
                seconds, peak = click_to_idle(program)
                compare.append(seconds)
                peaks.append(peak)
                time.sleep(0.5)
                after.append(anon_bytes(pid))
                print("  Compare %2d: %.3f s click to idle; %4.0f bytes a row after it, peak %4.0f; "
                      "stat loop %.3f s serial, %.3f s on %d threads"
                      % (round_number + 1, seconds, (after[-1] - empty) / args.entries,
                         (peak - empty) / args.entries, serial[-1], parallel[-1], LOOKUP_THREADS))
            s, p, c = (statistics.median(v) for v in (serial, parallel, compare))
            print("Compare click to idle, median of %d: %.3f s" % (args.rounds, c))
            print("serial stat loop (2 x %d paths):    %.3f s   ratio %.2f (target 1.0 or less)"
                  % (args.entries, s, ratio(c, s)))
            print("stat loop on %d threads:            %.3f s   ratio %.2f (target 2.0 or less)"
                  % (LOOKUP_THREADS, p, ratio(c, p)))
            per_row = [(a - empty) / args.entries for a in after]
            print("anonymous memory a row over the empty window: %.0f after the first Compare, %.0f after "
                  "Compare %d, most %.0f (target 300 or less)"
                  % (per_row[0], per_row[-1], len(per_row), max(per_row)))
            print("peak during a Compare: %.0f bytes a row at most (target %.0f or less)"
                  % (max((q - empty) / args.entries for q in peaks), 2 * max(300.0, max(per_row))))


def share_rows(build, args):
    from xdesktop import XSession, Workspace, Program, HarnessError
    share_program = os.path.join(build, "bench", "slow_share")
    if not os.path.exists(share_program) or not os.access("/dev/fuse", os.R_OK | os.W_OK):
        print("share: skipped, slow_share or /dev/fuse missing")
        return
    with XSession(1920, 1080) as session, Workspace() as workspace:
        source = workspace.path("source")
        listed = make_pair(workspace, args.share_entries, 20, source)
        mount = workspace.folder2.rstrip("/")
        share = subprocess.Popen([share_program, source, mount, "-f",
                                  "--delay-us=%d" % args.share_delay_us],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 10
            while os.stat(mount).st_dev == os.stat(workspace.root).st_dev:
                if time.monotonic() > deadline or share.poll() is not None:
                    print("share: skipped, could not mount slow_share")
                    return
                time.sleep(0.05)
            with Program(session, workspace) as program:
                program.main_window(timeout=60)
                program.wait_idle(timeout=60)
                print("share: %d entries in 20 subfolders, folder 2 on a share of %d us a metadata call"
                      % (args.share_entries, args.share_delay_us))
                parallel, compare = [], []
                for round_number in range(args.share_rounds):
                    parallel.append(stat_loop(build, listed, workspace.folder1, workspace.folder2,
                                              LOOKUP_THREADS))
                    seconds, _ = click_to_idle(program, quiet=1.0)
                    compare.append(seconds)
                    print("  Compare %d: %.3f s click to idle; stat loop on %d threads %.3f s"
                          % (round_number + 1, seconds, LOOKUP_THREADS, parallel[-1]))
                p, c = statistics.median(parallel), statistics.median(compare)
                print("share Compare %.3f s against the stat loop on %d threads %.3f s: ratio %.2f "
                      "(target 1.2 or less)" % (c, LOOKUP_THREADS, p, ratio(c, p)))
        finally:
            subprocess.run(["fusermount3", "-u", mount], capture_output=True)
            try:
                share.wait(10)
            except subprocess.TimeoutExpired:
                share.kill()
                share.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--entries", type=int, default=99999)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--share-entries", type=int, default=20000)
    parser.add_argument("--share-delay-us", type=int, default=1000)
    parser.add_argument("--share-rounds", type=int, default=3)
    parser.add_argument("--no-share", action="store_true")
    parser.add_argument("--no-local", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    os.environ.setdefault("TWINFOLD_EXECUTABLE", os.path.join(build, "app", "twinfold"))
    os.environ.setdefault("TWINFOLD_DEMO_CONFIG", os.path.join(build, "app", "twinfold_demo_config"))
    # The harness reads these when it is imported.
    sys.stdout.reconfigure(line_buffering=True)
    if not args.no_local:
        local_rows(build, args)
    if not args.no_share:
        share_rows(build, args)


if __name__ == "__main__":
    main()
