#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, runs every test (unit, simulated
# desktop, real X on displays the tests start themselves, browser), then the engine's thread
# hand-over and an exit during a search once more under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_TSAN=ON >/dev/null
cmake --build "$tsan" --target engine_stress_test engine_exit_check
TSAN_OPTIONS="halt_on_error=1" "$tsan/bin/engine_stress_test" --gtest_brief=1
# Exiting while a detached search runs: any report (exit code 66) fails the run.
for i in $(seq 300); do
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$tsan/bin/engine_exit_check" ||
    { echo "engine_exit_check: run $i failed under ThreadSanitizer"; exit 1; }
done

cd "$root/build/release"
# The set-up above installed everything the real-X and browser tests need: a skip there is a fault.
KELVORA_REQUIRE_ALL=1 ctest --output-on-failure -j2 "$@"
