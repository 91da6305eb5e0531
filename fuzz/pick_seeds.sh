#!/usr/bin/env bash
# Refreshes the committed seeds of one target from a fuzzing run's corpus:
# merges the run into a scratch directory (keeping only inputs that add
# coverage), then keeps COUNT of the smaller ones (default 40). Regression
# cases (files named regress-*) always stay.
set -euo pipefail
target=${1:?usage: pick_seeds.sh FUZZ_BINARY RUN_CORPUS SEED_DIR [COUNT]}
run=${2:?}
seeds=${3:?}
count=${4:-40}
tmp=$(mktemp -d)
mkdir -p "$seeds"
"$target" -merge=1 "$tmp" "$seeds" "$run" >/dev/null 2>&1 || true
find "$seeds" -maxdepth 1 -type f ! -name 'regress-*' -delete
find "$tmp" -type f -size -2k -printf '%s %p\n' | sort -n | awk 'NR % 3 == 1' | head -n "$count" |
  while read -r _ f; do cp "$f" "$seeds/$(sha1sum "$f" | cut -c1-16)"; done || true
rm -rf "$tmp"
ls "$seeds" | wc -l
