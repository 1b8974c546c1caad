#!/usr/bin/env bash
# Fails when clang-format (with the repository's .clang-format) would change any C++ file we keep
# in git, and names the files. `scripts/format-check.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/needs clang-format: \1/p' "$report" | sort -u
  echo "run scripts/format-check.sh --fix" >&2
  exit 1
fi
