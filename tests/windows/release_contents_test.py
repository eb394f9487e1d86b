"""The portable Windows release holds everything its programs load: every DLL that twinfold.exe, a
DLL or a plugin in the zip imports (x86_64-w64-mingw32-objdump -p) is in the zip itself or is part of
Windows. A DLL missing there stops the program on a machine with nothing installed, before it shows
anything, which Wine with the build's folders on WINEPATH would never show.

    TWINFOLD_RELEASE_ZIP=build-windows/twinfold-0.6-windows-x64.zip python3 -m unittest release_contents_test
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

RELEASE_ZIP = os.environ.get("TWINFOLD_RELEASE_ZIP", "")
OBJDUMP = os.environ.get("TWINFOLD_OBJDUMP", "x86_64-w64-mingw32-objdump")

# DLLs that every 64-bit Windows 10 or later has in System32, and the API sets it maps to them.
WINDOWS_DLLS = {
    "advapi32.dll", "authz.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d3d9.dll", "d3d11.dll",
    "d3d12.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "mpr.dll", "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll",
    "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll", "bcrypt.dll", "secur32.dll", "uuid.dll",
}
API_SET = re.compile(r"^(api|ext)-ms-win-[a-z0-9-]+\.dll$")

# What the program needs beside the executable: Qt's libraries, the platform plugin that opens its
# windows, the native style, Qt's Russian texts, the file that points Qt at them, and the libraries
# of the archive writer and of the mingw runtime.
REQUIRED = [
    "twinfold.exe", "tablefold.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "plugins/platforms/qwindows.dll",
    "plugins/styles/qwindowsvistastyle.dll", "translations/qtbase_ru.qm", "qt.conf",
    "libminizip-1.dll", "zlib1.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
]


def imports(path):
    out = subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True, check=True).stdout
    return [m.group(1) for m in re.finditer(r"DLL Name:\s*(\S+)", out)]


@unittest.skipUnless(RELEASE_ZIP, "TWINFOLD_RELEASE_ZIP names no release zip")
class ReleaseContents(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="twinfold-release-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        with zipfile.ZipFile(RELEASE_ZIP) as z:
            self.assertIsNone(z.testzip())
            z.extractall(self.root)
        tops = os.listdir(self.root)
        self.assertEqual(len(tops), 1, "one top folder in the zip, named after the release: %s" % tops)
        self.top = os.path.join(self.root, tops[0])
        self.files = []
        for folder, _, names in os.walk(self.top):
            for name in names:
                self.files.append(os.path.relpath(os.path.join(folder, name), self.top).replace(os.sep, "/"))

    def test_the_program_and_what_it_loads_are_there(self):
        for name in REQUIRED:
            self.assertIn(name, self.files)

    def test_every_imported_dll_is_in_the_zip_or_part_of_windows(self):
        beside_exe = {f.lower() for f in self.files if "/" not in f}
        binaries = [f for f in self.files if f.lower().endswith((".exe", ".dll"))]
        self.assertGreater(len(binaries), 5)
        missing = {}
        for binary in binaries:
            for dll in imports(os.path.join(self.top, binary)):
                lower = dll.lower()
                if lower in beside_exe or lower in WINDOWS_DLLS or API_SET.match(lower):
                    continue
                missing.setdefault(dll, []).append(binary)
        self.assertEqual(missing, {}, "DLLs that neither the zip nor Windows holds, and who imports them")

    def test_qt_finds_its_plugins_and_texts_beside_the_executable(self):
        with open(os.path.join(self.top, "qt.conf"), encoding="ascii") as f:
            text = f.read()
        settings = dict(re.findall(r"^\s*(\w+)\s*=\s*(.*?)\s*$", text, re.M))
        self.assertEqual(settings.get("Prefix"), ".")
        self.assertTrue(os.path.isdir(os.path.join(self.top, settings.get("Plugins", "?"), "platforms")))
        self.assertTrue(os.path.isfile(os.path.join(self.top, settings.get("Translations", "?"), "qtbase_ru.qm")))

    def test_the_licences_of_what_it_ships_and_a_readme_for_windows_users_are_there(self):
        # Each licence text by a line it must hold: Qt's record of its libraries, the GNU licences
        # that record names, zlib, minizip, the GCC runtime's exception, winpthreads.
        expected = {
            "licenses/Qt.txt": "Upstream-Name: qtbase",
            "licenses/LGPL-3.txt": "GNU LESSER GENERAL PUBLIC LICENSE",
            "licenses/GPL-3.txt": "Version 3, 29 June 2007",
            "licenses/GPL-2.txt": "Version 2, June 1991",
            "licenses/zlib.txt": "Jean-loup Gailly",
            "licenses/minizip.txt": "Gilles Vollant",
            "licenses/GCC-runtime.txt": "GCC RUNTIME LIBRARY EXCEPTION",
            "licenses/winpthread.txt": "winpthreads",
            "COPYRIGHT.txt": "Twinfold developers",
        }
        for name, line in expected.items():
            self.assertIn(name, self.files)
            with open(os.path.join(self.top, name), "rb") as f:
                data = f.read()
            self.assertIn(line.encode(), data, name)
            # Notepad of Windows 8.1 shows text without CR as one line.
            self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), name)
        with open(os.path.join(self.top, "README.txt"), "rb") as f:
            readme = f.read()
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"))
        readme = readme.decode("utf-8")
        self.assertIn("Twinfold %s for Windows" % self.version(), readme)
        self.assertIn("64-bit Windows 8.1 or later", readme)
        for name in expected:
            self.assertIn(os.path.basename(name), readme)

    def version(self):
        # twinfold-VERSION-windows-x64.zip
        return re.match(r"twinfold-(.+)-windows-x64\.zip$", os.path.basename(RELEASE_ZIP)).group(1)

    def test_the_executable_names_its_version_and_windows_8_1_as_its_least(self):
        exe = os.path.join(self.top, "twinfold.exe")
        headers = subprocess.run([OBJDUMP, "-p", exe], capture_output=True, text=True, check=True).stdout
        fields = dict(re.findall(r"^(Major\w+Version|Minor\w+Version)\s+(\d+)", headers, re.M))
        self.assertEqual((fields["MajorOSystemVersion"], fields["MinorOSystemVersion"]), ("6", "3"))
        self.assertEqual((fields["MajorSubsystemVersion"], fields["MinorSubsystemVersion"]), ("6", "3"))
        with open(exe, "rb") as f:
            data = f.read()
        # The version block's texts: a key, its terminating zero, padding, the value.
        for key in ("FileVersion", "ProductVersion"):
            found = re.search(re.escape(key.encode("utf-16-le")) + b"\0\0(?:\0\0)?((?:[^\0]\0)+)\0\0", data)
            self.assertIsNotNone(found, key)
            self.assertEqual(found.group(1).decode("utf-16-le"), self.version(), key)
        fixed = data.index(bytes.fromhex("bd04effe"))
        major, minor = (int(part) for part in self.version().split(".")[:2])
        self.assertEqual(int.from_bytes(data[fixed + 8:fixed + 12], "little"), major << 16 | minor)
        # The manifest: compatible with 8.1 and 10 (which covers 11), none older.
        manifest = data[data.index(b"<assembly"):data.index(b"</assembly>")].decode("utf-8")
        systems = re.findall(r'supportedOS Id="(\{[^}]+\})"', manifest)
        self.assertEqual(systems, ["{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])

    def test_nothing_of_the_build_machine_or_the_tests_travels(self):
        for name in self.files:
            self.assertFalse(name.lower().endswith((".a", ".o", ".obj", ".pdb", ".so")), name)
            self.assertNotIn("test", os.path.basename(name).lower(), name)


if __name__ == "__main__":
    unittest.main()
