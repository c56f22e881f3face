#!/bin/sh
# Renders the committed PNG sizes of the icon from kqsetup.svg; run after changing the drawing
# (needs rsvg-convert from librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" kqsetup.svg -o "hicolor/${size}x${size}/apps/kqsetup.png"
done
