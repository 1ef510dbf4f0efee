#!/usr/bin/env python3
"""`cmake --install` lays the game out as a desktop user expects it (bin/heistline, the content and
the sounds in share/heistline), and the program finds its content from where it is: installed
into one prefix and the whole prefix moved to another, `heistline check` checks the moved
content, sounds included, and nothing of the source tree or the build.

    installed_program.py BUILD_DIR
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

build = pathlib.Path(sys.argv[1])
with tempfile.TemporaryDirectory(prefix="heistline-install-") as scratch:
    first = pathlib.Path(scratch) / "first"
    moved = pathlib.Path(scratch) / "moved"
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(first)], check=True,
                   stdout=subprocess.DEVNULL)
    for expected in ("bin/heistline", "share/heistline/content/build.json",
                     "share/heistline/sounds/sounds.json", "share/applications/heistline.desktop"):
        if not (first / expected).is_file():
            sys.exit(f"the install has no {expected}")
    if not any((first / "share/heistline/sounds").glob("*.wav")):
        sys.exit("the install has no sound files")
    shutil.move(first, moved)
    # From another folder, so nothing is found relative to where it was started.
    result = subprocess.run([str(moved / "bin" / "heistline"), "check"], cwd=scratch,
                            capture_output=True, text=True)
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    content = moved / "share" / "heistline" / "content"
    if result.returncode != 0:
        sys.exit(f"heistline check failed in the moved install (exit status {result.returncode})")
    if f"heistline check: {content} is valid" not in result.stdout:
        sys.exit(f"heistline check did not check the moved install's content {content}")
print("the moved install checks its own content")
