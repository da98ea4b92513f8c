#!/usr/bin/env bash
# A session recorded by one build of fizz plays again in another (Release and sanitizer builds):
# both record two autoplayed levels, each replays the other's, and every frame must match.
# Usage: across_builds.sh FIZZ OTHER_FIZZ. Exits 77 (skipped) when OTHER_FIZZ is not built.
set -uo pipefail
this=$1 other=$2
if [[ ! -x $other ]]; then
  echo "no other build at $other: nothing to replay across"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/fizz-across-$$-XXXXXX")
trap 'rm -rf "$dir"' EXIT

status=0
check() {  # check RECORDER REPLAYER NAME
  local file=$dir/$3.fizzrec
  if ! "$1" --headless --autoplay --levels 2 --record "$file" --data-dir "$dir/$3" >"$dir/$3.record.log" 2>&1; then
    echo "FAIL: $1 could not record:"; tail -5 "$dir/$3.record.log"; status=1; return
  fi
  "$2" --headless --replay "$file" >"$dir/$3.replay.log" 2>&1
  local code=$?
  local verdict
  verdict=$(grep '^Replay: ' "$dir/$3.replay.log" | tail -1)
  if [[ $code -ne 0 || $verdict != "Replay: every frame matched"* ]]; then
    echo "FAIL: recorded by $1, replayed by $2 (exit $code):"; tail -8 "$dir/$3.replay.log"; status=1; return
  fi
  echo "recorded by $1 ($(stat -c %s "$file") bytes), replayed by $2: $verdict"
}
check "$this" "$other" this-to-other
check "$other" "$this" other-to-this
exit $status
