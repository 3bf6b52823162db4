#!/usr/bin/env bash
# Converts every PDF of the corpus and of the project's fixtures with two
# builds to the package types outputs.sh leaves out (pptx, epub, pages, and
# any other type asked for) and reports every output that differs. Packages
# are compared entry by entry in their order, gzipped entries unpacked, with
# the ids a writer draws at random on every run masked (the book's uuid,
# the iWork object ids, RTF shape numbers); other files byte by byte.
#
# Usage: tools/compare/packages.sh OLD_BIN NEW_BIN [WORK_DIR]
#   OLD_BIN, NEW_BIN   docuvane programs (DOCUVANE_RESOURCES as usual)
# Environment:
#   DV_COMPARE_DIRS   folders of PDFs (default: ../shared/corpus and tests/fixtures)
#   DV_COMPARE_TYPES  the types (default: "pptx epub pages")
#   DV_COMPARE_JOBS   conversions at a time (default 4)
#   DV_COMPARE_TIMEOUT  seconds per conversion (default 300)
# Exit status: 0 all equal, 1 some output differs, 2 usage error.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
old=${1:-}
new=${2:-}
if [ -z "$old" ] || [ -z "$new" ] || [ ! -x "$old" ] || [ ! -x "$new" ]; then
  sed -n '2,16p' "$0" >&2
  exit 2
fi
work=${3:-$(mktemp -d)}
mkdir -p "$work"
types=${DV_COMPARE_TYPES:-pptx epub pages}
jobs=${DV_COMPARE_JOBS:-4}
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}
export DV_COMPARE_TIMEOUT=${DV_COMPARE_TIMEOUT:-300}

if [ -n "${DV_COMPARE_DIRS:-}" ]; then
  read -r -a dirs <<<"$DV_COMPARE_DIRS"
else
  dirs=("$here/../shared/corpus" "$here/tests/fixtures")
fi
list=$work/inputs
: >"$list"
for d in "${dirs[@]}"; do
  [ -d "$d" ] && find "$d" -name '*.pdf' -type f | sort >>"$list"
done

convert_one() {  # BIN TAG N PDF TYPE
  local out=$work/$2/$5/$3
  rm -rf "$out" && mkdir -p "$out"
  timeout -k 10 "$DV_COMPARE_TIMEOUT" "$1" convert --quiet --out "$out" --to "$5" "$4" >/dev/null 2>"$out.err"
  echo $? >"$out.rc"
  sed -i "s|$out|OUT|g" "$out.err"
}
export -f convert_one
export work

n=0
while IFS= read -r pdf; do
  n=$((n + 1))
  for type in $types; do
    printf '%s\0%s\0%s\0%s\0%s\0' "$old" old "$n" "$pdf" "$type"
    printf '%s\0%s\0%s\0%s\0%s\0' "$new" new "$n" "$pdf" "$type"
  done
done <"$list" | xargs -0 -n 5 -P "$jobs" bash -c 'convert_one "$@"' _

# Every entry of every package under a folder, in the package's order, as
# one text: a line with the entry's name, then its bytes, random ids masked.
unpack() {
  /usr/bin/python3 - "$1" <<'EOF'
import gzip, os, re, sys, zipfile
out = sys.stdout.buffer
for root, _, files in sorted(os.walk(sys.argv[1])):
    for name in sorted(files):
        path = os.path.join(root, name)
        out.write(b"## " + name.encode() + b"\n")
        try:
            z = zipfile.ZipFile(path)
        except zipfile.BadZipFile:
            data = open(path, "rb").read()
            data = re.sub(rb"\\shplid[0-9]+", rb"\\shplidN", data)
            data = re.sub(rb"\{\\sn lTxid\}\{\\sv [0-9]+\}", rb"{\\sn lTxid}{\\sv N}", data)
            out.write(data + b"\n")
            continue
        for entry in z.namelist():
            data = z.read(entry)
            if data[:2] == b"\x1f\x8b":
                data = gzip.decompress(data)
            data = re.sub(rb"urn:uuid:[0-9a-fA-F-]+", b"urn:uuid:N", data)
            data = re.sub(rb'sf(a?):(id|ID|IDREF)="[0-9A-F]{32}"', rb'sf\1:\2="N"', data)
            out.write(b"== " + entry.encode() + b"\n" + data + b"\n")
EOF
}

status=0
n=0
while IFS= read -r pdf; do
  n=$((n + 1))
  for type in $types; do
    a=$work/old/$type/$n b=$work/new/$type/$n
    why=""
    if ! cmp -s "$a.rc" "$b.rc"; then
      why="exit status $(cat "$a.rc") -> $(cat "$b.rc")"
    elif ! cmp -s "$a.err" "$b.err"; then
      why="messages differ"
    elif ! cmp -s <(unpack "$a") <(unpack "$b"); then
      why="output differs"
    fi
    if [ -n "$why" ]; then
      echo "DIFF $type $pdf: $why"
      status=1
    fi
  done
done <"$list"
echo "compared $(wc -l <"$list") files to: $types ($old vs $new)"
[ $status -eq 0 ] && echo "all outputs equal"
exit $status
