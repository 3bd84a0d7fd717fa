#!/usr/bin/env bash
# Builds coverage-guided fuzzing targets with clang in build/fuzz (all code
# instrumented) and fuzzes each one, starting from a copy of its starting corpus
# (fuzz/corpus/NAME). Findings land in build/fuzz/findings/NAME/, the log of a
# run in build/fuzz/NAME.log, the grown corpus in build/fuzz/corpus/NAME.
#   scripts/fuzz.sh [--time SECONDS] [--runs N] [--build-only] NAME... | all
#   scripts/fuzz.sh --list
# Without --time or --runs each target runs for 60 seconds. With several names
# the targets run one after the other.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"
all_targets=(unpack inform msgbox http_page download_resume sub_list command_line engine_script tasklist macros signature
  delta_reader delta_apply)

seconds=""
runs=""
build_only=0
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    --list) printf '%s\n' "${all_targets[@]}"; exit 0 ;;
    all) names+=("${all_targets[@]}"); shift ;;
    [0-9]*) seconds="$1"; shift ;;  # the old form: scripts/fuzz.sh SECONDS
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
[ ${#names[@]} -gt 0 ] || names=(unpack)
[ -n "$seconds$runs" ] || seconds=60
for name in "${names[@]}"; do
  if [[ ! " ${all_targets[*]} " == *" $name "* ]]; then
    echo "no fuzz target '$name' (scripts/fuzz.sh --list)" >&2
    exit 2
  fi
done

cmake -S "$root" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPD_FUZZ=ON -DPD_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" --target "${names[@]/%/_fuzz}" -j 2
[ "$build_only" = 0 ] || exit 0

limits=()
[ -z "$seconds" ] || limits+=("-max_total_time=$seconds")
[ -z "$runs" ] || limits+=("-runs=$runs")
for name in "${names[@]}"; do
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus" "$dir/findings/$name"
  cp -n "$root/fuzz/corpus/$name/"* "$corpus/"
  max_len=4096
  case "$name" in unpack | delta_*) max_len=65536 ;; esac
  echo "== $name"
  (cd "$dir/findings/$name" &&
    "$dir/fuzz/${name}_fuzz" "${limits[@]}" -max_len="$max_len" -rss_limit_mb=1024 \
      -print_final_stats=1 "$corpus" 2>&1 | tee "$dir/$name.log" | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' || true)
  if ls "$dir/findings/$name"/crash-* "$dir/findings/$name"/leak-* "$dir/findings/$name"/timeout-* >/dev/null 2>&1; then
    echo "$name: findings in $dir/findings/$name" >&2
  fi
done
