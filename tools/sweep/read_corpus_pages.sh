#!/bin/bash
# Opens every PDF in a folder and reads every page through the extractor,
# one process per file, and reports each file's outcome (a crash, a
# sanitizer report, a hang or a failed check is a failure).
#   tools/sweep/read_corpus_pages.sh DIR [BUILD_DIR]
# BUILD_DIR defaults to build-asan (the sanitizer build of tools/build asan).
# Protected files: put the password in DIR/<name>.pdf.password, or set
# DV_CORPUS_PASSWORD for all of them.
set -u
dir=${1:?usage: tools/sweep/read_corpus_pages.sh DIR [BUILD_DIR]}
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$here/build-asan}
exe=$build/bin/test_extraction
[ -x "$exe" ] || { echo "no $exe: build test_extraction first" >&2; exit 2; }
limit=${DV_CORPUS_TIMEOUT:-300}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
bad=0
total=0
for f in "$dir"/*.pdf; do
  [ -e "$f" ] || continue
  total=$((total + 1))
  pw=${DV_CORPUS_PASSWORD:-}
  [ -f "$f.password" ] && pw=$(cat "$f.password")
  out=$(DV_CORPUS_FILE="$f" DV_CORPUS_PASSWORD="$pw" timeout "$limit" "$exe" \
        --gtest_also_run_disabled_tests --gtest_filter='DISABLED_CorpusCheck.*' 2>&1)
  rc=$?
  summary=$(printf '%s\n' "$out" | grep -E '^(open|pages) ' | tr '\n' ' ')
  if [ $rc -eq 124 ]; then
    echo "HANG  $(basename "$f") $summary"; bad=$((bad + 1))
  elif [ $rc -ne 0 ] || printf '%s' "$out" | grep -q 'ERROR: \(Address\|Leak\|Undefined\)Sanitizer\|runtime error:'; then
    echo "FAIL  $(basename "$f") rc=$rc $summary"
    printf '%s\n' "$out" | grep -m3 -E 'ERROR|runtime error|Failure' | sed 's/^/      /'
    bad=$((bad + 1))
  else
    echo "ok    $(basename "$f") $summary"
  fi
done
echo "$((total - bad)) of $total files read cleanly"
[ $bad -eq 0 ]
