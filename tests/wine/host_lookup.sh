#!/usr/bin/env bash
# Which running CAD program the add-in asks: the one it is loaded into. Under Wine, in the test
# prefix, with lumo.dll registered:
#  1. simhost registered only as one version of the CAD program ("BricscadApp.AcadApplication.24",
#     a class of its own; no version-independent ProgID): a scenario run puts the host in the
#     running object table under that class, and the add-in must find it there
#     (host_lookup_second.json, whose Edit reaches the host's drawing and command line).
#  2. simhost registered as "BricscadApp.AcadApplication", two simhost.exe at once with different
#     drawings: the first keeps its line editor open for a while (host_lookup_first.json), the
#     second runs meanwhile (host_lookup_second.json); each add-in must edit its own program's
#     drawing, which each result shows.
# Both registrations are removed at the end. Run under xvfb-run.
#
# usage: host_lookup.sh PATH-TO-lumo.dll PATH-TO-simhost.exe
set -uo pipefail
DLL=${1:?usage: host_lookup.sh lumo.dll simhost.exe}
SIMHOST=${2:?usage: host_lookup.sh lumo.dll simhost.exe}
HERE="$(cd "$(dirname "$0")" && pwd)"
VERSIONED_CLSID='{3B0E8C1D-5F2A-4E6B-9C47-1A2D3E4F5061}'
SECONDS_PER_RUN=120

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
indent() { sed 's/^/    /'; }

if [[ -z ${DISPLAY:-} ]]; then
  echo "FAIL: no display; the add-in's windows need one (run under xvfb-run)"
  exit 1
fi
# shellcheck source=simhost_prefix.sh
source "$HERE/simhost_prefix.sh"
own_the_prefix

run() {  # NAME: runs tests/wine/NAME.json against its expected result, in the foreground
  timeout -k 10 "$SECONDS_PER_RUN" wine "$SIMHOST" --scenario "$(winpath "$HERE/$1.json")" --expect "$(winpath "$HERE/$1.expected.json")" 2>&1
}

timeout 60 wine regsvr32 /s "$dll_w" || fail "regsvr32 lumo.dll failed"

# 1. A host registered only under a versioned class.
out=$(timeout 60 wine "$SIMHOST" --register-versioned 2>&1) || { fail "simhost.exe --register-versioned failed"; echo "$out" | indent; }
wine reg query 'HKCR\BricscadApp.AcadApplication' >/dev/null 2>&1 && fail "the version-independent ProgID is registered"
[[ $(wine reg query 'HKCR\BricscadApp.AcadApplication.24\CLSID' /ve 2>/dev/null | tr -d '\r') == *"$VERSIONED_CLSID"* ]] ||
  fail "BricscadApp.AcadApplication.24 does not name simhost's versioned class"
if out=$(run host_lookup_second); then
  echo "ok    a host registered only as BricscadApp.AcadApplication.24 is found"
else
  fail "the host registered under a versioned class was not found"; echo "$out" | indent
fi
timeout 60 wine "$SIMHOST" --unregister >/dev/null 2>&1 || fail "simhost.exe --unregister failed"

# 2. Two programs at once, each with its own drawing.
out=$(timeout 60 wine "$SIMHOST" --register 2>&1) || { fail "simhost.exe --register failed"; echo "$out" | indent; }
first_out=$(mktemp)
run host_lookup_first >"$first_out" 2>&1 &
first=$!
sleep 3  # the first program's line editor is open by now, for six seconds
if out=$(run host_lookup_second); then
  echo "ok    the second program's add-in edits the second program's drawing"
else
  fail "the second program's add-in did not reach its own program"; echo "$out" | indent
fi
if wait "$first"; then
  echo "ok    the first program's add-in edits the first program's drawing"
else
  fail "the first program's run differs or failed"; indent <"$first_out"
fi
rm -f "$first_out"

if ((failures)); then
  echo "host_lookup: $failures check(s) failed"
  exit 1
fi
echo "host_lookup: each add-in found the program it runs in"
