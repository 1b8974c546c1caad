#!/usr/bin/env bash
# Installs what is missing, builds Pellund with its tests and benchmarks, and runs every test.
#   ./test.sh            normal build in build/
#   ./test.sh --sanitize build with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
dir=build
flags=()
if [[ ${1:-} == --sanitize ]]; then
  dir=build-asan
  flags=(-DPELLUND_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
