#!/usr/bin/env bash
# Outputs in a folder others can write to: a link planted at the output name
# while a long job runs is never followed (text, CSV, page images); twenty
# runs at once, each converting a different report.pdf into one folder, leave
# twenty whole outputs of each type under "(n)" names; a job killed with
# SIGKILL leaves nothing under its final name, and the next run removes the
# work files, the empty reserved name and the private temporary folder the
# killed process left; another program that takes the reserved name during a
# run keeps its file, and the conversion is kept under the next "(n)" name.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# Twenty one-page reports, each with its own marker; a long document (text
# and CSV jobs of it run for seconds) and a shorter one for page images.
/usr/bin/python3 - "$work" <<'PY' || { echo "FAIL: fixtures" >&2; exit 1; }
import os, sys
from reportlab.pdfgen import canvas
w = sys.argv[1]
for i in range(20):
    d = os.path.join(w, "src", str(i))
    os.makedirs(d)
    c = canvas.Canvas(os.path.join(d, "report.pdf"))
    c.drawString(72, 720, "marker%02d" % i)
    c.showPage()
    c.save()
def long(name, pages):
    c = canvas.Canvas(os.path.join(w, name))
    for p in range(pages):
        for r in range(8):
            for col in range(4):
                c.drawString(72 + col * 110, 700 - r * 18, "p%dr%dc%d word" % (p, r, col))
        c.showPage()
    c.save()
long("long.pdf", 3000)
long("pics.pdf", 300)
PY

# Waits (at most 30 s) until the path exists; false when it never did.
wait_for() {
  local i
  for ((i = 0; i < 30000; i++)); do
    [ -e "$1" ] && return 0
    sleep 0.001
  done
  return 1
}

# --- A link planted at the reserved name during the run.
plant() {  # type, source, stem, extra args...
  local type=$1 src=$2 stem=$3
  shift 3
  local out="$work/plant-$type" victim="$work/victim-$type"
  mkdir -p "$out" "$victim"
  printf 'export X=1\n' > "$victim/bashrc"
  "$BIN" convert "$src" --to "$type" --out "$out" "$@" > "$work/plant.log" 2>&1 &
  local pid=$!
  if ! wait_for "$out/$stem"; then
    fail "$type: the name was never reserved: $(cat "$work/plant.log")"
    wait $pid
    return
  fi
  # The other user's move: the reserved name becomes a link to their target.
  if [ "$type" = txt ]; then
    rm -f "$out/$stem" && ln -s "$victim/bashrc" "$out/$stem"
  else
    rmdir "$out/$stem" 2> /dev/null && ln -s "$victim" "$out/$stem"
  fi
  kill -0 $pid 2> /dev/null || fail "$type: the job ended before the link was planted; the check proved nothing"
  wait $pid
  [ "$(cat "$victim/bashrc")" = "export X=1" ] || fail "$type: the link was followed into the target file"
  [ "$(ls -A "$victim")" = bashrc ] || fail "$type: files were dropped through the link: $(ls "$victim" | head -3)"
  [ -z "$(find "$out" -name '.dvtmp-*')" ] || fail "$type: work files left: $(ls -A "$out")"
}
plant txt "$work/long.pdf" long.txt
plant csv "$work/long.pdf" long
plant png "$work/pics.pdf" pics --dpi 36

# --- Twenty runs at once into one folder.
for type in txt docx csv png; do
  shared="$work/shared-$type"
  mkdir -p "$shared"
  pids=()
  for i in $(seq 0 19); do
    "$BIN" convert "$work/src/$i/report.pdf" --to "$type" --out "$shared" --dpi 36 > "$work/par-$type-$i.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
  [ "$failed" -eq 0 ] || fail "$type: $failed of 20 parallel runs failed: $(cat "$work"/par-"$type"-*.log | grep -v ' -> ' | head -3)"
  /usr/bin/python3 - "$shared" "$type" <<'PY' || fail "$type: the twenty outputs are not whole and distinct"
import os, re, sys, zipfile
shared, kind = sys.argv[1], sys.argv[2]
ext = {"txt": ".txt", "docx": ".docx"}.get(kind, "")
names = sorted(os.listdir(shared))
want = sorted(["report" + ext] + ["report(%d)%s" % (n, ext) for n in range(1, 20)])
if names != want:
    sys.exit("names: %s" % names)
markers = []
for name in names:
    path = os.path.join(shared, name)
    if kind == "txt":
        text = open(path, encoding="utf-8-sig").read()
    elif kind == "docx":
        # Word may split a word into several runs.
        xml = zipfile.ZipFile(path).read("word/document.xml").decode()
        text = "".join(re.findall(r"<w:t(?: [^>]*)?>([^<]*)", xml))
    elif kind == "csv":
        text = "".join(open(os.path.join(path, f)).read() for f in os.listdir(path))
    else:
        files = os.listdir(path)
        if files != ["1.png"] or open(os.path.join(path, "1.png"), "rb").read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit("%s holds %s" % (name, files))
        continue
    found = re.findall(r"marker\d\d", text)
    if len(found) != 1:
        sys.exit("%s holds %s" % (name, found))
    markers += found
