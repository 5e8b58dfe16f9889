#!/usr/bin/env bash
# A short tour of lumo: stored strings of each font type decoded, typed Hebrew encoded, and the
# font definition file at work in a fresh data folder.
set -euo pipefail
LUMO=${1:?usage: demo.sh PATH-TO-LUMO}

section() { printf '\n\033[1m%s\033[0m\n' "$*"; }
row() { printf '  %-12s %-28s -> %s\n' "$1" "$2" "$3"; }

section "Stored strings as drawings hold them (Windows-1255 bytes in hex), decoded for editing"
while read -r type hex note; do
  row "$type" "$hex" "$(printf '%s\n' "$hex" | "$LUMO" decode --type "$type" --hex)   ($note)"
done <<'TABLE'
DosHebrew   2031328180         DOS 862 letters, visual order
DosHebrew   25253132382525313239 letters only as %%nnn codes: no raw letter, read as is
DosHebrew   28313229208180     parentheses are mirrored
DosEnglish  2031326374         Hebrew on the Latin keys ' 12ct'
DosEnglishR 746332312O         deliberately bad hex: reported, other lines go on
DosEnglishR 7463323120         the whole string reversed 'tc21 '
Windows     203132E1E0         Windows-1255, visual order
TrueType    E0E120E2E3         logical order already
TABLE

section "Typed Hebrew, encoded into each font type's stored bytes"
typed="שלום (עולם) 2024"
for type in DosHebrew DosEnglish DosEnglishR Windows TrueType; do
  hex=$(printf '%s\n' "$typed" | "$LUMO" encode --type "$type" --hex)
  back=$(printf '%s\n' "$hex" | "$LUMO" decode --type "$type" --hex)
  row "$type" "$typed" "$hex   reads back: $back"
done

section "Backward styles store the string reversed"
row "Windows" "$typed" "$(printf '%s\n' "$typed" | "$LUMO" encode --type Windows --backward --hex)"

section "Font definition file in a fresh data folder"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_CONFIG_HOME="$data"
printf '  before: hebdos.shx is %s, arial.ttf is %s, zovrin2.shx is %s\n' \
  $("$LUMO" font-type hebdos.shx arial.ttf zovrin2.shx)
"$LUMO" set-font-type 'C:\fonts\hebdos.shx' DosEnglish
printf '  after set-font-type hebdos.shx DosEnglish: hebdos.shx is %s\n' "$("$LUMO" font-type hebdos.shx)"
printf '  %s now holds:\n' "${data}/Keltor/Lumo/HebFonts.txt"
sed 's/\r$//; s/^/    /' "$data/Keltor/Lumo/HebFonts.txt"
printf '  decoding with the style font: %s\n' \
  "$(printf ' 12ct\n' | "$LUMO" decode --style-font hebdos.shx)"
