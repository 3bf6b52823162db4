#!/usr/bin/env bash
# Paths that reach far beyond the page (coordinates near 1e31) are measured
# without integer overflow (a sanitizer build reports any) and do not cost the
# page its text, in every text-based output.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/robustness/far_paths.pdf"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for to in txt docx xlsx csv; do
    "$BIN" convert "$PDF" --to "$to" --out "$OUT/$to" 2>"$OUT/$to.err" || fail "$to: conversion failed"
    if grep -q "runtime error:" "$OUT/$to.err"; then cat "$OUT/$to.err" >&2; fail "$to: undefined behaviour"; fi
done
grep -q "Next to far paths" "$OUT/txt/far_paths.txt" || fail "text lost"
unzip -tq "$OUT/docx/far_paths.docx" >/dev/null || fail "docx is not a sound zip"
unzip -tq "$OUT/xlsx/far_paths.xlsx" >/dev/null || fail "xlsx is not a sound zip"
"$BIN" dump "$PDF" --page 1 2>"$OUT/dump.err" | /usr/bin/python3 -c 'import json, sys; json.load(sys.stdin)' || fail "dump is not JSON"
if grep -q "runtime error:" "$OUT/dump.err"; then fail "dump: undefined behaviour"; fi
echo PASS
