#!/usr/bin/env bash
# Installs what the build and the tests need, and nothing twice: packages already
# present are skipped, so this is cheap to run before every build.
# The x86 Windows tree runs its tests under 32-bit Wine (wine32 of the i386
# architecture), so i386 is added to dpkg's architectures first.
set -euo pipefail

packages=(
  cmake ninja-build make g++ python3 zlib1g-dev libgtest-dev googletest ccache
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-tools libz-mingw-w64-dev
  wine wine64 wine32:i386 fonts-wine xvfb xauth x11-utils imagemagick libssl-dev zip
  # The photo report is written with this header-only JSON library (both trees).
  nlohmann-json3-dev
  # packbuilder's delta differ sorts suffixes with it on Linux (the Windows
  # build has its own suffix sort).
  libdivsufsort-dev
  # The X extensions 32-bit Wine's display driver loads (64-bit Wine gets them
  # through the packages above), so both Wines draw the same way.
  libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386 libxinerama1:i386
  libxcomposite1:i386 libxfixes3:i386
)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

if [ "$(dpkg --print-architecture)" = amd64 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: adding the i386 architecture (for 32-bit Wine)"
  $SUDO dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
