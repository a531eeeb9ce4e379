#!/usr/bin/env bash
# Shared set-up for scripts/run and scripts/test: installs the Debian packages
# the build needs (only those missing), then configures and builds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TRIVENCA_BUILD_DIR:-"$root/build"}

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev libxkbcommon-dev libqrencode-dev libcurl4-openssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib python3-aiosmtpd openssl
  xvfb xauth imagemagick fonts-dejavu-core zbar-tools poppler-utils desktop-file-utils
)
# TRIVENCA_EXTRA_PACKAGES: what one kind of build needs besides (scripts/fuzz).
# shellcheck disable=SC2206
packages+=(${TRIVENCA_EXTRA_PACKAGES:-})

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando paquetes: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q || true
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

if [ ! -f "$build_dir/build.ninja" ]; then
  # TRIVENCA_CMAKE_ARGS: extra options of a build folder of its own
  # (scripts/test --sanitize).
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${TRIVENCA_BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" ${TRIVENCA_CMAKE_ARGS:-}
fi
# TRIVENCA_BUILD_TARGETS: build only these (scripts/fuzz builds the fuzzers).
# shellcheck disable=SC2086
cmake --build "$build_dir" --parallel "$(nproc)" ${TRIVENCA_BUILD_TARGETS:+--target $TRIVENCA_BUILD_TARGETS}
