#!/usr/bin/env bash
# Pages that ask for drawing without end (tools/fixtures/robustness_nested_masks.py:
# soft masks inside soft masks' forms, forms that draw forms twice, a Type 3
# glyph that does so, a pattern of cells smaller than a pixel, a page of
# more painting than a page may take): each converted to .txt, .docx and
# .png with the default readers inside a 1 GB memory group (the target: exit
# 0 and well under a minute each, where such pages took the machine's
# memory or minutes), with the group's peak and the wall time. Then how
# long a cancel takes while such a page is drawn: SIGTERM is sent a few
# seconds into jobs that are still drawing one (target: ended within 2 s,
# exit 143, nothing written).
# Then heavy pages whose words must all come out (tools/fixtures/budget_pages.py:
# a map of 1.2 million small curved fills and 11 labels, a sheet of 150,000
# uses of a form holding a word, a Type 3 text after 150,000 forms, eight
# pages of 800,000 filled paths and 11 labels each), to .txt and .docx in
# memory groups of 512 MB and 1 GB with 1, 2, 4 and 8 readers (the target:
# never killed, every word written, the same output in every group of 1 GB
# and with every reader count); a page of 400,000 words to .txt, .docx and
# .pptx in groups of 512 MB, 768 MB and 1 GB (below a reader's room never
# killed, its first words kept and the rest named as lost; in 1 GB every
# word to text and Word, while PowerPoint, which holds a slide's runs as
# markup, takes 1.8 GB and is killed); 10,000 soft-masked
# drop shadows to .png, against the engine's own render (mutool draw); the
# pages after a Type 3 glyph that draws a form after 150,000 forms, to .png
# with 1 and 4 readers, against the pages converted alone.
#   tools/bench/hostile_pages.sh [BUILD_DIR]   (default build/; another
#       build, an earlier commit's, gives the figures before a change)
# Needs root and cgroup v1's memory controller (tools/bench/lib/memory_group.sh).
# Env: DV_BENCH_GROUP_MB (default 1024), DV_BENCH_LIMIT (seconds a run may
# take before it is killed, default 120), DV_BENCH_SETTLE (seconds before
# the signal, default 3), DV_BENCH_WORD_GROUPS (default "512 1024"),
# DV_BENCH_WORD_JOBS (default "1 2 4 8 default": "default" asks for no
# count), DV_BENCH_WORD_KINDS (default "map
# formsheet type3text heavy"), DV_BENCH_TEXT_GROUPS (the 400,000 words'
# groups, default "512 768" and DV_BENCH_GROUP_MB), DV_BENCH_WORDS=0 (only
# the hostile shapes).
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
source "$here/tools/bench/lib/memory_group.sh"
problem=$(group_problem)
[ -z "$problem" ] || { echo "tools/bench/hostile_pages.sh: $problem" >&2; exit 2; }
group_mb=${DV_BENCH_GROUP_MB:-1024}
limit=${DV_BENCH_LIMIT:-120}
settle=${DV_BENCH_SETTLE:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}
/usr/bin/python3 "$here/tools/fixtures/robustness_nested_masks.py" "$work/pdf"

