#!/usr/bin/env bash
# Whole-process time of norvane-sweep with the fast exact powers against the
# build that takes every power with pow, on the same arguments; the outputs
# must be identical. Usage: bench/compare_powers.sh [BUILD_DIR] [ARGS...]
# (default: build, --pressure 5 --div 1000).
set -euo pipefail
build=${1:-build}
shift || true
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--pressure 5 --div 1000)
fast=$build/src/norvane-sweep
plain=$build/bench/norvane_sweep_plain_pow
runs=5

cmp <("$fast" "${args[@]}") <("$plain" "${args[@]}")

best() {
  local best=
  for _ in $(seq $runs); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local t=$(( (end - start) / 1000 ))
    [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
  done
  echo "$best"
}

fast_us=$(best "$fast" "${args[@]}")
plain_us=$(best "$plain" "${args[@]}")
echo "norvane-sweep ${args[*]} (best of $runs, identical output)"
echo "  plain pow:   $((plain_us / 1000)) ms"
echo "  exact fast:  $((fast_us / 1000)) ms"
awk -v p="$plain_us" -v f="$fast_us" 'BEGIN { printf "  speed-up:    %.2fx\n", p / f }'
