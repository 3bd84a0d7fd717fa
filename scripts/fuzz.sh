#!/usr/bin/env bash
# Builds the coverage-guided fuzzing target of the unpacker with clang in build/fuzz (all
# code instrumented) and fuzzes it for N seconds (default 60), starting from a
# copy of the starting corpus. Findings land in build/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
dir="$root/build/fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPD_FUZZ=ON -DPD_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" --target unpack_fuzz -j 2

corpus="$dir/corpus/unpack"
mkdir -p "$corpus" "$dir/findings"
cp -n "$root/fuzz/corpus/unpack/"* "$corpus/"
cd "$dir/findings"
"$dir/fuzz/unpack_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
  -print_final_stats=1 "$corpus"
