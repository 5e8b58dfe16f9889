#!/usr/bin/env bash
# The bytes typed_text_per_font_type expects in each text, checked against `lumo encode` for the
# same typed line and the text's font type, so that the expectation does not merely repeat what
# the editor produced. Only a text's own "text" and "bytes" lines of the expected file are read
# (as lumo-scenario writes them: one key a line, "name" before them).
#
# usage: typed_bytes_match_lumo.sh PATH-TO-lumo SCENARIO.json EXPECTED.json
set -euo pipefail
LUMO=${1:?usage: typed_bytes_match_lumo.sh lumo SCENARIO.json EXPECTED.json}
SCENARIO=${2:?usage: typed_bytes_match_lumo.sh lumo SCENARIO.json EXPECTED.json}
EXPECTED=${3:?usage: typed_bytes_match_lumo.sh lumo SCENARIO.json EXPECTED.json}

TYPED='שלום (12)'
# The texts and the font types HebFonts.txt gives their styles' fonts.
TEXTS='t0 DosHebrew
t1 DosEnglish
t2 DosEnglishR
t3 Windows
t4 TrueType'

status=0
fail() {
  echo "typed_bytes_match_lumo: $*" >&2
  status=1
}

typings=$(grep -o '{"type": "[^"]*"}' "$SCENARIO" || true)
[ "$(grep -c . <<<"$typings")" -eq 5 ] && [ "$(grep -cF "{\"type\": \"$TYPED\"}" <<<"$typings")" -eq 5 ] ||
  fail "$SCENARIO does not type \"$TYPED\" once into each of the five texts"

# The stored bytes of entity NAME in the expected drawing, as upper-case hex without blanks: its
# "bytes" when given, else the hex of its "text" (ASCII then, which needs no escapes).
expected_hex() {
  awk -v want="$1" '
    /"name": "/ { split($0, p, "\""); name = p[4]; next }
    name == want && /"bytes": "/ { split($0, p, "\""); bytes = p[4] }
    name == want && /"text": "/ { sub(/^[^:]*: "/, ""); sub(/",?[ \t\r]*$/, ""); text = $0 }
    END {
      if (bytes != "") { gsub(/ /, "", bytes); print "B" toupper(bytes) } else { print "T" text }
    }' "$EXPECTED"
}

while read -r name type; do
  want=$(printf '%s\n' "$TYPED" | "$LUMO" encode --type "$type" --hex)
  found=$(expected_hex "$name")
  case $found in
    B*) got=${found#B} ;;
    T*) got=$(printf '%s' "${found#T}" | od -An -tx1 | tr -d ' \n' | tr a-f A-F) ;;
  esac
  [ "$got" = "$want" ] || fail "$name ($type): expected file has $got, lumo encode gives $want"
done <<<"$TEXTS"

exit $status
