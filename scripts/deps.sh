#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and playing need.
# As root it runs apt-get; otherwise it prints the exact command and stops.
# --web adds what the browser build needs, --test what the tests need (the
# browser tests included, with Playwright from npm in tests/browser, and
# clang-tidy, which `make test` runs beside the sanitizer stage), --lint
# clang-tidy alone for `make lint`, --figures what `make figures` measures
# with (jq for the benchmarks' JSON, a virtual X server for the window's idle
# loop, GNU time for the peak memory).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config clang-format
  libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  libtomlplusplus-dev libxxhash-dev libvorbis-dev
  # make package: CPack finds the program's libraries with file and dpkg-shlibdeps.
  file dpkg-dev)
web=false
if [[ "${1:-}" == "--test" ]]; then
  # The window tests run a real window under a virtual X server; the browser
  # tests run the web build in a headless browser.
  packages+=(xvfb xauth xdotool imagemagick chromium clang-tidy)
  web=true
fi
[[ "${1:-}" == "--web" ]] && web=true
[[ "${1:-}" == "--lint" ]] && packages+=(clang-tidy)
[[ "${1:-}" == "--figures" ]] && packages+=(jq xvfb xauth time)
if $web; then
  packages+=(emscripten)
  # A Node.js from elsewhere (with its own npm) serves as well as Debian's.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
if [[ "${1:-}" == "--fuzz" ]]; then
  # make fuzz: clang with libFuzzer and the sanitizer runtimes; llvm-cov for
  # the coverage report; time for the fuzzers' CPU time.
  packages+=(clang-14 libclang-rt-14-dev llvm-14 time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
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
fi

# Playwright drives Debian's chromium; it downloads no browser of its own.
if [[ "${1:-}" == "--test" && ! -d tests/browser/node_modules/playwright-core ]]; then
  echo "Installing playwright-core into tests/browser/node_modules"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/browser --no-audit --no-fund --silent
fi
