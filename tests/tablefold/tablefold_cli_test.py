#!/usr/bin/env python3
"""The tablefold program as a user runs it: exit codes, one-line errors, and each report form read
back by Python's own readers (json, csv, html.parser). Tables are written by python3-dbf (dBase III,
FoxPro and Visual FoxPro with memos) or byte by byte.

Usage: tablefold_cli_test.py TABLEFOLD"""
import csv
import datetime
import html.parser
import io
import json
import os
import pty
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import dbf

TABLEFOLD = None


def run(*arguments, cwd=None):
    result = subprocess.run([TABLEFOLD, *arguments], capture_output=True, cwd=cwd)
    return result.returncode, result.stdout.decode('utf-8'), result.stderr.decode('utf-8')


def make_table(path, layout, rows, dbf_type='db3', codepage='cp1251', deleted=()):
    """A table written by python3-dbf; rows are tuples, deleted the 0-based rows to mark."""
    table = dbf.Table(path, layout, dbf_type=dbf_type, codepage=codepage)
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(row)
    for index in deleted:
        dbf.delete(table[index])
    table.close()
    return path


PEOPLE = 'ID N(5,0); NAME C(12); PRICE N(8,2); BORN D; OK L'


def people(changes=None, drop=(), extra=()):
    rows = []
    for i in range(1, 6):
        if i in drop:
            continue
        row = [i, 'name %d' % i, i * 1.5, datetime.date(2020, 1, i), i % 2 == 0]
        for column, value in (changes or {}).get(i, {}).items():
            row[column] = value
        rows.append(tuple(row))
    return rows + list(extra)


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix='tablefold-cli-')
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def pair(self, rows1, rows2, layout=PEOPLE, layout2=None, **options):
        one = make_table(self.path('one.dbf'), layout, rows1, **options)
        two = make_table(self.path('two.dbf'), layout2 or layout, rows2, **options)
        return one, two


class ExitStatus(Folder):
    def test_same_different_and_trouble(self):
        one, two = self.pair(people(), people(changes={2: {1: 'other'}}))
        self.assertEqual(run(one, one)[0], 0)
        self.assertEqual(run(one, two)[0], 1)
        self.assertEqual(run('--summary', one, two)[0], 1)

    def test_errors_are_one_line_naming_the_file_and_the_cause(self):
        one, _ = self.pair(people(), people())
        not_a_table = self.path('notes.dbf')
        with open(not_a_table, 'wb') as f:
            f.write(b'just some text, no table at all')
        folder = self.path('sub')
        os.mkdir(folder)
        memos = self.path('memos.dbf')
        memo_table(memos, 2, 1)
        cases = [
            (['--key', 'M0', memos, memos], 'the key field M0 is a memo field'),
            ([one, self.path('missing.dbf')], 'missing.dbf'),
            ([not_a_table, one], 'notes.dbf'),
            ([one, folder], 'sub'),
            (['--key', 'NOPE', one, one], 'NOPE'),
            (['--format', 'xml', one, one], 'xml'),
            (['--deleted', 'maybe', one, one], 'maybe'),
            (['--tolerance', '-1', one, one], '-1'),
            (['--codepage', 'x', one, one], 'x'),
            (['--frobnicate', one, one], '--frobnicate'),
            ([one], 'two tables'),
            ([one, one, one], 'more than two'),
            (['--key'], '--key'),
            (['--output', self.path('no/such/folder/out.txt'), one, one], 'out.txt'),
        ]
        for arguments, named in cases:
            with self.subTest(arguments=arguments):
                code, out, err = run(*arguments)
                self.assertEqual(code, 2)
                self.assertEqual(out, '')
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertTrue(lines[0].startswith('tablefold: '), err)
                self.assertIn(named, lines[0])

    def test_help_and_version(self):
        code, out, _ = run('--help')
        self.assertEqual(code, 0)
        for option in ('--key', '--ignore', '--codepage1', '--deleted', '--blanks', '--case', '--tolerance',
                       '--format', '--summary', '--output'):
            self.assertIn(option, out)
        code, out, _ = run('--version')
        self.assertEqual(code, 0)
        self.assertRegex(out, r'^tablefold \d+\.\d+')


