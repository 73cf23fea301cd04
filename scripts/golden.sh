#!/usr/bin/env bash
# Checks and, when asked, rewrites tests/golden/battles.txt: builds tr2 in
# Release (build-release/, or $TR2_GOLDEN_BUILD), runs the computer battle of
# every row with `tr2 --record-demo`, checks that its replay plays back to the
# same end with `tr2 --replay`, and compares the battle's last frame, winner
# and final state hash with the row's.
#
#   bash scripts/golden.sh           shows the rows whose results changed (the
#                                    table's and the new side by side) and
#                                    writes nothing
#   bash scripts/golden.sh --write   the same, then writes the new results
#                                    into the table
#
# A row without results (a new one) counts as changed. Comment lines and the
# first four columns stay as they are. Exit status: 0 when every row ends as
# the table says (or the table was written), 1 when rows changed and --write
# was not given, or a battle did not end or replay; 2 for a bad argument.
# TR2_JOBS sets the build's parallel jobs (3).
set -euo pipefail

usage() { sed -n '2,18s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

write=0
for arg in "$@"; do
  case "$arg" in
    --write) write=1 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "golden: unknown argument '$arg' (try --help)" >&2; exit 2 ;;
  esac
done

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
changes="$work/changes.txt"
: >"$out"
: >"$changes"
rows=0
changed=0
lineno=0
while IFS= read -r line || [[ -n "$line" ]]; do
  lineno=$((lineno + 1))
  if [[ -z "${line//[[:space:]]/}" || "$line" == \#* ]]; then
    printf '%s\n' "$line" >>"$out"
    continue
  fi
  old_frames="" old_winner="" old_hash=""
  read -r c1 c2 level stage old_frames old_winner old_hash _ <<<"$line"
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
  if [[ "$old_frames $old_winner $old_hash" != "$frames $winner $hash" ]]; then
    changed=$((changed + 1))
    was="${old_frames:-(no result)} ${old_winner} ${old_hash}"
    printf '%5s  %-9s %-7s %-6s %-7s  %-32s  %s\n' "$lineno" "$c1" "$c2" "$level" "$stage" "$was" \
      "$frames $winner $hash" >>"$changes"
  fi
done <"$table"

if ((changed == 0)); then
  echo "golden: all $rows rows end as the table says"
  exit 0
fi
echo "golden: $changed of $rows rows end otherwise than the table says:"
printf '%5s  %-9s %-7s %-6s %-7s  %-32s  %s\n' "line" "chara1" "chara2" "level" "stage" \
  "table: last-frame winner hash" "now: last-frame winner hash"
cat "$changes"
if ((write == 0)); then
  echo "golden: the table was not written; if every change above is meant, run again with --write" >&2
  exit 1
fi
cp "$out" "$table"
echo "golden: $rows rows written to $table ($changed changed)"
