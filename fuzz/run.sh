#!/usr/bin/env bash
# Fuzzes the harnesses with clang's libFuzzer.
#   fuzz/run.sh [-t seconds] [-j parallel] [harness ...]
# Every harness by default, 300 seconds each, at most 4 at once. Each run starts from the seed corpus in
# fuzz/corpus/<harness> and its reproducers, grows a working corpus in build/fuzz/corpus/<harness>, and
# writes what it finds (crash-*, leak-*, timeout-*, oom-*) into build/fuzz/findings/<harness>/, beside
# inputs that were merely slow (slow-unit-*, counted apart). The tree is left as it is. Exits non-zero when
# any harness found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=300
parallel=4
while getopts "t:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) echo "usage: fuzz/run.sh [-t seconds] [-j parallel] [harness ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    [ -d "fuzz/corpus/$name" ] && harnesses+=("$name")
  done
fi

./scripts/install-deps.sh
if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y clang libclang-rt-14-dev
fi

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test -DZARUN_BUILD_TESTS=OFF -DZARUN_LIBFUZZER=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
targets=()
for name in "${harnesses[@]}"; do targets+=("fuzz_$name"); done
cmake --build "$build" -j 5 --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fuzz_one() {
  local name=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  mkdir -p "$corpus" "$findings"
  local seeds=(fuzz/corpus/"$name")
  [ -d "fuzz/repro/$name" ] && seeds+=(fuzz/repro/"$name")
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$build/findings/$name.log" 2>&1 || true
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/findings/$name.log" | grep -o '[0-9]*$' || echo "?")
  local found slow
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  slow=$(find "$findings" -type f -name 'slow-unit-*' | wc -l)
  echo "$name: ${runs:-?} executions, $slow slow inputs, $found findings"
}
export -f fuzz_one
export build seconds
printf '%s\n' "${harnesses[@]}" | xargs -P "$parallel" -I{} bash -c 'fuzz_one {}' | tee "$build/summary.txt"
! grep -qv ' 0 findings$' "$build/summary.txt"
