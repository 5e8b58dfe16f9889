#!/usr/bin/env bash
# The drafters' zip file end to end, in a fresh Wine prefix of the test's own, as a drafter's
# computer meets it: unpacked into C:\Lumo and a second folder, installed for the user (keys
# under HKCU\Software\Classes only), again from the other folder (one registration, which moved;
# the first folder's uninstall.cmd then leaves it, as after an update), uninstalled, installed for
# all users (which takes the user's own registration away), each of the four methods of the
# installed DLL called through simhost.exe on a short scenario, and uninstalled again (every key
# gone; the user's HebFonts.txt and settings kept; another folder's uninstall.cmd only with
# /force). Copies whose lumo.dll is damaged or no COM server say regsvr32's exit code in words;
# a copy inside the temporary folder refuses to install, whichever of its long and short (8.3)
# names TEMP and the folder are given in; an uninstall from a folder whose registration names a
# deleted folder's DLL says so and needs /force. Wine does not read per-user classes, so the
# per-user install is checked by its keys alone. Finally the packaged lumo.exe converts a few
# lines as the native `lumo` does (docs/lumo.md's examples) and takes a Hebrew argument. The
# editor windows need a display: run under xvfb-run.
#
# usage: package.sh PACKAGE.zip simhost.exe SCENARIO.json WORK-FOLDER CMAKE
#   SCENARIO.json is compared with SCENARIO.expected.json beside it; WORK-FOLDER is emptied and
#   holds the prefix, which is removed again when every check passed.
set -uo pipefail
ZIP=${1:?usage: package.sh PACKAGE.zip simhost.exe SCENARIO.json WORK-FOLDER CMAKE}
SIMHOST=${2:?}
SCENARIO=${3:?}
WORK=${4:?}
CMAKE=${5:?}
CLSID='{22D17661-B73D-4773-A756-675DD5530B7A}'
LIBID='{23C6044A-54FB-480C-84F2-B2833A3F018F}'
IID='{3111A16C-A5AF-4137-AC3F-AA5F3B378951}'
HOST_CLSID='{6C1862B5-1F74-43C5-8B1C-28EE52903247}'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok    $*"; }
indent() { sed 's/^/    /'; }

if [[ -z ${DISPLAY:-} ]]; then
  echo "FAIL: no display; the add-in's editor windows need one (run under xvfb-run)"
  exit 1
fi

export WINEPREFIX="$WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Hebrew arguments reach Wine's programs through the locale's character set.
export LC_ALL=C.UTF-8
# A prefix left by an earlier run goes, with its wineserver.
[[ -d $WINEPREFIX ]] && wineserver -k >/dev/null 2>&1
rm -rf "$WORK" && mkdir -p "$WORK"
started=$(date +%s)
wineboot -i >/dev/null 2>&1
wineserver -w
[[ -f $WINEPREFIX/system.reg ]] || { echo "FAIL: wineboot made no prefix in $WINEPREFIX"; exit 1; }
finish() { wineserver -k >/dev/null 2>&1; }
trap finish EXIT

drive_c="$WINEPREFIX/drive_c"
name=$(basename "$ZIP" .zip)
# The second folder's name has a blank and parentheses, as "Program Files (x86)" has.
first="$drive_c/Lumo"
second="$drive_c/Drafting tools (2)/Lumo"
third="$drive_c/Old copy/Lumo"
for folder in "$first" "$second" "$third"; do
  mkdir -p "$(dirname "$folder")"
  (cd "$(dirname "$folder")" && "$CMAKE" -E tar xf "$ZIP") && mv "$(dirname "$folder")/$name" "$folder" ||
    { echo "FAIL: could not unpack $ZIP into $folder"; exit 1; }
done
for file in lumo.dll lumo.exe install.cmd uninstall.cmd lumo.lsp HebFonts.txt README.txt; do
  [[ -f $first/$file ]] || fail "the package has no $file"
done

appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
fonts_file="$(winepath -u "$appdata" 2>/dev/null)/Keltor/Lumo/HebFonts.txt"

