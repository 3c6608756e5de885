#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgif-dev libpng-dev libdeflate-dev libzip-dev libarchive-dev liblhasa-dev zipcmp
  zipmerge ziptool libchafa-dev
  console-data fonts-pc fonts-amiga libfreetype-dev zlib1g-dev
  xvfb xauth xdotool tmux unzip imagemagick
  unar  # the tests hold old RAR packs against it
  libvterm-dev  # the render tool's text is replayed in it
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The web page (scripts/build-web.sh): emscripten, the libraries' Debian
# sources built with it, and a browser for its test.
web_packages=(emscripten chromium dpkg-dev python3)
missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sources=/etc/apt/sources.list.d/vorlan-deb-src.sources
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ! -e "$sources" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    $sudo tee "$sources" >/dev/null
  $sudo apt-get update
fi
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
