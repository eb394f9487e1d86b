#!/usr/bin/env bash
# fetch-foreign-tables.sh DEST: puts into DEST the DBF tables that Debian packages ship, written by
# programs other than ours (shapefile attribute tables of R's spatial packages, geopandas' Natural
# Earth data), each with its memo file and its .cpg if it has them. The tests read them as a user's
# tables.
#
# The packages are fetched with `apt-get download` and unpacked with `dpkg -x` (nothing is
# installed) into CACHE (default /var/cache/twinfold-foreign-tables, TWINFOLD_FOREIGN_TABLES_CACHE
# to change it), which later runs re-use while it is there. Several runs at once share it under a lock.
# DEST is filled anew each run: a table name that two packages share gets its package's name before it.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 DEST" >&2
    exit 2
fi
dest=$1
cache=${TWINFOLD_FOREIGN_TABLES_CACHE:-/var/cache/twinfold-foreign-tables}
packages=(r-cran-spdata r-cran-sf r-cran-maptools python3-geopandas)

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

for package in "${packages[@]}"; do
    tree=$cache/$package
    [ -e "$tree/.unpacked" ] && continue
    work=$(mktemp -d "$cache/.fetch-$package.XXXXXX")
    # apt's own user cannot write into a folder of root's: the download runs as root, as said.
    if ! (cd "$work" && apt-get download "$package" >download.log 2>&1); then
        echo "$0: apt-get download $package failed (has 'apt-get update' run?):" >&2
        tail -n 5 "$work/download.log" >&2
        rm -rf "$work"
        exit 1
    fi
    mkdir "$work/tree"
    dpkg -x "$work"/*.deb "$work/tree"
    touch "$work/tree/.unpacked"
    rm -rf "$tree"
    mv "$work/tree" "$tree"
    rm -rf "$work"
done

# A new DEST beside the old one, put in its place when whole.
parent=$(dirname "$dest")
mkdir -p "$parent"
fresh=$(mktemp -d "$parent/.foreign-tables.XXXXXX")
count=0
for package in "${packages[@]}"; do
    while IFS= read -r -d '' table; do
        name=$(basename "$table")
        [ -e "$fresh/$name" ] && name=$package-$name
        cp -- "$table" "$fresh/$name"
        count=$((count + 1))
        # Its memo file (the same stem with .dbt, .fpt or .smt) and a shapefile's .cpg naming its code
        # page, in any letter case.
        stem=${table%.*}
        newStem=${name%.*}
        for memo in "$stem".???; do
            case ${memo##*.} in
                [dD][bB][tT] | [fF][pP][tT] | [sS][mM][tT] | [cC][pP][gG]) cp -- "$memo" "$fresh/$newStem.${memo##*.}" ;;
            esac
        done
    done < <(find "$cache/$package" -type f -iname '*.dbf' -print0 | sort -z)
done
if [ "$count" -eq 0 ]; then
    echo "$0: the packages ${packages[*]} hold no .dbf file" >&2
    rm -rf "$fresh"
    exit 1
fi
rm -rf "$dest"
mv "$fresh" "$dest"
echo "$count foreign tables in $dest"
