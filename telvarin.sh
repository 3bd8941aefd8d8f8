#!/usr/bin/env bash
# Telvarin build helper.
#   ./telvarin.sh run [PROJECT]   install what is missing, build, run a project
#   ./telvarin.sh test            install what is missing, build, run every test
#   ./telvarin.sh bench           build and run the benchmarks
#   ./telvarin.sh fuzz [SECONDS]  build and run every fuzz target SECONDS long (default 600)
#   ./telvarin.sh build           install what is missing and build only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

build_dir="${TELVARIN_BUILD_DIR:-$here/build}"
asan_dir="${TELVARIN_ASAN_DIR:-$here/build-asan}"
fuzz_dir="${TELVARIN_FUZZ_DIR:-$here/build-fuzz}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build needs (see README, "Dependencies").
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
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
  cmake --build "$asan_dir" -j "$jobs" --target telvarin_model_tests
}

# The fuzz targets of tests/fuzz, built with clang and libFuzzer in a tree
# of their own that holds only the model libraries.
fuzz_targets=(fuzz_project fuzz_macro fuzz_clipboard)

build_fuzz() {
  if [ ! -f "$fuzz_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTELVARIN_FUZZ=ON >/dev/null
  fi
  cmake --build "$fuzz_dir" -j "$jobs" --target "${fuzz_targets[@]}" make_seeds
}

# Seeds: the examples (the small ones) and generated circuits, written
# afresh into the given folder (target name as subfolder).
write_seeds() {
  local seeds="$1"
  "$fuzz_dir/tests/fuzz/make_seeds" "$seeds"
  for f in "$here"/examples/*.prj; do
    [ "$(stat -c %s "$f")" -le 16384 ] || continue
    cp "$f" "$seeds/project/"
    cp "$f" "$seeds/macro/"
  done
}

# Runs every target for the given seconds. corpus: where each target keeps
# the inputs it finds (corpus/TARGET); a finding is left in $fuzz_dir/findings.
run_fuzz() {
  local seconds="$1" corpus="$2" failed=0
  local seeds
  seeds="$(mktemp -d)"
  write_seeds "$seeds"
  mkdir -p "$fuzz_dir/findings"
  for t in "${fuzz_targets[@]}"; do
    local kind="${t#fuzz_}"
    mkdir -p "$corpus/$t"
    echo "telvarin: fuzzing $t for ${seconds}s"
    if ! "$fuzz_dir/tests/fuzz/$t" "$corpus/$t" "$seeds/$kind" -max_total_time="$seconds" -max_len=16384 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz_dir/findings/$t-" \
        >"$fuzz_dir/$t.log" 2>&1; then
      tail -n 40 "$fuzz_dir/$t.log" >&2
      failed=1
    else
      grep -E "^stat::number_of_executed_units" "$fuzz_dir/$t.log" || true
    fi
  done
  rm -rf "$seeds"
  return $failed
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
    # Each reader fuzzed briefly, in a corpus thrown away afterwards.
    build_fuzz
    corpus="$(mktemp -d)"
    trap 'rm -rf "$corpus"' EXIT
    run_fuzz "${TELVARIN_FUZZ_SECONDS:-30}" "$corpus"
    ;;
  fuzz)
    install_missing
    build_fuzz
    run_fuzz "${1:-600}" "$fuzz_dir/corpus"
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
    echo "usage: $0 {run [PROJECT]|test|bench|build|fuzz [SECONDS]}" >&2
    exit 2
    ;;
esac
