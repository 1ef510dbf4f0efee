#!/usr/bin/env python3
"""The page's cost: the mid-wave frame of the web build (its wasm under node, the JavaScript
engine Chromium runs it with) as a ratio to the native release build's, both measured in this run
(bench/frame_cost_mid_wave.cpp), and the page's download as a server compresses it. Builds what
it runs: build/release's frame_cost_mid_wave and build/web-build's frame_cost_mid_wave_node.

Usage: bench/web_frame_cost.py [blocks]
"""
import gzip
import re
import subprocess
import sys
from pathlib import Path

root = Path(__file__).resolve().parent.parent
blocks = sys.argv[1] if len(sys.argv) > 1 else "15"


def frame(command):
    out = subprocess.run(command, cwd=root, check=True, capture_output=True, text=True).stdout
    m = re.search(r"mid-wave frame: ([0-9.]+) us", out)
    if not m:
        sys.exit(f"web_frame_cost: no frame time from {command[0]}:\n{out}")
    print(out.strip())
    return float(m.group(1))


subprocess.run(["cmake", "--preset", "release"], cwd=root, check=True, stdout=subprocess.DEVNULL)
subprocess.run(["cmake", "--build", "--preset", "release", "--target", "frame_cost_mid_wave",
                "heistline_sounds"],
               cwd=root, check=True, stdout=subprocess.DEVNULL)
subprocess.run([str(root / "scripts/web-build"), "frame_cost_mid_wave_node", "page"], cwd=root,
               check=True, stdout=subprocess.DEVNULL)
native = frame([str(root / "build/release/frame_cost_mid_wave"), blocks])
web = frame(["node", "--no-experimental-fetch", str(root / "build/web-build/frame_cost_mid_wave_node.js"), blocks])
page = root / "build/web"
sizes = {f.name: len(gzip.compress(f.read_bytes(), 9)) for f in page.iterdir() if f.is_file()}
program = sum(s for n, s in sizes.items() if n.endswith((".js", ".wasm")))
print(f"the page's mid-wave frame costs {web / native:.2f}x the native one "
      f"({web:.0f} us against {native:.0f} us)")
print(f"the page downloads {program / 1e6:.2f} MB of program and "
      f"{sizes.get('heistline.data', 0) / 1e6:.2f} MB of content and sounds, compressed")
