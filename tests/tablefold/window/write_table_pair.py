#!/usr/bin/env python3
"""Writes a pair of dBase III tables for the window's tests, the second an edited copy of the first.

    write_table_pair.py FOLDER RECORDS [--name PREFIX]

FOLDER/PREFIX1.dbf and FOLDER/PREFIX2.dbf (PREFIX "table" by default), 11 fields, about 150 bytes a
record. Table 2 is table 1 with every 100th record's NAME changed, every 200th record left out (deleted
and packed), a record put in after every 500th, and its 3rd record marked deleted. Printed: one line of
JSON with the counts the comparison by ID must find. Written in blocks, so a million records take
seconds, not minutes.
"""

import json
import os
import struct
import sys

FIELDS = [
    ("ID", "N", 8, 0),
    ("CODE", "C", 10, 0),
    ("NAME", "C", 30, 0),
    ("CITY", "C", 20, 0),
    ("AMOUNT", "N", 12, 2),
    ("QTY", "N", 6, 0),
    ("BORN", "D", 8, 0),
    ("ACTIVE", "L", 1, 0),
    ("NOTE", "C", 40, 0),
    ("PRICE", "N", 10, 3),
    ("REGION", "C", 4, 0),
]
RECORD_LENGTH = 1 + sum(f[2] for f in FIELDS)
CITIES = ["Moscow", "Kazan", "Omsk", "Tver", "Samara", "Perm", "Ufa", "Sochi"]


def header(count):
    out = bytearray()
    out += bytes([0x03, 124, 12, 31])
    out += struct.pack("<IHH", count, 32 + 32 * len(FIELDS) + 1, RECORD_LENGTH)
    out += bytes(17) + bytes([0x00]) + bytes(2)  # language driver 0 at byte 29
    offset = 1
    for name, kind, length, decimals in FIELDS:
        d = name.encode().ljust(11, b"\0") + kind.encode() + struct.pack("<I", offset) + bytes([length, decimals])
        out += d.ljust(32, b"\0")
        offset += length
    out += b"\r"
    return bytes(out)


def record(number, name_suffix="", deleted=False):
    values = [
        str(number).rjust(8),
        ("C%07d" % number).ljust(10),
        ("Name %d%s" % (number, name_suffix)).ljust(30)[:30],
        CITIES[number % len(CITIES)].ljust(20),
        ("%.2f" % (number * 1.25)).rjust(12),
        str(number % 1000).rjust(6),
        "19%02d%02d%02d" % (50 + number % 50, 1 + number % 12, 1 + number % 28),
        "T" if number % 2 else "F",
        ("note of record %d" % number).ljust(40),
        ("%.3f" % (number % 997 / 7)).rjust(10),
        ("R%d" % (number % 10)).ljust(4),
    ]
    text = ("*" if deleted else " ") + "".join(values)
    assert len(text) == RECORD_LENGTH, len(text)
    return text.encode("ascii")


def write(path, records):
    records = list(records)
    with open(path, "wb") as out:
        out.write(header(len(records)))
        for start in range(0, len(records), 20000):
            out.write(b"".join(records[start:start + 20000]))
        out.write(b"\x1a")


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    prefix = sys.argv[sys.argv.index("--name") + 1] if "--name" in sys.argv else "table"
    os.makedirs(folder, exist_ok=True)
    one = [record(n) for n in range(1, count + 1)]
    two = []
    counts = {"changed": 0, "only1": 0, "only2": 0, "deleted2": 0}
    inserted = count + 1
    for n in range(1, count + 1):
        if n % 200 == 0:
            counts["only1"] += 1
            continue
        if len(two) == 2:
            two.append(record(n, deleted=True))
            counts["deleted2"] += 1
        elif n % 100 == 0 or n == 7:
            two.append(record(n, " (edited)"))
            counts["changed"] += 1
        else:
            two.append(record(n))
        if n % 500 == 0:
            two.append(record(inserted))
            inserted += 1
            counts["only2"] += 1
    write(os.path.join(folder, prefix + "1.dbf"), one)
    write(os.path.join(folder, prefix + "2.dbf"), two)
    counts["records1"], counts["records2"] = len(one), len(two)
    print(json.dumps(counts))


if __name__ == "__main__":
    main()
