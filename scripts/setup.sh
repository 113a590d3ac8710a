#!/usr/bin/env bash
# Installs the Debian packages Kelvora needs to build, test and run (as root, when missing).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libopencv-core-dev libopencv-imgproc-dev
  libx11-dev libxext-dev libxtst-dev libx11-xcb-dev libxcb-shm0-dev libxdamage-dev
  libwxgtk3.2-dev libcanberra-dev libcurl4-openssl-dev libssl-dev libfreetype-dev
  libcpp-httplib-dev nlohmann-json3-dev
  libpipewire-0.3-dev libglib2.0-dev
  liblcms2-dev colord-data
  fonts-dejavu-core fonts-liberation
  xvfb xauth openbox x11-utils xdotool imagemagick trayer
  chromium firefox-esr
  libwayland-dev libxkbcommon-dev sway grim dbus
  mutter pipewire-bin wireplumber dbus-daemon xdg-desktop-portal xdg-desktop-portal-gnome
  dpkg-dev file lintian desktop-file-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" != 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
# The wlroots protocol files (platform/wayland/wlr) from Debian's wlroots source package.
bash "$(dirname "$0")/debian-source.sh" wlroots 'wlroots-*/protocol/wlr-screencopy-unstable-v1.xml'
