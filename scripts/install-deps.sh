#!/usr/bin/env bash
# Installs what building, running and testing Pagewick needs on Debian 12.
# Idempotent: asks dpkg first and only goes to apt when something is missing.
# With --checks it also installs what the extra CI checks need (see below).
set -euo pipefail

packages=(
  cmake
  g++
  make
  pkgconf
  qt6-base-dev
  qt6-svg-dev
  libqt6svg6
  # The live preview's browser engine.
  qt6-webengine-dev
  libicu-dev
  qt6-translations-l10n
  qt6-qpa-plugins
  fonts-noto-cjk
  xdg-utils
  # `make package`: CPack's DEB generator asks dpkg-shlibdeps (dpkg-dev) and file.
  dpkg-dev
  file
)

# `--bench`: also the programs `make bench` compares against (ripgrep, for the search across a
# site).
if [ "${1:-}" = "--bench" ]; then
  packages+=(ripgrep)
fi

# `--checks`: also what the extra CI checks need: clang-format for `make format-check`, clang
# with libFuzzer for `make fuzz`, lintian and the desktop validators for the package check.
if [ "${1:-}" = "--checks" ]; then
  packages+=(
    clang
    clang-format
    libclang-rt-14-dev
    lintian
    desktop-file-utils
    appstream
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
