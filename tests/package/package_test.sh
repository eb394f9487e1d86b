#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack, checked by lintian, unpacked into a scratch
# root, its desktop entry, metainfo and manual page checked by their validators, `twinfold --version`
# run from there, and the installed program started under Xvfb with openbox from a read-only copy of
# that root for a Compare of two folders named on its command line.
#   package_test.sh <build folder> <screenshot folder or "">
set -euo pipefail
build=$1
shots=${2:-}
scratch=$(mktemp -d /tmp/twinfold-package-XXXXXX)
mounted=""
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true; fi
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package, into a folder of its own so that parallel runs do not meet.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/twinfold_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libminizip1 zlib1g libc6 qt6-translations-l10n fonts-liberation \
    fonts-dejavu-core xdg-utils; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Suggests)" = "meld" ] || fail "Suggests is not meld"
[ "$(dpkg-deb -f "$deb" Package)" = "twinfold" ] || fail "package name"
# Debian's own checks of a package: neither errors nor warnings (lintian says so when run as root).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian"; }

root=$scratch/root
dpkg -x "$deb" "$root"
# A program's icon at every size of the theme.
check_icons() {
    for size in 16 22 24 32 48 64 128 256; do
        icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$1.png
        [ -f "$icon" ] || fail "no icon $1 $size"
        [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $1 $size has another size"
    done
}
# A manual page read by groff and mandoc without a word from either, its text left in $scratch/NAME.1.
check_manual() {
    zcat "$root/usr/share/man/man1/$1.1.gz" >"$scratch/$1.1"
    warnings=$(groff -man -ww -z "$scratch/$1.1" 2>&1 || true)
    [ -z "$warnings" ] || fail "man page $1: $warnings"
    # mandoc ends with 0 after messages of style alone: its silence is the test.
    mandoc -Tlint "$scratch/$1.1" >"$scratch/mandoc.log" 2>&1 && [ ! -s "$scratch/mandoc.log" ] ||
        { cat "$scratch/mandoc.log"; fail "mandoc -Tlint $1"; }
}
check_icons twinfold
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo"
grep -q '<screenshot' "$metainfo" || fail "metainfo without screenshots"
# The software centres tie the component to its menu entry by the entry's file name: the same id.
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$metainfo" = "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "metainfo file $metainfo for the id $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable is not $id.desktop"
entry=$root/usr/share/applications/$id.desktop
# Twinfold's entry and Tablefold's, named alike.
tablefold_entry=$root/usr/share/applications/${id%twinfold}tablefold.desktop
[ "$(ls "$root/usr/share/applications")" = "$(printf '%s\n' "$(basename "$entry")" "$(basename "$tablefold_entry")" | sort)" ] ||
    fail "menu entries: $(ls "$root/usr/share/applications"), not $id.desktop and Tablefold's"
desktop-file-validate "$entry"
grep -q '^Name\[ru\]=' "$entry" || fail "no Russian name"
grep -q '^Comment\[ru\]=' "$entry" || fail "no Russian comment"
grep -q '^StartupWMClass=twinfold$' "$entry" || fail "no WM class"
check_manual twinfold
grep -qF 'data\-folder' "$scratch/twinfold.1" || fail "man page does not name --data-folder"
[ -f "$root/usr/share/doc/twinfold/copyright" ] || fail "no copyright file"

version=$("$root/usr/bin/twinfold" --version)
[[ "$version" == "twinfold "* ]] || fail "--version printed: $version"

# Tablefold beside it, where Twinfold's Run column looks first: its icon, menu entry and manual page,
# and a report of two tables from the installed program without a display.
check_icons tablefold
desktop-file-validate "$tablefold_entry"
grep -q '^Exec=tablefold --window %F$' "$tablefold_entry" || fail "Tablefold's Exec"
grep -q '^StartupWMClass=tablefold$' "$tablefold_entry" || fail "no Tablefold WM class"
check_manual tablefold
grep -qF 'window' "$scratch/tablefold.1" || fail "Tablefold's man page does not name --window"
[[ "$("$root/usr/bin/tablefold" --version)" == "tablefold "* ]] || fail "tablefold --version"
/usr/bin/python3 "$(dirname "$0")/../tablefold/window/write_table_pair.py" "$scratch/tables" 300 >/dev/null
status=0
(unset DISPLAY WAYLAND_DISPLAY; "$root/usr/bin/tablefold" --key ID --format json \
    "$scratch/tables/table1.dbf" "$scratch/tables/table2.dbf" >"$scratch/report.json") || status=$?
[ "$status" = 1 ] || fail "tablefold on two different tables ended with $status"
/usr/bin/python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); assert r["summary"]["changed"] == 3, r["summary"]' \
    "$scratch/report.json" || fail "Tablefold's report"

