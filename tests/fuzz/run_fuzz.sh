#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus and then a bounded number of
# inputs (libFuzzer, or the plain driver, which takes the same arguments).
# New inputs go to a scratch folder that is removed afterwards, so every run
# starts from the same corpus; a crashing input is kept in the artifacts
# folder. The target runs with a temporary folder (TMPDIR) of its own, which
# must be empty when it ends: a run leaves nothing behind.
#   run_fuzz.sh BINARY SEED_FOLDER RUNS ARTIFACT_FOLDER
set -euo pipefail
bin=$1 seeds=$2 runs=$3 artifacts=$4
if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
  echo "run_fuzz: no seed corpus in $seeds" >&2
  exit 1
fi
mkdir -p "$artifacts"
scratch=$(mktemp -d)
tmp=$(mktemp -d)
trap 'rm -rf "$scratch" "$tmp"' EXIT
name=$(basename "$bin")
TMPDIR=$tmp "$bin" -runs="$runs" -seed=1 -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$scratch" "$seeds"
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "run_fuzz: $name left behind in its temporary folder $tmp:" $left >&2
  exit 1
fi