# run_cmd FOLDER SCRIPT [ARGS]: runs the script in its folder; its output in $out, status in $status.
out="" status=0
run_cmd() {
  local folder=$1
  shift
  out=$(cd "$folder" && timeout 120 wine cmd /c "$@" </dev/null 2>&1)
  status=$?
  out=$(tr -d '\r' <<<"$out")
}
expect_run() {  # WHAT EXPECTED-STATUS OUTPUT-PATTERN
  if [[ $status -ne $2 ]]; then
    fail "$1: exit status $status, expected $2"
    echo "$out" | indent
  elif ! grep -qE "$3" <<<"$out"; then
    fail "$1: the output does not say '$3'"
    echo "$out" | indent
  else
    ok "$1: $(head -n 1 <<<"$out")"
  fi
}
default_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep -F '(Default)' | sed -E 's/.*REG_SZ +//'; }
expect_value() {  # KEY EXPECTED-DEFAULT-VALUE
  local value
  value=$(default_value "$1")
  [[ $value == "$2" ]] || fail "$1: expected '$2', found '${value:-nothing}'"
}
expect_gone() {  # KEY WHEN
  wine reg query "$1" >/dev/null 2>&1 && fail "$1 is there $2"
}
user_classes='HKCU\Software\Classes'
machine_classes='HKLM\Software\Classes'
first_dll='C:\Lumo\lumo.dll'
second_dll='C:\Drafting tools (2)\Lumo\lumo.dll'
expect_registered() {  # CLASSES-ROOT DLL-PATH WHEN
  expect_value "$1\\Lumo.Lumtext\\CLSID" "$CLSID"
  expect_value "$1\\CLSID\\$CLSID\\InprocServer32" "$2"
  expect_value "$1\\CLSID\\$CLSID\\ProgID" "Lumo.Lumtext"
  # Wine registers every type library machine-wide, a user's too.
  expect_value "HKLM\\Software\\Classes\\TypeLib\\$LIBID\\1.0\\409\\win64" "$2"
}
expect_unregistered() {  # CLASSES-ROOT WHEN
  expect_gone "$1\\Lumo.Lumtext" "$2"
  expect_gone "$1\\CLSID\\$CLSID" "$2"
}

# 1. For the user, from C:\Lumo: the user's keys only, and the example font definition file.
run_cmd "$first" install.cmd
expect_run "install.cmd" 0 'registered "Lumo.Lumtext" for you'
expect_registered "$user_classes" "$first_dll"
expect_unregistered "$machine_classes" "after a per-user install"
if cmp -s "$first/HebFonts.txt" "$fonts_file"; then ok "the example HebFonts.txt is in the user's data folder"; else fail "$fonts_file is not the example file"; fi

