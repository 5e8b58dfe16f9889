#!/usr/bin/env bash
# Every scenario of tests/scenarios through the real DLL under Wine. In the test prefix lumo.dll
# is registered machine-wide (regsvr32) and so is simhost.exe as "BricscadApp.AcadApplication";
# simhost.exe then runs each NAME.json with the DLL in its own process, as the CAD program does,
# drives the add-in's editor windows with the scenario's editor actions, and compares the result
# with NAME.expected.json; some run once more under Wine's file trace to count the add-in's reads
# and writes of its font definition file (see FONT_FILE_READS, FONT_FILE_WRITES). The settings
# the add-in keeps in the registry are looked at with Wine's reg tool after one more run that
# keeps them (explode_left_checked, beside this script). Finally both registrations are removed
# and their keys checked gone. The add-in's windows need a display:
# run under xvfb-run.
#
# simhost.exe plays the editor actions as real input (SendInput) to the Wine desktop's foreground
# window, which every process of the prefix shares: nothing else may show windows or type in the
# prefix meanwhile (CTest's resource lock wine_desktop sees to that). Before each scenario the
# user thread brings the editor to the front itself; a scenario whose editor another window
# covers or keeps from the front fails with that reason rather than typing elsewhere.
#
# The editors' pictures (Screenshot actions) go to PICTURE-FOLDER, emptied first, as PNG files
# (ImageMagick's convert; BMP files where it is missing) for people to look at.
#
# usage: scenarios.sh PATH-TO-lumo.dll PATH-TO-simhost.exe SCENARIO-FOLDER [PICTURE-FOLDER]
set -uo pipefail
DLL=${1:?usage: scenarios.sh lumo.dll simhost.exe SCENARIO-FOLDER}
SIMHOST=${2:?usage: scenarios.sh lumo.dll simhost.exe SCENARIO-FOLDER}
FOLDER=${3:?usage: scenarios.sh lumo.dll simhost.exe SCENARIO-FOLDER}
PICTURES=${4:-}
LUMO_CLSID='{22D17661-B73D-4773-A756-675DD5530B7A}'
HOST_CLSID='{6C1862B5-1F74-43C5-8B1C-28EE52903247}'
SECONDS_PER_SCENARIO=120

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
default_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r'; }
expect_value() {  # KEY EXPECTED-SUBSTRING-OF-ITS-DEFAULT-VALUE
  local out
  out=$(default_value "$1")
  [[ $out == *"$2"* ]] || fail "$1: expected '$2', got: $(echo "$out" | tail -n +2 | head -2)"
}
expect_gone() { wine reg query "$1" >/dev/null 2>&1 && fail "$1 still present after unregistering"; }
indent() { sed 's/^/    /'; }

if [[ -z ${DISPLAY:-} ]]; then
  echo "FAIL: no display; the add-in's message boxes need one (run under xvfb-run)"
  exit 1
fi

# shellcheck source=simhost_prefix.sh
source "$(dirname "$0")/simhost_prefix.sh"
# The add-in's settings key, which simhost lends every scenario and takes back after it; only a
# run with --keep-settings leaves it, for the look with reg query.
SETTINGS_KEY='HKCU\Software\Keltor\Lumo'
kept_settings=0
drop_kept_settings() {
  ((kept_settings)) || return 0
  timeout 60 wine reg delete "$SETTINGS_KEY" /f >/dev/null 2>&1
  # Its parent too, which the run made, when nothing else is there.
  local parent=${SETTINGS_KEY%\\Lumo}
  if [[ $(wine reg query "$parent" /s 2>/dev/null | tr -d '\r' | grep -c .) -le 1 ]]; then
    timeout 60 wine reg delete "$parent" /f >/dev/null 2>&1
  fi
  kept_settings=0
}
finish() {
  drop_kept_settings
  unregister_both
  drop_unmanaged
}
# Whatever happens, the prefix is left without either registration or the Managed setting (the
# font link below stays: it is part of the prefix's font setup, like the fonts themselves).
trap finish EXIT
# A run that was ended by force may have left them behind.
unregister_both
leave_unmanaged

# Wine's Tahoma, the face of the windows' text, has no Hebrew letters: Hebrew is drawn from
# DejaVu Sans (fonts-dejavu-core) linked to it, as Windows links its fonts.
timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma /t REG_MULTI_SZ \
  /d 'DejaVuSans.ttf,DejaVu Sans' /f >/dev/null 2>&1 || echo "note: could not link Hebrew glyphs to Tahoma; pictures show boxes"

