#!/usr/bin/env bash
# Converts every PDF of a folder to Numbers, with the default options and
# with --numbers-content tables --numbers-one-sheet, and checks each result:
# no crash or hang, tools/check/numbers_package.py passes, LibreOffice converts it to
# .ods, and numbers2csv reads it when it holds a table. One line per file:
#   ok   NAME  SECONDS  tables N  pictures N  shapes N   (default mode)
#   BAD  NAME  what went wrong
# Usage: tools/sweep/numbers_corpus.sh [DIR]   (default ../shared/corpus)
# Env: DV_BIN (default build/bin), DV_CORPUS_TIMEOUT (seconds, default 120),
# DV_CORPUS_PASSWORD for files named *protected* (default userpass).
# Exit status 1 when any line is BAD.
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-../shared/corpus}
BIN=${DV_BIN:-build/bin}/docuvane
[ -x "$BIN" ] || { echo "no $BIN: build docuvane or set DV_BIN" >&2; exit 2; }
limit=${DV_CORPUS_TIMEOUT:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp"
bad=0
mode_args() { [ "$1" = default ] && return; echo "--numbers-content tables --numbers-one-sheet"; }

for mode in default tables; do
  mkdir -p "$work/$mode"
  for pdf in "$dir"/*.pdf; do
    name=$(basename "$pdf" .pdf)
    pass=()
    case "$name" in *protected*) pass=(--password "${DV_CORPUS_PASSWORD:-userpass}") ;; esac
    start=$(date +%s.%N)
    # shellcheck disable=SC2046
    TMPDIR="$work/tmp" timeout "$limit" "$BIN" convert "$pdf" --to numbers --quiet $(mode_args $mode) "${pass[@]}" \
      --out "$work/$mode" > "$work/$mode/$name.log" 2>&1
    rc=$?
    secs=$(echo "$(date +%s.%N) - $start" | bc)
    echo "$rc $secs" > "$work/$mode/$name.rc"
  done
  # One LibreOffice run for all results of the mode.
  if command -v soffice > /dev/null && ls "$work/$mode"/*.numbers > /dev/null 2>&1; then
    HOME="$work/home" timeout 900 soffice --headless --norestore --convert-to ods --outdir "$work/$mode/ods" \
      "$work/$mode"/*.numbers > "$work/$mode/lo.log" 2>&1
  fi
done

for pdf in "$dir"/*.pdf; do
  name=$(basename "$pdf" .pdf)
  line=""
  for mode in default tables; do
    read -r rc secs < "$work/$mode/$name.rc"
    doc="$work/$mode/$name.numbers"
    what=""
    if [ "$rc" -ge 124 ]; then what="$mode: crash or hang (status $rc)"
    elif [ "$rc" -ne 0 ]; then what="$mode: failed: $(head -1 "$work/$mode/$name.log")"
    elif [ ! -s "$doc" ]; then what="$mode: no document"
    elif ! out=$(tools/check/numbers_package.py "$doc" --quiet 2>&1); then what="$mode: tools/check/numbers_package.py: $(echo "$out" | head -2 | tr '\n' ' ')"
    elif command -v soffice > /dev/null && [ ! -s "$work/$mode/ods/$name.ods" ]; then what="$mode: LibreOffice wrote no .ods"
    elif unzip -p "$doc" index.xml | grep '<sf:tabular-info ' > /dev/null && command -v numbers2csv > /dev/null &&
         ! numbers2csv "$doc" > /dev/null 2>&1; then what="$mode: numbers2csv refuses it"
    fi
    if [ -n "$what" ]; then
      line="BAD  $name  $what"
      break
    fi
    if [ "$mode" = default ]; then
      x=$(unzip -p "$doc" index.xml)
      line=$(printf "ok   %-32s %6.2fs  tables %s  pictures %s  shapes %s" "$name" "$secs" \
        "$(grep -o '<sf:tabular-info ' <<< "$x" | wc -l)" "$(grep -o '<sf:media ' <<< "$x" | wc -l)" \
        "$(grep -o '<sf:shape ' <<< "$x" | wc -l)")
    fi
  done
  echo "$line"
  case "$line" in BAD*) bad=1 ;; esac
done
exit $bad
