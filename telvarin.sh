#!/usr/bin/env bash
# Telvarin build helper.
#   ./telvarin.sh run [PROJECT]             install what is missing, build, open the application
#   ./telvarin.sh cli [PROJECT] [OPTIONS]   run a project headless with telvarin-cli
#   ./telvarin.sh test                      install what is missing, build, run every test
#   ./telvarin.sh bench                     build and run the benchmarks
#   ./telvarin.sh fuzz [SECONDS]            build and run every fuzz target SECONDS long (default 600)
#   ./telvarin.sh build                     install what is missing and build only
# Paths are taken relative to where the caller stands.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

build_dir="${TELVARIN_BUILD_DIR:-$here/build}"
asan_dir="${TELVARIN_ASAN_DIR:-$here/build-asan}"
fuzz_dir="${TELVARIN_FUZZ_DIR:-$here/build-fuzz}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build needs (see README, "Dependencies").
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev python3
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev libgl-dev fonts-liberation2
  xvfb xauth libxtst-dev
  clang libclang-rt-dev
  libhidapi-dev
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "telvarin: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

# Builds quietly; the build's own output is shown only when it fails.
quiet_build() {
  local log
  log="$(mktemp)"
  if ! cmake --build "$@" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    rm -f "$log"
    echo "telvarin: the build failed" >&2
    exit 1
  fi
  rm -f "$log"
}

# build_main [TARGET...]: everything, or only the given targets.
build_main() {
  configure "$build_dir" -DCMAKE_BUILD_TYPE=Release
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  quiet_build "$build_dir" -j "$jobs" "${targets[@]}"
}

