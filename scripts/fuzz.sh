#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each one named, all when none is, for SECONDS (default 60):
#   scripts/fuzz.sh [SECONDS] [PackageList|Manifest|Registry|Picture|PackageName|Settings|Store|History|Plan ...]
# The checked-in seeds of fuzz/corpus/ are read, never written: what the run finds goes to
# build-fuzz/corpus/TARGET, every crash to build-fuzz/crashes/TARGET/, and each is named here.
# The exit status is not zero when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
all=(PackageList Manifest Registry Picture PackageName Settings Store History Plan)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

scripts/configure.sh fuzz >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
crashed=0
printf '%-12s %12s %10s %8s\n' target runs exec/s crashes
for target in "${targets[@]}"; do
  work="build-fuzz/corpus/$target" crashes="build-fuzz/crashes/$target"
  mkdir -p "$work" "$crashes"
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  log="build-fuzz/$target.log"
  set +e
  "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "${dict[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1
  status=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-12s %12s %10s %8s\n' "$target" "${runs:-0}" "${speed:-0}" "$found"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    crashed=1
    echo "  $target failed (exit $status); its log: $log"
    find "$crashes" -type f -printf '  crash: %p\n'
  fi
done
exit $crashed