class Warnings(Folder):
    def test_a_missing_memo_file_is_said_once_a_table(self):
        one, two = self.path('one.dbf'), self.path('two.dbf')
        memo_table(one, 2, 1)
        memo_table(two, 2, 1)
        os.remove(self.path('two.dbt'))
        code, _, err = run(one, two)
        self.assertEqual(code, 1)  # table 2's memo values are unreadable, so they differ
        self.assertEqual([line for line in err.splitlines() if 'two.dbt' in line],
                         ['tablefold: %s: memo file two.dbt not found: its memo values are unreadable' % two])
        self.assertNotIn('one.dbt', err)


class Json(Folder):
    def report(self, *arguments):
        code, out, err = run('--format', 'json', *arguments)
        self.assertIn(code, (0, 1), err)
        return code, json.loads(out)

    def test_exactly_the_keys_and_the_value_types(self):
        one, two = self.pair(people(),
                             people(changes={2: {1: 'Other  ', 2: 2.25, 3: None, 4: True}}, drop=(4,),
                                    extra=[(9, 'new', None, datetime.date(2021, 2, 3), None)]))
        code, report = self.report('--key', 'id', one, two)
        self.assertEqual(code, 1)
        self.assertEqual(set(report), {'tables', 'structure', 'match', 'records', 'summary'})
        self.assertEqual(len(report['tables']), 2)
        for table in report['tables']:
            self.assertEqual(set(table), {'path', 'version', 'codepage', 'records', 'fields'})
            self.assertEqual(table['version'], 3)
            self.assertEqual(table['codepage'], 'cp1251')
            self.assertEqual([f['name'] for f in table['fields']], ['ID', 'NAME', 'PRICE', 'BORN', 'OK'])
            self.assertEqual(table['fields'][2], {'name': 'PRICE', 'type': 'N', 'length': 8, 'decimals': 2})
        self.assertEqual(report['tables'][0]['path'], one)
        self.assertEqual(report['tables'][1]['records'], 5)
        self.assertEqual(report['structure'], [])
        self.assertEqual(report['match'], {'by': 'key', 'key': ['ID']})
        self.assertEqual(report['summary'],
                         {'same': 3, 'changed': 1, 'only1': 1, 'only2': 1, 'deleted1': 0, 'deleted2': 0})
        records = report['records']
        for record in records:
            self.assertEqual(set(record), {'state', 'record1', 'record2', 'key', 'fields'})
        changed, only1, only2 = records
        self.assertEqual(changed['state'], 'changed')
        self.assertEqual((changed['record1'], changed['record2'], changed['key']), (2, 2, [2]))
        self.assertEqual(changed['fields']['NAME'], ['name 2', 'Other'])
        self.assertEqual(changed['fields']['PRICE'], [3.0, 2.25])
        self.assertEqual(changed['fields']['BORN'], ['2020-01-02', None])
        self.assertNotIn('OK', changed['fields'])  # record 2's was True already
        self.assertNotIn('ID', changed['fields'])
        self.assertEqual((only1['state'], only1['record1'], only1['record2'], only1['key']), ('only1', 4, None, [4]))
        self.assertEqual(only1['fields'], {'ID': 4, 'NAME': 'name 4', 'PRICE': 6.0, 'BORN': '2020-01-04', 'OK': True})
        self.assertEqual((only2['state'], only2['record1'], only2['record2']), ('only2', None, 5))
        self.assertEqual(only2['fields'], {'ID': 9, 'NAME': 'new', 'PRICE': None, 'BORN': '2021-02-03', 'OK': None})

    def test_by_record_number_the_key_is_null(self):
        one, two = self.pair(people(), people(changes={5: {1: 'x'}}))
        _, report = self.report(one, two)
        self.assertEqual(report['match'], {'by': 'record', 'key': []})
        self.assertEqual(report['records'], [{'state': 'changed', 'record1': 5, 'record2': 5, 'key': None,
                                              'fields': {'NAME': ['name 5', 'x']}}])

    def test_structure_changes(self):
        one = make_table(self.path('one.dbf'), 'A C(5); B N(5,0); GONE C(3); C C(4)', [('a', 1, 'g', 'c')])
        two = make_table(self.path('two.dbf'), 'C C(4); A C(9); B C(5); NEW L', [('c', 'a', '1', True)])
        code, report = self.report(one, two)
        self.assertEqual(code, 1)
        self.assertEqual(sorted((s['field'], s['change']) for s in report['structure']),
                         [('A', 'resized'), ('B', 'retyped'), ('C', 'moved'), ('GONE', 'removed'), ('NEW', 'added')])
        self.assertEqual(report['records'], [])

    def test_summary_only_leaves_the_records_out(self):
        one, two = self.pair(people(), people(changes={1: {1: 'x'}}))
        _, report = self.report('--summary', one, two)
        self.assertEqual(report['records'], [])
        self.assertEqual(report['summary']['changed'], 1)

    def test_deleted_records_show_hide_ignore(self):
        one, two = self.pair(people(), people(), deleted=())
        two = make_table(self.path('three.dbf'), PEOPLE, people(), deleted=(1,))
        _, shown = self.report(one, two)
        self.assertEqual([(r['state'], r['record1'], r['record2']) for r in shown['records']], [('deleted2', 2, 2)])
        code, hidden = self.report('--deleted', 'hide', one, two)
        self.assertEqual([(r['state'], r['record1'], r['record2']) for r in hidden['records']], [('only1', 2, None)])
        code, ignored = self.report('--deleted', 'ignore', one, two)
        self.assertEqual(code, 0)
        self.assertEqual(ignored['records'], [])

    def test_options_blanks_case_tolerance_ignore(self):
        layout1, layout2 = 'NAME C(6); N N(8,3); X C(2)', 'NAME C(9); N N(8,3); X C(2)'
        one, two = self.pair([('Ab', 1.0, 'p')], [('aB', 1.004, 'q')], layout=layout1, layout2=layout2)
        _, report = self.report(one, two)
        self.assertEqual(set(report['records'][0]['fields']), {'NAME', 'N', 'X'})
        code, report = self.report('--case', '--tolerance', '0.01', '--ignore', 'x', one, two)
        self.assertEqual(report['records'], [])
        self.assertEqual(code, 1)  # NAME was resized
        code, report = self.report('--case', '--blanks', '--tolerance', '0.01', '--ignore', 'x', one, two)
        self.assertEqual(set(report['records'][0]['fields']), {'NAME'})

    def test_memos_compare_by_their_text(self):
        layout = 'ID N(4,0); NOTE M'
        # The same texts at other blocks of the memo file (a longer one first in table 2).
        one = make_table(self.path('one.dbf'), layout, [(1, 'first'), (2, 'second'), (3, 'third')], dbf_type='fp')
        two = make_table(self.path('two.dbf'), layout, [(1, 'first ' * 200), (2, 'second'), (3, 'THIRD')],
                         dbf_type='fp')
        code, report = self.report(one, two)
        self.assertEqual(code, 1)
        self.assertEqual([(r['record1'], list(r['fields'])) for r in report['records']], [(1, ['NOTE']), (3, ['NOTE'])])
        self.assertEqual(report['records'][1]['fields']['NOTE'], ['third', 'THIRD'])
        code, report = self.report('--case', '--ignore', 'ID', one, two)
        self.assertEqual([r['record1'] for r in report['records']], [1])

    def test_visual_foxpro_values(self):
        layout = 'ID I; NOTE M; PRICE Y; WHEN T; NAME C(10) NULL'
        when = datetime.datetime(2024, 1, 2, 3, 4, 5)
        one = make_table(self.path('one.dbf'), layout, [(1, 'memo', 1.25, when, None), (2, 'x', 2, when, 'b')],
                         dbf_type='vfp')
        two = make_table(self.path('two.dbf'), layout, [(1, 'memo', 1.25, when, 'now'), (2, 'y', 2.5, None, 'b')],
                         dbf_type='vfp')
        code, report = self.report(one, two)
        self.assertEqual(code, 1)
        self.assertEqual([f['name'] for f in report['tables'][0]['fields']], ['ID', 'NOTE', 'PRICE', 'WHEN', 'NAME'])
        first, second = report['records']
        # python3-dbf writes a None as blanks and leaves the null flag clear.
        self.assertEqual(first['fields'], {'NAME': ['', 'now']})
        self.assertEqual(second['fields'], {'NOTE': ['x', 'y'], 'PRICE': [2, 2.5], 'WHEN': ['2024-01-02T03:04:05', None]})

    def test_code_page_given_for_a_table_without_one(self):
        layout = 'NAME C(10)'
        one = make_table(self.path('one.dbf'), layout, [('Жук',)], codepage='cp866')
        two = make_table(self.path('two.dbf'), layout, [('Жук',)], codepage='cp1251')
        # Both say their code page: the same text in two encodings is the same.
        self.assertEqual(self.report(one, two)[0], 0)
        with open(one, 'r+b') as f:  # no language driver: the user says which
            f.seek(29)
            f.write(b'\0')
        _, report = self.report('--codepage1', '866', '--codepage2', '1251', one, two)
        self.assertEqual(report['tables'][0]['codepage'], 'cp866')
        self.assertEqual(report['records'], [])
        _, report = self.report('--codepage', '1251', '--key', 'NAME', one, two)
        self.assertEqual(report['summary']['only1'], 1)


