#!/usr/bin/env bash
# fuzz/run.sh BUILD JOBS [TARGET] [SECONDS]: what `./krt fuzz` runs once the packages are in.
# Builds the fuzz targets in BUILD with clang-14 and the sanitizers, runs TARGET (every
# target by default) for SECONDS (default 600) with -fork over JOBS cores (shared among the
# targets when all run: each gets JOBS / their number, the rest going to the first ones of
# TARGETS; with fewer cores than targets they run a few at a time). Every 30 s it prints a
# line for each target (its executions, features and findings so far, and the time left);
# at the end, for each target, its executions, the edges one process covers in a pass over
# its corpus and seeds before and after the run, and every finding by kind with the file
# libFuzzer saved and the top of its report.
#   BUILD/fuzz-work/<target>/corpus   the corpus grown from fuzz/seeds/<target> (kept)
#   BUILD/fuzz-work/<target>/fuzz.log libFuzzer's output of the last run
#   BUILD/fuzz-work/pydicom/          the installed pydicom's data files, copied at each run:
#                                     seeds of every target whose name starts with dicom
#   BUILD/findings/<target>/          crash-*, leak-*, timeout-*, oom-* (kept)
# KRT_FUZZ_FLAGS: more libFuzzer flags for every target (e.g. -ignore_crashes=1
# -ignore_ooms=1 -ignore_timeouts=1 to go on after findings, -max_len=N).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=$(realpath -m "$1")
JOBS=$2
shift 2

# The targets, one a line: the name (fuzz_<name>, built by fuzz/CMakeLists.txt) and the
# dictionaries of its formats (dict/<format>.dict). Spare cores go to the first ones.
IMAGE_DICTS="bmp png jpeg tiff gif pnm pcx jpeg2000 exr psd ras"
TARGET_LINES=(
  "imread          $IMAGE_DICTS"
  "dicom           dicom"
  "dicom_worker    dicom"
  "imread_wic      $IMAGE_DICTS ico"
  "imread_worker   $IMAGE_DICTS"
  "imread_wic_worker $IMAGE_DICTS ico"
  "analyze_header  analyze"
  "analyze_image   analyze"
)
TARGETS=()
declare -A DICTS
for line in "${TARGET_LINES[@]}"; do
  read -r name dicts <<<"$line"
  TARGETS+=("$name")
  DICTS[$name]=$dicts
done

