#!/usr/bin/env bash
# Converts every fixture and corpus PDF to docx, txt and xlsx with two builds
# of docuvane and lists the outputs that differ, so that a change meant to
# keep ordinary pages' output (a faster layout step) can show it does.
# usage: tools/bench/layout_outputs_diff.sh BEFORE_BIN AFTER_BIN [WORK_DIR]
#   BEFORE_BIN, AFTER_BIN: docuvane programs; DOCUVANE_RESOURCES as usual.
# Package members are compared after unpacking, without docProps/ (dates).
# Prints "no output changed" or one line per changed output; exit 1 then.
set -uo pipefail
before=${1:?usage: layout_outputs_diff.sh BEFORE_BIN AFTER_BIN [WORK_DIR]}
after=${2:?usage: layout_outputs_diff.sh BEFORE_BIN AFTER_BIN [WORK_DIR]}
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
work=${3:-$(mktemp -d)}
mkdir -p "$work"
# Conversions at once; the machine is shared.
PARALLEL=${DV_DIFF_JOBS:-4}

list="$work/inputs"
{ find "$SRC/tests/fixtures" -name '*.pdf'; find "$SRC/../shared/corpus" -name '*.pdf' 2>/dev/null; } | sort > "$list"

convert_one() {  # BIN TAG PDF TYPE
  local bin=$1 tag=$2 pdf=$3 type=$4
  local key
  key=$(printf '%s' "$pdf" | md5sum | cut -c1-12)
  local out="$work/$tag/$type/$key"
  mkdir -p "$out"
  local extra=()
  case "$pdf" in *protected*) extra=(--password userpass) ;; esac
  timeout 300 "$bin" convert -q "$pdf" --to "$type" --out "$out" "${extra[@]}" > /dev/null 2> "$out/.stderr"
  echo "rc=$?" >> "$out/.stderr"
}
export -f convert_one
export work

# DV_DIFF_REUSE=1 compares the outputs already in WORK_DIR again.
[ "${DV_DIFF_REUSE:-0}" = 1 ] || for tag in before after; do
  bin=$before
  [ "$tag" = after ] && bin=$after
  for type in docx txt xlsx; do
    while read -r pdf; do printf '%s\0%s\0%s\0%s\0' "$bin" "$tag" "$pdf" "$type"; done < "$list"
  done
done | xargs -0 -n 4 -P "$PARALLEL" bash -c 'convert_one "$@"' _

unpack() {  # FILE -> text of every member but docProps/, in name order
  local f=$1
  case "$f" in
    *.docx|*.xlsx)
      /usr/bin/python3 -c '
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for name in sorted(n for n in z.namelist() if not n.startswith("docProps/")):
    sys.stdout.buffer.write(b"== " + name.encode() + b"\n" + z.read(name) + b"\n")
' "$f" 2> /dev/null ;;
    *) cat "$f" ;;
  esac
}

changed=0
while read -r pdf; do
  key=$(printf '%s' "$pdf" | md5sum | cut -c1-12)
  for type in docx txt xlsx; do
    a="$work/before/$type/$key" b="$work/after/$type/$key"
    if ! cmp -s <(grep -v 'rc=' "$a/.stderr"; grep 'rc=' "$a/.stderr") <(grep -v 'rc=' "$b/.stderr"; grep 'rc=' "$b/.stderr"); then
      echo "changed: $pdf ($type): messages or result differ"; changed=1; continue
    fi
    names_a=$(cd "$a" && find . -type f ! -name .stderr | sort) names_b=$(cd "$b" && find . -type f ! -name .stderr | sort)
    if [ "$names_a" != "$names_b" ]; then
      echo "changed: $pdf ($type): other files"; changed=1; continue
    fi
    while read -r f; do
      [ -n "$f" ] || continue
      cmp -s <(unpack "$a/$f") <(unpack "$b/$f") || { echo "changed: $pdf ($type): $f"; changed=1; }
    done <<< "$names_a"
  done
done < "$list"
echo "$(wc -l < "$list") inputs x 3 types compared"
[ $changed -eq 0 ] && echo "no output changed"
exit $changed
