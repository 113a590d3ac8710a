#!/usr/bin/env bash
# The demo: installs what is missing, builds, and shows Kelvora at work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
bin="$root/build/release/bin"
echo "Built: $(ls "$bin" | tr '\n' ' ')"