class Csv(Folder):
    def rows(self, *arguments):
        code, out, err = run('--format', 'csv', *arguments)
        self.assertIn(code, (0, 1), err)
        return list(csv.reader(io.StringIO(out)))

    def test_daff_highlighter_rows(self):
        one, two = self.pair(people(changes={3: {1: 'a->b'}}),
                             people(changes={2: {1: 'Bob, "B"'}, 3: {1: 'c'}}, drop=(4,),
                                    extra=[(9, 'new', None, None, None)]))
        rows = self.rows('--key', 'ID', one, two)
        self.assertEqual(rows, [
            ['@@', 'ID', 'NAME', 'PRICE', 'BORN', 'OK'],
            ['->', '2', 'name 2->Bob, "B"', '3.00', '2020-01-02', 'T'],
            ['-->', '3', 'a->b-->c', '4.50', '2020-01-03', 'F'],
            ['---', '4', 'name 4', '6.00', '2020-01-04', 'T'],
            ['+++', '9', 'new', '', '', ''],
        ])

    def test_schema_row_for_the_structure(self):
        one = make_table(self.path('one.dbf'), 'A C(5); GONE C(3); B C(4)', [('a', 'g', 'b')])
        two = make_table(self.path('two.dbf'), 'B C(4); A C(5); NEW C(2)', [('b', 'x', 'n')])
        self.assertEqual(self.rows(one, two), [
            ['!', ':', '', '+++', '---'],  # B left its place; A kept its order
            ['@@', 'B', 'A', 'NEW', 'GONE'],
            ['->', 'b', 'a->x', 'n', 'g'],
        ])

    def test_same_tables_give_the_header_alone(self):
        one, _ = self.pair(people(), people())
        self.assertEqual(self.rows(one, one), [['@@', 'ID', 'NAME', 'PRICE', 'BORN', 'OK']])


