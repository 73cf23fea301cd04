#!/usr/bin/env bash
# Rewrites tests/golden/battles.txt: builds tr2 in Release (build-release/,
# or $TR2_GOLDEN_BUILD), runs the computer battle of every row with
# `tr2 --record-demo`, checks that its replay plays back to the same end with
# `tr2 --replay`, and writes the battle's last frame, winner and final state
# hash into the row. Comment lines and the first four columns stay as they are.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TR2_GOLDEN_BUILD:-$root/build-release}"
table="$root/tests/golden/battles.txt"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTR2_SANITIZE=OFF -DTR2_TESTS=OFF -DTR2_BENCH=OFF >/dev/null
# The data folder too: tr2 runs the battles with the game's data beside it,
# while the test build runs them without (a battle never depends on it).
cmake --build "$build" -j"${TR2_JOBS:-3}" --target tr2 gamedata

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TR2_DOCUMENTS_DIR="$work/documents" TR2_LOCK_DIR="$work"
mkdir -p "$TR2_DOCUMENTS_DIR"

out="$work/battles.txt"
: >"$out"
rows=0
while IFS= read -r line || [[ -n "$line" ]]; do
  if [[ -z "${line//[[:space:]]/}" || "$line" == \#* ]]; then
    printf '%s\n' "$line" >>"$out"
    continue
  fi
  read -r c1 c2 level stage _ <<<"$line"
  replay="$work/row.rpl"
  rm -f "$replay"
  if ! report="$("$build/tr2" --record-demo "$replay" --chara "$c1,$c2" --level "$level" --stage "$stage")"; then
    printf '%s\n' "$report" >&2
    echo "golden: the battle of row '$line' did not end" >&2
    exit 1
  fi
  if ! check="$("$build/tr2" --replay "$replay")"; then
    printf '%s\n' "$check" >&2
    echo "golden: the replay of row '$line' does not play back to its end" >&2
    exit 1
  fi
  # "demo battle: last frame N, ended, winner side W (chara C), ..., final state H"
  result="$(printf '%s\n' "$report" | sed -n 's/^demo battle: last frame \([0-9]*\), ended, winner side \([12]\) .*final state \([0-9a-f]*\)$/\1 \2 \3/p')"
  if [[ -z "$result" ]]; then
    printf '%s\n' "$report" >&2
    echo "golden: cannot read the result of row '$line'" >&2
    exit 1
  fi
  read -r frames winner hash <<<"$result"
  printf '%-9s %-7s %-6s %-7s %-11s %-7s %s\n' "$c1" "$c2" "$level" "$stage" "$frames" "$winner" "$hash" >>"$out"
  rows=$((rows + 1))
done <"$table"

cp "$out" "$table"
echo "golden: $rows rows written to $table"
