#!/usr/bin/env bash
# Installs the package given, checks the installed files as a user would
# use them (kakiro-fill --help and a fill, kakiro started offscreen, the
# desktop entry, metainfo and man page), then removes the package and
# checks that nothing of it is left. Needs root or sudo.
set -euo pipefail
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" -y -qq >/dev/null; }
fail() { echo "check_package: $*" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"   # the programs' stores and logs go here, never in a real home
mkdir -p "$HOME"

apt install "$deb"
dpkg-query -L kakiro > "$work/files"

[ "$(command -v kakiro-fill)" = /usr/bin/kakiro-fill ] || fail "kakiro-fill is not installed in /usr/bin"
kakiro-fill --help > "$work/help" || fail "kakiro-fill --help failed"
grep -q -- '--template' "$work/help" || fail "kakiro-fill --help says nothing of --template"

# A one-page form written by hand and a template with one fixed text.
printf '%s\n' '%PDF-1.4' \
  '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj' \
  '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' \
  '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj' \
  'trailer << /Root 1 0 R >>' '%%EOF' > "$work/form.pdf"
printf '%s\n' '{"name": "check", "fields": [{"type": "fixed", "value": "PACKAGE CHECK 記入", "x": 72, "y": 100}]}' \
  > "$work/check.kktpl.json"
kakiro-fill --template "$work/check.kktpl.json" "$work/form.pdf" > "$work/summary" || fail "the fill failed: $(cat "$work/summary")"
# Read whole before grep: with pipefail, grep -q leaving early fails the writer.
text=$(pdftotext "$work/form_記入済.pdf" -)
grep -q 'PACKAGE CHECK 記入' <<<"$text" || fail "the filled form does not show the text"

# The window starts from the installed files: still running after 5 s.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 kakiro > "$work/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "kakiro ended with $status: $(cat "$work/window.log")"

desktop-file-validate /usr/share/applications/kakiro.desktop || fail "the desktop entry does not validate"
appstreamcli validate --no-net /usr/share/metainfo/jp.kakiro.Kakiro.metainfo.xml >/dev/null || fail "the metainfo does not validate"
listing=$(dpkg-deb -c "$deb")
grep -q 'usr/share/man/man1/kakiro-fill.1' <<<"$listing" || fail "no man page for kakiro-fill"
for size in 16 48 256; do
  [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/kakiro.png" ] || fail "no ${size}x${size} icon"
done
[ -s /usr/share/doc/kakiro/copyright ] || fail "no copyright file"

apt remove --purge kakiro
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "left after removal: $path"
done < "$work/files"
echo "check_package: installed, used and removed $(basename "$deb")"
