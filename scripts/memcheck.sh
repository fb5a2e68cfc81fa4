#!/usr/bin/env bash
# The memory-checked run, which ./test.sh runs after the tests. The engine with the program's
# changes to its code (third_party/sqlcipher), the platform layer and its test program are built
# with AddressSanitizer in a folder of their own (build-memcheck/, or TABLORIA_MEMCHECK_DIR),
# the engine without its lookaside, whose slots would hide a read past one of its allocations;
# then the platform's tests that reach the engine's changed code run under it (GTEST_FILTER
# below): the schema's calls and collations, the sorter, VACUUM's copy back, the loader's
# unwinding, the engine's memory, keys and sealed files. A read or write past an allocation, or
# one of freed memory, fails the run. Arguments (-j 4) go to the build and to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
sqlcipher_dir=$(./scripts/setup.sh | tail -n 1)
dir="${TABLORIA_MEMCHECK_DIR:-build-memcheck}"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSQLCIPHER_DIR="$sqlcipher_dir" \
        -DTABLORIA_MEMCHECK=ON -DTABLORIA_BENCH=OFF
fi
cmake --build "$dir" --target tests_platform "$@"
export QT_QPA_PLATFORM=offscreen
# Leaks are not this run's question (libraries stay mapped for good, threads of the process's
# life), nor is the engine's sqlite3_api that every test library defines, as any extension
# does, and the loader makes global; the first error ends the test program, which fails.
export ASAN_OPTIONS="detect_leaks=0:detect_odr_violation=0:halt_on_error=1:exitcode=23"
# Suites as docs/design.md's "Inside the engine" names them, by what they reach.
schema_calls='ALibrarys*:Reaching/*:UntrustedSchema.*:SentSchema.*:EveryStep/ATriggerCallingAFunctionWithoutArguments.*'
sorter_and_copy='ProgressHandler*:Vacuum/*:ReadBudget.TheCacheSizeTheUserSetsIsNotCountedToTheRead'
engine_reach='Database.*:EngineMemory.*:SqlCipherEngine.*:TransactionGuard.*:TypedAttach.*:DatabaseKeys*:KeyedRows*'
export GTEST_FILTER="$schema_calls:$sorter_and_copy:$engine_reach"
ctest --test-dir "$dir" --output-on-failure -R '^platform/' "$@"
