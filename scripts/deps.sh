#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and playing need.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(build-essential cmake pkg-config clang-format
  libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  libtomlplusplus-dev)
if [[ "${1:-}" == "--test" ]]; then
  # The window tests run a real window under a virtual X server.
  packages+=(xvfb xauth xdotool imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
