#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent; run as root
# (or with sudo available) on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  g++ clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev liblzma-dev
  libglib2.0-dev libsystemd-dev dbus dbus-daemon dbus-bin libatspi2.0-dev
  ibus libibus-1.0-dev
  libebur128-dev sox
  libcurl4-openssl-dev libsecret-1-dev libcpp-httplib-dev
  gnome-keyring openssl
  libcairo2-dev libpango1.0-dev libfontconfig-dev
  libpulse-dev pulseaudio pulseaudio-utils
  libx11-dev libxext-dev libxtst-dev libxfixes-dev xvfb xdotool
  libatspi2.0-dev at-spi2-core libgtk-3-dev
  valgrind python3
  valgrind python3 python3-fonttools
  xdg-utils desktop-file-utils curl
  wamerican-huge unicode-data
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "setup: need root to install: ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
