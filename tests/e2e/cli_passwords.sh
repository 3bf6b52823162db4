#!/usr/bin/env bash
# Passwords kept off the process list: from a file's first line or the
# environment they open a protected file, to text and to page images alike;
# the right owner password opens a file whose user password was mistyped;
# an empty --password is a (wrong) password, not a missing one. `convert`,
# `dump` and `areas` take them alike.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/jobs"
CORPUS="${DV_SRC:-.}/../shared/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
unset DOCUVANE_PASSWORD DOCUVANE_OWNER_PASSWORD

printf 'userpass\nnot this line\n' > "$work/user.pw"
printf 'ownerpass\r\n' > "$work/owner.pw"

# converts NAME FILE TYPE ARGS...: exit 0 and an output under the file's name.
converts() {
  local name=$1 file=$2 type=$3; shift 3
  local out="$work/out-$name" stem
  stem=$(basename "$file" .pdf)
  "$BIN" convert -q "$file" --to "$type" --out "$out" "$@" > /dev/null 2> "$work/stderr" ||
    { fail "$name: $(cat "$work/stderr")"; return; }
  case "$type" in
    txt) grep -q '[[:alnum:]]' "$out/$stem.txt" 2> /dev/null || fail "$name: no text" ;;
    png) [ -s "$out/$stem/1.png" ] || fail "$name: no page image" ;;
  esac
}

converts userfile "$FIX/protected.pdf" txt --password-file "$work/user.pw"
converts ownerfile "$FIX/protected.pdf" png --owner-password-file "$work/owner.pw"
converts wronguser-rightowner "$FIX/protected.pdf" txt --password wrong --owner-password-file "$work/owner.pw"
converts wronguser-rightowner-png "$FIX/protected.pdf" png --password wrong --owner-password ownerpass
DOCUVANE_PASSWORD=userpass converts userenv "$FIX/protected.pdf" txt
DOCUVANE_OWNER_PASSWORD=ownerpass converts ownerenv "$FIX/protected.pdf" png
DOCUVANE_PASSWORD=wrong converts optionoverenv "$FIX/protected.pdf" txt --password userpass
if [ -f "$CORPUS/health_protected.pdf" ]; then
  converts corpusfile "$CORPUS/health_protected.pdf" txt --password-file "$work/user.pw"
  DOCUVANE_PASSWORD=userpass converts corpusenv "$CORPUS/health_protected.pdf" txt
fi
DOCUVANE_OWNER_PASSWORD=ownerpass "$BIN" dump "$FIX/protected.pdf" --page 1 --password wrong 2> "$work/stderr" |
  /usr/bin/python3 -c 'import json, sys; json.load(sys.stdin)' || fail "dump with the owner password: $(cat "$work/stderr")"

# `docuvane areas` opens a protected file the same ways.
areas_saves() {  # NAME ARGS...: exit 0 and a template written
  local name=$1; shift
  rm -f "$work/areas-$name.vnap"
  "$BIN" areas "$FIX/protected.pdf" --save "$work/areas-$name.vnap" "$@" > /dev/null 2> "$work/stderr" &&
    [ -s "$work/areas-$name.vnap" ] || fail "areas $name: $(cat "$work/stderr")"
}
areas_saves userfile --password-file "$work/user.pw"
areas_saves ownerfile --owner-password-file "$work/owner.pw"
DOCUVANE_PASSWORD=userpass areas_saves userenv
DOCUVANE_OWNER_PASSWORD=ownerpass areas_saves ownerenv
DOCUVANE_PASSWORD=wrong areas_saves optionoverenv --password userpass
"$BIN" areas "$FIX/protected.pdf" --save "$work/areas-none.vnap" > /dev/null 2> "$work/stderr" &&
  fail "areas opened the file without a password"
grep -q "none was given (give it with --password or --password-file)" "$work/stderr" ||
  fail "areas without a password: $(cat "$work/stderr")"
"$BIN" areas "$FIX/protected.pdf" --password-file "$work/none.pw" --save "$work/areas-nofile.vnap" > /dev/null 2> "$work/stderr"
[ $? -eq 2 ] && grep -q "cannot read the password file $work/none.pw" "$work/stderr" ||
  fail "areas, missing password file: $(cat "$work/stderr")"
"$BIN" areas --help | grep -- "--password-file FILE" > /dev/null || fail "areas --help lacks --password-file"

# An empty password is a password: it is wrong here.
"$BIN" convert -q "$FIX/protected.pdf" --to txt --out "$work/empty" --password "" > /dev/null 2> "$work/stderr" &&
  fail "an empty password opened the file"
grep -q "the password is wrong" "$work/stderr" || fail "empty password: $(cat "$work/stderr")"
grep -q "give it with" "$work/stderr" && fail "empty password taken for none: $(cat "$work/stderr")"
DOCUVANE_PASSWORD= "$BIN" convert -q "$FIX/protected.pdf" --to txt --out "$work/emptyenv" > /dev/null 2> "$work/stderr"
grep -q "the password is wrong" "$work/stderr" || fail "empty password from the environment: $(cat "$work/stderr")"

# A password file that cannot be read is a usage error naming it.
"$BIN" convert "$FIX/protected.pdf" --password-file "$work/none.pw" --out "$work/nofile" > /dev/null 2> "$work/stderr"
[ $? -eq 2 ] || fail "missing password file: not a usage error"
grep -q "cannot read the password file $work/none.pw: No such file or directory" "$work/stderr" ||
  fail "missing password file: $(cat "$work/stderr")"
[ ! -e "$work/nofile" ] || fail "missing password file: output folder made"

"$BIN" convert --help | grep -- "--password-file FILE" > /dev/null || fail "--help lacks --password-file"
"$BIN" convert --help | grep "DOCUVANE_PASSWORD" > /dev/null || fail "--help lacks the environment"
[ $status -eq 0 ] && echo PASS
exit $status