class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.cells, self.changed, self.tags, self.links = [], [], set(), []
        self._in_cell = False

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        attributes = dict(attrs)
        if tag in ('link', 'script', 'img') or 'src' in attributes or 'href' in attributes:
            self.links.append(tag)
        if tag == 'td':
            self._in_cell = True
            self.cells.append('')
            self.changed.append(attributes.get('class') == 'changed')

    def handle_endtag(self, tag):
        if tag == 'td':
            self._in_cell = False

    def handle_data(self, data):
        if self._in_cell:
            self.cells[-1] += data


class Html(Folder):
    def test_a_standalone_page_with_changed_cells_marked(self):
        one, two = self.pair(people(), people(changes={2: {1: '<b>&'}}))
        code, out, _ = run('--format', 'html', one, two)
        self.assertEqual(code, 1)
        self.assertTrue(out.startswith('<!DOCTYPE html>'))
        page = Cells()
        page.feed(out)
        self.assertEqual(page.links, [])
        self.assertIn('style', page.tags)
        # state, record 1, record 2, then two cells a field: ID ID NAME NAME ...
        self.assertEqual(page.cells[:7], ['changed', '2', '2', '2', '2', 'name 2', '<b>&'])
        self.assertEqual([c for c, marked in zip(page.cells, page.changed) if marked], ['name 2', '<b>&'])


