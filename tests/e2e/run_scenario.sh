#!/usr/bin/env bash
# One end-to-end scenario through the device emulator, with the card's
# checksum (names, kinds, modes and contents) taken before and after: the
# program must leave the card as it found it.
# usage: run_scenario.sh EMU CARD SCENARIO GOLDENS OUT [--tools-run] [--copy-card] [EMU OPTIONS...] [-- PROGRAM...]
# --tools-run plays it through tools/run with its defaults, on EMU as built.
# --copy-card runs on a writable copy of the card (for scenarios that pull it).
set -euo pipefail
emu=$1 card=$2 scenario=$3 goldens=$4 out=$5
shift 5
rm -rf "$out"
mkdir -p "$out"
run=("$emu")
if [ "${1:-}" = "--tools-run" ]; then
  shift
  run=(env KESTREL_EMU="$emu" "$(cd "$(dirname "$0")/../.." && pwd)/tools/run")
fi
if [ "${1:-}" = "--copy-card" ]; then
  shift
  cp -a "$card" "$out/card"
  card=$out/card
  set -- --writable-card "$@"
fi

# The fingerprint tool sits beside the emulator; it skips a sparse file's
# holes, so the content card's 2 GiB file costs nothing to check.
checksum() {
  "$(dirname "$emu")/kestrel-card-checksum" "$1"
}

before=$(checksum "$card")
status=0
"${run[@]}" --card "$card" --scenario "$scenario" --goldens "$goldens" --out "$out" "$@" || status=$?
after=$(checksum "$card")
if [ "$status" -eq 0 ] && [ "$before" != "$after" ]; then
  echo "run_scenario: the card $card changed during the run" >&2
  status=1
fi
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- the program's output ($out/kestrel.log), last lines:" >&2
  tail -30 "$out/kestrel.log" >&2 || true
fi
exit "$status"
