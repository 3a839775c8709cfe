#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it (.clang-format at the
# root), listing those files; `clang-format -i FILE` mends one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
report=$(git ls-files -z -- '*.h' '*.cpp' ':!:tests/layers/fixture/*' |
  xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$report" ]; then
  echo "$report"
  echo "these files do not follow .clang-format" >&2
  exit 1
fi
echo "every file follows .clang-format"
