#!/usr/bin/env bash
# Regenerates every generated file of content/ and the contact sheet, deterministically.
#   tools/content/generate.sh [path to the @fontsource/russo-one .tgz or unpacked package]
# Without an argument the font package is fetched with `npm pack` into a temporary folder.
# Uses Debian's python3 (cairo, PIL, numpy, fonttools, brotli) and lame.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
py=/usr/bin/python3
"$root/scripts/install-deps" generators
font_pkg="${1:-}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
if [ -z "$font_pkg" ]; then
  (cd "$tmp" && npm pack --silent @fontsource/russo-one@5.3.0 >/dev/null)
  font_pkg="$(ls "$tmp"/fontsource-russo-one-*.tgz)"
fi
"$py" "$here/make_font.py" "$font_pkg" "$root/content"      # the font first: the images use it
"$py" "$here/make_images.py"
"$py" "$here/make_sounds.py" "$root/content"
"$py" "$here/make_data.py" "$root/content"
"$py" "$here/contact_sheet.py" "$here/contact-sheet.png"