# Runs a test tree: a short summary, and the output of what failed. Each
# test program makes its own sandbox folder; the tests run with a temporary
# folder of their own all the same, removed afterwards, so that not even a
# crashed test leaves anything behind.
run_tests() {
  local dir="$1"; shift
  local log status=0 tmp
  log="$(mktemp)"
  tmp="$(mktemp -d)"
  (cd "$dir" && TMPDIR="$tmp" ctest -j "$jobs" "$@") >"$log" 2>&1 || status=$?
  grep -E "tests passed|tests failed out of" "$log" | sed "s|^|$(basename "$dir"): |"
  if [ "$status" -ne 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$log"
    (cd "$dir" && TMPDIR="$tmp" ctest --rerun-failed --output-on-failure "$@") 2>&1 |
      grep -vE "^ *(Start|[0-9]+/[0-9]+ Test) " || true
  fi
  rm -rf "$log" "$tmp"
  return "$status"
}

usage() {
  echo "usage: $0 {run [PROJECT]|cli [PROJECT] [OPTIONS]|test|bench|fuzz [SECONDS]|build}" >&2
  echo "  run    build the desktop application and open PROJECT (default examples/front_panel.prj)" >&2
  echo "  cli    build telvarin-cli and run PROJECT headless (default examples/ring_oscillator.prj);" >&2
  echo "         OPTIONS go to 'telvarin-cli run' (see build/cli/telvarin-cli run --help)" >&2
  echo "  test   build everything and run every test (a summary and the failures)" >&2
  echo "  bench  build and run the benchmarks" >&2
  echo "  fuzz   build and run every fuzz target SECONDS long (default 600)" >&2
  echo "  build  build only" >&2
}

# A second, smaller configuration: the model and file-format tests under
# AddressSanitizer and UBSan, where hostile files must not crash anything.
build_asan() {
  configure "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DTELVARIN_SANITIZE=ON -DTELVARIN_BENCH=OFF
  quiet_build "$asan_dir" -j "$jobs" --target telvarin_model_tests telvarin_app_model_tests telvarin_text_form_tests
}

# The fuzz targets of tests/fuzz (every tests/fuzz/fuzz_*.cpp), built with
# clang and libFuzzer in a tree of their own that holds only the model
# libraries.
build_fuzz() {
  if [ ! -f "$fuzz_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTELVARIN_FUZZ=ON >/dev/null
  fi
  quiet_build "$fuzz_dir" -j "$jobs" --target fuzz_targets make_seeds
}

fuzz_target_list() {
  local t
  for t in "$fuzz_dir"/tests/fuzz/fuzz_*; do
    [ -x "$t" ] && basename "$t"
  done
}

# Runs one target for the given seconds from the working folder it is in;
# its log goes to $fuzz_dir/logs, a finding to $fuzz_dir/findings.
fuzz_one() {
  local t="$1" seconds="$2" corpus="$3" seeds="$4"
  local log="$fuzz_dir/logs/$t.log"
  mkdir -p "$corpus/$t"
  if "$fuzz_dir/tests/fuzz/$t" "$corpus/$t" "$seeds/${t#fuzz_}" -max_total_time="$seconds" -max_len=16384 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz_dir/findings/$t-" \
      >"$log" 2>&1; then
    local done_line units
    done_line="$(grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1 | sed -E 's/^#[0-9]+[[:space:]]+DONE[[:space:]]+//' || true)"
    units="$(grep -E "^stat::number_of_executed_units" "$log" | sed 's/.*: *//' || true)"
    echo "telvarin: $t: ${units:-?} runs in ${seconds}s, ${done_line:-no final line}"
  else
    echo "telvarin: $t found a fault (input in $fuzz_dir/findings/):" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Runs every target for the given seconds, as many at a time as there are
# cores. corpus: where each target keeps the inputs it finds
# (corpus/TARGET). The targets run in a temporary working folder, which is
# also their temporary folder, removed afterwards: nothing a circuit of an
# input writes is left behind.
run_fuzz() {
  local seconds="$1" corpus="$2" failed=0
  local work seeds
  work="$(mktemp -d)"
  seeds="$work/seeds"
  mkdir -p "$seeds" "$fuzz_dir/findings" "$fuzz_dir/logs"
  "$fuzz_dir/tests/fuzz/make_seeds" "$seeds" "$here/examples"
  local pids=() t
  for t in $(fuzz_target_list); do
    (cd "$work" && TMPDIR="$work" fuzz_one "$t" "$seconds" "$corpus" "$seeds") &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
      wait "${pids[0]}" || failed=1
      pids=("${pids[@]:1}")
    fi
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  rm -rf "$work"
  return $failed
}

if [ $# -eq 0 ]; then
  usage
  exit 2
fi
cmd="$1"
shift
case "$cmd" in
  build)
    install_missing
    build_main
    ;;
  test)
    install_missing
    build_main
    build_asan
    status=0
    run_tests "$build_dir" || status=1
    run_tests "$asan_dir" -L model || status=1
    # Each reader fuzzed briefly, in a corpus thrown away afterwards.
    build_fuzz
    corpus="$(mktemp -d)"
    trap 'rm -rf "$corpus"' EXIT
    run_fuzz "${TELVARIN_FUZZ_SECONDS:-20}" "$corpus" || status=1
    exit "$status"
    ;;
  fuzz)
    install_missing
    build_fuzz
    run_fuzz "${1:-600}" "$fuzz_dir/corpus"
    ;;
  run)
    install_missing
    build_main telvarin30
    project="$here/examples/front_panel.prj"
    [ $# -gt 0 ] && project="$(realpath -m "$1")"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "telvarin: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
      echo "  Start it on a virtual X server:  xvfb-run -a $build_dir/app/telvarin30 $project" >&2
      echo "  or run the project headless:     $0 cli $project" >&2
      exit 2
    fi
    exec "$build_dir/app/telvarin30" "$project"
    ;;
  cli)
    install_missing
    build_main telvarin-cli
    project="$here/examples/ring_oscillator.prj"
    if [ $# -gt 0 ] && [ "${1:0:1}" != "-" ]; then
      project="$1"
      shift
    fi
    # The defaults unless the caller gives their own.
    args=("$@")
    has() { local o; for o in "${args[@]}"; do case "$o" in "$1"|"$1"=*) return 0 ;; esac; done; return 1; }
    has --steps || args+=(--steps 1000)
    has --tick-every || args+=(--tick-every 50)
    has --probe || has --probe-all || has --trace || has --vcd || has --expect || args+=(--probe-all)
    exec "$build_dir/cli/telvarin-cli" run "$project" "${args[@]}"
    ;;
  bench)
    install_missing
    build_main
    for b in "$build_dir"/bench/bench_*; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  -h|--help|help)
    usage
    ;;
  *)
    usage
    exit 2
    ;;
esac
