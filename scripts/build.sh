#!/usr/bin/env bash
# Configures and builds Kelvora into build/<name> (default: build/release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-release}
shift || true
cmake -S "$root" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_WERROR=ON "$@" >/dev/null
cmake --build "$root/build/$name"