TARGET=all
if (($#)) && ! [[ $1 =~ ^[0-9]+$ ]]; then TARGET=$1; shift; fi
SECONDS_EACH=${1:-600}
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
  for t in "${RUN[@]}"; do
    ((extra > 0)) && FORKS[$t]=$((FORKS[$t] + 1)) && extra=$((extra - 1))
  done
  BATCH=$n
else
  for t in "${RUN[@]}"; do FORKS[$t]=1; done
  BATCH=$JOBS
fi

# pydicom's data files (its test files, character sets and palettes: DICOM of many other
# writers) as seeds of the DICOM targets, copied afresh from the installed package.
PYDICOM_SEEDS=$BUILD/fuzz-work/pydicom
copy_pydicom() {
  local py dir=""
  for py in /usr/bin/python3 python3; do
    dir=$("$py" -c 'import os, pydicom.data; print(os.path.dirname(pydicom.data.__file__))' 2>/dev/null) && break
  done
  rm -rf "$PYDICOM_SEEDS"
  if [ -z "$dir" ] || [ ! -d "$dir" ]; then
    echo "krt fuzz: pydicom is not installed: the DICOM targets run without its data files"
    return
  fi
  mkdir -p "$PYDICOM_SEEDS"
  cp -r "$dir/." "$PYDICOM_SEEDS/"
  find "$PYDICOM_SEEDS" \( -name '*.py' -o -name '*.pyc' \) -delete
  find "$PYDICOM_SEEDS" -depth -type d -empty -delete
  echo "krt fuzz: $(find "$PYDICOM_SEEDS" -type f | wc -l) files of pydicom's data ($dir) among the seeds of the DICOM targets"
}

# The folders a target reads its inputs from: the corpus (first: where new inputs go), its
# seeds, and pydicom's files for the DICOM targets.
inputs_of() {
  local t=$1
  echo "$BUILD/fuzz-work/$t/corpus"
  [ -d "$HERE/seeds/$t" ] && echo "$HERE/seeds/$t"
  [[ $t == dicom* ]] && [ -d "$PYDICOM_SEEDS" ] && echo "$PYDICOM_SEEDS"
  return 0
}

# The edges the corpus and the seeds cover, from one pass of a single process over them
# ("INITED cov:"). The -fork parent's own "cov:" is no edge count: clang 14's libFuzzer fills
# its set with the features of the first merge and adds the jobs' edges to them.
covered() {
  local t=$1 work=$BUILD/fuzz-work/$1 dirs
  mapfile -t dirs < <(inputs_of "$t")
  (cd "$work" && TMPDIR=$work/tmp KRT_FUZZ_TMP=$work/tmp "$BUILD/bin/fuzz_$t" -runs=0 -rss_limit_mb=2048 \
     -malloc_limit_mb=2048 -timeout=10 "${dirs[@]}" 2>&1 | grep -m1 'INITED cov:') || true
}

run_target() {
  local t=$1 work=$BUILD/fuzz-work/$1 findings=$BUILD/findings/$1 dirs
  mkdir -p "$work/corpus" "$work/tmp" "$findings"
  rm -rf "$work/tmp"/krt_fuzz_* "$work/tmp"/libFuzzerTemp.*
  : >"$work/dict"
  for d in ${DICTS[$t]}; do cat "$HERE/dict/$d.dict" >>"$work/dict"; done
  mapfile -t dirs < <(inputs_of "$t")
  touch "$work/started"
  echo before >"$work/phase"
  covered "$t" >"$work/start"
  echo "fuzzing $(date +%s)" >"$work/phase"
  # shellcheck disable=SC2086
  (cd "$work" && TMPDIR=$work/tmp KRT_FUZZ_TMP=$work/tmp "$BUILD/bin/fuzz_$t" -fork="${FORKS[$t]}" \
     -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
     -dict="$work/dict" -artifact_prefix="$findings/" ${KRT_FUZZ_FLAGS:-} \
     "${dirs[@]}" >"$work/fuzz.log" 2>&1) || true
  echo after >"$work/phase"
  covered "$t" >"$work/end"
  echo ended >"$work/phase"
}

clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# The findings of this run so far: "none" or "3 (2 crash, 1 timeout)".
findings_of() {
  local t=$1 kind c total=0 kinds=""
  for kind in crash leak timeout oom slow-unit; do
    c=$(find "$BUILD/findings/$t" -name "$kind-*" -newer "$BUILD/fuzz-work/$t/started" 2>/dev/null | wc -l)
    ((c)) || continue
    total=$((total + c))
    kinds+="${kinds:+, }$c $kind"
  done
  ((total)) && echo "$total ($kinds)" || echo none
}

# The last line of the -fork parent, after each job: "#<executions>: cov: .. ft: <features>
# corp: <inputs> ...", as "<executions> <features> <inputs>".
parent_figures() {
  local line
  line=$(grep -E '^#[0-9]+: cov:' "$BUILD/fuzz-work/$1/fuzz.log" 2>/dev/null | tail -1) || true
  [ -n "$line" ] || return 0
  sed -E 's/^#([0-9]+):.* ft: ([0-9]+) corp: ([0-9]+).*/\1 \2 \3/' <<<"$line"
}

# The phase of a target (its file phase: before, fuzzing <since>, after, ended; none yet
# while it waits) and the seconds of fuzzing it has left.
fuzz_left() {
  local t=$1 now=$2 phase since
  phase=$(cat "$BUILD/fuzz-work/$t/phase" 2>/dev/null) || phase=waiting
  case $phase in
    fuzzing*) since=${phase#fuzzing }; echo $((since + SECONDS_EACH > now ? since + SECONDS_EACH - now : 0)) ;;
    after | ended) echo 0 ;;
    *) echo "$SECONDS_EACH" ;;
  esac
}

status_of() {
  local t=$1 now=$2 phase figures what e f c
  phase=$(cat "$BUILD/fuzz-work/$t/phase" 2>/dev/null) || phase=waiting
  figures=$(parent_figures "$t")
  if [ -n "$figures" ]; then
    read -r e f c <<<"$figures"
    what="$e executions, $f features (ft:), $c inputs in the corpus"
  else
    what="the corpus and the seeds being merged, no job ended yet"
  fi
  what+=", findings: $(findings_of "$t")"
  case $phase in
    waiting) echo "waits for a core" ;;
    before) echo "a pass over the corpus and the seeds before fuzzing" ;;
    fuzzing*) echo "fuzzing, $(clock "$(fuzz_left "$t" "$now")") left: $what" ;;
    after) echo "fuzzed: $what; a pass over the corpus and the seeds after it" ;;
    *) echo "done: $what" ;;
  esac
}

