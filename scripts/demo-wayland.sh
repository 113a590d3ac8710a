#!/usr/bin/env bash
# The Wayland demo (KELVORA_DEMO_WAYLAND=1 bash scripts/demo.sh): the demo's story on a headless
# GNOME desktop of its own (mutter, PipeWire, the desktop portal on a private session bus and
# runtime folder), Chromium and Kelvora both native Wayland clients. The desktop asks the user
# to share the screen and allow remote interaction; the demo answers its dialog as a user would.
# Screenshots go to build/demo-wayland/. KELVORA_DEMO_GAMES and KELVORA_DEMO_SEED as for the
# X11 demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
cmake --build "$root/build/release" --target kelvora-wayland-demo
out="$root/build/demo-wayland"
rm -rf "$out"
mkdir -p "$out"
exec "$root/build/release/bin/kelvora-wayland-demo" "$out" "${KELVORA_DEMO_GAMES:-3}" \
  "${KELVORA_DEMO_SEED:-$((RANDOM % 10000))}"
