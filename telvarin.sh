#!/usr/bin/env bash
# Telvarin build helper.
#   ./telvarin.sh run [PROJECT]             install what is missing, build, open the application
#   ./telvarin.sh cli [PROJECT] [OPTIONS]   run a project headless with telvarin-cli
#   ./telvarin.sh test                      install what is missing, build, run every test
#   ./telvarin.sh bench                     build and run the benchmarks
#   ./telvarin.sh build                     install what is missing and build only
# Paths are taken relative to where the caller stands.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

build_dir="${TELVARIN_BUILD_DIR:-$here/build}"
asan_dir="${TELVARIN_ASAN_DIR:-$here/build-asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build needs (see README, "Dependencies").
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev python3
  qt6-base-dev qt6-svg-dev libgl-dev fonts-liberation2
  xvfb xauth libxtst-dev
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

# Runs a test tree: a short summary, and the output of what failed.
run_tests() {
  local dir="$1"; shift
  local log status=0
  log="$(mktemp)"
  (cd "$dir" && ctest -j "$jobs" "$@") >"$log" 2>&1 || status=$?
  grep -E "tests passed|tests failed out of" "$log" | sed "s|^|$(basename "$dir"): |"
  if [ "$status" -ne 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$log"
    (cd "$dir" && ctest --rerun-failed --output-on-failure "$@") 2>&1 | grep -vE "^ *(Start|[0-9]+/[0-9]+ Test) " || true
  fi
  rm -f "$log"
  return "$status"
}

usage() {
  echo "usage: $0 {run [PROJECT]|cli [PROJECT] [OPTIONS]|test|bench|build}" >&2
  echo "  run    build the desktop application and open PROJECT (default examples/counter.prj)" >&2
  echo "  cli    build telvarin-cli and run PROJECT headless (default examples/ring_oscillator.prj);" >&2
  echo "         OPTIONS go to 'telvarin-cli run' (see build/cli/telvarin-cli run --help)" >&2
  echo "  test   build everything and run every test (a summary and the failures)" >&2
  echo "  bench  build and run the benchmarks" >&2
  echo "  build  build only" >&2
}

# A second, smaller configuration: the model and file-format tests under
# AddressSanitizer and UBSan, where hostile files must not crash anything.
build_asan() {
  configure "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DTELVARIN_SANITIZE=ON -DTELVARIN_BENCH=OFF
  quiet_build "$asan_dir" -j "$jobs" --target telvarin_model_tests telvarin_app_model_tests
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
    exit "$status"
    ;;
  run)
    install_missing
    build_main telvarin30
    project="$here/examples/counter.prj"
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
