#!/usr/bin/env bash
# The index of installed fonts that the command line keeps between runs: a
# run reads fontconfig's configuration only when the copy is missing,
# damaged or older than what it was built from, and what it converts is the
# same either way. fontconfig tells with FC_DEBUG=1024 when it reads its
# configuration ("Loading config file").
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need fc-list cmp
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

export HOME="$work/home" XDG_CACHE_HOME="$work/cache"
unset XDG_CONFIG_HOME XDG_DATA_HOME FONTCONFIG_FILE FONTCONFIG_PATH
mkdir -p "$HOME"
index="$XDG_CACHE_HOME/docuvane/fonts/index"
pdf="$FIX/jobs/pages3.pdf"
n=0

# run WANT: converts to .txt in a folder of its own; WANT is "reads" when
# fontconfig's configuration must be read, "keeps" when the copy must serve.
run() {
  n=$((n + 1))
  local out="$work/o$n"
  mkdir -p "$out"
  FC_DEBUG=1024 "$BIN" convert --to txt --out "$out" "$pdf" > "$work/log$n" 2>&1 ||
    fail "run $n: $(tail -3 "$work/log$n")"
  local read=keeps
  grep -q "Loading config file" "$work/log$n" && read=reads
  [ "$read" = "$1" ] || fail "run $n: fontconfig's configuration: wanted '$1', got '$read'"
  cmp -s "$out/pages3.txt" "$work/o1/pages3.txt" || fail "run $n: a different text from the first run's"
}

# A source that changed less than two seconds before a reading may have
# changed after it, so that reading is not kept: wait that out.
settle() { sleep 2.2; }

run reads
[ -f "$index" ] || fail "no index after the first run"
[ "$(stat -c %a "$index")" = 600 ] || fail "index mode $(stat -c %a "$index")"
[ "$(stat -c %a "$(dirname "$index")")" = 700 ] || fail "index folder mode $(stat -c %a "$(dirname "$index")")"
run keeps
run keeps

# Without a cache folder nothing is kept, and the text is the same.
mkdir -p "$work/nocache"
env -u HOME -u XDG_CACHE_HOME "$BIN" convert --to txt --out "$work/nocache" "$pdf" > /dev/null 2>&1 ||
  fail "without a cache folder: exit $?"
cmp -s "$work/nocache/pages3.txt" "$work/o1/pages3.txt" || fail "without a cache folder: a different text"

# Another configuration: read, then kept.
# (in a folder of its own: a configuration's folder is watched too)
mkdir -p "$work/fonts" "$work/fc"
cat > "$work/fc/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><include>/etc/fonts/fonts.conf</include><dir>$work/fonts</dir></fontconfig>
EOF
export FONTCONFIG_FILE="$work/fc/fonts.conf"
settle
run reads
# That run made fontconfig's own cache of the new folder, so its reading was
# not kept; the first run once that has settled keeps one.
settle
run reads
run keeps

# A face added to a font folder is seen at once, and kept once settled.
face=$(fc-list --format '%{file}\n' | grep -m1 -E '\.ttf$')
[ -n "$face" ] || fail "fc-list names no TrueType face"
cp "$face" "$work/fonts/AddedFace.ttf"
run reads
settle
run reads
run keeps
grep -qF "$work/fonts/AddedFace.ttf" "$index" || fail "the added face is not in the index"

# A damaged copy is built again, whole.
head -c 500 "$index" > "$work/cut" && cat "$work/cut" > "$index"
run reads
run keeps

# Replaced by a link, the copy is not followed.
cp "$index" "$work/elsewhere" && rm "$index" && ln -s "$work/elsewhere" "$index"
run reads

exit $status
