#!/usr/bin/env bash
# fuzz/run.sh BUILD JOBS [TARGET] [SECONDS]: what `./krt fuzz` runs once the packages are in.
# Builds the fuzz targets in BUILD with clang-14 and the sanitizers, runs TARGET (every
# target by default) for SECONDS (default 600) with -fork over JOBS cores (shared among the
# targets when all run: each gets JOBS / 5, the rest going to the image reader first; with
# fewer cores than targets they run a few at a time), and prints for each target its
# executions, its coverage (edges) at the start and the end, and every finding by kind with
# the file libFuzzer saved and the top of its report.
#   BUILD/fuzz-work/<target>/corpus   the corpus grown from fuzz/seeds/<target> (kept)
#   BUILD/fuzz-work/<target>/fuzz.log libFuzzer's output of the last run
#   BUILD/findings/<target>/          crash-*, leak-*, timeout-*, oom-* (kept)
# KRT_FUZZ_FLAGS: more libFuzzer flags for every target (e.g. -ignore_crashes=1
# -ignore_ooms=1 -ignore_timeouts=1 to go on after findings, -max_len=N).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=$(realpath -m "$1")
JOBS=$2
shift 2
TARGETS=(imread imread_wic dicom dicom_worker analyze_header analyze_image)
TARGET=all
if (($#)) && ! [[ $1 =~ ^[0-9]+$ ]]; then TARGET=$1; shift; fi
SECONDS_EACH=${1:-600}
IMAGE_DICTS="bmp png jpeg tiff gif pnm pcx jpeg2000 exr psd ras"
declare -A DICTS=([imread]=$IMAGE_DICTS [imread_wic]="$IMAGE_DICTS ico" [dicom]=dicom [dicom_worker]=dicom
                  [analyze_header]=analyze [analyze_image]=analyze)
if [ "$TARGET" != all ] && [ -z "${DICTS[$TARGET]+x}" ]; then
  echo "krt fuzz: no target $TARGET (targets: ${TARGETS[*]})" >&2
  exit 2
fi
RUN=("${TARGETS[@]}")
[ "$TARGET" = all ] || RUN=("$TARGET")

# llvm-14's symbolizer for the sanitizers' stacks (Debian installs it without the plain name).
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

t0=$(date +%s)
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKRT_TESTS=OFF -DKRT_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target "${RUN[@]/#/fuzz_}"
echo "krt fuzz: build time $(($(date +%s) - t0)) s"

# Cores per target.
declare -A FORKS
n=${#RUN[@]}
if ((JOBS >= n)); then
  for t in "${RUN[@]}"; do FORKS[$t]=$((JOBS / n)); done
  extra=$((JOBS % n))
  for t in imread dicom imread_wic analyze_header analyze_image; do
    ((extra > 0)) && [ -n "${FORKS[$t]+x}" ] && FORKS[$t]=$((FORKS[$t] + 1)) && extra=$((extra - 1))
  done
else
  for t in "${RUN[@]}"; do FORKS[$t]=1; done
fi

# The edges the corpus and the seeds cover, from one pass over them (the same count before
# and after a run; the -fork parent's own "cov:" counts otherwise).
covered() {
  local work=$BUILD/fuzz-work/$1
  (cd "$work" && TMPDIR=$work/tmp KRT_FUZZ_TMP=$work/tmp "$BUILD/bin/fuzz_$1" -runs=0 -rss_limit_mb=2048 \
     -malloc_limit_mb=2048 -timeout=10 "$work/corpus" "$HERE/seeds/$1" 2>&1 | grep -m1 'INITED cov:') || true
}

run_target() {
  local t=$1 work=$BUILD/fuzz-work/$1 findings=$BUILD/findings/$1
  mkdir -p "$work/corpus" "$work/tmp" "$findings"
  rm -rf "$work/tmp"/krt_fuzz_* "$work/tmp"/libFuzzerTemp.*
  : >"$work/dict"
  for d in ${DICTS[$t]}; do cat "$HERE/dict/$d.dict" >>"$work/dict"; done
  touch "$work/started"
  covered "$t" >"$work/start"
  # shellcheck disable=SC2086
  (cd "$work" && TMPDIR=$work/tmp KRT_FUZZ_TMP=$work/tmp "$BUILD/bin/fuzz_$t" -fork="${FORKS[$t]}" \
     -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
     -dict="$work/dict" -artifact_prefix="$findings/" ${KRT_FUZZ_FLAGS:-} \
     "$work/corpus" "$HERE/seeds/$t" >"$work/fuzz.log" 2>&1) || true
  covered "$t" >"$work/end"
}

# The line that tells what a finding does: the target's own message or the sanitizer's,
# the first two frames of its (first) stack outside the sanitizers, the allocator and the C
# library, and the first frame in the project's own code.
what_happens() {
  local t=$1 file=$2 work=$BUILD/fuzz-work/$1
  (cd "$work" && TMPDIR=$work/tmp KRT_FUZZ_TMP=$work/tmp ASAN_OPTIONS=fast_unwind_on_malloc=0 \
     timeout 120 "$BUILD/bin/fuzz_$t" -runs=1 -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 "$file" 2>&1) |
    awk -v root="$ROOT/" '
      !head && /krt fuzz:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|Assertion|out-of-memory/ {
        head = $0; sub(/^==[0-9]+== */, "", head); next }
      head && !done && / #[0-9]+ 0x/ {
        started = 1
        if ($0 !~ / in / || $0 ~ /(sanitizer|__asan|__lsan|__ubsan|libclang_rt|malloc|calloc|realloc|operator new|operator delete|__interceptor|libc\.so|libc_start|abort|raise|__assert|pthread_kill|fuzzer::|memset|memcpy|memmove|libstdc\+\+)/) next
        f = $0; sub(/.* in /, "", f); sub(/ \(\/.*$/, "", f); gsub(/\(anonymous namespace\)::/, "", f)
        name = f; sub(/\(.*/, "", name); sub(/ .*/, "", name)
        loc = ""; if (match(f, / \/[^ ]+:[0-9]+(:[0-9]+)?$/)) loc = substr(f, RSTART + 1)
        sub(root, "", loc)
        if (shown < 2) { stack = stack " | " name; shown++ }
        if (!own && index($0, root) && !index($0, root "fuzz/")) own = name " " loc
        next }
      head && started && !/ #[0-9]+ / { done = 1 }
      END { line = head ? head : "(no report on a rerun)"; if (own != "") stack = stack " | ... " own; print line stack }' |
    cut -c1-600
}

report() {
  local t=$1 log=$BUILD/fuzz-work/$1/fuzz.log
  local execs first last start end
  # The lines of the -fork parent: "#<executions>: cov: <edges> ft: ...", the first after
  # the first job; and one pass of a single process over the corpus and the seeds before
  # and after the run (its count leaves out what the workers' start-up covers).
  execs=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 | grep -oE '^#[0-9]+' | tr -d '#')
  first=$(grep -E '^#[0-9]+: cov:' "$log" | head -1 | grep -oE 'cov: [0-9]+' | cut -d' ' -f2)
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 | grep -oE 'cov: [0-9]+' | cut -d' ' -f2)
  start=$(grep -oE 'cov: [0-9]+' "$BUILD/fuzz-work/$t/start" | cut -d' ' -f2)
  end=$(grep -oE 'cov: [0-9]+' "$BUILD/fuzz-work/$t/end" | cut -d' ' -f2)
  echo "== $t: ${FORKS[$t]} core(s), ${SECONDS_EACH} s: ${execs:-0} executions; edges (cov:) ${first:-?} after the first job, ${last:-?} at the end; one pass over corpus and seeds: ${start:-?} before, ${end:-?} after"
  local found=0 listing=$BUILD/fuzz-work/$t/findings.txt
  : >"$listing"
  for kind in crash leak timeout oom slow-unit; do
    find "$BUILD/findings/$t" -name "$kind-*" -newer "$BUILD/fuzz-work/$t/started" | sort >"$listing.$kind"
    # What each does, JOBS reruns at a time.
    export -f what_happens
    export BUILD ROOT
    xargs -r -P "$JOBS" -I{} bash -c 'echo "{}	$(what_happens '"$t"' {})"' <"$listing.$kind" | sort >"$listing.what"
    while IFS=$'\t' read -r f what; do
      found=1
      echo "   $kind  $f  ($(stat -c %s "$f") bytes): $what" | tee -a "$listing"
    done <"$listing.what"
    rm -f "$listing.$kind" "$listing.what"
  done
  ((found)) || echo "   no findings"
}

if ((JOBS >= n)); then
  for t in "${RUN[@]}"; do run_target "$t" & done
  wait
else
  i=0
  for t in "${RUN[@]}"; do
    run_target "$t" &
    i=$((i + 1))
    ((i % JOBS == 0)) && wait
  done
  wait
fi
for t in "${RUN[@]}"; do report "$t"; done
