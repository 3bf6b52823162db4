#!/usr/bin/env bash
# Every real-world PDF of the shared corpus converts to EPUB without a crash
# or a hang, and epubcheck finds no error in any book. One line per file:
# name, result, epubcheck. The long documents of real/ stay out to keep the
# sweep short (DV_CORPUS_DEPTH=2 takes them in).
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
source "$(dirname "$0")/lib/need.sh"
need_corpus
corpus=$CORPUS
need_epubcheck
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Jobs at once: epubcheck starts a JVM per book, the machine is shared.
parallel=4

one() {  # pdf work bin jar
  local pdf=$1 work=$2 bin=$3 jar=$4 name extra=() rc verdict check
  name=$(basename "$pdf" .pdf)
  case "$name" in *protected*) extra=(--password userpass) ;; esac
  mkdir -p "$work/$name"
  timeout 300 "$bin" convert "$pdf" --to epub ${extra[@]+"${extra[@]}"} --quiet --out "$work/$name" \
    > "$work/$name.log" 2>&1 < /dev/null
  rc=$?
  if [ $rc -ge 124 ] || grep -q -E 'AddressSanitizer|runtime error|LeakSanitizer' "$work/$name.log"; then
    verdict="FAIL crash or hang (rc=$rc): $(tail -2 "$work/$name.log" | tr '\n' ' ')"
  elif [ $rc -ne 0 ]; then
    verdict="FAIL rc=$rc: $(tail -2 "$work/$name.log" | tr '\n' ' ')"
  elif [ ! -s "$work/$name/$name.epub" ]; then
    verdict="FAIL no book"
  else
    java $EPUBCHECK_JVM -jar "$jar" "$work/$name/$name.epub" > "$work/$name.check" 2>&1
    check=$(grep -o '[0-9]* fatals / [0-9]* errors / [0-9]* warnings' "$work/$name.check")
    if grep -q "0 fatals / 0 errors" "$work/$name.check"; then
      verdict="ok epubcheck: $check"
    else
      verdict="FAIL epubcheck: $check $(grep -E '^(ERROR|FATAL)' "$work/$name.check" | head -2 | tr '\n' ' ')"
    fi
  fi
  echo "$name: $verdict"
  rm -rf "${work:?}/$name"
}
export -f one

find "$corpus" -maxdepth "${DV_CORPUS_DEPTH:-1}" -name '*.pdf' -print0 | sort -z \
  | xargs -0 -P "$parallel" -I{} bash -c 'one "$1" "$2" "$3" "$4"' _ {} "$work" "$BIN" "$EPUBCHECK_JAR" \
  | tee "$work/summary"
if grep -q ": FAIL" "$work/summary"; then exit 1; fi
echo PASS
