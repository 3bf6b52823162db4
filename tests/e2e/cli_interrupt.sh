#!/usr/bin/env bash
# Ctrl-C during a conversion: the job is cancelled, the exit status says so,
# and nothing of the half-made output is left.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
out=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A long document, made here from the fixture generator.
/usr/bin/python3 - "$SRC/tools/fixtures" "$out/long.pdf" <<'PYEOF'
import sys
sys.path.insert(0, sys.argv[1])
import jobs_make_fixtures as m
pages = [(612, 792, "Page %d" % i, (0.5, 0.2, 0.1)) for i in range(1, 301)]
open(sys.argv[2], "wb").write(m.build_pdf(pages))
PYEOF

mkdir "$out/o"
"$BIN" convert "$out/long.pdf" --to png --dpi 200 --out "$out/o" --quiet > "$out/stdout" 2> "$out/stderr" &
pid=$!
# Interrupt once the first page image is there, long before the last. The
# images are made in a hidden work folder beside the final name, which
# appears only when the folder is whole.
first_image() { compgen -G "$out/o/.dvtmp-*/1.png" > /dev/null || [ -f "$out/o/long/1.png" ]; }
for _ in $(seq 1 600); do
  first_image && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
first_image || fail "no page image appeared: $(cat "$out/stderr")"
[ ! -f "$out/o/long/1.png" ] || fail "page images appeared under the final name before the folder was whole"
kill -INT "$pid"
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" -eq 130 ] || fail "exit status $rc, expected 130"
grep -q "cancelled" "$out/stderr" || fail "stderr: $(cat "$out/stderr")"
[ ! -s "$out/stdout" ] || fail "a result line for a cancelled file: $(cat "$out/stdout")"
[ -z "$(ls -A "$out/o")" ] || fail "partial output left: $(ls -R "$out/o" | head)"
echo PASS
