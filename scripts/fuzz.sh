#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each for SECONDS (default
# 60), all at once, one process each. Give target names (fuzz_work_table ...) to run only those.
#
#   bash scripts/fuzz.sh               # a minute each, as CI does
#   bash scripts/fuzz.sh 3600          # an hour each
#   bash scripts/fuzz.sh 600 fuzz_configuration
#
# The inputs found grow build-fuzz/corpus/<target>/ from one run to the next; the seeds in
# fuzz/corpus/ are read, never written. A crash, leak, sanitizer report, an input that takes more than
# 1 GB or runs for more than 10 s fails the run; its input is kept in build-fuzz/artifacts/<target>/
# and can be replayed with build-fuzz/fuzz/<target> FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${TWINFOLD_FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_project_reader fuzz_configuration fuzz_work_table fuzz_resource_decoders fuzz_dbf_reader)
fi

start=$(date +%s)
CXX=${TWINFOLD_FUZZ_CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTWINFOLD_FUZZ=ON -DTWINFOLD_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
echo "Fuzz build: $(($(date +%s) - start)) s"

export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# The targets write every input into a file, thousands a second: in memory when /dev/shm is there.
# A crashed target cannot remove its files, so the whole scratch folder goes when this script ends.
scratchRoot=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/twinfold-fuzz.XXXXXX")
trap 'rm -rf "$scratchRoot"' EXIT
pids=()
for target in "${targets[@]}"; do
    seeds=fuzz/corpus/${target#fuzz_}
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target
    scratch=$scratchRoot/$target
    mkdir -p "$corpus" "$artifacts" "$scratch"
    TMPDIR=$scratch "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$build/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log=$build/$target.log
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
        cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
        echo "$target: ${runs:-?} runs in ${seconds} s, ${cov:-no coverage line}, corpus $(ls "$build/corpus/$target" | wc -l) inputs"
    else
        failed=1
        echo "$target FAILED; its log ends:" >&2
        tail -n 60 "$log" >&2
    fi
done
exit $failed
