#!/usr/bin/env bash
# Every scenario of tests/scenarios through the real DLL under Wine. In the test prefix lumo.dll
# is registered machine-wide (regsvr32) and so is simhost.exe as "BricscadApp.AcadApplication";
# simhost.exe then runs each NAME.json with the DLL in its own process, as the CAD program does,
# and compares the result with NAME.expected.json; some run once more under Wine's file trace to
# count the add-in's reads of its font definition file (see FONT_FILE_READS). Finally both
# registrations are removed and their keys checked gone. The add-in's message boxes need a
# display: run under xvfb-run.
#
# usage: scenarios.sh PATH-TO-lumo.dll PATH-TO-simhost.exe SCENARIO-FOLDER
set -uo pipefail
DLL=${1:?usage: scenarios.sh lumo.dll simhost.exe SCENARIO-FOLDER}
SIMHOST=${2:?usage: scenarios.sh lumo.dll simhost.exe SCENARIO-FOLDER}
FOLDER=${3:?usage: scenarios.sh lumo.dll simhost.exe SCENARIO-FOLDER}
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

dll_w=$(winepath -w "$DLL" 2>/dev/null)
simhost_w=$(winepath -w "$SIMHOST" 2>/dev/null)
# No window manager runs on the virtual display, and Wine waits up to 2 s for one to withdraw
# each managed window it hides (every message box that closes). simhost.exe's windows are left
# unmanaged for the run, as they are in effect anyway.
X11_APP_KEY='HKCU\Software\Wine\AppDefaults\simhost.exe\X11 Driver'
unregister_both() {
  timeout 60 wine "$SIMHOST" --unregister >/dev/null 2>&1
  timeout 60 wine regsvr32 /s /u "$dll_w" >/dev/null 2>&1
}
finish() {
  unregister_both
  timeout 60 wine reg delete "$X11_APP_KEY" /f >/dev/null 2>&1
  local app=${X11_APP_KEY%\\X11 Driver}
  # The application's key too, when nothing else is set there.
  if [[ $(wine reg query "$app" /s 2>/dev/null | tr -d '\r' | grep -c .) -le 1 ]]; then
    timeout 60 wine reg delete "$app" /f >/dev/null 2>&1
  fi
}
# Whatever happens, the prefix is left without either registration or the setting.
trap finish EXIT
# A run that was ended by force may have left them behind.
unregister_both
timeout 60 wine reg add "$X11_APP_KEY" /v Managed /d N /f >/dev/null 2>&1 || echo "note: could not leave simhost.exe's windows unmanaged; each message box costs 2 s more"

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

ran=0
for scenario in "$FOLDER"/*.json; do
  [[ $scenario == *.expected.json ]] && continue
  name=$(basename "$scenario" .json)
  expected="$FOLDER/$name.expected.json"
  if [[ ! -f $expected ]]; then
    fail "$name: there is no $name.expected.json"
    continue
  fi
  ran=$((ran + 1))
  out=$(timeout -k 10 "$SECONDS_PER_SCENARIO" wine "$SIMHOST" --scenario "$(winepath -w "$scenario")" --expect "$(winepath -w "$expected")" 2>&1)
  status=$?
  case $status in
    0) echo "ok    $name$(grep -o ' (not observable.*' <<<"$out" | tr -d '\r')" ;;
    1) fail "$name: the result differs"; echo "$out" | indent ;;
    3) fail "$name: a call of the add-in did not return"; echo "$out" | indent ;;
    124 | 137) fail "$name: no result within $SECONDS_PER_SCENARIO s (ended by force)"; echo "$out" | indent ;;
    *) fail "$name: simhost.exe exited $status"; echo "$out" | indent ;;
  esac
done
((ran > 0)) || fail "no scenario found in $FOLDER"

# What the DLL keeps between calls cannot be seen from outside it (a result lists
# holderCreations as unobserved). What Wine does show: how often the add-in opens the font
# definition file for reading, which it does when it makes its font definitions holder. simhost
# only ever writes in the user's data folder, so each read there is the add-in's. Scenarios
# listed here run once more with Wine's file trace: NAME=READS over the whole run.
declare -A FONT_FILE_READS=([attach_twice]=1)
for name in "${!FONT_FILE_READS[@]}"; do
  scenario="$FOLDER/$name.json"
  [[ -f $scenario ]] || { fail "$name: listed for its font file reads, but there is no $name.json"; continue; }
  trace=$(WINEDEBUG=+file timeout -k 10 "$SECONDS_PER_SCENARIO" wine "$SIMHOST" --scenario "$(winepath -w "$scenario")" 2>&1 >/dev/null)
  status=$?
  reads=$(grep -c -E 'trace:file:CreateFileW L"[^"]*\\\\Keltor\\\\Lumo\\\\HebFonts\.txt" GENERIC_READ' <<<"$trace")
  if [[ $status -ne 0 ]]; then
    fail "$name (traced): simhost.exe exited $status"
    grep -v ':trace:' <<<"$trace" | indent
  elif [[ $reads -ne ${FONT_FILE_READS[$name]} ]]; then
    fail "$name: the add-in read the font definition file $reads time(s), expected ${FONT_FILE_READS[$name]}"
  else
    echo "ok    $name: the add-in read the font definition file $reads time(s)"
  fi
done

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
