#!/usr/bin/env bash
# Builds the Debian package kakiro_<version>_amd64.deb into this folder.
# With --check, then installs it with apt-get, uses the installed programs
# and removes the package again (scripts/check_package.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" kakiro kakiro-fill
rm -rf "$here/build/package"
(cd "$here/build" && cpack -G DEB -B "$here/build/package" >/dev/null)
deb="$(find "$here/build/package" -maxdepth 1 -name 'kakiro_*_amd64.deb')"
cp "$deb" "$here/"
echo "package: $here/$(basename "$deb")"
if [ "${1:-}" = "--check" ]; then
  "$here/scripts/check_package.sh" "$here/$(basename "$deb")"
fi
