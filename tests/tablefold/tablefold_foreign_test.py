#!/usr/bin/env python3
"""Tables that other programs wrote (the shapefile attribute tables and Natural Earth data that Debian
packages ship, fetched by the foreign_tables fixture): each compared with itself, and with copies
edited byte by byte (a changed value, a record marked deleted, a record packed away, an inserted
record, an added field), where the differences reported must be exactly the edits, by record number
and by key.

Usage: tablefold_foreign_test.py TABLEFOLD FOREIGN_TABLES_FOLDER"""
import codecs
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from dbfread import DBF

TABLEFOLD = None
FOREIGN = None


def compare(*arguments):
    result = subprocess.run([TABLEFOLD, '--format', 'json', *arguments], capture_output=True)
    if result.returncode not in (0, 1):
        raise AssertionError('tablefold %s: %s' % (arguments, result.stderr.decode()))
    return result.returncode, json.loads(result.stdout)


class Table:
    """A dBase table's bytes taken apart: header, field descriptors, records, the rest."""

    def __init__(self, path):
        self.path = path
        with open(path, 'rb') as f:
            self.data = f.read()
        self.count = struct.unpack_from('<I', self.data, 4)[0]
        self.header_length, self.record_length = struct.unpack_from('<HH', self.data, 8)
        self.fields = []  # (name, type, offset, length)
        offset = 1
        at = 32
        while at < self.header_length - 1 and self.data[at] != 0x0D:
            name = self.data[at:at + 11].split(b'\0')[0].decode('ascii', 'replace')
            kind = chr(self.data[at + 11])
            length = self.data[at + 16]
            self.fields.append((name, kind, offset, length))
            offset += length
            at += 32
        self.descriptors_end = at
        start = self.header_length
        self.records = [bytearray(self.data[start + i * self.record_length:start + (i + 1) * self.record_length])
                        for i in range(self.count)]

    def field(self, name):
        return next(f for f in self.fields if f[0] == name)

    def write(self, path, added_field=None):
        header = bytearray(self.data[:self.header_length])
        records = [bytes(r) for r in self.records]
        if added_field:
            name, length = added_field
            descriptor = bytearray(32)
            descriptor[:len(name)] = name.encode('ascii')
            descriptor[11] = ord('C')
            descriptor[16] = length
            header = header[:self.descriptors_end] + descriptor + header[self.descriptors_end:]
            struct.pack_into('<HH', header, 8, len(header), self.record_length + length)
            records = [r + b'x' * length for r in records]
        struct.pack_into('<I', header, 4, len(records))
        with open(path, 'wb') as f:
            f.write(bytes(header) + b''.join(records) + b'\x1a')


def unique_key(path):
    """A field whose values are non-empty and unique, as dbfread reads them, or None."""
    table = DBF(path, load=True, char_decode_errors='replace')
    for field in table.fields:
        if field.type not in 'CN' or field.length > 40:
            continue
        values = [r[field.name] for r in table.records]
        if all(v not in (None, '') for v in values) and len(set(values)) == len(values):
            return field.name
    return None


def text_field(table, not_named=None):
    """A character field other than the key, to change."""
    for name, kind, offset, length in table.fields:
        if kind == 'C' and name != not_named and length >= 2:
            return name, offset, length
    return None


def changed_bytes(old, length):
    new = b'TF' + old[2:] if old[:2] != b'TF' else b'FT' + old[2:]
    return new[:length]


def code_page_file(path):
    """The .cpg beside a shapefile's table (any letter case), or None."""
    stem = os.path.splitext(os.path.basename(path))[0].lower()
    folder = os.path.dirname(path)
    for name in sorted(os.listdir(folder)):
        if name.lower() == stem + '.cpg':
            return os.path.join(folder, name)
    return None


def with_code_page_file(original, copy):
    """A copy of a shapefile's table is a table of the same code page: its .cpg goes with it."""
    cpg = code_page_file(original)
    if cpg:
        shutil.copyfile(cpg, os.path.splitext(copy)[0] + '.cpg')
    return copy


