#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# libcups2-dev for the CUPS spooler; cups (the scheduler) and cups-client (lp, cancel,
# cupsenable ...) for its tests, which start a private cupsd. XCB with its helpers and
# xkbcommon-x11 for the X11 host; Xvfb, openbox and xdotool for its tests, which start a display
# of their own (with a window manager and without) and click and type on it. dpkg-dev for the
# Debian package's test (dpkg-shlibdeps computes the package's dependencies).
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libssl-dev libcups2-dev cups cups-client
          libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core fonts-liberation
          libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-randr0-dev libxcb-xkb-dev
          libxcb-xinput-dev libxkbcommon-dev libxkbcommon-x11-dev xvfb openbox xdotool dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi
