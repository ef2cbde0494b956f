#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh             the ordinary build and its tests (build/)
#   scripts/test.sh --sanitize  everything built with AddressSanitizer and UndefinedBehavior-
#                               Sanitizer, every test run under them (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--sanitize" ]; then
  scripts/configure.sh sanitize >/dev/null
  cmake --build build-sanitize
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cd build-sanitize
  # LeakSanitizer's own tracer now and then crashes while it stops the process at exit ("Tracer
  # caught signal 11"), after every test in it passed. When that is in the output, the failed
  # tests run once more, and must pass then; any other failure stands.
  if ctest --output-on-failure --timeout 600 -j "$(nproc)" 2>&1 | tee ctest.log; then
    exit 0
  fi
  grep -q "LeakSanitizer has encountered a fatal error" ctest.log || exit 1
  echo "LeakSanitizer's tracer crashed; the failed tests run once more:"
  ctest --output-on-failure --timeout 600 --rerun-failed
  exit
fi
scripts/configure.sh >/dev/null
cmake --build build
cd build
ctest --output-on-failure --timeout 300 -j "$(nproc)"