echo "-- each page in a ${group_mb} MB memory group, default readers ($(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg))"
printf '%-30s %-5s %5s %9s %9s  %s\n' page type exit "peak MB" seconds "words of the page in the text"
for pdf in "$work"/pdf/*.pdf; do
  name=$(basename "$pdf" .pdf)
  for type in txt docx png; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    GROUP_LOG="$work/log" group_run "$group_mb" "$limit" "$exe" convert -q --to "$type" --out "$work/out" "$pdf" ||
      { echo "cannot run in a memory group" >&2; exit 2; }
    words=
    [ "$type" != txt ] || words=$(tr -s ' \n' '  ' < "$work/out/$name.txt" 2>/dev/null)
    printf '%-30s %-5s %5d %9d %9s  %s\n' "$name" "$type" "$GROUP_STATUS" "$GROUP_PEAK_MB" "$GROUP_SECONDS" "$words"
  done
done

# A job that is still drawing such a page when SIGTERM comes (recognition
# draws it at 288 dpi; a page image at 600 dpi; eight such pages one after
# the other to Word).
pages=()
for _ in 1 2 3 4 5 6 7 8; do pages+=("$work/pdf/nested_masks_doubling_12.pdf"); done
qpdf --empty --pages "${pages[@]}" -- "$work/pdf/doubling_8_pages.pdf"
echo "-- SIGTERM ${settle} s into a job drawing a page"
for c in "nested_masks_doubling_12:--ocr eng --to txt" "nested_masks_doubling_12:--to png --dpi 600" \
         "nested_masks_doubling_12:--to docx" "doubling_8_pages:--to docx" "doubling_8_pages:--to png"; do
  name=${c%%:*}
  read -r -a options <<< "${c#*:}"
  rm -rf "$work/out" && mkdir -p "$work/out"
  "$exe" convert -q "${options[@]}" --out "$work/out" "$work/pdf/$name.pdf" >/dev/null 2>&1 &
  pid=$!
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    printf '%-26s %-26s finished before the signal (exit %d)\n' "$name" "${c#*:}" $?
    continue
  fi
  t0=$(date +%s%N)
  kill -TERM "$pid"
  rc=0
  wait "$pid" || rc=$?
  t1=$(date +%s%N)
  printf '%-26s %-26s exit %d, %5d ms after SIGTERM, %d files left\n' "$name" "${c#*:}" "$rc" \
    $(((t1 - t0) / 1000000)) "$(ls -A "$work/out" | wc -l)"
done

[ "${DV_BENCH_WORDS:-1}" != 0 ] || exit 0
/usr/bin/python3 "$here/tools/fixtures/budget_pages.py" "$work/words"

# The paragraphs of a Word output, its text boxes' included, as python-docx
# reads them: a line each.
DOCX_TEXT='
import sys
import docx
from docx.oxml.ns import qn
for p in docx.Document(sys.argv[1]).element.body.iter(qn("w:p")):
    print("".join(t.text or "" for t in p.iter(qn("w:t"))))
'

# words FILE KIND: a sum of the output's text and what of the page's words
# it holds, as "written/shown"; a Word output is read as python-docx reads
# it.
words() {
  local file=$1 kind=$2 text=$work/words.txt
  [ -s "$file" ] || { echo "-"; return; }
  case $file in
    *.docx) /usr/bin/python3 -c "$DOCX_TEXT" \
              "$file" > "$text" 2> /dev/null || { echo "unreadable"; return; } ;;
    *.pptx) unzip -p "$file" 'ppt/slides/slide*.xml' 2> /dev/null | grep -o '<a:t>[^<]*' | sed 's/<a:t>//' \
              > "$text" ;;
    *) cp "$file" "$text" ;;
  esac
  # A short sum of the text read, to see that every group and reader
  # count gives the same output.
  printf '%s ' "$(md5sum < "$text" | cut -c1-8)"
  case $kind in
    map) echo "$(grep -oE "Label [0-9]+" "$text" | sort -u | wc -l)/11 labels" ;;
    heavy) echo "$(grep -oE "Label [0-9]+" "$text" | wc -l)/88 labels" ;;
    formsheet) echo "$(grep -o Label "$text" | wc -l)/150000 labels" ;;
    type3text) echo "$(grep -c "Type three words after the forms" "$text")/1 Type 3 lines" ;;
    words) echo "$(grep -oE "[a-z]+" "$text" | wc -l)/400006 words" ;;
  esac
}

echo "-- heavy pages whose words must come out, in memory groups, each reader count"
printf '%-10s %-5s %6s %7s %5s %9s %9s  %s\n' page type "group" jobs exit "peak MB" seconds "words written"
for group in ${DV_BENCH_WORD_GROUPS:-512 1024}; do
  for kind in ${DV_BENCH_WORD_KINDS:-map formsheet type3text heavy}; do
    for type in txt docx; do
      for jobs in ${DV_BENCH_WORD_JOBS:-1 2 4 8 default}; do
        rm -rf "$work/out" && mkdir -p "$work/out"
        count=(--jobs "$jobs")
        [ "$jobs" != default ] || count=()
        GROUP_LOG="$work/log" group_run "$group" "$limit" "$exe" convert -q "${count[@]}" --to "$type" \
          --out "$work/out" "$work/words/$kind.pdf" || { echo "cannot run in a memory group" >&2; exit 2; }
        printf '%-10s %-5s %6d %7s %5d %9d %9s  %s\n' "$kind" "$type" "$group" "$jobs" "$GROUP_STATUS" \
          "$GROUP_PEAK_MB" "$GROUP_SECONDS" "$(words "$work/out/$kind.$type" "$kind")"
      done
    done
  done
done
# The page of 400,000 words in rooms below a reader's and at one, to the
# lightest writer, Word, and PowerPoint, which holds a slide's runs.
for group in ${DV_BENCH_TEXT_GROUPS:-512 768 $group_mb}; do
  for type in txt docx pptx; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    GROUP_LOG="$work/log" group_run "$group" "$limit" "$exe" convert -q --to "$type" --out "$work/out" \
      "$work/words/words.pdf" || { echo "cannot run in a memory group" >&2; exit 2; }
    printf '%-10s %-5s %6d %7s %5d %9d %9s  %s\n' words "$type" "$group" - "$GROUP_STATUS" "$GROUP_PEAK_MB" \
      "$GROUP_SECONDS" "$(words "$work/out/words.$type" words)"
  done
done

echo "-- 10,000 soft-masked drop shadows at 72 dpi: dark pixels, and the engine's own render's"
rm -rf "$work/out" && mkdir -p "$work/out"
GROUP_LOG="$work/log" group_run "$group_mb" "$limit" "$exe" convert -q --to png --dpi 72 --out "$work/out" \
  "$work/words/shadows.pdf" || { echo "cannot run in a memory group" >&2; exit 2; }
mutool draw -q -r 72 -o "$work/shadows.mutool.png" "$work/words/shadows.pdf" 1 2> /dev/null
/usr/bin/python3 - "$work/out/shadows/1.png" "$work/shadows.mutool.png" "$GROUP_STATUS" "$GROUP_PEAK_MB" \
  "$GROUP_SECONDS" <<'PY'
import os, sys
from PIL import Image
def dark(path):
    if not os.path.exists(path):
        return "-"
    return sum(1 for v in Image.open(path).convert("L").getdata() if v < 128)
print("exit %s, %s MB, %s s: %s dark pixels, mutool draw %s" % (sys.argv[3], sys.argv[4], sys.argv[5],
                                                               dark(sys.argv[1]), dark(sys.argv[2])))
PY

echo "-- a Type 3 glyph drawing a form after 150,000 forms: pages 2 to 50 that differ from the page alone"
rm -rf "$work/alone" && mkdir -p "$work/alone"
"$exe" convert -q --to png --dpi 72 --pages 2-50 --out "$work/alone" "$work/words/cutglyph.pdf" > /dev/null 2>&1
for jobs in 1 4 4; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  GROUP_LOG="$work/log" group_run "$group_mb" "$limit" "$exe" convert -q --jobs "$jobs" --to png --dpi 72 \
    --out "$work/out" "$work/words/cutglyph.pdf" || { echo "cannot run in a memory group" >&2; exit 2; }
  differ=()
  for k in $(seq 2 50); do
    cmp -s "$work/alone/cutglyph/$((k - 1)).png" "$work/out/cutglyph/$k.png" || differ+=("$k")
  done
  printf '%d readers: exit %d, %d MB, %s s; %d pages differ: %s\n' "$jobs" "$GROUP_STATUS" "$GROUP_PEAK_MB" \
    "$GROUP_SECONDS" "${#differ[@]}" "${differ[*]}"
done
