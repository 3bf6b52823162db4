#!/usr/bin/python3
"""Byte mutations of real PDFs converted by the sanitizer build.

  tools/sweep/mutation_hunt.py [--per-file N] [--jobs J] [--bin PATH] [--keep DIR] PDF_OR_FOLDER...

Each PDF gets N mutants (the same ones on every run: the random generator is
seeded by the file's name and the mutant's number), each converted to one
output type in turn by build-asan/bin/docuvane. A run is a finding when the
sanitizers report, the process ends on a signal or with a status the command
line never gives, it runs past the time limit, or it reports success and
leaves no output (other than plain text of a file without text, which
says so). Findings are copied to --keep (default
build-asan/mutation-findings/) with their standard error. Prints the count of
runs per outcome and exits 1 when anything was found.
"""
import argparse
import concurrent.futures
import hashlib
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The types a mutant is converted to, one after the other: every writer
# family and the page images.
TYPES = ["docx", "xlsx", "txt", "png", "pptx", "epub", "rtf", "csv", "doc", "pages", "numbers", "keynote"]
# A one-page job takes seconds under the sanitizers; ten times that is a hang.
TIME_LIMIT_SECONDS = 120
# Statuses the command line gives: done, a file failed, usage error.
KNOWN_STATUSES = {0, 1, 2}
NO_TEXT_NOTICE = "no text found"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")
# What a run may end in: converted, refused with a message, or (text only)
# nothing written because the file has no text.
FINE_OUTCOMES = {"converted", "refused", "no text"}
# Values that break counts, sizes and offsets when they replace a number.
INTERESTING_NUMBERS = [b"0", b"-1", b"65535", b"2147483647", b"-2147483648", b"4294967296", b"1e9", b"99999999999"]


def mutate(data: bytes, rng: random.Random) -> bytes:
    """One to four edits of the kinds that reach parsers: flipped bytes, a
    number replaced, a cut, a chunk repeated or zeroed."""
    out = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        if not out:
            break
        kind = rng.randrange(5)
        at = rng.randrange(len(out))
        if kind == 0:
            for _ in range(rng.randint(1, 16)):
                spot = rng.randrange(len(out))
                out[spot] ^= 1 << rng.randrange(8)
        elif kind == 1:
            start = at
            while start < len(out) and not chr(out[start]).isdigit():
                start += 1
            end = start
            while end < len(out) and chr(out[end]).isdigit():
                end += 1
            if start < end:
                out[start:end] = rng.choice(INTERESTING_NUMBERS)
        elif kind == 2:
            del out[at + rng.randint(0, max(0, len(out) - at - 1)):]
        elif kind == 3:
            length = rng.randint(1, min(4096, len(out) - at))
            out[at:at] = out[at:at + length] * rng.randint(1, 8)
        else:
            length = rng.randint(1, min(512, len(out) - at))
            out[at:at + length] = bytes(length)
    return bytes(out)


def run_one(binary, source: pathlib.Path, index: int, keep: pathlib.Path):
    seed = int.from_bytes(hashlib.sha1(f"{source.name}:{index}".encode()).digest()[:8], "big")
    rng = random.Random(seed)
    kind = TYPES[index % len(TYPES)]
    with tempfile.TemporaryDirectory(prefix="mutation-") as work:
        work = pathlib.Path(work)
        mutant = work / f"m{index}.pdf"
        mutant.write_bytes(mutate(source.read_bytes(), rng))
        out = work / "out"
        out.mkdir()
        env = dict(os.environ)
        env.setdefault("DOCUVANE_RESOURCES", str(ROOT / "resources"))
        env["ASAN_OPTIONS"] = "detect_leaks=1:halt_on_error=1:abort_on_error=0"
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        env["TMPDIR"] = str(work)
        try:
            proc = subprocess.run([binary, "convert", str(mutant), "--to", kind, "--out", str(out)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                  timeout=TIME_LIMIT_SECONDS)
            status, stderr = proc.returncode, proc.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired as expired:
            status, stderr = None, (expired.stderr or b"").decode("utf-8", "replace")
        if status is None:
            outcome = "timeout"
        elif any(mark in stderr for mark in SANITIZER_MARKS):
            outcome = "sanitizer"
        elif status not in KNOWN_STATUSES:
            outcome = f"status {status}"
        elif status == 0 and not any(out.iterdir()):
            # Plain text of a file without text writes nothing by design and
            # says so; any other empty success lost the output.
            outcome = "no text" if kind == "txt" and NO_TEXT_NOTICE in stderr else "success without output"
        else:
            outcome = "converted" if status == 0 else "refused"
        if outcome not in FINE_OUTCOMES:
            keep.mkdir(parents=True, exist_ok=True)
            name = f"{source.stem}-{index}-{kind}"
            shutil.copy(mutant, keep / f"{name}.pdf")
            (keep / f"{name}.stderr").write_text(stderr)
        return source.name, index, kind, outcome


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("inputs", nargs="+", type=pathlib.Path)
    parser.add_argument("--per-file", type=int, default=40)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--bin", default=str(ROOT / "build-asan" / "bin" / "docuvane"))
    parser.add_argument("--keep", type=pathlib.Path, default=ROOT / "build-asan" / "mutation-findings")
    args = parser.parse_args()
    if not os.access(args.bin, os.X_OK):
        print(f"tools/sweep/mutation_hunt.py: no program at {args.bin} (cmake --build build-asan --target docuvane)", file=sys.stderr)
        return 2
    sources = []
    for given in args.inputs:
        sources += sorted(given.glob("*.pdf")) if given.is_dir() else [given]
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = [pool.submit(run_one, args.bin, source, index, args.keep)
                for source in sources for index in range(args.per_file)]
        for done in concurrent.futures.as_completed(runs):
            name, index, kind, outcome = done.result()
            counts[outcome] = counts.get(outcome, 0) + 1
            if outcome not in FINE_OUTCOMES:
                print(f"FINDING {outcome}: {name} mutant {index} --to {kind}", flush=True)
    total = sum(counts.values())
    print(f"{total} runs over {len(sources)} files: " + ", ".join(f"{n} {k}" for k, n in sorted(counts.items())))
    return 0 if set(counts) <= FINE_OUTCOMES else 1


if __name__ == "__main__":
    sys.exit(main())