class ForeignTables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = sorted(os.path.join(FOREIGN, name) for name in os.listdir(FOREIGN)
                            if name.lower().endswith('.dbf'))

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix='tablefold-foreign-')
        self.addCleanup(self.folder.cleanup)

    def test_there_are_foreign_tables(self):
        self.assertGreaterEqual(len(self.tables), 10)

    def test_each_table_is_the_same_as_itself(self):
        for path in self.tables:
            with self.subTest(table=os.path.basename(path)):
                copy = os.path.join(self.folder.name, 'copy.dbf')
                shutil.copyfile(path, copy)
                code, report = compare(path, with_code_page_file(path, copy))
                self.assertEqual(code, 0)
                self.assertEqual(report['records'], [])
                self.assertEqual(report['structure'], [])
                self.assertEqual(report['summary']['same'], len(DBF(path, char_decode_errors='replace')))

    def edited(self, name, table, **write):
        path = os.path.join(self.folder.name, name)
        table.write(path, **write)
        return with_code_page_file(table.path, path)

    def test_a_shapefiles_table_is_read_in_the_code_page_of_its_cpg_file(self):
        tables = [path for path in self.tables if code_page_file(path)]
        self.assertGreaterEqual(len(tables), 2)  # python3-geopandas' Natural Earth tables
        for path in tables:
            with self.subTest(table=os.path.basename(path)):
                with open(code_page_file(path)) as f:
                    codec = f.read().strip()
                result = subprocess.run([TABLEFOLD, '--format', 'json', path, path], capture_output=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                report = json.loads(result.stdout)
                self.assertEqual(codecs.lookup(report['tables'][0]['codepage']).name, codecs.lookup(codec).name)
                said = result.stderr.decode()
                self.assertIn('read from %s beside it' % os.path.basename(code_page_file(path)), said)
                self.assertNotIn('guessed', said)
                # Without it, the same bytes are guessed Windows-1251: only the names with letters
                # outside ASCII differ, and each decoded as the .cpg says on the table's side.
                bare = os.path.join(self.folder.name, 'bare.dbf')
                shutil.copyfile(path, bare)
                code, report = compare(path, bare)
                theirs = DBF(path, encoding=codec, load=True)
                for record in report['records']:
                    self.assertEqual(record['state'], 'changed')
                    for name, (ours, _) in record['fields'].items():
                        values = {k.upper(): v for k, v in theirs.records[record['record1'] - 1].items()}
                        self.assertEqual(ours, values[name].rstrip())
                        self.assertFalse(ours.isascii())
        cities = [path for path in tables if os.path.basename(path) == 'naturalearth_cities.dbf']
        self.assertEqual(len(cities), 1)
        code, report = compare(cities[0], os.path.join(self.folder.name, 'bare.dbf'))
        self.assertIn('Yaoundé', [r['fields']['NAME'][0] for r in report['records']])

    def test_edits_by_record_number(self):
        checked = 0
        for path in self.tables:
            original = Table(path)
            field = text_field(original)
            if original.count < 4 or not field:
                continue
            checked += 1
            name, offset, length = field
            with self.subTest(table=os.path.basename(path)):
                # A changed value in record 2.
                table = Table(path)
                table.records[1][offset:offset + length] = changed_bytes(bytes(table.records[1][offset:offset + length]), length)
                code, report = compare(path, self.edited('changed.dbf', table))
                self.assertEqual(code, 1)
                self.assertEqual([(r['state'], r['record1'], r['record2'], list(r['fields'])) for r in report['records']],
                                 [('changed', 2, 2, [name.upper()])])  # names as xBase takes them
                # Record 3 marked deleted, shown and hidden.
                table = Table(path)
                table.records[2][0:1] = b'*'
                marked = self.edited('marked.dbf', table)
                code, report = compare(path, marked)
                self.assertEqual([(r['state'], r['record1'], r['record2']) for r in report['records']],
                                 [('deleted2', 3, 3)])
                code, report = compare('--deleted', 'ignore', path, marked)
                self.assertEqual(code, 0)
                # An added field: a structure change, no record differs.
                table = Table(path)
                code, report = compare(path, self.edited('added.dbf', table, added_field=('TFADDED', 3)))
                self.assertEqual(code, 1)
                self.assertEqual(report['structure'], [{'field': 'TFADDED', 'change': 'added'}])
                self.assertEqual(report['records'], [])
                self.assertEqual(report['summary']['same'], original.count)
                # The last record packed away.
                table = Table(path)
                del table.records[-1]
                code, report = compare(path, self.edited('packed.dbf', table))
                self.assertEqual([(r['state'], r['record1'], r['record2']) for r in report['records']],
                                 [('only1', original.count, None)])
        self.assertGreaterEqual(checked, 10)

    def test_edits_by_key(self):
        checked = 0
        for path in self.tables:
            key = unique_key(path)
            original = Table(path)
            field = text_field(original, not_named=key)
            if not key or not field or original.count < 6:
                continue
            checked += 1
            with self.subTest(table=os.path.basename(path), key=key):
                records = list(DBF(path, char_decode_errors='replace'))
                keys = [r[key] for r in records]
                name, offset, length = field
                key_offset, key_length = original.field(key)[2:]
                table = Table(path)
                # Record 2 changed, record 4 packed away, record 5 marked deleted, a new record at the end
                # (record 1's values under a key that no record has).
                table.records[1][offset:offset + length] = changed_bytes(bytes(table.records[1][offset:offset + length]), length)
                table.records[4][0:1] = b'*'
                inserted = bytearray(table.records[0])
                kind = original.field(key)[1]
                if kind == 'N':
                    new_key = int(max(float(k) for k in keys)) + 1
                    text = str(new_key).rjust(key_length).encode('ascii')
                else:
                    text = ('~TF' + 'z' * key_length)[:key_length].encode('ascii')
                    new_key = text.decode('ascii').rstrip()
                inserted[key_offset:key_offset + key_length] = text
                del table.records[3]
                table.records.append(inserted)
                edited = self.edited('edited.dbf', table)
                code, report = compare('--key', key, path, edited)
                self.assertEqual(code, 1)
                found = sorted((r['state'], r['record1'], r['record2']) for r in report['records'])
                count = original.count
                self.assertEqual(found, sorted([('changed', 2, 2), ('only1', 4, None), ('deleted2', 5, 4),
                                                ('only2', None, count)]))
                by_state = {r['state']: r for r in report['records']}
                self.assertEqual(list(by_state['changed']['fields']), [name.upper()])
                self.assertEqual(by_state['only2']['key'], [new_key])
                self.assertEqual(by_state['only1']['key'], [keys[3]])
                self.assertEqual(report['summary'], {'same': count - 3, 'changed': 1, 'only1': 1, 'only2': 1,
                                                     'deleted1': 0, 'deleted2': 1})
                # Hidden, the deleted record is gone as the packed one is.
                code, report = compare('--key', key, '--deleted', 'hide', path, edited)
                self.assertEqual(sorted((r['state'], r['record1'], r['record2']) for r in report['records']),
                                 sorted([('changed', 2, 2), ('only1', 4, None), ('only1', 5, None),
                                         ('only2', None, count)]))
        self.assertGreaterEqual(checked, 3)


if __name__ == '__main__':
    TABLEFOLD = os.path.abspath(sys.argv.pop(1))
    FOREIGN = sys.argv.pop(1)
    unittest.main(verbosity=2)
