#!/usr/bin/env bash
# Runs every coverage-guided fuzz target built in $1 for $2 seconds each, starting from its seed corpus in
# fuzz/corpus/<name>/ (read only) and a working corpus under $1/corpus/<name>/. Fails on the first finding;
# libFuzzer leaves the input that did it under $1/artifacts/.
set -uo pipefail
cd "$(dirname "$0")/.."
out=$1
seconds=${2:-60}
mkdir -p "$out/artifacts"
status=0
for bin in "$out"/bin/fuzz-*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz-}
  mkdir -p "$out/corpus/$name"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "=== fuzz-$name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" "${seeds[@]}" 2>"$out/fuzz-$name.log"; then
    tail -n 60 "$out/fuzz-$name.log"
    echo "=== fuzz-$name: FINDING (input saved under $out/artifacts/)"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$out/fuzz-$name.log" | tr '\n' ' '
    echo
  fi
done
exit $status
