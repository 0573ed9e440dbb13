#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and builds tidyup.
#   tools/setup.sh play [game options]   build and start the game
#   tools/setup.sh test                  run every test in a sanitizer and an optimised build
#   tools/setup.sh bench                 release build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libstb-dev libtweeny-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libimgui-dev
  libfreetype-dev fonts-dejavu-core fonts-noto-color-emoji fonts-material-design-icons-iconfont
  fonts-font-awesome imagemagick xvfb xauth)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run this, then try again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

mode=${1:-play}
shift || true
jobs=${TIDYUP_JOBS:-$(nproc)}
# A compiler cache, where one is installed, makes rebuilds of other checkouts cheap.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

case "$mode" in
  play)
    cmake -S . -B build/release -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DTIDYUP_TESTS=OFF -DTIDYUP_BENCH=OFF >/dev/null
    cmake --build build/release -j "$jobs" --target tidyup
    exec build/release/app/tidyup "$@"
    ;;
  test)
    # Every test runs twice: under the sanitizers, and in the optimised build players get.
    # Each part says how long it took.
    part() { # name, build folder, cmake options
      local name=$1 dir=$2 start=$SECONDS built
      shift 2
      cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
      cmake --build "$dir" -j "$jobs"
      built=$SECONDS
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
      echo "setup.sh: $name: build $((built - start)) s, tests $((SECONDS - built)) s"
    }
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # Line tables are enough for sanitizer stacks; shared libraries keep the executables small.
    part "sanitizers (Debug)" build/test -DCMAKE_BUILD_TYPE=Debug -DTIDYUP_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DTIDYUP_SHARED=ON
    part "optimised (Release)" build/optimised -DCMAKE_BUILD_TYPE=Release
    ;;
  bench)
    cmake -S . -B build/bench -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DTIDYUP_TESTS=OFF >/dev/null
    cmake --build build/bench -j "$jobs"
    for b in build/bench/bench/bench_*; do "$b" "$@"; done
    ;;
  *)
    echo "usage: tools/setup.sh play|test|bench [options]" >&2
    exit 2
    ;;
esac
