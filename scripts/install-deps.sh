#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Runs apt-get as root (directly, or through sudo) only when a package is missing.
set -euo pipefail
PKGS=(build-essential cmake pkg-config ccache
      libsdl2-dev libsdl2-mixer-dev libvorbis-dev libogg-dev vorbis-tools libcairo2-dev
      libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
      libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
      libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev lld
      fonts-ipafont-gothic xvfb xauth)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "install-deps: installing missing Debian packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
