#!/usr/bin/env bash
# Renders the vector art in tools/art/svg into the sprite sheets and backgrounds under content/Sprites.
#
# Needs rsvg-convert (Debian package librsvg2-bin) and python3; it installs nothing.
#
#   tools/render_art.sh           render the SVG sources as they are
#   tools/render_art.sh --draw    first rewrite the SVG sources from the drawing scripts (tools/art/draw.py)
#
# tools/art/svg/<Sheet>/*.svg become content/Sprites/<Sheet>.png + <Sheet>.json (packed frames);
# tools/art/svg/Backgrounds/*.svg become single PNGs in content/Sprites/Backgrounds/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg_root=$root/tools/art/svg
out=$root/content/Sprites

command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (Debian package librsvg2-bin)" >&2; exit 1; }

if [ "${1:-}" = "--draw" ]; then
  python3 "$root/tools/art/draw.py"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sheets=()
for dir in "$svg_root"/*/; do
  sheet=$(basename "$dir")
  if [ "$sheet" = "Backgrounds" ]; then
    mkdir -p "$out/Backgrounds"
    for src in "$dir"*.svg; do
      name=$(basename "${src%.svg}")
      rsvg-convert "$src" -o "$out/Backgrounds/$name.png"
    done
    echo "Backgrounds: $(ls "$dir" | wc -l) images"
    continue
  fi
  mkdir -p "$tmp/$sheet"
  for src in "$dir"*.svg; do
    name=$(basename "${src%.svg}")
    rsvg-convert "$src" -o "$tmp/$sheet/$name.png"
  done
  sheets+=("$sheet")
done

python3 "$root/tools/art/pack_sheets.py" "$tmp" "$svg_root" "$out" "${sheets[@]}"

# keep the frames for a look when asked
if [ -n "${ART_FRAMES_DIR:-}" ]; then
  rm -rf "$ART_FRAMES_DIR" && cp -r "$tmp" "$ART_FRAMES_DIR"
fi