class Text(Folder):
    def test_structure_records_and_summary(self):
        one = make_table(self.path('one.dbf'), 'ID N(3,0); NAME C(8)', [(1, 'ann'), (2, 'bob')])
        two = make_table(self.path('two.dbf'), 'ID N(3,0); NAME C(10); CITY C(5)', [(1, 'ann', 'x'), (2, 'rob', 'y'),
                                                                                 (3, 'cy', 'z')])
        code, out, _ = run(one, two)
        self.assertEqual(code, 1)
        lines = out.splitlines()
        self.assertIn('  resized NAME: C 8 -> C 10', lines)
        self.assertIn('  added CITY: - -> C 5', lines)
        self.assertIn('changed record 2', lines)
        self.assertIn('  NAME: "bob" -> "rob"', lines)
        self.assertIn('only2 records - / 3: ID=3, NAME="cy", CITY="z"', lines)
        self.assertIn('Suggested key: --key ID (non-empty and unique in both tables).', lines)
        self.assertEqual(lines[-1], 'Summary: 1 same, 1 changed, 0 only in table 1, 1 only in table 2, '
                                    '0 deleted in table 1, 0 deleted in table 2.')

    def test_every_value_stays_on_its_line(self):
        # Memos hold lines of their own, and texts may hold quotes, backslashes and control bytes:
        # written as they are, they would break the report's lines and its quoting (a memo could
        # even hold a line that reads as a record of the report).
        layout = 'ID N(3,0); NAME C(12); NOTE M'
        cases = [  # (NAME in table 2, NOTE in table 2, the NAME and NOTE lines of the report)
            ('plain', 'one\nchanged record 7\n  ID: 1 -> 2',
             None, '  NOTE: "one line" -> "one\\nchanged record 7\\n  ID: 1 -> 2"'),
            ('a "b" c', 'CR LF\r\nend', '  NAME: "plain" -> "a \\"b\\" c"', '  NOTE: "one line" -> "CR LF\\r\\nend"'),
            ('back\\slash', 'tab\there\x01', '  NAME: "plain" -> "back\\\\slash"',
             '  NOTE: "one line" -> "tab\\there\\x01"'),
            ('plain', 'Заметка\nвторая', None, '  NOTE: "one line" -> "Заметка\\nвторая"'),
        ]
        for name, note, name_line, note_line in cases:
            with self.subTest(name=name, note=note):
                for file in os.listdir(self.folder.name):
                    os.remove(self.path(file))
                one, two = self.pair([(1, 'plain', 'one line')], [(1, name, note)], layout=layout)
                code, out, _ = run(one, two)
                self.assertEqual(code, 1)
                lines = out.splitlines()
                start = lines.index('changed record 1')
                expected = [line for line in (name_line, note_line) if line]
                self.assertEqual(lines[start + 1:start + 1 + len(expected)], expected)
                self.assertTrue(lines[start + 1 + len(expected)].startswith('Summary: '), out)

    def test_output_file_instead_of_standard_output(self):
        one, two = self.pair(people(), people(changes={1: {1: 'x'}}))
        target = self.path('report.json')
        link_target = self.path('elsewhere.txt')
        with open(link_target, 'w') as f:
            f.write('keep me')
        os.symlink(link_target, target)
        code, out, err = run('--format', 'json', '--output', target, one, two)
        self.assertEqual((code, out), (1, ''))
        # Standard error holds messages only: here the key it suggests.
        self.assertEqual(err, 'tablefold: suggested key: --key ID (non-empty and unique in both tables)\n')
        self.assertFalse(os.path.islink(target))  # the link is replaced, never written through
        with open(link_target) as f:
            self.assertEqual(f.read(), 'keep me')
        with open(target) as f:
            self.assertEqual(json.load(f)['summary']['changed'], 1)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ['elsewhere.txt', 'one.dbf', 'report.json', 'two.dbf'])



