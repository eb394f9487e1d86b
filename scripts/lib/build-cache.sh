# shellcheck shell=bash
# What the builds of libraries for mingw into the cache folder share (scripts/windows/build-qt-mingw.sh,
# scripts/windows/build-libraries-mingw.sh); sourced, not run. A finished build's prefix holds a stamp
# that names its sources and configuration; while the stamp matches, the build is reused.
#
# Several builds on one machine share the cache, each from its own checkout. Whoever checks or builds
# a prefix holds the cache's lock alone, so a second build waits instead of removing the first one's
# work folder and half-built prefix; whoever builds against the prefixes holds it shared, so no
# rebuild takes them away while they are in use.

# lock_build_cache CACHE: takes the cache's lock alone, waiting (and saying so) while another build
# holds it. The lock stays with this process and the programs it starts until they end; a script
# started by one that holds it already takes it no second time, which would wait for itself.
lock_build_cache() {
    local lock="$1/.twinfold-lock"
    if [ -n "${TWINFOLD_WINDOWS_CACHE_LOCK_FD:-}" ] &&
        [ "$(readlink "/proc/$$/fd/$TWINFOLD_WINDOWS_CACHE_LOCK_FD" 2>/dev/null)" = "$(realpath -m "$lock")" ]; then
        return 0
    fi
    mkdir -p "$1"
    # The cache is root's; a link planted under the lock's name is not followed all the same.
    if [ -L "$lock" ]; then rm -f "$lock"; fi
    local fd
    exec {fd}>>"$lock"
    if ! flock -n -x "$fd"; then
        echo "Waiting for another build, which holds the lock $lock ..." >&2
        flock -x "$fd"
    fi
    export TWINFOLD_WINDOWS_CACHE_LOCK_FD=$fd
}

# share_build_cache: turns the lock taken by lock_build_cache (here or in a script that started this
# one) into a shared one: other builds may now use the finished prefixes, none may rebuild them.
share_build_cache() {
    flock -s "$TWINFOLD_WINDOWS_CACHE_LOCK_FD"
}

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
