#!/bin/sh
# Installs the Debian packages Kelm needs that are missing, builds, and then
# plays the game or runs every test.
#
#   ./build.sh play   Release build, then the game from build/release
#   ./build.sh test   sanitizer builds, then every test (the command CI runs)
set -eu
cd "$(dirname "$0")"

GAME_PACKAGES="cmake ninja-build pkg-config g++ libsdl2-dev libsdl2-mixer-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev
  libboost-iostreams-dev libboost-date-time-dev liblzma-dev libsodium-dev
  libutfcpp-dev console-setup-linux gzip"
TEST_PACKAGES="clang libclang-rt-14-dev libgtest-dev libgmock-dev
  libbenchmark-dev libstb-dev libssl-dev xz-utils imagemagick gettext sox xvfb xdotool"

# Installs only what dpkg does not already list as installed, so a second run
# neither touches the network nor prints anything.
install_missing() {
  missing=""
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
  done
  [ -n "$missing" ] || return 0
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing:$missing"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

jobs=$(nproc)

play() {
  install_missing $GAME_PACKAGES
  cmake -S . -B build/release -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Release
  cmake --build build/release
  cd build/release
  exec ./kelm
}

run_tests() {
  install_missing $GAME_PACKAGES $TEST_PACKAGES
  # ASan and UBSan over everything, with the fuzz targets replaying their corpus.
  cmake -S . -B build/test -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-O1" -DCMAKE_CXX_FLAGS="-O1" \
    -DKELM_TESTS=ON -DKELM_SANITIZE=ON
  cmake --build build/test
  ctest --test-dir build/test --output-on-failure --timeout 300 -j "$jobs"
  # ThreadSanitizer over the engine's threaded parts.
  cmake -S . -B build/tsan -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-O1" -DCMAKE_CXX_FLAGS="-O1" -DKELM_TSAN=ON
  cmake --build build/tsan
  ctest --test-dir build/tsan --output-on-failure --timeout 300 -j "$jobs" --no-tests=ignore
}

case "${1:-}" in
  play) play ;;
  test) run_tests ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac
