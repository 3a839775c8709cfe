#!/usr/bin/env bash
# Refreshes docs/screens/ from the pictures the end-to-end walk takes of every screen it reaches
# (build/<preset>/screenshots/gallery, half the reference size). With --run it runs the walk first.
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
echo "docs/screens: $(ls "$root/docs/screens" | wc -l) pictures from $from"
