#!/usr/bin/env bash
# Installs the Debian packages that the build, the program, the tests and
# the package (package.sh) need, only those that are missing; with --bench
# also the tools the benchmarks compare against. Safe to run again; uses
# sudo when not root.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build lld pkg-config libgtest-dev
  qt6-base-dev qt6-translations-l10n
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
  libharfbuzz-dev libfreetype-dev libjpeg-dev zlib1g-dev
  nlohmann-json3-dev libcsv-dev
  qpdf poppler-utils poppler-data mupdf-tools parallel
  fonts-noto-cjk fonts-morisawa-bizud-gothic fonts-ipaexfont-gothic ghostscript libfontconfig-dev
  dpkg-dev file appstream desktop-file-utils
  libcups2-dev cups-daemon cups-client cups-filters
)
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(img2pdf pdftk-java)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: root or sudo is needed to install: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
