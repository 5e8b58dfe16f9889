#!/usr/bin/env bash
# The package's staging (packaging/stage_package.cmake) refuses what would break on a drafter's
# computer: a binary importing a DLL that Windows lacks (here lumo.exe with one import renamed,
# as a build linked without -static would import libstdc++-6.dll), and text files that cmd.exe
# or Notepad would misread (LF line ends, non-ASCII bytes); the same inputs without the fault
# are packaged.
#
# usage: package_staging.sh CMAKE stage_package.cmake lumo.exe OBJDUMP WORK-FOLDER
set -uo pipefail
CMAKE=${1:?usage: package_staging.sh CMAKE stage_package.cmake lumo.exe OBJDUMP WORK-FOLDER}
STAGE=${2:?}
EXE=${3:?}
OBJDUMP=${4:?}
WORK=${5:?}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$WORK" && mkdir -p "$WORK"
printf 'echo one\r\necho two\r\n' >"$WORK/good.cmd"
printf 'echo one\necho two\n' >"$WORK/lf.cmd"
printf 'echo one\r\necho two' >"$WORK/unended.cmd"
printf 'echo \xd7\xa9\r\n' >"$WORK/hebrew.cmd"
cp "$EXE" "$WORK/foreign.exe"
# Same length, so the import table stays whole: SHELL32.dll becomes LIBFOO1.dll.
LC_ALL=C sed -i 's/SHELL32\.dll/LIBFOO1.dll/g' "$WORK/foreign.exe"

# stage BINARY TEXT-FILE: packages them; the output in $out, the status in $status.
stage() {
  cat >"$WORK/inputs.cmake" <<INPUTS
set(PACKAGE_NAME "probe")
set(PACKAGE_DIR "$WORK/package")
set(BINARIES "$1")
set(TEXT_FILES "$2")
set(OBJDUMP "$OBJDUMP")
INPUTS
  out=$("$CMAKE" -DINPUTS="$WORK/inputs.cmake" -P "$STAGE" 2>&1)
  status=$?
}

stage "$EXE" "$WORK/good.cmd"
if [[ $status -ne 0 || ! -f $WORK/package/probe.zip ]]; then
  fail "a static binary and a CR LF text file were not packaged"
  echo "$out"
fi
for case in "foreign.exe good.cmd imports LIBFOO1.dll, which Windows does not have" \
            "$(basename "$EXE") lf.cmd lf.cmd: its lines must end in CR LF" \
            "$(basename "$EXE") unended.cmd unended.cmd: its lines must end in CR LF" \
            "$(basename "$EXE") hebrew.cmd hebrew.cmd: only printable ASCII"; do
  read -r binary text expected <<<"$case"
  [[ $binary == foreign.exe ]] && binary="$WORK/foreign.exe" || binary=$EXE
  stage "$binary" "$WORK/$text"
  if [[ $status -eq 0 ]]; then
    fail "$text with $(basename "$binary") was packaged; expected: $expected"
  elif [[ $(tr -s ' \n' '  ' <<<"$out") != *"$expected"* ]]; then
    fail "$text with $(basename "$binary"): expected '$expected', got: $out"
  fi
done
grep -q 'LIBFOO1\.dll' "$WORK/foreign.exe" || fail "the probe's import was not renamed (no SHELL32.dll in $EXE?)"

if ((failures)); then
  echo "package staging: $failures check(s) failed"
  exit 1
fi
rm -rf "$WORK"
echo "package staging: foreign imports, LF line ends and non-ASCII text refused"
