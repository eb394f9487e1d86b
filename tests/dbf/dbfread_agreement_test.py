"""Every value our reader reads agrees with python3-dbfread's reading of the same table.

The tables: those of other programs that Debian packages ship (the directory in
TWINFOLD_FOREIGN_TABLES, filled by the foreign_tables fixture), and tables that python3-dbf writes
here in dBase III, FoxPro and Visual FoxPro, with memo files, in several code pages. The reader's
reading comes from dbf_dump (TWINFOLD_DBF_DUMP), one JSON line per record.
"""

import codecs
import datetime
import decimal
import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest
import warnings

import dbfread

# dbfread leaves its memo files to the garbage collector.
warnings.simplefilter("ignore", ResourceWarning)

DUMP = os.environ.get("TWINFOLD_DBF_DUMP", "")


def python_codec(name):
    # The reader names a table without a code page of its own "bytes": each byte its own character.
    return "latin-1" if name == "bytes" else name


def read_ours(path, codepage=None):
    command = [DUMP] + (["--codepage", str(codepage)] if codepage else []) + [path]
    lines = subprocess.run(command, check=True, capture_output=True, text=True).stdout.splitlines()
    return json.loads(lines[0]), [json.loads(line) for line in lines[1:]]


def agrees(ours, field_type, theirs):
    """None when our value is dbfread's, else what differs."""
    kind = ours[0]
    # A number too wide for its field is written as asterisks: dbfread gives no value, the reader keeps
    # the bytes as a number that does not parse.
    if theirs is None and kind == "unreadable" and field_type in "NF" and set(bytes.fromhex(ours[1])) == {ord("*")}:
        return None
    if theirs is None or theirs == "" or theirs == b"":
        # dbfread gives blank texts and memos as "" or b"", the reader as null or as the blanks.
        if kind == "null" or (kind == "text" and ours[1].rstrip(" \0") == "") or (kind == "bytes" and ours[1] == ""):
            return None
        return "dbfread: %r, ours: %r" % (theirs, ours)
    if isinstance(theirs, bool):
        good = kind == "logical" and ours[1] == theirs
    elif isinstance(theirs, (int, float)):
        good = kind == "number" and float(ours[1]) == float(theirs)
    elif isinstance(theirs, decimal.Decimal):
        good = kind == "number" and decimal.Decimal(ours[1]) == theirs
    elif isinstance(theirs, datetime.datetime):
        good = kind == "datetime" and ours[1] == theirs.replace(microsecond=0).isoformat()
    elif isinstance(theirs, datetime.date):
        good = kind == "date" and ours[1] == theirs.isoformat()
    elif isinstance(theirs, str):
        # dbfread drops trailing blanks and NULs; the reader keeps a character field's padding.
        good = kind == "text" and ours[1].rstrip(" \0") == theirs.rstrip(" \0")
    elif isinstance(theirs, bytes):
        good = kind == "bytes" and bytes.fromhex(ours[1]) == theirs
    else:
        good = False
    return None if good else "dbfread: %r, ours: %r" % (theirs, ours)


class Agreement:
    def assert_agrees(self, path, codepage=None, **dbfread_options):
        head, records = read_ours(path, codepage)
        # Records as lists of (name, value): a dictionary would lose the second of two equal names.
        table = dbfread.DBF(path, encoding=python_codec(head["codepage"]), char_decode_errors="strict",
                            recfactory=None, **dbfread_options)
        names = [f.name.upper() for f in table.fields]
        self.assertEqual([f["name"] for f in head["fields"]], names, path)
        self.assertEqual([f["type"] for f in head["fields"]], [f.type for f in table.fields], path)
        self.assertEqual([f["length"] for f in head["fields"]], [f.length for f in table.fields], path)
        self.assertEqual(head["records"], table.header.numrecords, path)
        checked = 0
        for deleted, theirs_list in ((False, table.records), (True, table.deleted)):
            ours_list = [r for r in records if r["deleted"] == deleted]
            theirs_list = list(theirs_list)
            self.assertEqual(len(ours_list), len(theirs_list), "%s deleted=%s" % (path, deleted))
            for number, (ours, theirs) in enumerate(zip(ours_list, theirs_list)):
                for field, value, (name, their_value) in zip(head["fields"], ours["values"], theirs):
                    difference = agrees(value, field["type"], their_value)
                    self.assertIsNone(difference, "%s record %d field %s" % (path, number + 1, name))
                    checked += 1
        return head, checked


