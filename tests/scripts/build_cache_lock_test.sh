#!/usr/bin/env bash
# Two builds that share the cache folder of scripts/lib/build-cache.sh (the Windows build's Qt and
# libraries), run at once from a scratch cache with a stand-in for the long build step:
#  - a second build that finds the first one building waits for it, then reuses what it built,
#    instead of removing its work folder and half-built prefix;
#  - a build that uses the finished prefix (shared lock) keeps a rebuild waiting until it is done.
# Each step waits for the other process's own words through FIFOs: nothing here depends on timing.
#   build_cache_lock_test.sh <repository>
set -euo pipefail
library=$1/scripts/lib/build-cache.sh
scratch=$(mktemp -d /tmp/twinfold-cache-lock-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset TWINFOLD_WINDOWS_CACHE_LOCK_FD

cache=$scratch/cache
# builder NAME STAMP: the steps of build-qt-mingw.sh around a build that lasts until the test writes
# a line into NAME.go; says "building", then "built" or "reused", on NAME.out.
builder() {
    local name=$1 stamp=$2
    mkfifo "$scratch/$name.go" "$scratch/$name.out"
    bash -c '
        set -euo pipefail
        source "$1"
        cache=$2 stamp=$3 go=$4
        prefix=$cache/prefix work=$cache/work
        lock_build_cache "$cache"
        if cache_is_current "$prefix" "$stamp"; then echo reused; exit 0; fi
        start_cached_build "$prefix" "$work"
        mkdir -p "$prefix" && echo half >"$prefix/half-built" && echo part >"$work/part"
        echo building
        read -r _ <"$go"
        [ -f "$work/part" ] && [ -f "$prefix/half-built" ] || { echo "work folder lost"; exit 1; }
        finish_cached_build "$prefix" "$stamp" "$work" >/dev/null
        echo built
    ' builder "$library" "$cache" "$stamp" "$scratch/$name.go" >"$scratch/$name.out" 2>&1 &
    pids+=("$!")
}
# user NAME: holds the cache as build-windows.sh does while it builds against it, until a line
# arrives in NAME.go; says "using", then "done", on NAME.out.
user() {
    local name=$1
    mkfifo "$scratch/$name.go" "$scratch/$name.out"
    bash -c '
        set -euo pipefail
        source "$1"
        lock_build_cache "$2"
        share_build_cache
        echo using
        read -r _ <"$3"
        echo done
    ' user "$library" "$cache" "$scratch/$name.go" >"$scratch/$name.out" 2>&1 &
    pids+=("$!")
}
expect() { # expect NAME-fd TEXT-pattern WHAT
    local line
    IFS= read -r line <&"$1" || line="(ended)"
    [[ "$line" == $2 ]] || fail "$3: said '$line'"
}

# A second build while the first one builds.
builder first stamp-1
exec {first}<"$scratch/first.out"
expect "$first" building "the first build"
builder second stamp-1
exec {second}<"$scratch/second.out"
expect "$second" "Waiting for another build, which holds the lock *" "the second build, while the first builds"
echo go >"$scratch/first.go"
expect "$first" built "the first build, after the second one started"
expect "$second" reused "the second build, after the first one"
exec {first}<&- {second}<&-

# A rebuild (another stamp) while a build uses the prefix.
user reader
exec {reader}<"$scratch/reader.out"
expect "$reader" using "the build that uses the cache"
builder rebuild stamp-2
exec {rebuild}<"$scratch/rebuild.out"
expect "$rebuild" "Waiting for another build, which holds the lock *" "the rebuild, while the prefix is in use"
[ "$(cat "$cache/prefix/.twinfold-stamp")" = stamp-1 ] || fail "the prefix in use was changed"
echo go >"$scratch/reader.go"
expect "$reader" "done" "the build that uses the cache"
expect "$rebuild" building "the rebuild, once the prefix is free"
echo go >"$scratch/rebuild.go"
expect "$rebuild" built "the rebuild"
echo "build cache lock test passed"
