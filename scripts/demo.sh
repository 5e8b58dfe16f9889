#!/usr/bin/env bash
# The demo: lumo.dll inside the stand-in CAD program (simhost.exe) under Wine, on a floor plan
# whose texts keep Hebrew in each stored form (demo/floor_plan.json). The script calls Newtext
# (a new text of two lines), Edit twice (a stored text changed, then a title block's attributes),
# Mtext (a new multiline note), Edit once more (a line added to the legend) and Replace (a room
# renamed across the selected texts).
#
#   interactive (a display, a terminal, not CI): you type in the add-in's line editor yourself;
#   scripted (otherwise, or --scripted): under xvfb-run the scenario's editor actions type
#     Hebrew, press Next Line and OK, and pictures of the editor are saved.
#
# The drawing is printed before and after: per text its handle, style, font type, stored bytes,
# the string as a program without the add-in shows it, and the text as the add-in decodes it.
# A short tour of the `lumo` command-line codec follows.
#
# Wine runs in a prefix of the demo's own (DEMO_WINEPREFIX, default BUILD-WIN/demo-wineprefix),
# where lumo.dll and simhost are registered for the run and unregistered after.
#
# usage: demo.sh BUILD-WIN BUILD-NATIVE [--scripted | --interactive]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_WIN=$(cd "${1:?usage: demo.sh BUILD-WIN BUILD-NATIVE [--scripted | --interactive]}" && pwd)
BUILD_NATIVE=$(cd "${2:?usage: demo.sh BUILD-WIN BUILD-NATIVE [--scripted | --interactive]}" && pwd)
MODE=${3:-}

DLL=$BUILD_WIN/src/win32/lumo.dll
SIMHOST=$BUILD_WIN/tools/simhost/simhost.exe
PRINTER=$BUILD_NATIVE/tools/simhost/lumo-drawing
LUMO=$BUILD_NATIVE/src/cli/lumo
SCENARIO=$ROOT/demo/floor_plan.json
EXPECTED=$ROOT/demo/floor_plan.expected.json
OUT=$BUILD_WIN/demo
RESULT=$OUT/result.json
PICTURES=$OUT/screenshots
for f in "$DLL" "$SIMHOST" "$PRINTER" "$LUMO" "$SCENARIO" "$EXPECTED"; do
  [[ -f $f ]] || { echo "demo: $f is missing" >&2; exit 1; }
done

# Headings in bold on a terminal, plain in a log.
if [[ -t 1 ]]; then
  section() { printf '\n\033[1m%s\033[0m\n' "$*"; }
else
  section() { printf '\n%s\n' "$*"; }
fi

if [[ -z $MODE ]]; then
  if [[ -n ${DISPLAY:-} && -t 0 && -z ${CI:-} ]]; then MODE=--interactive; else MODE=--scripted; fi
fi
case $MODE in --scripted | --interactive) ;; *) echo "demo: unknown mode $MODE" >&2; exit 2 ;; esac

