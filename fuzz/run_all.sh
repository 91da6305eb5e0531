#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time from its committed
# seed corpus; fails on any crash, sanitizer report or check failure.
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target" | sed 's/^fuzz_//')
  seeds=$here/corpus/$name
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "== $name: ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$build/fuzz/crash-$name-" "$work" 2>"$build/fuzz/$name.log"; then
    echo "!! $name failed; see $build/fuzz/$name.log"
    tail -n 40 "$build/fuzz/$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/fuzz/$name.log" | tail -n 2
  fi
  rm -rf "$work"
done
exit $status
