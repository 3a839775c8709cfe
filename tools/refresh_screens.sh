#!/usr/bin/env bash
# Refreshes docs/screens/ from the pictures the end-to-end walk takes of every screen it reaches
# (build/<preset>/screenshots/gallery, half the reference size) and the other screens' own
# screenshot tests (build/<preset>/screenshots). With --run it runs the walk first.
#   tools/refresh_screens.sh [--run] [PRESET]     (PRESET: debug unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=0
preset=debug
for arg in "$@"; do
  case $arg in
    --run) run=1 ;;
    *) preset=$arg ;;
  esac
done
build=$root/build/$preset
if [[ $run == 1 ]]; then
  "$build/tests/frontend/frontend_tests" --gtest_filter='EndToEnd.*' >/dev/null
fi
from=$build/screenshots/gallery
if ! compgen -G "$from/*.png" >/dev/null; then
  echo "no pictures in $from: build frontend_tests and run it with --run" >&2
  exit 1
fi
mkdir -p "$root/docs/screens"
rm -f "$root/docs/screens/"*.png
cp "$from/"*.png "$root/docs/screens/"
# The screens the walk does not pass through, as their own screenshot tests draw them (full size).
others=(pause_screen locked_song_panel mods_panel_expanded mail_details player_bar_card card_holder
  exchange_tutorial exchange_screen card_scan collections_achievements collections_bio
  collections_illustrations collections_layouts collections_layout_large collections_avatar_editor
  collections_make_card)
for name in "${others[@]}"; do
  if [[ -f $build/screenshots/$name.png ]]; then
    cp "$build/screenshots/$name.png" "$root/docs/screens/"
  else
    echo "missing $build/screenshots/$name.png: run the whole test suite of $preset first" >&2
    exit 1
  fi
done
echo "docs/screens: $(ls "$root/docs/screens" | wc -l) pictures from $from"
