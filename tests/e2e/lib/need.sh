# Sourced by the end-to-end scripts: what a check needs before it can look.
#
# tools/setup installs every program and module these checks read with, so
# one that is missing is a broken setup: the check fails and names it. A
# check that passed without its reader would prove nothing.
#
# Only what lies outside the repository and the setup (the shared corpus of
# real documents, a mount namespace) may be absent for good reason; then the
# check ends with DV_SKIP, which CTest shows as skipped, never as passed.

DV_SKIP=77

skip() {  # reason...
  echo "SKIP: $*"
  exit "$DV_SKIP"
}

need() {  # program...
  local missing=() tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "FAIL: ${missing[*]} not found (tools/setup installs it)" >&2
  exit 1
}

need_python() {  # module... (of Debian's /usr/bin/python3)
  local module
  need /usr/bin/python3
  for module in "$@"; do
    /usr/bin/python3 -c "import $module" 2> /dev/null ||
      { echo "FAIL: the python3 module $module is missing (tools/setup installs it)" >&2; exit 1; }
  done
}

# Sets CORPUS to the folder of real documents beside the checkout (DV_CORPUS
# names another), or skips the check when there is none. Called directly,
# not in $(...), so that the skip ends the script.
need_corpus() {
  local dir
  for dir in "${DV_CORPUS:-}" "${DV_SRC:?}/../shared/corpus" /work/shared/corpus; do
    if [ -n "$dir" ] && [ -d "$dir" ]; then
      CORPUS=$(cd "$dir" && pwd)
      return 0
    fi
  done
  skip "no corpus of real documents beside the checkout (set DV_CORPUS)"
}

# The jar behind Debian's epubcheck command, run with java directly: one
# short check per book, the quick compiler and one collector thread cost a
# third of the processor time of the defaults.
# Sets EPUBCHECK_JAR.
need_epubcheck() {
  need epubcheck java
  EPUBCHECK_JAR=$(readlink -f "$(command -v epubcheck)")
}
export EPUBCHECK_JVM="-XX:+UseSerialGC -XX:TieredStopAtLevel=1"

# epubcheck_ok BOOK: epubcheck finds no fatal error and no error in BOOK.
# Uses the calling script's `fail` and its scratch folder `work`.
epubcheck_ok() {
  [ -n "${EPUBCHECK_JAR:-}" ] || need_epubcheck
  java $EPUBCHECK_JVM -jar "$EPUBCHECK_JAR" "$1" > "$work/epubcheck.log" 2>&1 \
    || { fail "epubcheck $(basename "$1"): $(grep -E 'ERROR|FATAL' "$work/epubcheck.log" | head -5)"; return 1; }
  grep -q "0 fatals / 0 errors" "$work/epubcheck.log" || fail "epubcheck $(basename "$1"): $(tail -3 "$work/epubcheck.log")"
}
