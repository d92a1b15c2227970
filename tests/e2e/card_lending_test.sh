#!/usr/bin/env bash
# The emulator on a card of plain text files that has neither name filters
# nor a skin, and on the demo card, which has both: what it tells the user,
# what it lends, the screens that follow, and the card left as it was.
# usage: card_lending_test.sh EMU PLAIN_CARD DEMO_CARD GOLDENS OUT [CONTENT_CARD]
set -uo pipefail
emu=$1 plain=$2 demo=$3 goldens=$4 out=$5 content=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rm -rf "$out"
mkdir -p "$out"
failures=0
fail() {
  echo "card_lending_test: $*" >&2
  failures=$((failures + 1))
}
checksum() {
  "$(dirname "$emu")/kestrel-card-checksum" "$1"
}

# run NAME CARD EXPECTED-LINES COMMAND...: the command's lines that start with
# "kestrel-emu: ", then exit status 0, must be EXPECTED-LINES; the card unchanged.
run() {
  local name=$1 card=$2 expected=$3
  shift 3
  local before after status=0
  before=$(checksum "$card")
  "$@" >"$out/$name.txt" 2>"$out/$name.err" || status=$?
  after=$(checksum "$card")
  if [ "$status" = 77 ]; then
    cat "$out/$name.err" >&2
    exit 77
  fi
  [ "$status" = 0 ] || fail "$name: exit status $status: $(tail -3 "$out/$name.err")"
  [ "$before" = "$after" ] || fail "$name: the card $card changed"
  local got
  got=$(grep '^kestrel-emu: ' "$out/$name.txt")
  [ "$got" = "$expected" ] || fail "$name: the lines were
$got
and not
$expected"
}

noConfig="kestrel-emu: the card has no kestrel/config.txt, so the program lists no names: --filter TEXT lends it a filter line (repeatable), --filter '' lets every name through"
noSkin="kestrel-emu: the card has no skin folder, so the program draws with its built-in font: --demo-skin lends it the demo's skin"
lentSkin="kestrel-emu: lending the demo's skin folder, read-only; the card itself is not written"

# As it is: both lines say why, nothing is lent, and the list is empty.
run as_is "$plain" "$noConfig
$noSkin" \
  env KESTREL_EMU="$emu" "$root/tools/run" --card "$plain" --as-is --scenario "$here/own_card_as_is.scenario" \
  --goldens "$goldens" --out "$out/as_is"

# Two filters and the skin, lent: only the names that hold a filter show.
run filtered "$plain" "kestrel-emu: lending kestrel/config.txt with the filters \".txt\" and \"Letters\", read-only; the card itself is not written
$lentSkin" \
  "$emu" --card "$plain" --filter .txt --filter Letters --demo-skin --scenario "$here/own_card_filtered.scenario" \
  --goldens "$goldens" --out "$out/filtered"

# A card that has both: nothing lent, nothing said.
run demo "$demo" "" "$emu" --card "$demo" --lend-missing --out "$out/demo"

# Lent over a card of hostile content (a FIFO, a 2 GiB file, odd names): the
# view holds every entry as the card does, so the screens are the card's own.
if [ -n "$content" ]; then
  run content "$content" "kestrel-emu: lending kestrel/config.txt with the empty filter, which every name passes, read-only; the card itself is not written
$lentSkin" \
    "$emu" --card "$content" --filter '' --demo-skin --scenario "$here/content_huge_file.scenario" \
    --goldens "$goldens" --out "$out/content"
fi

exit $((failures > 0))