# 1a. regsvr32's exit code in words, from copies whose lumo.dll cannot be registered: a damaged
#     file (3, not loaded) and a program that is no COM server (4, no entry point). The
#     registration from C:\Lumo stays.
broken="$drive_c/Broken/Lumo"
mkdir -p "$broken" && cp "$first"/*.cmd "$first/HebFonts.txt" "$broken/"
printf 'not a DLL\r\n' >"$broken/lumo.dll"
run_cmd "$broken" install.cmd
expect_run "install.cmd with a damaged lumo.dll" 1 'could not load lumo.dll \(regsvr32 exit code 3\).*'
grep -q 'Unblock' <<<"$out" || fail "install.cmd with a damaged lumo.dll does not say how to unblock the zip file"
cp "$first/lumo.exe" "$broken/lumo.dll"
run_cmd "$broken" install.cmd
expect_run "install.cmd with a lumo.dll that is no COM server" 1 'lacks the entry point that registers it \(regsvr32 exit code 4\)'
expect_registered "$user_classes" "$first_dll"

# 1b. A copy inside the temporary folder, as Explorer runs a file inside a zip: refused, whether
#     TEMP names that folder by its short (8.3) name and the copy is run by its long one, or the
#     other way round. with_temp.cmd runs a script with TEMP set.
temp_long='C:\Long temporary folder'
mkdir -p "$drive_c/Long temporary folder/lumo-unpacked" && cp "$first"/* "$drive_c/Long temporary folder/lumo-unpacked/"
printf '@set "TEMP=%%~1"\r\n@call "%%~2"\r\n@exit /b %%errorlevel%%\r\n' >"$drive_c/with_temp.cmd"
# Wine's cmd has no short-name modifier; its dir /x names them.
temp_short='C:\'$(wine cmd /c 'dir /x C:\' 2>/dev/null | tr -d '\r' | awk '/Long temporary folder$/ {for (i = 1; i < NF; i++) if ($i == "<DIR>") print $(i + 1)}')
if [[ $temp_short == 'C:\' ]]; then
  fail "Wine gave no short name for $temp_long ('$temp_short')"
else
  run_cmd "$drive_c" 'C:\with_temp.cmd' "$temp_short" "$temp_long\lumo-unpacked\install.cmd"
  expect_run "install.cmd in TEMP named short, the folder long" 1 'this is a temporary folder'
  run_cmd "$drive_c" 'C:\with_temp.cmd' "$temp_long" "$temp_short\lumo-unpacked\install.cmd"
  expect_run "install.cmd in TEMP named long, the folder short" 1 'this is a temporary folder'
  # A TEMP whose name begins C:\Lumo's without being its folder.
  run_cmd "$drive_c" 'C:\with_temp.cmd' 'C:\Lu' 'C:\Lumo\install.cmd'
  expect_run "install.cmd in C:\Lumo with TEMP C:\Lu" 0 'registered "Lumo.Lumtext" for you'
  rm -f "$drive_c/with_temp.cmd"
fi
expect_registered "$user_classes" "$first_dll"

# 2. Again, from the other folder: the one registration now names that folder's DLL, and the
#    user's own font definition file stays as the user left it.
printf 'MYFONT=Windows\r\n' >>"$fonts_file"
cp "$fonts_file" "$WORK/users-fonts.txt"
run_cmd "$second" install.cmd
expect_run "install.cmd from another folder" 0 'kept your font definition file'
expect_registered "$user_classes" "$second_dll"
expect_unregistered "$machine_classes" "after a second per-user install"
cmp -s "$fonts_file" "$WORK/users-fonts.txt" || fail "install.cmd changed the user's HebFonts.txt"

# 2a. The first folder's uninstall.cmd, as after an update: it leaves the other folder's
#     registration and says why.
run_cmd "$first" uninstall.cmd
expect_run "uninstall.cmd from the old folder after an update" 1 'registered for you from "C:\\Drafting tools \(2\)\\Lumo\\lumo.dll",'
grep -q 'run uninstall.cmd' <<<"$out" || fail "uninstall.cmd from the old folder does not say where to uninstall"
expect_registered "$user_classes" "$second_dll"

# 3. Uninstalled for the user: no key of it left, the font definition file kept.
run_cmd "$second" uninstall.cmd
expect_run "uninstall.cmd" 0 'removed your registration'
expect_unregistered "$user_classes" "after uninstall.cmd"
expect_gone "HKCR\\TypeLib\\$LIBID" "after uninstall.cmd"
expect_gone "HKCR\\Interface\\$IID" "after uninstall.cmd"
cmp -s "$fonts_file" "$WORK/users-fonts.txt" || fail "uninstall.cmd changed or removed the user's HebFonts.txt"

# 3a. A registration whose folder was deleted since: another folder's uninstall.cmd says so, and
#     removes it with /force.
run_cmd "$third" install.cmd
rm -rf "$third"
run_cmd "$first" uninstall.cmd
expect_run "uninstall.cmd when the registered folder was deleted" 1 'That file is gone'
expect_registered "$user_classes" 'C:\Old copy\Lumo\lumo.dll'
run_cmd "$first" uninstall.cmd /force
expect_run "uninstall.cmd /force" 0 'removed your registration'
expect_unregistered "$user_classes" "after uninstall.cmd /force"
run_cmd "$first" uninstall.cmd /al
expect_run "uninstall.cmd with a wrong argument" 2 'usage: uninstall.cmd'

# 4. For all users, over a user's own registration, which would hide it and goes.
run_cmd "$first" install.cmd
run_cmd "$first" install.cmd /all
expect_run "install.cmd /all" 0 'registered "Lumo.Lumtext" for all users'
expect_registered "$machine_classes" "$first_dll"
expect_unregistered "$user_classes" "after install.cmd /all"
run_cmd "$first" install.cmd /everyone
expect_run "install.cmd with a wrong argument" 2 'usage: install.cmd'

# 5. The installed DLL's four methods in the stand-in CAD program. simhost lends the add-in's
#    data folder and settings key only where they hold nothing of the user's, so the user's font
#    definition file steps aside meanwhile.
mv "$fonts_file" "$WORK/users-fonts-aside.txt"
wine reg add 'HKCU\Software\Wine\AppDefaults\simhost.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
simhost_out=$(timeout 60 wine "$SIMHOST" --register 2>&1)
[[ $? -eq 0 ]] || { fail "simhost.exe --register"; echo "$simhost_out" | indent; }
expected="${SCENARIO%.json}.expected.json"
simhost_out=$(timeout -k 10 120 wine "$SIMHOST" --scenario "$(winepath -w "$SCENARIO")" --expect "$(winepath -w "$expected")" 2>&1)
status=$?
if [[ $status -eq 0 ]]; then
  ok "Newtext, Edit, Mtext and Replace of the installed lumo.dll in simhost.exe: as $(basename "$expected") expects"
else
  fail "the methods of the installed lumo.dll in simhost.exe (exit status $status)"
  echo "$simhost_out" | tr -d '\r' | indent
fi
simhost_out=$(timeout 60 wine "$SIMHOST" --unregister 2>&1)
[[ $? -eq 0 ]] || { fail "simhost.exe --unregister"; echo "$simhost_out" | indent; }
expect_gone "HKCR\\CLSID\\$HOST_CLSID" "after simhost.exe --unregister"
mv "$WORK/users-fonts-aside.txt" "$fonts_file"

# 6. Uninstalled for all users: every key of the add-in gone; the user's font definition file
#    and settings stay.
wine reg add 'HKCU\Software\Keltor\Lumo\frmmtext' /v CheckBox1_Checked /d TRUE /f >/dev/null 2>&1
run_cmd "$second" uninstall.cmd /all
expect_run "uninstall.cmd /all from another folder" 1 'registered for all users from "C:\\Lumo\\lumo.dll",'
expect_registered "$machine_classes" "$first_dll"
run_cmd "$second" uninstall.cmd /force /all
expect_run "uninstall.cmd /force /all from another folder" 0 'removed the registration of "Lumo.Lumtext" for all users'
for classes in "$machine_classes" "$user_classes"; do expect_unregistered "$classes" "after uninstall.cmd /all"; done
expect_gone "HKCR\\TypeLib\\$LIBID" "after uninstall.cmd /all"
expect_gone "HKCR\\Interface\\$IID" "after uninstall.cmd /all"
cmp -s "$fonts_file" "$WORK/users-fonts.txt" || fail "uninstall.cmd /all changed or removed the user's HebFonts.txt"
[[ $(wine reg query 'HKCU\Software\Keltor\Lumo\frmmtext' /v CheckBox1_Checked 2>/dev/null | tr -d '\r') == *TRUE* ]] ||
  fail "uninstall.cmd /all removed the user's settings"
run_cmd "$first" uninstall.cmd /all
expect_run "uninstall.cmd /all with nothing registered" 0 'was not registered for all users'

# 7. The packaged lumo.exe against the native tool's output for the same lines (docs/lumo.md).
lumo() { (cd "$first" && wine lumo.exe "$@"); }
expect_lumo() {  # WHAT INPUT EXPECTED-OUTPUT ARGS...
  local what=$1 input=$2 expected=$3 got
  shift 3
  got=$(printf '%s' "$input" | lumo "$@" 2>&1)
  if [[ $got == "$expected" ]]; then ok "lumo.exe $what"; else fail "lumo.exe $*: expected '$expected', got '$got'"; fi
}
expect_lumo "encode, DOS Hebrew as hex" $'אב 12\n(אב)\n' $'2031328180\n28818029' encode --type DosHebrew --hex
expect_lumo "decode, Hebrew on Latin keys (CR LF input)" $' 12ct\r\n' 'אב 12' decode --type DosEnglish
expect_lumo "encode, brackets in the line and grid families" $'(אב)\n' '(בא)' encode --type Windows
expect_lumo "encode, grid family" $'(אב)\n' ')בא(' encode --type Windows --family grid
expect_lumo "font-type, the example HebFonts.txt" "" $'DosEnglish\nDosEnglishR\nWindows\nDosHebrew\nTrueType' \
  font-type --fonts HebFonts.txt hebkeys.shx 'C:\Fonts\HEBREVR.SHX' hebwin.shx other.shx arial.ttf
got=$(lumo decode --type עברית 2>&1 </dev/null)
status=$?
if [[ $status -eq 2 && $got == *"unknown type 'עברית'"* ]]; then
  ok "lumo.exe takes its arguments as Unicode and answers in UTF-8"
else
  fail "lumo.exe decode --type עברית: expected exit status 2 and the type named back, got $status: $(head -n 1 <<<"$got")"
fi

echo "package: $(( $(date +%s) - started )) s in a fresh prefix"
if ((failures)); then
  echo "package: $failures check(s) failed; the prefix is kept in $WINEPREFIX"
  exit 1
fi
finish
rm -rf "$WORK"
echo "package: $name installs, works and uninstalls as a drafter meets it"