pictures_option=()
if [[ -n $PICTURES ]]; then
  rm -rf "$PICTURES" && mkdir -p "$PICTURES"
  pictures_option=(--screenshots "$(winpath "$PICTURES")")
fi

timeout 60 wine regsvr32 /s "$dll_w"
status=$?
[[ $status -eq 0 ]] || fail "regsvr32 lumo.dll exited $status"
expect_value 'HKCR\Lumo.Lumtext\CLSID' "$LUMO_CLSID"

out=$(timeout 60 wine "$SIMHOST" --register 2>&1)
status=$?
[[ $status -eq 0 ]] || { fail "simhost.exe --register exited $status"; echo "$out" | indent; }
expect_value 'HKCR\BricscadApp.AcadApplication\CLSID' "$HOST_CLSID"
expect_value "HKLM\\Software\\Classes\\CLSID\\$HOST_CLSID\\LocalServer32" "$simhost_w"

if ((failures)); then
  echo "scenarios: registration failed; no scenario run"
  exit 1
fi

# Scenarios that Wine itself cannot run, each with the reason, reported as skipped.
declare -A NOT_UNDER_WINE=(
  [hostile_all_code_units]="Wine 8's text shaping (gdi32, OpenType mark positioning) reads out of bounds on this text in an edit control and ends the process"
)
ran=0
for scenario in "$FOLDER"/*.json; do
  [[ $scenario == *.expected.json ]] && continue
  name=$(basename "$scenario" .json)
  if [[ -n ${NOT_UNDER_WINE[$name]:-} ]]; then
    echo "skip  $name: ${NOT_UNDER_WINE[$name]}"
    continue
  fi
  expected="$FOLDER/$name.expected.json"
  if [[ ! -f $expected ]]; then
    fail "$name: there is no $name.expected.json"
    continue
  fi
  ran=$((ran + 1))
  started=$(date +%s%N)
  run_scenario() {
    out=$(timeout -k 10 "$SECONDS_PER_SCENARIO" wine "$SIMHOST" --scenario "$(winpath "$scenario")" --expect "$(winpath "$expected")" \
      "${pictures_option[@]}" 2>&1)
    status=$?
  }
  run_scenario
  # simhost.exe says why whenever it fails; a failure with no word at all is Wine not starting the
  # process (seen once, on the first scenario after the registrations, in a fresh prefix). That
  # run is told and the scenario run once more; a second silent failure is reported below.
  if [[ $status -ne 0 && -z $out ]]; then
    echo "note  $name: simhost.exe ended with status $status and no word; running it once more"
    run_scenario
  fi
  took=$(( ($(date +%s%N) - started) / 1000000 ))
  case $status in
    0) echo "ok    $name (${took} ms)$(grep -o ' (not observable.*' <<<"$out" | tr -d '\r')" ;;
    1) fail "$name: the result differs"; echo "$out" | indent ;;
    3) fail "$name: a call of the add-in did not return"; echo "$out" | indent ;;
    124 | 137) fail "$name: no result within $SECONDS_PER_SCENARIO s (ended by force)"; echo "$out" | indent ;;
    2) fail "$name: the scenario is at fault or cannot run"; echo "$out" | indent ;;
    *) fail "$name: simhost.exe exited $status"; echo "$out" | indent ;;
  esac
done
((ran > 0)) || fail "no scenario found in $FOLDER"

# The settings in Wine's registry. Every run above gave the key back. The kept run's scenario
# stores Explode unchecked and the user checks it: Wine's own reg tool must find it as the
# string TRUE, which only the add-in can have written, and the window's state as a DWORD.
timeout 60 wine reg query "$SETTINGS_KEY" >/dev/null 2>&1 && fail "the scenarios left $SETTINGS_KEY behind"
kept="$(cd "$(dirname "$0")" && pwd)/explode_left_checked"
kept_settings=1
out=$(timeout -k 10 "$SECONDS_PER_SCENARIO" wine "$SIMHOST" --scenario "$(winpath "$kept.json")" \
  --expect "$(winpath "$kept.expected.json")" --keep-settings 2>&1)
status=$?
if [[ $status -ne 0 ]]; then
  fail "explode_left_checked (--keep-settings): simhost.exe exited $status"
  echo "$out" | indent
else
  expect_setting() {  # NAME TYPE DATA-PATTERN
    local line
    line=$(timeout 60 wine reg query "$SETTINGS_KEY\\frmmtext" /v "$1" 2>/dev/null | tr -d '\r' | grep -E "^ +$1 ")
    if [[ $line =~ ^\ +$1\ +$2\ +$3$ ]]; then
      echo "ok    the add-in's $1 in the registry:$(tr -s ' ' <<<"$line")"
    else
      fail "$SETTINGS_KEY\\frmmtext: expected $1 as $2 matching '$3', reg query shows: '${line:-nothing}'"
    fi
  }
  expect_setting CheckBox1_Checked REG_SZ TRUE
  expect_setting ShowCmd REG_DWORD 0x1
  expect_setting NormPos REG_SZ '-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+'
fi
drop_kept_settings
timeout 60 wine reg query "$SETTINGS_KEY" >/dev/null 2>&1 && fail "$SETTINGS_KEY is still there after the kept run was cleared"

# What the DLL keeps between calls cannot be seen from outside it (a result lists
# holderCreations as unobserved). What Wine does show: how often the add-in opens the font
# definition file for reading, which it does when it makes its font definitions holder, and how
# often it writes the file: the new text goes to a temporary file next to it (HebFonts.txt.tmp…),
# which then replaces HebFonts.txt in one rename (MoveFileExW, traced as MoveFileWithProgressW).
# simhost only ever writes in the user's data folder, so each read or rename there is the
# add-in's. Scenarios listed here run once more with Wine's file trace: NAME=COUNT over the run.
declare -A FONT_FILE_READS=([attach_twice]=1)
declare -A FONT_FILE_WRITES=([font_type_stepping]=1)
font_file='[^"]*\\\\Keltor\\\\Lumo\\\\HebFonts\.txt'
read_pattern="trace:file:CreateFileW L\"$font_file\" GENERIC_READ"
write_pattern="trace:file:MoveFileWithProgressW \\(L\"$font_file\\.tmp[^\"]*\",L\"$font_file\""
trace=""
traced() {  # NAME: runs the scenario under Wine's file trace, leaving the trace in $trace; a run
            # that fails is a failure of the test (returns 1). Not for a subshell: fail counts here.
  local scenario="$FOLDER/$1.json" status
  trace=""
  [[ -f $scenario ]] || { fail "$1: listed for a count of its font file use, but there is no $1.json"; return 1; }
  trace=$(WINEDEBUG=+file timeout -k 10 "$SECONDS_PER_SCENARIO" wine "$SIMHOST" --scenario "$(winpath "$scenario")" 2>&1 >/dev/null)
  status=$?
  if [[ $status -ne 0 ]]; then
    fail "$1 (traced): simhost.exe exited $status"
    grep -v ':trace:' <<<"$trace" | indent
    return 1
  fi
}
count_in_trace() {  # WHAT PATTERN EXPECTED NAME
  local count
  traced "$4" || return 0
  count=$(grep -c -E "$2" <<<"$trace")
  if [[ $count -ne $3 ]]; then
    fail "$4: the add-in $1 the font definition file $count time(s), expected $3"
  else
    echo "ok    $4: the add-in $1 the font definition file $count time(s)"
  fi
}
for name in "${!FONT_FILE_READS[@]}"; do count_in_trace read "$read_pattern" "${FONT_FILE_READS[$name]}" "$name"; done
for name in "${!FONT_FILE_WRITES[@]}"; do count_in_trace wrote "$write_pattern" "${FONT_FILE_WRITES[$name]}" "$name"; done

if [[ -n $PICTURES ]]; then
  # As PNG files, the form test artifacts are kept in.
  if command -v convert >/dev/null; then
    for picture in "$PICTURES"/*.bmp; do
      [[ -f $picture ]] || continue
      if convert "$picture" "${picture%.bmp}.png" 2>/dev/null; then rm -f "$picture"; else echo "note: could not convert $picture"; fi
    done
  else
    echo "note: ImageMagick's convert is missing; the pictures stay BMP files"
  fi
  echo "pictures of the editors: $PICTURES ($(find "$PICTURES" -maxdepth 1 -type f | wc -l) file(s))"
fi

out=$(timeout 60 wine "$SIMHOST" --unregister 2>&1)
status=$?
[[ $status -eq 0 ]] || { fail "simhost.exe --unregister exited $status"; echo "$out" | indent; }
timeout 60 wine regsvr32 /s /u "$dll_w"
status=$?
[[ $status -eq 0 ]] || fail "regsvr32 /u lumo.dll exited $status"
expect_gone 'HKCR\BricscadApp.AcadApplication'
expect_gone "HKLM\\Software\\Classes\\CLSID\\$HOST_CLSID"
expect_gone 'HKCR\Lumo.Lumtext'
expect_gone "HKCR\\CLSID\\$LUMO_CLSID"

if ((failures)); then
  echo "scenarios: $failures check(s) failed"
  exit 1
fi
echo "scenarios: $ran scenario(s) as expected through lumo.dll in simhost.exe; registrations removed"
