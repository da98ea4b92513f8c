#!/usr/bin/env python3
"""Writes the seed corpus of ContentLoader_fuzz from the shipped content folder.

Each content file becomes one input: a first byte naming its kind (as ContentLoaderEntry.h lists
them), then the file's text. The regression inputs join them, so that the fuzzer starts from every
shape that ever broke a loader.
  python3 tests/fuzz/content_corpus.py build/fuzz/content-corpus
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
REGRESSIONS = ROOT / "tests" / "fuzz" / "regressions" / "content"

# kind byte -> the files of that kind
KINDS = [
    (0, "scenes/*.json"),
    (1, "templates/**/*.json"),
    (2, "resources/**/*.json"),
    (2, "assets/**/*.json"),
    (3, "animations/*.controller.json"),
    (4, "animations/*.clip.json"),
    (5, "levels/*.json"),
    (6, "project.json"),
]


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/fuzz/content-corpus")
    out.mkdir(parents=True, exist_ok=True)
    count = 0
    for kind, pattern in KINDS:
        for file in sorted(CONTENT.glob(pattern)):
            name = str(file.relative_to(CONTENT)).replace("/", "_")
            (out / name).write_bytes(bytes([kind]) + file.read_bytes())
            count += 1
    for file in sorted(REGRESSIONS.iterdir()):
        (out / ("regression_" + file.name)).write_bytes(file.read_bytes())
        count += 1
    print(f"{count} inputs in {out}")


if __name__ == "__main__":
    main()
