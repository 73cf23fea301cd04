#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus and then a bounded number of
# inputs (libFuzzer, or the plain driver, which takes the same arguments).
# New inputs go to a scratch folder that is removed afterwards, so every run
# starts from the same corpus; a crashing input is kept in the artifacts
# folder.
#   run_fuzz.sh BINARY SEED_FOLDER RUNS ARTIFACT_FOLDER
set -euo pipefail
bin=$1 seeds=$2 runs=$3 artifacts=$4
if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
  echo "run_fuzz: no seed corpus in $seeds" >&2
  exit 1
fi
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
name=$(basename "$bin")
"$bin" -runs="$runs" -seed=1 -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$scratch" "$seeds"
