#!/usr/bin/env bash
# Telvarin build helper.
#   ./telvarin.sh run [PROJECT]   install what is missing, build, run a project
#   ./telvarin.sh test            install what is missing, build, run every test
#   ./telvarin.sh bench           build and run the benchmarks
#   ./telvarin.sh build           install what is missing and build only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

build_dir="${TELVARIN_BUILD_DIR:-$here/build}"
asan_dir="${TELVARIN_ASAN_DIR:-$here/build-asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build needs (see README, "Dependencies").
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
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

build_main() {
  configure "$build_dir" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build_dir" -j "$jobs"
}

# A second, smaller configuration: the model and file-format tests under
# AddressSanitizer and UBSan, where hostile files must not crash anything.
build_asan() {
  configure "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DTELVARIN_SANITIZE=ON -DTELVARIN_BENCH=OFF
  cmake --build "$asan_dir" -j "$jobs" --target telvarin_model_tests telvarin_app_model_tests
}

cmd="${1:-test}"
[ $# -gt 0 ] && shift
case "$cmd" in
  build)
    install_missing
    build_main
    ;;
  test)
    install_missing
    build_main
    build_asan
    (cd "$build_dir" && ctest --output-on-failure -j "$jobs")
    (cd "$asan_dir" && ctest --output-on-failure -j "$jobs" -L model)
    ;;
  run)
    install_missing
    build_main
    project="${1:-$here/examples/ring_oscillator.prj}"
    "$build_dir/cli/telvarin-cli" run "$project" --steps 1000 --tick-every 50 --probe-all
    ;;
  bench)
    install_missing
    build_main
    for b in "$build_dir"/bench/bench_*; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  *)
    echo "usage: $0 {run [PROJECT]|test|bench|build}" >&2
    exit 2
    ;;
esac