# A read-only copy of the root. Root may write anywhere but on a read-only mount, so a bind mount
# remounted read-only shows it; where mounting is not allowed the copy loses its write bits, and the
# program must still see the executable's folder is not its own.
ro=$scratch/ro
cp -a "$root" "$ro"
if mount --bind "$ro" "$ro" 2>/dev/null && mounted=$ro && mount -o remount,ro,bind "$ro" 2>/dev/null; then
    if touch "$ro/probe" 2>/dev/null; then fail "the read-only mount can be written"; fi
    how="read-only bind mount"
else
    [ -n "$mounted" ] && umount "$mounted" && mounted=""
    chmod -R a-w "$ro"
    how="copy without write bits"
fi
find "$ro" -newer "$deb" >"$scratch/before.list"

# A user of its own: home, configuration and data folders in the scratch folder.
home=$scratch/home
mkdir -p "$home" "$scratch/runtime" "$scratch/work/one" "$scratch/work/two"
chmod 700 "$scratch/runtime"
printf 'newer.prg\nolder.prg\nonly1.prg\n' >"$scratch/work/one/demo.hbp"
echo new >"$scratch/work/one/newer.prg"
echo old >"$scratch/work/two/newer.prg"
touch -d '2020-01-01 10:00' "$scratch/work/two/newer.prg"
echo old >"$scratch/work/one/older.prg"
touch -d '2020-01-01 10:00' "$scratch/work/one/older.prg"
echo new >"$scratch/work/two/older.prg"
echo only >"$scratch/work/one/only1.prg"

run_on_screen() {
    local size=$1 tag=$2
    # Xvfb picks a free display itself and writes its number: no clash with other runs.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$scratch/display-$tag" >"$scratch/xvfb-$tag.log" 2>&1 &
    local xvfb=$!
    pids+=("$xvfb")
    local display=""
    for _ in $(seq 100); do
        display=$(tr -dc 0-9 <"$scratch/display-$tag")
        [ -n "$display" ] && grep -q $'\n' "$scratch/display-$tag" && break
        sleep 0.1
    done
    [ -n "$display" ] || fail "Xvfb did not start"
    export DISPLAY=:$display
    openbox >"$scratch/openbox-$tag.log" 2>&1 &
    pids+=("$!")
    sleep 1
    local data=$home/.local/share-$tag
    (cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$home/.config" LANG=C.UTF-8 \
        "$ro/usr/bin/twinfold" --data-folder "$scratch/work/one" "$scratch/work/two" \
        "$scratch/work/one/demo.hbp" >"$scratch/twinfold-$tag.log" 2>&1) &
    local program=$!
    pids+=("$program")
    # The first start in the data folder says it made BACKUP: answer it as a user would.
    local window=""
    for _ in $(seq 150); do
        if info=$(xdotool search --onlyvisible --name '^Info!$' 2>/dev/null | head -1) && [ -n "$info" ]; then
            xdotool windowactivate --sync "$info" key Return 2>/dev/null || true
        fi
        window=$(xdotool search --onlyvisible --name '^ Twinfold !' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && [ -f "$data/twinfold/BACKUP/twinfold.dbf" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { cat "$scratch/twinfold-$tag.log"; fail "no table window on $size"; }
    xprop -id "$window" WM_CLASS | grep -q '"twinfold"' || fail "WM_CLASS: $(xprop -id "$window" WM_CLASS)"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
    xdotool key alt+c
    local rows=""
    for _ in $(seq 50); do
        rows=$(/usr/bin/python3 - "$data/twinfold/BACKUP/twinfold.dbf" <<'PY' 2>/dev/null || true
import sys
from dbfread import DBF
names = sorted({(r["FILE1"] or "").strip() for r in DBF(sys.argv[1], encoding="cp1251", char_decode_errors="replace")} - {""})
print(",".join(names))
PY
)
        [ "$rows" = "newer.prg,older.prg,only1.prg" ] && break
        sleep 0.2
    done
    [ "$rows" = "newer.prg,older.prg,only1.prg" ] || fail "work table after Compare on $size: '$rows'"
    sleep 0.5
    [ -n "$shots" ] && import -window root "$shots/installed-$tag.png"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key alt+x
    for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program" 2>/dev/null && fail "the program did not end on Alt+X"
    [ -f "$home/.config/twinfold/twinfold.cnfg" ] || fail "no configuration in the user's folder"
    [ ! -e "$home/BACKUP" ] || fail "BACKUP in the home folder"
    kill "$xvfb" 2>/dev/null || true
}

run_on_screen 1280x800 wide
run_on_screen 1024x600 small

find "$ro" -newer "$deb" >"$scratch/after.list"
cmp -s "$scratch/before.list" "$scratch/after.list" || fail "the program wrote into its installed tree"
[ ! -e "$ro/usr/bin/twinfold.cnfg" ] || fail "configuration beside the installed executable"
echo "package test passed ($how)"
