#!/usr/bin/env bash
# Sets up, builds and starts Kakiro; PDF arguments go to the batch tab.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" kakiro kakiro-fill
exec "$here/build/bin/kakiro" "$@"