export WINEPREFIX=${DEMO_WINEPREFIX:-$BUILD_WIN/demo-wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
X11_APP_KEY='HKCU\Software\Wine\AppDefaults\simhost.exe\X11 Driver'

# The Wine part: registration, the run, unregistration. Runs where the display is (the real
# one, or xvfb-run's), since the add-in's windows need one from the wineserver's first start.
wine_part() {
  local mode=$1 status=0
  # Global: the exit trap uses it after this function has returned.
  DLL_W=$(winepath -w "$DLL")
  unregister() {
    timeout 60 wine "$SIMHOST" --unregister >/dev/null 2>&1 || true
    timeout 60 wine regsvr32 /s /u "$DLL_W" >/dev/null 2>&1 || true
    timeout 60 wine reg delete "$X11_APP_KEY" /f >/dev/null 2>&1 || true
  }
  trap 'unregister; wineserver -k 2>/dev/null || true' EXIT
  section "Registering lumo.dll (regsvr32) and simhost.exe as the CAD program in $WINEPREFIX"
  timeout 60 wine regsvr32 /s "$DLL_W" || { echo "demo: regsvr32 lumo.dll failed"; return 1; }
  timeout 60 wine "$SIMHOST" --register 2>&1 | sed 's/^/  /' || { echo "demo: simhost.exe --register failed"; return 1; }

  # Wine's Tahoma, the face of the editor's text, has no Hebrew letters: Hebrew is drawn from
  # DejaVu Sans (fonts-dejavu-core) linked to it, as Windows links its fonts.
  timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma /t REG_MULTI_SZ \
    /d 'DejaVuSans.ttf,DejaVu Sans' /f >/dev/null 2>&1 || echo "  note: could not link Hebrew letters to Tahoma"

  rm -rf "$OUT" && mkdir -p "$PICTURES"
  if [[ $mode == --scripted ]]; then
    # No window manager on the virtual display: keep simhost's windows unmanaged, or Wine waits
    # for one each time a window hides.
    timeout 60 wine reg add "$X11_APP_KEY" /v Managed /d N /f >/dev/null 2>&1 || true
    section "Newtext and Edit in simhost.exe, the user's typing played from the scenario"
    # The result is also compared with what the demo is known to give: a difference fails it.
    timeout -k 10 300 wine "$SIMHOST" --scenario "$(winepath -w "$SCENARIO")" --out "$(winepath -w "$RESULT")" \
      --expect "$(winepath -w "$EXPECTED")" --screenshots "$(winepath -w "$PICTURES")" 2>&1 | sed 's/^/  /' || status=$?
  else
    section "Newtext and Edit in simhost.exe: the editors are yours"
    cat <<'HOW'
  Newtext opens the line editor on a new text: type, press "Next Line" for a second line, OK to
  finish. Then Edit opens the bedroom's text (picked for you: the simulated host has no drawing
  on the screen): change it and press OK, or Cancel to leave it as it was. Edit then opens the
  title block in the attribute editor: Up and Down move between its attributes, OK writes them
  back, Cancel or Esc leaves them as they were. Mtext then takes its corner and line height
  from the scenario and opens the multiline editor for a new note: a paragraph a line, OK adds
  it. The last Edit opens the legend in the same editor, and Replace lists the room names (the
  selection is made for you) in the find-and-replace editor: type what to find and its
  replacement, press the Replace button, then Ok. Wine cannot switch
  keyboard layouts for the editor, and it reads your X keyboard once, when it starts: for Hebrew
  letters make Hebrew your first X layout before the demo (setxkbmap il; setxkbmap us after),
  or paste Hebrew text (Ctrl+V or Shift+Insert). A group switch such as us,il with Alt+Shift
  does not reach Wine: the Latin keys go on typing Latin letters. Wine draws a line that mixes
  Hebrew and Latin, and its caret, left to right; Windows draws them right to left. The stored
  bytes are the same either way.
HOW
    wine "$SIMHOST" --interactive "$(winepath -w "$SCENARIO")" --out "$(winepath -w "$RESULT")" 2>&1 | sed 's/^/  /' || status=$?
  fi
  if ((status != 0)); then
    echo "demo: simhost.exe exited $status"
    return 1
  fi

  section "Unregistering"
  unregister
  trap 'wineserver -k 2>/dev/null || true' EXIT
  local left=0
  for key in 'HKCR\Lumo.Lumtext' 'HKCR\BricscadApp.AcadApplication'; do
    if wine reg query "$key" >/dev/null 2>&1; then echo "  $key is still there"; left=1; fi
  done
  ((left == 0)) && echo "  lumo.dll and simhost.exe unregistered, their keys are gone"
  return $left
}

# Re-entered under the virtual display for the scripted run.
if [[ ${DEMO_UNDER_DISPLAY:-} == 1 ]]; then
  wine_part "$MODE"
  exit
fi

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  section "Creating the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
# A wineserver of this prefix started without the display the run uses would make no windows.
wineserver -k 2>/dev/null || true

section "The floor plan before (demo/floor_plan.json)"
echo "  per text: stored = the drawing's bytes; as is = what a program without the add-in shows;"
echo "  decoded = what the add-in's line editor shows, by the font type of the text's style"
"$PRINTER" "$SCENARIO"

if [[ $MODE == --scripted ]]; then
  DEMO_UNDER_DISPLAY=1 xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$BUILD_WIN" "$BUILD_NATIVE" --scripted
else
  wine_part --interactive
fi

section "The floor plan after ($RESULT)"
"$PRINTER" "$RESULT"

if [[ $MODE == --scripted ]]; then
  section "Pictures of the editors"
  shopt -s nullglob
  pictures=("$PICTURES"/*.bmp "$PICTURES"/*.png)
  ((${#pictures[@]})) || { echo "demo: no picture was saved in $PICTURES"; exit 1; }
  for bmp in "$PICTURES"/*.bmp; do
    if command -v convert >/dev/null && convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null; then rm -f "$bmp"; fi
  done
  for p in "$PICTURES"/*.bmp "$PICTURES"/*.png; do echo "  $p"; done
fi

section "The codec on its own: the lumo command-line tool"
typed="שלום (עולם) 2024"
for type in DosHebrew DosEnglish DosEnglishR Windows TrueType; do
  hex=$(printf '%s\n' "$typed" | "$LUMO" encode --type "$type" --hex)
  back=$(printf '%s\n' "$hex" | "$LUMO" decode --type "$type" --hex)
  printf '  %-12s %s -> %s   reads back: %s\n' "$type" "$typed" "$hex" "$back"
done
printf '  font types by name: hebdos.shx %s, arial.ttf %s, zovrin2.shx %s (no HebFonts.txt)\n' \
  $(XDG_CONFIG_HOME=$OUT/no-data-folder "$LUMO" font-type hebdos.shx arial.ttf zovrin2.shx)
