#!/usr/bin/env bash
# Crash and hang hunt over a folder of real-world PDFs: every file is
# converted to every given type with a time limit, and every Word document
# made is opened by LibreOffice with its Word filter (no fallback to a text
# import) and printed to PDF. One line per file and type:
#   ok    NAME -> TYPE  SECONDS  what came out
#   fail  NAME -> TYPE  SECONDS  the converter's own error line (an ordinary failure)
#   BAD   NAME -> TYPE  ...      a crash (signal), a hang, a sanitizer report,
#                                success without output, a .docx, .rtf or .doc LibreOffice cannot open,
#                                an .rtf or .doc that is not ASCII with balanced groups,
#                                or a .pptx LibreOffice does not print one page per slide
# Usage: tools/sweep/convert_corpus.sh [DIR] [TYPE...]   (default: ../shared/corpus, docx txt xlsx csv png;
#   also pptx, rtf, doc, and ocr-docx / ocr-pptx / ocr-rtf for the OCR road)
# Env: DV_BIN (folder of docuvane, default build/bin), DV_CORPUS_TIMEOUT (seconds per
# conversion, default 300), DV_CORPUS_PASSWORD (for *protected* files, default userpass),
# DV_CORPUS_KEEP=1 keeps the outputs (their folder is printed at the end).
# Exit status 1 when any line is BAD; ordinary failures are listed, not counted.
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-../shared/corpus}
shift || true
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(docx txt xlsx csv png)
BIN=${DV_BIN:-build/bin}/docuvane
[ -x "$BIN" ] || { echo "no $BIN: build docuvane or set DV_BIN" >&2; exit 2; }
limit=${DV_CORPUS_TIMEOUT:-300}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
work=$(mktemp -d)
if [ "${DV_CORPUS_KEEP:-0}" = 1 ]; then
  trap 'echo "outputs kept in $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
have_lo=0
command -v soffice > /dev/null && have_lo=1
mkdir -p "$work/lo-home"
sanitizer='ERROR: (Address|Leak|Thread|Memory|Undefined)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer'
n_ok=0 n_fail=0 n_bad=0

# describe OUT TYPE: a few words about what a conversion left in OUT.
describe() {
  local out=$1 t=$2 f
  case "$t" in
    png | jpeg | gif | bmp | tiff | csv)
      local n bytes
      n=$(find "$out" -type f | wc -l)
      bytes=$(du -sb "$out" | cut -f1)
      echo "$n files, $bytes bytes" ;;
    *)
      f=$(find "$out" -maxdepth 1 -type f | head -1)
      [ -n "$f" ] && echo "$(stat -c %s "$f") bytes" ;;
  esac
}

