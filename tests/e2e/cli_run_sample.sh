#!/usr/bin/env bash
# tools/run-sample asks the build for the program alone, and a second run
# replaces out/sample.docx rather than adding sample(1).docx. It runs in a
# copy of the tree whose setup and cmake only record what they were asked;
# the conversion is the real program's.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

tree="$work/tree"
mkdir -p "$tree/tools" "$tree/examples" "$tree/build/bin" "$work/path"
cp "$SRC/tools/run-sample" "$tree/tools/"
cp "$SRC/examples/sample.pdf" "$tree/examples/"
printf '#!/bin/sh\nexit 0\n' > "$tree/tools/setup"
ln -s "$BIN" "$tree/build/bin/docuvane"
cat > "$work/path/cmake" <<STUB
#!/bin/sh
echo "\$*" >> "$work/cmake.log"
case " \$* " in *" -B build "*) touch build/build.ninja ;; esac
exit 0
STUB
chmod +x "$work/path/cmake"

for run in 1 2; do
  (cd "$tree" && PATH="$work/path:$PATH" bash tools/run-sample > "$work/run$run.out" 2>&1) ||
    fail "run $run: $(cat "$work/run$run.out")"
done
grep -- "--build" "$work/cmake.log" > "$work/builds" || fail "nothing was built"
while read -r line; do
  case " $line " in
    *" --target docuvane "*) ;;
    *) fail "a build of more than the program: $line" ;;
  esac
done < "$work/builds"
[ "$(ls -A "$tree/out")" = "sample.docx" ] || fail "out/ holds: $(ls -A "$tree/out")"
unzip -tq "$tree/out/sample.docx" > /dev/null || fail "out/sample.docx is not a whole package"
[ $status -eq 0 ] && echo PASS
exit $status
