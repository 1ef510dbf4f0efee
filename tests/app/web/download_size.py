#!/usr/bin/env python3
"""The page's program (its script and its wasm, as a server compresses them with gzip) stays
within its budget of 3 MB; the bundled content and sounds are listed beside it."""
import gzip
import sys
from pathlib import Path

BUDGET = 3_000_000  # bytes, compressed

page = Path(sys.argv[1])
sizes = {f.name: len(gzip.compress(f.read_bytes(), 9)) for f in sorted(page.iterdir()) if f.is_file()}
if "heistline.wasm" not in sizes or "index.html" not in sizes:
    sys.exit(f"{page} holds no page: {sorted(sizes)}")
PROGRAM = (".js", ".wasm")
total = sum(size for name, size in sizes.items() if name.endswith(PROGRAM))
listing = ", ".join(f"{name} {size / 1e6:.2f} MB" for name, size in sizes.items())
print(f"the page's program downloads {total / 1e6:.2f} MB compressed; every file: {listing}")
if total > BUDGET:
    sys.exit(f"over the budget of {BUDGET / 1e6:.1f} MB")