class ForeignTables(unittest.TestCase, Agreement):
    def test_every_value_of_every_foreign_table(self):
        folder = os.environ.get("TWINFOLD_FOREIGN_TABLES", "")
        tables = sorted(glob.glob(os.path.join(folder, "*.dbf")))
        self.assertGreaterEqual(len(tables), 20, "the foreign_tables fixture left too few tables in %r" % folder)
        total = 0
        for path in tables:
            with self.subTest(table=os.path.basename(path)):
                _, checked = self.assert_agrees(path)
                total += checked
        print("%d values of %d foreign tables agree with dbfread" % (total, len(tables)), file=sys.stderr)

    def test_a_shapefiles_table_is_read_in_the_code_page_its_cpg_file_names(self):
        folder = os.environ.get("TWINFOLD_FOREIGN_TABLES", "")
        cpgs = sorted(p for p in glob.glob(os.path.join(folder, "*")) if p.lower().endswith(".cpg"))
        # python3-geopandas' Natural Earth tables; their driver byte is 0.
        self.assertGreaterEqual(len(cpgs), 2, "no .cpg files in %r" % folder)
        for cpg in cpgs:
            with self.subTest(cpg=os.path.basename(cpg)):
                with open(cpg) as f:
                    named = f.read().strip()
                head, _ = self.assert_agrees(cpg[:-4] + ".dbf")
                self.assertEqual(head["codepageSource"], "cpg")
                self.assertEqual(codecs.lookup(head["codepage"]).name, codecs.lookup(named).name)
        _, records = read_ours(os.path.join(folder, "naturalearth_cities.dbf"))
        names = [r["values"][0][1].rstrip() for r in records]
        self.assertIn("Yaoundé", names)
        self.assertIn("København", names)

    def test_a_table_without_a_code_page_read_in_the_one_the_user_names(self):
        folder = os.environ.get("TWINFOLD_FOREIGN_TABLES", "")
        head, _ = self.assert_agrees(os.path.join(folder, "naturalearth_lowres.dbf"), codepage=1252)
        self.assertEqual((head["codepage"], head["codepageSource"]), ("cp1252", "user"))


class PythonDbfTables(unittest.TestCase, Agreement):
    """Tables written by python3-dbf, another program's writer of each variant."""

    def setUp(self):
        import dbf  # python3-dbf
        self.dbf = dbf
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, kind, layout, codepage, rows, delete=()):
        path = os.path.join(self.folder.name, name)
        table = self.dbf.Table(path, layout, dbf_type=kind, codepage=codepage)
        table.open(self.dbf.READ_WRITE)
        for row in rows:
            table.append(row)
        for index in delete:
            self.dbf.delete(table[index])
        table.close()
        return path

    def people(self, with_memo):
        long_memo = "Строка памятки; " * 200  # several blocks of any memo file
        rows = [("Иван", long_memo, 12.5, datetime.date(2024, 2, 29), True),
                ("Пётр Ёлкин", "короткая", -0.25, datetime.date(1999, 12, 31), False),
                ("", "", None, None, None),
                ("ÀÉ Œ", "one line\r\nand another", 1234567.89, datetime.date(1, 1, 1), None)]
        if not with_memo:
            rows = [(a, c, d, e) for a, _, c, d, e in rows]
        return rows

    def test_dbase3_foxpro_and_visual_foxpro_in_their_code_pages(self):
        for kind, codepage, version in (("db3", "cp866", 0x83), ("db3", "cp1251", 0x83), ("fp", "cp866", 0xF5),
                                        ("fp", "cp1251", 0xF5), ("vfp", "cp1251", 0x30)):
            with self.subTest(kind=kind, codepage=codepage):
                rows = self.people(with_memo=True)
                if codepage != "cp1252":
                    rows = [tuple(v.replace("ÀÉ Œ", "Яя") if isinstance(v, str) else v for v in row) for row in rows]
                path = self.write("%s_%s.dbf" % (kind, codepage), kind,
                                  "name C(20); note M; amount N(12,2); born D; ok L", codepage, rows, delete=(1,))
                head, checked = self.assert_agrees(path)
                self.assertEqual(head["version"], version)
                self.assertEqual((head["codepage"], head["codepageSource"]), (codepage, "driver"))
                self.assertTrue(head["memo"], "the memo file was not found")
                self.assertEqual(checked, 4 * 5)

    def test_western_code_pages(self):
        for codepage in ("cp437", "cp850", "cp852", "cp1250", "cp1252"):
            with self.subTest(codepage=codepage):
                rows = [("Çà été", "Über", 1.0, datetime.date(2020, 5, 17), True)]
                if codepage in ("cp852", "cp1250"):
                    rows = [("Łódź Česká", "Győr", 1.0, datetime.date(2020, 5, 17), True)]
                path = self.write("w_%s.dbf" % codepage, "db3", "name C(20); note M; n N(5,1); d D; l L", codepage,
                                  rows)
                head, _ = self.assert_agrees(path)
                self.assertEqual(head["codepage"], codepage)

    def test_visual_foxpro_types(self):
        layout = "name C(10) null; note M; n N(8,2); d D null; l L; i I; b B; y Y; t T; g G; p P null"
        rows = [("Иван", "memo text", 12.5, datetime.date(2024, 2, 29), True, -7, 1.25, decimal.Decimal("3.1416"),
                 datetime.datetime(2024, 1, 2, 3, 4, 5), b"general", b"\x01\x02\x00\xff"),
                ("", "", None, None, None, 0, 0.0, 0, None, b"", None),
                ("x", "y", -999.99, datetime.date(9999, 12, 31), False, -2147483647, -1e300,
                 decimal.Decimal("-922337203685477.5807"), datetime.datetime(1900, 1, 1, 23, 59, 59), b"g", b"p")]
        path = self.write("vfp_types.dbf", "vfp", layout, "cp1251", rows)
        head, checked = self.assert_agrees(path)
        self.assertEqual(checked, 3 * 12)
        self.assertTrue(head["fields"][-1]["hidden"], "_NullFlags is a system field")


if __name__ == "__main__":
    unittest.main()
