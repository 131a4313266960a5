#!/usr/bin/env bash
# Installs what is missing (Debian packages, the pinned interface and lettering fonts), then configures and builds.
# Sourced by scripts/run and scripts/test; BUILD_DIR may be set by the caller.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

install_missing_packages() {
  local missing=() p cmd
  while read -r p cmd; do
    [ -z "$p" ] && continue
    case "$p" in \#*) continue;; esac
    if [ -n "$cmd" ] && command -v "${cmd#@}" >/dev/null 2>&1; then continue; fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done < "$ROOT/deps/debian-packages.txt"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

install_fonts() {
  local dir="$BUILD_DIR/fonts" stamp pkgs
  pkgs=$(grep -vE '^\s*(#|$)' "$ROOT/deps/fonts.txt" | tr '\n' ' ')
  stamp="$dir/.installed"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$pkgs" ]; then return; fi
  mkdir -p "$dir"
  echo "Installing fonts: $pkgs"
  # shellcheck disable=SC2086
  (cd "$dir" && npm install --silent --no-audit --no-fund --no-package-lock --no-save --prefix "$dir" $pkgs)
  echo "$pkgs" > "$stamp"
}

configure_and_build() {
  local gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" "${gen[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
      -DQUVREL_FONT_DIR="$BUILD_DIR/fonts/node_modules"
  fi
  cmake --build "$BUILD_DIR" --parallel "${BUILD_JOBS:-$(nproc)}"
}

install_missing_packages
install_fonts
configure_and_build
