#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, runs every test (unit, simulated
# desktop, real X on displays the tests start themselves, browser).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
cd "$root/build/release"
ctest --output-on-failure -j2 "$@"
