#!/usr/bin/env bash
# Makes the Debian package build/tarvolo_<version>_<arch>.deb with CPack and
# checks it with lintian. Reuses build/ when scripts/build.sh has configured
# it; otherwise (or with BUILD_DIR=build-release) builds a Release copy in
# build-release/ with Debian's hardening flags, without the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --packaging
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build-release
  [ -f build/build.ninja ] && BUILD_DIR=build
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # The flags dpkg-buildpackage gives with every hardening feature: stack
  # protector, fortified functions, format checks, read-only relocations
  # bound at start.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tarvolo
out="$BUILD_DIR/package"
rm -rf "$out"
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 \
  || { cat "$out.log"; exit 1; }
version=$(sed -n 's/^project(Tarvolo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=tarvolo_${version}_$(dpkg --print-architecture).deb
mkdir -p build
cp "$out/$name" "build/$name"
echo "package: build/$name"
dpkg-deb -f "build/$name" Package Version Architecture Depends Recommends
# Errors fail; warnings and notes are shown (see the README for those that stay).
lintian --fail-on error --display-info "build/$name"
echo "lintian: no errors"
