"""The layering check on small trees written into a temporary folder."""

import os
import subprocess
import sys
import tempfile
import unittest

import check_layers

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")


class LayeringCheck(unittest.TestCase):
    def tree(self, files):
        """A root folder holding the files given as {path: text}."""
        root = tempfile.TemporaryDirectory()
        self.addCleanup(root.cleanup)
        for path, text in files.items():
            full = os.path.join(root.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        return root.name

    def run_check(self, root):
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)

    def test_includes_of_the_own_layer_and_below_pass(self):
        root = self.tree({
            "platform/A.h": "#pragma once\n",
            "core/B.h": '#include "platform/A.h"\n#include "core/C.h"\n',
            "ui/grid/G.cpp": '#include "ui/base/M.h"\n#include "core/B.h"\n#include "G.moc"\n',
            "ui/StartUp.cpp": '#include "ui/window/T.h"\n#include <QWidget>\n',
        })
        result = self.run_check(root)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "")

    def test_each_include_that_points_up_is_named_with_its_file_and_line(self):
        cases = [
            # (file, its text, the line that the check must name)
            ("core/CompareCommand.h", '#pragma once\n\n#include "config/Configuration.h"\n', "core/CompareCommand.h:3:"),
            ("config/Dialog.cpp", '#include "config/Dialog.h"\n#include "ui/base/Metrics.h"\n', "config/Dialog.cpp:2:"),
            ("ui/grid/Colours.cpp", '#include "ui/window/ButtonBar.h"\n', "ui/grid/Colours.cpp:1:"),
            ("ui/base/Metrics.cpp", '#include "ui/StartUp.h"\n', "ui/base/Metrics.cpp:1:"),
            ("platform/Files.cpp", '  #  include "dbf/Table.h"\n', "platform/Files.cpp:1:"),
            ("ui/window/Table.cpp", '#include "tools/CompareTool.h"\n', "ui/window/Table.cpp:1:"),
        ]
        for path, text, named in cases:
            with self.subTest(path=path):
                result = self.run_check(self.tree({path: text}))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(named, result.stdout)

    def test_every_fault_of_a_tree_is_reported_not_only_the_first(self):
        root = self.tree({
            "core/A.cpp": '#include "ui/base/X.h"\n#include "core/A.h"\n#include "config/Y.h"\n',
            "backup/B.cpp": '#include "outside/Z.h"\n',
        })
        result = self.run_check(root)
        self.assertEqual(result.returncode, 1)
        reported = [line.split(": ")[0] for line in result.stdout.splitlines() if ": includes" in line]
        self.assertEqual(reported, ["backup/B.cpp:1", "core/A.cpp:1", "core/A.cpp:3"])

    def test_a_file_belongs_to_the_deepest_layer_folder_that_holds_it(self):
        self.assertEqual(check_layers.layer_of("ui/StartUp.cpp"), "ui")
        self.assertEqual(check_layers.layer_of("ui/grid/GridModel.h"), "ui/grid")
        self.assertEqual(check_layers.layer_of("ui/gridless/X.h"), "ui")
        self.assertEqual(check_layers.layer_of("core/X.h"), "core")
        self.assertIsNone(check_layers.layer_of("tests/support/TempFolder.h"))


if __name__ == "__main__":
    unittest.main()