for pdf in "$dir"/*.pdf; do
  [ -e "$pdf" ] || continue
  name=$(basename "$pdf" .pdf)
  srcpages=$(pdfinfo "$pdf" 2> /dev/null | awk '/^Pages:/ {print $2}')
  [ -n "$srcpages" ] || srcpages=$(pdfinfo -upw "${DV_CORPUS_PASSWORD:-userpass}" "$pdf" 2> /dev/null | awk '/^Pages:/ {print $2}')
  for kind in "${types[@]}"; do
    t=$kind
    extra=()
    case "$t" in ocr-docx | ocr-pptx | ocr-rtf) t=${t#ocr-}; extra=(--ocr eng) ;; esac
    case "$pdf" in *protected*) extra+=(--password "${DV_CORPUS_PASSWORD:-userpass}") ;; esac
    out="$work/$name-$kind"
    mkdir -p "$out" "$out.tmp"
    start=$(date +%s.%N)
    TMPDIR="$out.tmp" timeout "$limit" "$BIN" convert "$pdf" --to "$t" ${extra[@]+"${extra[@]}"} --out "$out" \
      > "$out.log" 2>&1 < /dev/null
    rc=$?
    secs=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1fs", b - a }')
    label=$(printf '%-30s -> %-8s %7s' "$name.pdf" "$kind" "$secs")
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
      echo "BAD   $label  hang: no result after ${limit}s"; n_bad=$((n_bad + 1))
    elif [ $rc -gt 128 ]; then
      echo "BAD   $label  crash: signal $((rc - 128)): $(grep -v '^\s*$' "$out.log" | tail -1)"; n_bad=$((n_bad + 1))
      tail -8 "$out.log" | sed 's/^/        /'
    elif grep -q -E "$sanitizer" "$out.log"; then
      echo "BAD   $label  rc=$rc sanitizer: $(grep -m1 -E "$sanitizer" "$out.log")"; n_bad=$((n_bad + 1))
      grep -m1 -A12 -E "$sanitizer" "$out.log" | grep -E '^\s+#[0-9]' | head -8 | sed 's/^/        /'
    elif [ $rc -ne 0 ]; then
      echo "fail  $label  rc=$rc: $(grep -v '^\s*$' "$out.log" | tail -1)"; n_fail=$((n_fail + 1))
    elif [ -z "$(find "$out" -type f | head -1)" ] && grep -q "no text found" "$out.log"; then
      echo "ok    $label  no text: nothing written"; n_ok=$((n_ok + 1))
    elif [ -z "$(find "$out" -type f | head -1)" ]; then
      echo "BAD   $label  exit 0 but no output"; n_bad=$((n_bad + 1))
    elif [ -n "$(ls -A "$out.tmp")" ]; then
      echo "BAD   $label  temporary files left: $(cd "$out.tmp" && find . -mindepth 1 | head -3 | tr '\n' ' ')"; n_bad=$((n_bad + 1))
    elif [ "$t" = pptx ] && [ $have_lo -eq 1 ]; then
      pptx=$(find "$out" -maxdepth 1 -name '*.pptx' | head -1)
      slides=$(unzip -Z1 "$pptx" 2> /dev/null | grep -c -E '^ppt/slides/slide[0-9]+\.xml$')
      HOME="$work/lo-home" timeout 180 soffice --headless --convert-to pdf --outdir "$out/lo" "$pptx" \
        > "$out.lo.log" 2>&1 < /dev/null
      lorc=$?
      lopages=$(pdfinfo "$out/lo/$(basename "$pptx" .pptx).pdf" 2> /dev/null | awk '/^Pages:/ {print $2}')
      if [ $lorc -ne 0 ] || [ -z "$lopages" ] || [ "$lopages" != "$slides" ]; then
        echo "BAD   $label  LibreOffice prints ${lopages:-no} pages for $slides slides (rc=$lorc)"
        n_bad=$((n_bad + 1))
      else
        echo "ok    $label  $(describe "$out" "$t"), $slides slides, LibreOffice prints $lopages pages (PDF ${srcpages:-?})"
        n_ok=$((n_ok + 1))
      fi
    elif { [ "$t" = rtf ] || [ "$t" = doc ]; } && ! why=$(/usr/bin/python3 tools/check/rtf_file.py "$out"/*."$t"); then
      echo "BAD   $label  $why"; n_bad=$((n_bad + 1))
    elif { [ "$t" = rtf ] || [ "$t" = doc ]; } && [ $have_lo -eq 1 ]; then
      rtf=$(find "$out" -maxdepth 1 -name "*.$t" | head -1)
      HOME="$work/lo-home" timeout 180 soffice --headless --infilter="Rich Text Format" --convert-to pdf --outdir "$out/lo" "$rtf" \
        > "$out.lo.log" 2>&1 < /dev/null
      lorc=$?
      lopages=$(pdfinfo "$out/lo/$(basename "$rtf" ".$t").pdf" 2> /dev/null | awk '/^Pages:/ {print $2}')
      if [ $lorc -ne 0 ] || [ -z "$lopages" ]; then
        echo "BAD   $label  LibreOffice cannot open it (rc=$lorc): $(grep -v -e javaldx -e '^\s*$' "$out.lo.log" | tail -1)"
        n_bad=$((n_bad + 1))
      else
        echo "ok    $label  $(describe "$out" "$t"), ASCII and balanced, LibreOffice prints $lopages pages (PDF ${srcpages:-?})"
        n_ok=$((n_ok + 1))
      fi
    elif [ "$t" = docx ] && [ $have_lo -eq 1 ]; then
      docx=$(find "$out" -maxdepth 1 -name '*.docx' | head -1)
      HOME="$work/lo-home" timeout 180 soffice --headless --infilter="MS Word 2007 XML" --convert-to pdf --outdir "$out/lo" "$docx" \
        > "$out.lo.log" 2>&1 < /dev/null
      lorc=$?
      lopdf="$out/lo/$(basename "$docx" .docx).pdf"
      lopages=$(pdfinfo "$lopdf" 2> /dev/null | awk '/^Pages:/ {print $2}')
      if [ $lorc -ne 0 ] || [ -z "$lopages" ]; then
        reason="rc=$lorc"; [ $lorc -eq 124 ] && reason="hang"
        echo "BAD   $label  LibreOffice cannot open it ($reason): $(grep -v -e javaldx -e '^\s*$' "$out.lo.log" | tail -1)"
        n_bad=$((n_bad + 1))
      else
        echo "ok    $label  $(describe "$out" "$t"), LibreOffice prints $lopages pages (PDF ${srcpages:-?})"
        n_ok=$((n_ok + 1))
      fi
    else
      echo "ok    $label  $(describe "$out" "$t")"; n_ok=$((n_ok + 1))
    fi
    [ "${DV_CORPUS_KEEP:-0}" = 1 ] || rm -rf "$out" "$out.tmp"
  done
done
echo "$n_ok ok, $n_fail failed, $n_bad bad"
[ $n_bad -eq 0 ]
