#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, runs every test (unit, simulated
# desktop, real X on displays the tests start themselves, browser; arguments go to that ctest),
# the Windows build's tests under Wine, then under the sanitizers: the unit and simulated-
# desktop tests with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer, every
# test with threads of its own under ThreadSanitizer, and each libFuzzer target for a short
# while after replaying its corpus (scripts/fuzz.sh; KELVORA_FUZZ_SECONDS, default 20). Any
# sanitizer report fails the run. Each stage prints its wall time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$SECONDS
stage() { echo "test.sh: $1 done after $((SECONDS - start)) s"; }
"$root/scripts/setup.sh"
stage setup
"$root/scripts/build.sh" release
stage "release build"
(
  cd "$root/build/release"
  # The set-up above installed everything the real-X and browser tests need: a skip there is a
  # fault.
  KELVORA_REQUIRE_ALL=1 ctest --output-on-failure -j2 "$@"
)
stage "all tests"

# Windows: the cross build (MinGW-w64, wxMSW from its cache: scripts/wxmsw.sh builds it once per
# machine) and every Windows test under Wine: the unit and sim tests, each program whole (one
# Wine start each), and the tests of real Win32 windows and of the programs on private Xvfb
# displays.
"$root/scripts/build.sh" windows
stage "Windows build"
(
  cd "$root/build/windows"
  KELVORA_REQUIRE_ALL=1 ctest --output-on-failure -j2
)
stage "Windows tests under Wine"

# The sanitizer trees build at -O1 (asserts on): fast enough to run, still close to release.
sanitized=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_WERROR=ON -DKELVORA_REQUIRE_ALL=ON
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g")
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

asan="$root/build/asan"
cmake -S "$root" -B "$asan" "${sanitized[@]}" -DKELVORA_ASAN=ON >/dev/null
cmake --build "$asan" --target kelvora_unit_sim_tests
stage "AddressSanitizer build"
# The hundred-games run and the 10,000-tick soak only repeat play (each takes minutes here);
# they run in the plain build above.
(cd "$asan" && ctest -L "unit|sim" \
  -E '^(ControllerPlay\.HundredGamesInARowByTheRules|WindowFaults\.SoakOfTenThousandTicksWithRandomFaults)$' -j2 \
  --timeout 1800 --output-on-failure)
stage "unit and sim tests under AddressSanitizer"

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" "${sanitized[@]}" -DKELVORA_TSAN=ON >/dev/null
cmake --build "$tsan" --target engine_stress_test engine_exit_check ticker_download_test app_sim_test
"$tsan/bin/engine_stress_test" --gtest_brief=1
# Exiting while a detached search runs, two runs at a time: any report (exit code 66) fails
# the run and stops the rest. Before the engine's state outlived exit, about one run in eight
# reported; 150 runs miss such a fault with a chance below one in a billion.
seq 150 | TSAN_OPTIONS="$TSAN_OPTIONS exitcode=66" xargs -P2 -I{} sh -c \
  '"$0" || { echo "engine_exit_check: run {} failed under ThreadSanitizer"; exit 255; }' \
  "$tsan/bin/engine_exit_check"
# The ticker's download worker, and the play controller with a search on the engine's thread.
# Left to the plain and AddressSanitizer runs: the hundred-games run (it only repeats), and the
# deferred-move and deferred-hint tests, which need a search still running when the step reads
# it; ThreadSanitizer makes thread creation wait until the thread runs, and a short search is
# over by then.
"$tsan/bin/ticker_download_test" --gtest_brief=1
"$tsan/bin/app_sim_test" --gtest_brief=1 \
  --gtest_filter=-ControllerPlay.HundredGamesInARowByTheRules:Controller.DeferredMoveAfterAutoPlayWasSwitchedOffPlaysNothing:Controller.DeferredAnswerIsNotPlayedOnAScreenThatChangedDuringTheSearch:Controller.DeferredHintIsNotShownForAScreenThatChangedDuringTheSearch
stage "threaded tests under ThreadSanitizer"

"$root/scripts/fuzz.sh" "${KELVORA_FUZZ_SECONDS:-20}"
(cd "$root/build/fuzz" && ctest -L fuzz --output-on-failure)
stage "fuzzing"