def memo_table(path, records, memos, other_last=False):
    """A dBase III table of memo fields only, every one pointing at the same DBT block (a memo is
    always read from its file, so each costs the comparison a read), written byte by byte; with
    other_last the last record's memos point at a block of another text."""
    header_length, record_length = 32 + 32 * memos + 1, 1 + 10 * memos
    header = struct.pack('<B3BIHH', 0x83, 124, 1, 1, records, header_length, record_length).ljust(29, b'\0')
    header += b'\xc9'.ljust(3, b'\0')
    for i in range(memos):
        header += (b'M%d' % i).ljust(11, b'\0') + b'M' + b'\0' * 4 + bytes([10, 0]) + b'\0' * 14
    record = b' ' + b'         1' * memos
    last = b' ' + b'         2' * memos if other_last else record
    with open(path, 'wb') as f:
        f.write(header + b'\r' + record * (records - 1) + last + b'\x1a')
    with open(path[:-4] + '.dbt', 'wb') as f:
        f.write(struct.pack('<I', 3).ljust(512, b'\0') + b'text\x1a\x1a'.ljust(512, b'\0')
                + b'other\x1a\x1a'.ljust(512, b'\0'))


def run_on_terminal(*arguments):
    """Runs the program with its standard error on a pseudo-terminal: (exit code, standard output,
    what the terminal received)."""
    master, slave = pty.openpty()
    process = subprocess.Popen([TABLEFOLD, *arguments], stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    received = []

    def read():
        while True:
            try:
                data = os.read(master, 4096)
            except OSError:  # EIO once the program has ended and the terminal is drained
                break
            if not data:
                break
            received.append(data)

    reader = threading.Thread(target=read)
    reader.start()
    out = process.stdout.read()
    code = process.wait()
    reader.join()
    os.close(master)
    return code, out.decode('utf-8'), b''.join(received).decode('utf-8')


class Progress(Folder):
    """The progress line: on standard error, when it is a terminal, once a comparison has run for a
    second. The tables are made large enough for that; the size is doubled until a run takes a few
    seconds (this sizes the fixture, nothing is asserted on a time)."""

    def test_a_progress_line_on_a_terminal_and_none_elsewhere(self):
        one, two = self.path('one.dbf'), self.path('two.dbf')
        records = 40000
        while True:
            memo_table(one, records, 20)
            memo_table(two, records, 20, other_last=True)
            started = time.monotonic()
            plain = subprocess.run([TABLEFOLD, one, two], capture_output=True)
            if time.monotonic() - started >= 2 or records >= 2560000:
                break
            records *= 2
        self.assertEqual(plain.returncode, 1, plain.stderr)
        self.assertEqual(plain.stderr, b'')  # not a terminal: no progress
        self.assertIn('changed record %d' % records, plain.stdout.decode('utf-8'))

        code, out, terminal = run_on_terminal(one, two)
        self.assertEqual(code, 1)
        self.assertEqual(out, plain.stdout.decode('utf-8'))  # the report is the same
        self.assertRegex(terminal, r'^\rtablefold: \d+% of the records compared')
        # Each line is written over the one before, and the last is cleared before the program ends.
        self.assertNotIn('\n', terminal)
        self.assertRegex(terminal, r'\r {40}\r$')


if __name__ == '__main__':
    TABLEFOLD = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