if kind != "png" and len(set(markers)) != 20:
    sys.exit("markers: %s" % sorted(markers))
PY
done

# --- SIGKILL in the middle of a folder job, then the next run.
killed() {  # type, source, stem, extra args...
  local type=$1 src=$2 stem=$3
  shift 3
  local out="$work/kill-$type"
  mkdir -p "$out"
  "$BIN" convert "$src" --to "$type" --out "$out" "$@" > /dev/null 2>&1 &
  local pid=$! i n=0 workdir=""
  for ((i = 0; i < 3000; i++)); do
    workdir=$(find "$out" -maxdepth 1 -name '.dvtmp-*' -type d | head -1)
    if [ -n "$workdir" ]; then
      n=$(find "$workdir" -type f | wc -l)
      [ "$n" -ge 5 ] && break
    fi
    sleep 0.01
  done
  [ "$n" -ge 5 ] || fail "$type: the job never got under way"
  kill -9 $pid
  wait $pid 2> /dev/null
  local private
  private=$(find "$TMPDIR" -maxdepth 1 -name "docuvane-$pid-*" | head -1)
  [ -n "$private" ] || fail "$type: no private folder of the killed run to look for"
  # Nothing under the final name: at most the empty reservation.
  [ -z "$(find "$out" -path "$out/.dvtmp-*" -prune -o -type f -print)" ] ||
    fail "$type: files under the final name: $(find "$out" -path "$out/.dvtmp-*" -prune -o -type f -print | head -3)"
  # The next run into the folder tidies up after the dead one.
  "$BIN" convert "$work/src/0/report.pdf" --to txt --out "$out" > /dev/null 2>&1 || fail "$type: the next run failed"
  [ "$(ls -A "$out")" = report.txt ] || fail "$type: left after the next run: $(ls -A "$out" | tr '\n' ' ')"
  [ -n "$private" ] && [ -e "$private" ] && fail "$type: the dead run's private folder stayed"
}
killed csv "$work/long.pdf" long
killed png "$work/pics.pdf" pics --dpi 36

# A Word job killed part-way leaves at most its empty reserved name, which the
# next run removes with the claim beside it.
out="$work/kill-docx"
mkdir -p "$out"
"$BIN" convert "$work/long.pdf" --to docx --out "$out" > /dev/null 2>&1 &
pid=$!
wait_for "$out/long.docx" || fail "docx: the name was never reserved"
sleep 0.3
kill -0 $pid 2> /dev/null || fail "docx: the job ended before it was killed; the check proved nothing"
kill -9 $pid
wait $pid 2> /dev/null
[ ! -s "$out/long.docx" ] || fail "docx: a killed job left content under the final name"
"$BIN" convert "$work/src/0/report.pdf" --to txt --out "$out" > /dev/null 2>&1 || fail "docx: the next run failed"
[ "$(ls -A "$out")" = report.txt ] || fail "docx: left after the next run: $(ls -A "$out" | tr '\n' ' ')"

# Another program takes the reserved name while the job runs: its file
# stays, the job's work is published under the next free name, its result
# line says so, and the run ends with exit 0.
for type in docx csv; do
  out="$work/taken-$type"
  mkdir -p "$out"
  name=long.docx
  [ "$type" = csv ] && name=long
  "$BIN" convert "$work/long.pdf" --to "$type" --out "$out" > "$work/taken.out" 2> "$work/taken.err" &
  pid=$!
  wait_for "$out/$name" || fail "$type: the name was never reserved"
  rm -rf "${out:?}/$name"
  if [ "$type" = csv ]; then mkdir "$out/$name" && echo theirs > "$out/$name/theirs.txt"; else echo theirs > "$out/$name"; fi
  kill -0 $pid 2> /dev/null || fail "$type: the job ended before the name was taken; the check proved nothing"
  wait $pid
  rc=$?
  moved=long\(1\)
  [ "$type" = docx ] && moved="$moved.docx"
  [ $rc -eq 0 ] || fail "$type: exit $rc: $(cat "$work/taken.err")"
  grep -qF -- "-> $out/$moved ($out/$name was taken by another file during the run)" "$work/taken.out" ||
    fail "$type: result line: $(cat "$work/taken.out")"
  if [ "$type" = csv ]; then
    [ "$(cat "$out/$name/theirs.txt")" = theirs ] && [ "$(ls "$out/$name")" = theirs.txt ] || fail "csv: the other folder changed"
    [ -s "$out/$moved/Page1.csv" ] || fail "csv: no pages under $moved: $(ls -A "$out" | tr '\n' ' ')"
  else
    [ "$(cat "$out/$name")" = theirs ] || fail "docx: the other file changed"
    unzip -tq "$out/$moved" > /dev/null || fail "docx: $moved is no whole package"
  fi
  [ -z "$(ls -A "$out" | grep -v -x -e "$name" -e "$moved")" ] || fail "$type: left: $(ls -A "$out" | tr '\n' ' ')"
done

exit $status
