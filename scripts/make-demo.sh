#!/usr/bin/env bash
# Makes a demo pair of folders with a project file under the build folder and, when the built
# program has no configuration yet, points one at them. The folders are made afresh on every run,
# since a demo copy changes them; BACKUP (logs, archives) and a configuration that exists stay.
# BACKUP is made when missing, so the demo's first start opens the window and not the program's
# note that its archive folder had to be made.
#   bash scripts/make-demo.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-${TWINFOLD_BUILD_DIR:-build}}")
exe="$build/app/twinfold"
config_tool="$build/app/twinfold_demo_config"
for needed in "$exe" "$config_tool"; do
    if [ ! -x "$needed" ]; then
        echo "$needed is missing: build first (cmake -S . -B build && cmake --build build)." >&2
        exit 1
    fi
done

demo="$build/demo"
one="$demo/folder1"
two="$demo/folder2"
project="$demo/demo.hbp"
rm -rf "$one" "$two"
mkdir -p "$one/src" "$one/data" "$two/src" "$two/data" "$two/res" "$demo/BACKUP"

older="2016-04-01 09:15:00"
newer="2016-04-01 14:40:30"

# put FILE TIME TEXT: a file with its content and last-write time.
put() {
    printf '%s\n' "$3" > "$1"
    touch -d "$2" "$1"
}

put "$one/main.prg"        "$newer" 'PROCEDURE Main()  // edited in folder 1'
put "$two/main.prg"        "$older" 'PROCEDURE Main()'
put "$one/src/report.prg"  "$older" 'FUNCTION Report()'
put "$two/src/report.prg"  "$newer" 'FUNCTION Report()  // edited in folder 2'
put "$one/src/utils.prg"   "$older" 'FUNCTION Utils()'
put "$two/src/utils.prg"   "$older" 'FUNCTION Utils()'
put "$one/src/only1.prg"   "$newer" 'FUNCTION OnlyInFolder1()'
put "$two/res/demo.rc"     "$newer" '1 ICON "demo.ico"'
put "$one/src/привет.prg"  "$newer" 'FUNCTION Privet()  // edited in folder 1'
put "$two/src/привет.prg"  "$older" 'FUNCTION Privet()'
# The .dbf row opens in Tablefold: two real dBase III tables, folder 1's with a changed price, a
# record more and one marked deleted.
table() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
path, side = sys.argv[1], sys.argv[2]
fields = [(b"ID", b"N", 5, 0), (b"NAME", b"C", 20, 0), (b"PRICE", b"N", 8, 2)]
rows = [(1, "Bolt", 0.25), (2, "Nut", 0.10), (3, "Washer", 0.05), (4, "Hinge", 3.40)]
if side == "1":
    rows[1] = (2, "Nut", 0.12)
    rows.append((5, "Bracket", 1.75))
length = 1 + sum(f[2] for f in fields)
records = b""
for number, (key, name, price) in enumerate(rows):
    deleted = side == "1" and number == 2
    records += (b"*" if deleted else b" ") + b"%5d" % key + name.encode().ljust(20) + b"%8.2f" % price
# Byte 29, the language driver, 0xC9: Windows-1251.
header = struct.pack("<BBBBIHH17xB2x", 0x03, 124, 12, 31, len(rows), 32 + 32 * len(fields) + 1, length, 0xC9)
for name, kind, width, decimals in fields:
    header += name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([width, decimals]) + b"\0" * 14
with open(path, "wb") as out:
    out.write(header + b"\r" + records + b"\x1a")
PY
    touch -d "$3" "$1"
}
table "$one/data/items.dbf" 1 "$newer"
table "$two/data/items.dbf" 2 "$older"

# A Harbour project as hbmk2 takes it (LF, UTF-8): options and comments are not files; missing.prg
# lies in neither folder; a "\" in an entry is a folder separator.
cat > "$project" <<'HBP'
# Twinfold demo project
-w3 -es2
-inc
main.prg
src\report.prg
src/utils.prg
src/only1.prg
res/demo.rc
missing.prg
src/привет.prg
data/items.dbf
HBP

"$config_tool" "$exe" "$one/" "$two/" "$project"
echo "Demo folders: $one/ and $two/, project $project"
