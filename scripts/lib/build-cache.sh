# shellcheck shell=bash
# What the builds of libraries for mingw into the cache folder share (scripts/windows/build-qt-mingw.sh,
# scripts/windows/build-libraries-mingw.sh); sourced, not run. A finished build's prefix holds a stamp
# that names its sources and configuration; while the stamp matches, the build is reused.

# cache_is_current PREFIX STAMP: the prefix holds a finished build stamped STAMP.
cache_is_current() {
    [ -f "$1/.twinfold-stamp" ] && [ "$(cat "$1/.twinfold-stamp")" = "$2" ]
}

# start_cached_build PREFIX WORK: an empty work folder, entered, and no half-built prefix left from
# an earlier try.
start_cached_build() {
    rm -rf "$2" "$1"
    mkdir -p "$2"
    cd "$2" || exit 1
}

# enable_source_packages: apt learns the machine's own Debian entry as a source entry (the same
# archive, the same snapshot), unless it knows one already.
enable_source_packages() {
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
        sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' \
            > /etc/apt/sources.list.d/twinfold-deb-src.sources
        apt-get update
    fi
}

# finish_cached_build PREFIX STAMP WORK: stamps the build finished, removes its work folder and prints
# the prefix, the last line the callers read.
finish_cached_build() {
    printf '%s' "$2" >"$1/.twinfold-stamp"
    cd / || exit 1
    rm -rf "$3"
    echo "$1"
}
