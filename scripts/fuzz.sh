#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz, replays every target's corpus
# (fuzz/corpus/<target>/: seeds and past findings) and fuzzes each target for a while.
#   scripts/fuzz.sh                  every target, 30 s each
#   scripts/fuzz.sh 3600             every target, an hour each
#   scripts/fuzz.sh 600 profile_fuzz one target, ten minutes
# New inputs the fuzzer keeps go to build/fuzz/corpus/<target>/ (not the source tree); an input
# that fails is written to build/fuzz/findings/ and the script fails. Add that input to
# fuzz/corpus/<target>/ once the fault is fixed, so that the test suite replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
build="$root/build/fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" -DKELVORA_FUZZ=ON -DKELVORA_WERROR=ON >/dev/null
if (($#)); then targets=("$@"); else
  targets=(bmp_reader_fuzz capture_fuzz profile_fuzz ticker_text_fuzz text_recog_fuzz
           table_request_fuzz)
fi
cmake --build "$build" --target "${targets[@]}"
mkdir -p "$build/findings"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "fuzz: $t for $seconds s"
  "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
    >"$build/$t.log" 2>&1 || {
    tail -n 60 "$build/$t.log"
    echo "fuzz: $t found a fault; the input is in $build/findings/"
    exit 1
  }
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$t.log" | sed "s/^/  /" || true
done
