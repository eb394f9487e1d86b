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
put "$one/data/items.dbf"  "$newer" 'items table, folder 1'
put "$two/data/items.dbf"  "$older" 'items table, folder 2'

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
