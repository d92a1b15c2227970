#!/usr/bin/env bash
# The monkey (kestrel-emu --monkey) on the demo card, with the user's card
# checked unchanged afterwards.
#   clean:   a few hundred events end clean, every run through Exit with status 0.
#   failure: a resident size limit below what the program needs at start is a
#            fault: caught at the first event, named with its seed, shrunk and
#            written as a scenario that fails the same way when replayed.
# usage: monkey_test.sh clean|failure EMU CARD OUT
set -uo pipefail
mode=$1 emu=$2 card=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
checksum() {
  "$(dirname "$emu")/kestrel-card-checksum" "$1"
}
fail() {
  echo "monkey_test: $*" >&2
  exit 1
}
before=$(checksum "$card")
status=0
case "$mode" in
  clean)
    "$emu" --card "$card" --monkey 1 --events 300 --out "$out" 2>"$out/monkey.err" || status=$?
    [ "$status" = 77 ] && exit 77
    cat "$out/monkey.err" >&2
    [ "$status" = 0 ] || fail "the monkey ended with status $status"
    grep -q "^kestrel-emu: monkey seed 1: clean: 300 events in " "$out/monkey.err" || fail "no clean line"
    ;;
  failure)
    "$emu" --card "$card" --monkey 77 --events 20 --rss-limit-mb 1 --out "$out" 2>"$out/monkey.err" || status=$?
    [ "$status" = 77 ] && exit 77
    cat "$out/monkey.err" >&2
    [ "$status" = 1 ] || fail "the monkey ended with status $status, not 1"
    grep -q "^kestrel-emu: monkey seed 77: FAILED at event 0 (.*): the program's resident size is .* over the limit of 1 MiB" \
      "$out/monkey.err" || fail "no failure line naming the seed, the event and the fault"
    scenario=$out/monkey-77.scenario
    grep -q "^kestrel-emu: monkey seed 77: FAILED: .*; replay: $scenario\$" "$out/monkey.err" ||
      fail "no line naming the scenario"
    grep -q "^expect-memory 1\$" "$scenario" || fail "$scenario does not expect the memory"
    # Replayed as the scenario's own header says: it fails the same way.
    replay=$(sed -n 's/^# replay: //p' "$scenario")
    [ -n "$replay" ] || fail "$scenario names no replay command"
    replay_status=0
    eval "\"$emu\" ${replay#kestrel-emu } --out \"$out/replay\"" 2>"$out/replay.err" || replay_status=$?
    cat "$out/replay.err" >&2
    [ "$replay_status" = 1 ] || fail "the replay ended with status $replay_status, not 1"
    grep -q "resident size is .* more than 1 MiB" "$out/replay.err" || fail "the replay did not show the fault"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
[ "$(checksum "$card")" = "$before" ] || fail "the card $card changed"
exit 0
