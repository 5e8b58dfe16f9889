#!/usr/bin/env bash
# Machine-wide registration of the real DLL under Wine, as an installer does it: regsvr32 must
# succeed, the class must be registered under its ProgID as an apartment-threaded in-process
# server with its type library, and unregistering must remove every key again.
set -uo pipefail
DLL=${1:?usage: registration.sh PATH-TO-lumo.dll}
CLSID='{22D17661-B73D-4773-A756-675DD5530B7A}'
LIBID='{23C6044A-54FB-480C-84F2-B2833A3F018F}'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
query() { wine reg query "$1" ${2:+/v "$2"} 2>/dev/null | tr -d '\r'; }
expect_value() {  # KEY VALUE-NAME (empty: default) EXPECTED-SUBSTRING
  local out
  if [[ -z $2 ]]; then out=$(wine reg query "$1" /ve 2>/dev/null | tr -d '\r'); else out=$(query "$1" "$2"); fi
  [[ $out == *"$3"* ]] || fail "$1 ${2:-(default)}: expected '$3', got: $(echo "$out" | tail -n +2 | head -2)"
}
expect_gone() { wine reg query "$1" >/dev/null 2>&1 && fail "$1 still present after unregistering"; }

winepath=$(winepath -w "$DLL" 2>/dev/null)

wine regsvr32 /s "$winepath"
status=$?
[[ $status -eq 0 ]] || fail "regsvr32 exited $status"

expect_value 'HKCR\Lumo.Lumtext' '' 'Lumtext Object'
expect_value 'HKCR\Lumo.Lumtext\CLSID' '' "$CLSID"
expect_value "HKCR\\CLSID\\$CLSID" '' 'Lumtext Object'
expect_value "HKCR\\CLSID\\$CLSID\\InprocServer32" '' 'lumo.dll'
expect_value "HKCR\\CLSID\\$CLSID\\InprocServer32" 'ThreadingModel' 'Apartment'
expect_value "HKCR\\CLSID\\$CLSID\\ProgID" '' 'Lumo.Lumtext'
expect_value "HKCR\\CLSID\\$CLSID\\TypeLib" '' "$LIBID"
expect_value "HKCR\\TypeLib\\$LIBID\\1.0" '' 'Lumo'

wine regsvr32 /s /u "$winepath"
status=$?
[[ $status -eq 0 ]] || fail "regsvr32 /u exited $status"
expect_gone 'HKCR\Lumo.Lumtext'
expect_gone "HKCR\\CLSID\\$CLSID"
expect_gone "HKCR\\TypeLib\\$LIBID"

if ((failures)); then
  echo "registration: $failures check(s) failed"
  exit 1
fi
echo "registration: regsvr32 register and unregister checked"
