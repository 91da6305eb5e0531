#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time from its committed
# seed corpus, several targets at a time (half the processors: each target is
# one process); fails on any crash, sanitizer report or check failure.
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1

run_one() {
  local target=$1 name seeds work
  name=$(basename "$target" | sed 's/^fuzz_//')
  seeds=$here/corpus/$name
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  if "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$build/fuzz/crash-$name-" "$work" 2>"$build/fuzz/$name.log"; then
    echo ok >"$build/fuzz/$name.status"
  else
    echo failed >"$build/fuzz/$name.status"
  fi
  rm -rf "$work"
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] && [ -f "$target" ] && targets+=("$target")
done
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
wait || true

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target" | sed 's/^fuzz_//')
  echo "== $name: ${seconds}s"
  if [ "$(cat "$build/fuzz/$name.status" 2>/dev/null)" = ok ]; then
    grep -E "stat::number_of_executed_units|cov:" "$build/fuzz/$name.log" | tail -n 2
  else
    echo "!! $name failed; see $build/fuzz/$name.log"
    tail -n 40 "$build/fuzz/$name.log"
    status=1
  fi
done
exit $status
