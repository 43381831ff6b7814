#!/bin/sh
# Installs the build into a scratch prefix, then builds examples/render.c
# against the installed library alone, three ways: found by pkg-config (shared,
# then static) and by CMake's find_package(snowplay); each renders the module.
#   installed_library.sh BUILD SOURCE MODULE
# EXAMPLE_FLAGS goes to the compiler and linker of each (a sanitized build's
# library needs its run-time in the program).
set -eu
flags=${EXAMPLE_FLAGS:-}
build=$1 source=$2 module=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/snowplay-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
pcdir=$(dirname "$(find "$prefix" -name snowplay.pc)")
libdir=$(dirname "$pcdir")
export PKG_CONFIG_PATH="$pcdir"

# The shared library: its SONAME, and nothing shown but its C calls.
shared=$(ls "$libdir"/libsnowplay.so.*.*.*)
readelf -d "$shared" | grep -q 'SONAME.*\[libsnowplay\.so\.1\]'
test -L "$libdir/libsnowplay.so.1" && test -L "$libdir/libsnowplay.so"
others=$(nm -D --defined-only "$shared" | awk '$2 ~ /[TtDdBbVvWwRr]/ && $3 !~ /^snowplay_/ && $3 != "SNOWPLAY_1"')
if [ -n "$others" ]; then echo "the shared library shows more than its calls:"; echo "$others" | head; exit 1; fi

check() {   # check WAV: a 16-bit stereo WAV of more than a second
  head -c 4 "$1" | grep -q RIFF
  test "$(od -An -tu2 -j22 -N2 "$1" | tr -d ' ')" = 2
  test "$(od -An -tu2 -j34 -N2 "$1" | tr -d ' ')" = 16
  test "$(wc -c < "$1")" -gt 200000
}

cc $flags -std=c99 -pedantic -Wall -Werror "$source/examples/render.c" $(pkg-config --cflags --libs snowplay) \
   -Wl,-rpath,"$libdir" -o "$scratch/render-shared"
"$scratch/render-shared" "$module" "$scratch/shared.wav" >/dev/null
check "$scratch/shared.wav"

cc $flags -std=c99 "$source/examples/render.c" $(pkg-config --cflags snowplay) "$libdir/libsnowplay.a" \
   $(pkg-config --static --libs-only-l snowplay | sed 's/-lsnowplay//') -pthread -o "$scratch/render-static"
"$scratch/render-static" "$module" "$scratch/static.wav" 48000 >/dev/null
check "$scratch/static.wav"

mkdir "$scratch/project"
cat > "$scratch/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(render_example C CXX)
find_package(snowplay 1 REQUIRED)
add_executable(render-cmake "$source/examples/render.c")
target_link_libraries(render-cmake PRIVATE snowplay::snowplay)
CMAKE
cmake -S "$scratch/project" -B "$scratch/project/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$scratch/project/build" >/dev/null
"$scratch/project/build/render-cmake" "$module" "$scratch/cmake.wav" >/dev/null
check "$scratch/cmake.wav"
cmp "$scratch/shared.wav" "$scratch/cmake.wav"
echo "the installed library renders"
