#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Safe to run again and again; uses sudo when not root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ninja-build python3
  libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev libsqlite3-dev libpq-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfontconfig-dev libharfbuzz-dev
  fonts-noto-cjk fonts-noto-core fonts-dejavu-core
  clang-14 libclang-rt-14-dev clang-tidy-14
  xvfb xauth
  libboost-dev libicu-dev haproxy
  postgresql redis-server wrk curl
  # packaging: icons, man pages, the .deb tools and the validators
  librsvg2-bin help2man dpkg-dev file desktop-file-utils appstream lintian systemd
)
# Optional extras: a browser for the leaderboard page check.
optional=(chromium)
# `deps.sh web`: the browser build's tools too (the compiler, wasm-opt, the
# font subsetter, apt-get source's unpacker, Node for the browser test).
if [ "${1:-}" = "web" ]; then
  packages+=(emscripten binaryen python3-fonttools python3-brotli dpkg-dev nodejs)
  # A Node from elsewhere brings its own npm, which Debian's would clash with.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}" "${optional[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
# Required packages must install; the optional ones may be unavailable.
req=()
for p in "${missing[@]}"; do
  case " ${optional[*]} " in *" $p "*) ;; *) req+=("$p");; esac
done
if [ ${#req[@]} -gt 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${req[@]}"
fi
for p in "${optional[@]}"; do
  case " ${missing[*]} " in *" $p "*)
    $SUDO apt-get install -y -qq --no-install-recommends "$p" || echo "note: optional package $p not installed";;
  esac
done
