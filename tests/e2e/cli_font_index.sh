#!/usr/bin/env bash
# The installed fonts come from fontconfig and its own cache, as for every
# other program: a run keeps nothing of its own between runs. Traced with
# strace, a conversion of each of several types writes only its output and
# its private temporary folder; fontconfig starts as soon as the arguments
# are read, on a thread beside the job; and a text job lays out no Word
# package.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need strace cmp /usr/bin/python3
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

export HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
unset XDG_DATA_HOME FONTCONFIG_FILE FONTCONFIG_PATH
mkdir -p "$HOME" "$TMPDIR"
cd "$work"
pdf="$FIX/jobs/pages3.pdf"
calls=open,openat,openat2,creat,rename,renameat,renameat2,link,linkat,symlink,symlinkat
calls+=,mkdir,mkdirat,unlink,unlinkat,rmdir,mknod,mknodat,truncate

# traced NAME ARG...: runs docuvane under strace; its calls go to $work/NAME.trace.
# (A sanitizer build's leak check cannot run under a tracer.)
traced() {
  local name=$1
  shift
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -y -s 4096 -e trace="$calls" -o "$work/$name.trace" "$BIN" "$@" > "$work/$name.log" 2>&1
}

# written NAME: every path the traced run changed, one a line. With -y,
# strace names the folder behind a descriptor; a name under
# /proc/self/fd/N/ is the folder last seen behind descriptor N.
written() {
  /usr/bin/python3 - "$work/$1.trace" "$work" << 'EOF'
import os, re, sys
trace, cwd = sys.argv[1], sys.argv[2]
changing = {"rename": (0, 1), "renameat": (1, 3), "renameat2": (1, 3), "link": (1,), "linkat": (3,),
            "symlink": (1,), "symlinkat": (2,), "mkdir": (0,), "mkdirat": (1,), "unlink": (0,),
            "unlinkat": (1,), "rmdir": (0,), "mknod": (0,), "mknodat": (1,), "truncate": (0,)}
opening = {"open": 0, "openat": 1, "openat2": 1, "creat": 0}
fds, pending = {}, {}
def args_of(text):
    out, depth, cur, quoted, esc = [], 0, "", False, False
    for ch in text:
        if quoted:
            cur += ch
            if esc: esc = False
            elif ch == "\\": esc = True
            elif ch == '"': quoted = False
        elif ch == '"': quoted = True; cur += ch
        elif ch in "[{": depth += 1; cur += ch
        elif ch in "]}": depth -= 1; cur += ch
        elif ch == "," and depth == 0: out.append(cur.strip()); cur = ""
        else: cur += ch
    out.append(cur.strip())
    return out
def unquote(a):
    return a[1:-1].encode().decode("unicode_escape").encode("latin-1").decode("utf-8", "replace") if a.startswith('"') else None
def folder_of(dirfd):
    m = re.match(r"-?\d+<(.*)>$", dirfd)
    return m.group(1) if m else cwd
def resolve(path, base):
    m = re.match(r"/proc/self/fd/(\d+)(/.*)?$", path)
    if m: path = fds.get(m.group(1), path) + (m.group(2) or "")
    return os.path.normpath(path if path.startswith("/") else os.path.join(base, path))
for line in open(trace, errors="replace"):
    line = line.rstrip("\n")
    pid, _, rest = line.partition(" ")
    rest = rest.strip()
    if rest.endswith("<unfinished ...>"):
        pending[pid] = rest[: -len("<unfinished ...>")]
        continue
    m = re.match(r"<\.\.\. \w+ resumed>(.*)", rest)
    if m: rest = pending.pop(pid, "") + m.group(1)
    m = re.match(r"(\w+)\((.*)\)\s+=\s+(-?\d+)(?:<(.*?)>)?", rest)
    if not m: continue
    call, args, ret = m.group(1), args_of(m.group(2)), int(m.group(3))
    for a in args:
        d = re.match(r"(\d+)<(.*)>$", a)
        if d: fds[d.group(1)] = d.group(2)
    if ret < 0: continue
    if call in opening:
        i = opening[call]
        flags = args[i + 1] if len(args) > i + 1 else ""
        if m.group(4): fds[m.group(3)] = m.group(4)
        if not re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", flags) and call != "creat": continue
        p = unquote(args[i])
        base = folder_of(args[0]) if i == 1 else cwd
        if p is not None: print(resolve(p, base))
    elif call in changing:
        for i in changing[call]:
            p = unquote(args[i]) if i < len(args) else None
            if p is None: continue
            base = cwd
            if call.endswith("at") or call.endswith("at2"):
                base = folder_of(args[i - 1]) if i > 0 else cwd
            print(resolve(p, base))
EOF
}

