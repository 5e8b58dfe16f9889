#!/usr/bin/env bash
# The add-in's resources over many commands: the soak list's scenarios (beside this script) run
# round after round through the real lumo.dll in one simhost.exe process (simhost.exe --soak),
# which reads the process's windows, GDI objects, kernel handles and memory at intervals and
# fails when they grow (see tools/simhost/win/soak.h). Registers lumo.dll and simhost.exe for
# the run and removes both after it. Needs a display: run under xvfb-run.
#
# usage: soak.sh PATH-TO-lumo.dll PATH-TO-simhost.exe ROUNDS [CSV-FILE]
set -uo pipefail
DLL=${1:?usage: soak.sh lumo.dll simhost.exe ROUNDS [CSV-FILE]}
SIMHOST=${2:?usage: soak.sh lumo.dll simhost.exe ROUNDS [CSV-FILE]}
ROUNDS=${3:?usage: soak.sh lumo.dll simhost.exe ROUNDS [CSV-FILE]}
CSV=${4:-}
HERE=$(cd "$(dirname "$0")" && pwd)
SCENARIOS=$(cd "$HERE/../scenarios" && pwd)

if [[ -z ${DISPLAY:-} ]]; then
  echo "FAIL: no display; the add-in's windows need one (run under xvfb-run)"
  exit 1
fi
# shellcheck source=simhost_prefix.sh
source "$HERE/simhost_prefix.sh"
own_the_prefix
if ! timeout 60 wine regsvr32 /s "$dll_w" || ! timeout 60 wine "$SIMHOST" --register >/dev/null 2>&1; then
  echo "FAIL: lumo.dll or simhost.exe could not be registered"
  exit 1
fi

# Each command a similar number of times a round: Newtext 21, Edit 21, Mtext 20, Replace 14,
# through every editor, with OK, Cancel, the close box, host errors and a missing host.
scenarios=()
while read -r name; do
  [[ -z $name || $name == \#* ]] && continue
  scenarios+=("$(winpath "$SCENARIOS/$name.json")")
done <"$HERE/soak_scenarios.txt"

csv_option=()
[[ -n $CSV ]] && csv_option=(--csv "$(winpath "$CSV")")
wine "$SIMHOST" --soak "$ROUNDS" "${csv_option[@]}" "${scenarios[@]}"
