#!/usr/bin/env bash
# A mutation run: each mutation of mutations.txt (or of the file given) is put into the source
# tree alone, the native build is rebuilt and its tests run; a mutation the tests do not catch
# survives, and the table at the end says so. The tree is restored after each mutation, also
# when the run is interrupted.
#
# usage: tools/mutate/mutate.sh [--all-tests] [--only NAME[,NAME...]] [MUTATIONS-FILE]
#   --all-tests  also the fault sweep (every scenario with each host call failing; slow)
#   --only       just the mutations named
# Environment: MUTATE_BUILD_DIR (default build/mutate), MUTATE_JOBS (ctest -j, default 2).
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"

all_tests=0 only="" defs="$ROOT/tools/mutate/mutations.txt"
while (($#)); do
  case $1 in
    --all-tests) all_tests=1 ;;
    --only) only=${2:?--only needs names}; shift ;;
    -*) echo "mutate: unknown option $1" >&2; exit 2 ;;
    *) defs=$1 ;;
  esac
  shift
done
BUILD=${MUTATE_BUILD_DIR:-$ROOT/build/mutate}
JOBS=${MUTATE_JOBS:-2}
EXCLUDE=()
((all_tests)) || EXCLUDE=(-E '^fault_sweep$')

names=() files=() finds=() replaces=()
parse() {
  local line key value n=-1 lineno=0
  while IFS= read -r line || [[ -n $line ]]; do
    lineno=$((lineno + 1))
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    key=${line%%[[:space:]]*}
    value=${line#"$key"}
    value=${value#"${value%%[![:space:]]*}"}
    case $key in
      name) n=$((n + 1)); names[n]=$value; files[n]=""; finds[n]=""; replaces[n]="" ;;
      file|find|replace)
        ((n >= 0)) || { echo "mutate: $defs:$lineno: '$key' before any 'name'" >&2; exit 2; }
        case $key in file) files[n]=$value ;; find) finds[n]=$value ;; replace) replaces[n]=$value ;; esac ;;
      *) echo "mutate: $defs:$lineno: unknown key '$key' (name, file, find, replace)" >&2; exit 2 ;;
    esac
  done <"$defs"
  local i
  for i in "${!names[@]}"; do
    [[ -n ${files[i]} && -n ${finds[i]} ]] || { echo "mutate: '${names[i]}' needs a file and a find line" >&2; exit 2; }
  done
}

occurrences() {  # TEXT PATTERN: how often PATTERN occurs literally in TEXT
  local text=$1 count=0
  while [[ $text == *"$2"* ]]; do
    text=${text#*"$2"}
    count=$((count + 1))
  done
  echo "$count"
}

read_file() { local c; c=$(cat "$1"; printf x); printf '%s' "${c%x}"; }

# Every pattern is checked before anything is built, so a stale definition stops the run at once.
check_patterns() {
  local i bad=0 count
  for i in "${!names[@]}"; do
    if [[ ! -f ${files[i]} ]]; then
      echo "mutate: ${names[i]}: no file ${files[i]}" >&2; bad=1; continue
    fi
    count=$(occurrences "$(read_file "${files[i]}")" "${finds[i]}")
    if ((count != 1)); then
      echo "mutate: ${names[i]}: the text to change occurs $count times in ${files[i]} (must be once): ${finds[i]}" >&2
      bad=1
    fi
  done
  ((bad == 0)) || { echo "mutate: adjust $defs to the code as it reads now" >&2; exit 2; }
}

backup="" target=""
restore() {
  if [[ -n $backup ]]; then
    cp "$backup" "$target"
    rm -f "$backup"
    backup=""
  fi
}
trap restore EXIT
trap 'restore; exit 130' INT TERM

build() { cmake --build "$BUILD" >"$BUILD/mutate-build.log" 2>&1; }

parse
check_patterns
selected=()
for i in "${!names[@]}"; do
  if [[ -z $only || ,$only, == *",${names[i]},"* ]]; then selected+=("$i"); fi
done
((${#selected[@]})) || { echo "mutate: no mutation named $only" >&2; exit 2; }

mkdir -p "$BUILD"
echo "== configuring and building the unmutated tree in ${BUILD#"$ROOT"/}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
build || { tail -n 30 "$BUILD/mutate-build.log"; echo "mutate: the unmutated tree does not build" >&2; exit 1; }
if ! ctest --test-dir "$BUILD" -j "$JOBS" "${EXCLUDE[@]}" >"$BUILD/mutate-baseline.log" 2>&1; then
  grep -E 'Failed|\*\*\*' "$BUILD/mutate-baseline.log" | tail -n 20
  echo "mutate: the tests fail before any mutation; fix them first" >&2
  exit 1
fi

results=() survived=0
for i in "${selected[@]}"; do
  name=${names[i]} target=${files[i]}
  echo "== $name (${target})"
  backup=$(mktemp)
  cp "$target" "$backup"
  content=$(read_file "$target")
  printf '%s' "${content/"${finds[i]}"/"${replaces[i]}"}" >"$target"
  log="$BUILD/mutate-$name.log"
  if ! build; then
    cp "$BUILD/mutate-build.log" "$log"
    results+=("$(printf '%-38s %-9s %s' "$name" "invalid" "does not build (see ${log#"$ROOT"/})")")
  elif ctest --test-dir "$BUILD" -j "$JOBS" "${EXCLUDE[@]}" >"$log" 2>&1; then
    survived=$((survived + 1))
    results+=("$(printf '%-38s %-9s %s' "$name" "SURVIVED" "every test passes")")
  else
    failing=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log" | tr '\n' ' ')
    results+=("$(printf '%-38s %-9s %s' "$name" "caught" "${failing% }")")
  fi
  restore
done
echo "== rebuilding the unmutated tree"
build || echo "mutate: the restored tree does not build: check git status" >&2

echo
printf '%-38s %-9s %s\n' mutation result "failing tests"
printf '%s\n' "${results[@]}"
echo "${#selected[@]} mutations, $survived survived"
((survived == 0))