# A line for each target every 30 s, with the fuzzing time left in all (the targets run
# BATCH at a time).
progress() {
  local begin tick=1 now t l left batch_left i sleeper=""
  begin=$(date +%s)
  trap '[ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null; exit 0' TERM
  while :; do
    now=$(date +%s)
    if ((begin + 30 * tick > now)); then
      sleep $((begin + 30 * tick - now)) &
      sleeper=$!
      wait "$sleeper" || true
      sleeper=""
    fi
    tick=$((tick + 1))
    now=$(date +%s)
    left=0 batch_left=0 i=0
    for t in "${RUN[@]}"; do
      l=$(fuzz_left "$t" "$now")
      ((l > batch_left)) && batch_left=$l
      i=$((i + 1))
      if ((i % BATCH == 0 || i == n)); then left=$((left + batch_left)); batch_left=0; fi
    done
    echo "krt fuzz: $(clock $((now - begin))) in, about $(clock "$left") of fuzzing left"
    for t in "${RUN[@]}"; do printf '  %-15s %s\n' "$t" "$(status_of "$t" "$now")"; done
  done
}

# The line that tells what a finding does: the target's own message or the sanitizer's,
# the first two frames of its (first) stack outside the sanitizers, the allocator and the C
# library, and the first frame in the project's own code. The rerun has the run's limits
# (KRT_FUZZ_FLAGS too).
what_happens() {
  local t=$1 file=$2 work=$BUILD/fuzz-work/$1
  # shellcheck disable=SC2086
  (cd "$work" && TMPDIR=$work/tmp KRT_FUZZ_TMP=$work/tmp ASAN_OPTIONS=fast_unwind_on_malloc=0 \
     timeout 120 "$BUILD/bin/fuzz_$t" -runs=1 -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
     ${KRT_FUZZ_FLAGS:-} "$file" 2>&1) |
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
  local t=$1 figures e=0 f="?" c="?" start end
  figures=$(parent_figures "$t")
  [ -z "$figures" ] || read -r e f c <<<"$figures"
  start=$(grep -oE 'INITED cov: [0-9]+' "$BUILD/fuzz-work/$t/start" | grep -oE '[0-9]+$') || true
  end=$(grep -oE 'INITED cov: [0-9]+' "$BUILD/fuzz-work/$t/end" | grep -oE '[0-9]+$') || true
  echo "== $t: ${FORKS[$t]} core(s), ${SECONDS_EACH} s: $e executions; edges one process covers over the corpus and the seeds (INITED cov:): ${start:-?} before, ${end:-?} after; -fork parent at the end: $f features (ft:), $c inputs in the corpus"
  local found=0 listing=$BUILD/fuzz-work/$t/findings.txt
  : >"$listing"
  for kind in crash leak timeout oom slow-unit; do
    find "$BUILD/findings/$t" -name "$kind-*" -newer "$BUILD/fuzz-work/$t/started" | sort >"$listing.$kind"
    # What each does, JOBS reruns at a time.
    export -f what_happens
    export BUILD ROOT
    # shellcheck disable=SC2016
    xargs -r -P "$JOBS" -I{} bash -c 'echo "{}	$(what_happens '"$t"' {})"' <"$listing.$kind" | sort >"$listing.what"
    while IFS=$'\t' read -r file what; do
      found=1
      echo "   $kind  $file  ($(stat -c %s "$file") bytes): $what" | tee -a "$listing"
    done <"$listing.what"
    rm -f "$listing.$kind" "$listing.what"
  done
  ((found)) || echo "   no findings"
}

mkdir -p "$BUILD/fuzz-work"
for t in "${RUN[@]}"; do rm -f "$BUILD/fuzz-work/$t/phase"; done
progress &
monitor=$!
for t in "${RUN[@]}"; do
  if [[ $t == dicom* ]]; then copy_pydicom; break; fi
done
i=0 pids=()
for t in "${RUN[@]}"; do
  run_target "$t" &
  pids+=($!)
  i=$((i + 1))
  if ((i % BATCH == 0 || i == n)); then wait "${pids[@]}"; pids=(); fi
done
kill "$monitor" 2>/dev/null || true
wait "$monitor" 2>/dev/null || true
for t in "${RUN[@]}"; do
  count=$(find "$BUILD/findings/$t" -newer "$BUILD/fuzz-work/$t/started" -type f | wc -l)
  ((count == 0)) || echo "krt fuzz: $t: $count finding(s), each rerun to show what it does"
  report "$t"
done