# Outside its output and its temporary folder a run may only write where
# fontconfig keeps its own cache (it does so for any program when a font
# folder changed, whoever started it) and to the terminal's devices.
allowed() {  # OUT
  local out=$1
  grep -v -E "^($out|$TMPDIR/docuvane-[^/]+)(/|\$)" |
    grep -v -E "^($XDG_CACHE_HOME/fontconfig|/var/cache/fontconfig)(/|\$)" |
    grep -v -E '^/dev/(null|tty|pts/[0-9]+)$'
}

for type in txt docx rtf xlsx csv pptx epub pages png; do
  out="$work/out-$type"
  mkdir -p "$out"
  traced "$type" convert --to "$type" --out "$out" "$pdf" || fail "$type: $(tail -3 "$work/$type.log")"
  [ -n "$(ls -A "$out")" ] || fail "$type: no output"
  written "$type" > "$work/$type.written" || fail "$type: the trace could not be read"
  grep -q "^$out/" "$work/$type.written" || fail "$type: the trace shows no write of the output (strace saw nothing?)"
  stray=$(allowed "$out" < "$work/$type.written" | sort -u)
  [ -z "$stray" ] || fail "$type: written outside the output and the temporary folder: $stray"
  # fontconfig is read on a thread of its own, beside the job's start.
  main=$(head -1 "$work/$type.trace" | cut -d' ' -f1)
  grep -E '"/etc/fonts/fonts.conf"' "$work/$type.trace" | grep -qv "^$main " ||
    fail "$type: fontconfig's configuration was not read beside the job"
done
# Nothing is kept between runs in the folders of a user's own.
kept=$(find "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" -mindepth 1 -not -path "$XDG_CACHE_HOME/fontconfig*" 2> /dev/null)
[ -z "$kept" ] || fail "kept between runs: $kept"

# A text job writes its text alone: no Word package in its temporary folder.
grep -E '/(word|docProps|_rels)(/|$)|Content_Types' "$work/txt.written" > "$work/txt.package" &&
  fail "a text job laid out a Word package: $(head -3 "$work/txt.package")"
grep -q "/word/" "$work/docx.written" || fail "the check of the Word package sees no package in a Word job"

# Started as soon as the arguments are read: a run that stops at the first
# check after them has begun reading fontconfig's configuration; one whose
# arguments are wrong has not.
mkdir -p "$work/out-none"
DOCUVANE_RESOURCES="$work/no-resources" traced nores convert --to docx --out "$work/out-none" "$pdf"
rc=$?
[ "$rc" -eq 1 ] || fail "without resources: exit $rc, wanted 1: $(cat "$work/nores.log")"
grep -q '"/etc/fonts/fonts.conf"' "$work/nores.trace" || fail "fontconfig did not start before the resources were checked"
traced usage convert --to nothing "$pdf"
rc=$?
[ "$rc" -eq 2 ] || fail "a usage error: exit $rc, wanted 2"
grep -q '"/etc/fonts/fonts.conf"' "$work/usage.trace" && fail "fontconfig was read for a usage error"

# The same text whether or not a user's folders are there to write to.
mkdir -p "$work/nohome"
env -u HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME "$BIN" convert --to txt --out "$work/nohome" "$pdf" > /dev/null 2>&1 ||
  fail "without a home folder: exit $?"
cmp -s "$work/nohome/pages3.txt" "$work/out-txt/pages3.txt" || fail "without a home folder: a different text"

exit $status
