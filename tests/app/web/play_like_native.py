#!/usr/bin/env python3
"""The web build's headless program, run under node, plays the whole game the way the native
program does: the same timeline line for line (the summary's wall time aside) and the same
profile left behind, read back from both SQLite files."""
import argparse
import re
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

WALL_TIME = re.compile(r" in [0-9.]+ s of wall time")


def play(command, profile):
    done = subprocess.run(command + ["--fresh", "--profile", str(profile)], capture_output=True,
                          text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} exited with {done.returncode}:\n{done.stderr[-2000:]}")
    return [WALL_TIME.sub("", line) for line in done.stdout.splitlines()]


def profile_rows(path):
    with sqlite3.connect(path) as db:
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")]
        return {t: sorted(db.execute(f'SELECT * FROM "{t}"').fetchall()) for t in tables}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--node-program", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        (work / "native").mkdir()
        (work / "web").mkdir()
        native = play([args.native, "play", "--headless"], work / "native" / "profile.db")
        web = play(["node", "--no-experimental-fetch", args.node_program, "play"],
                   work / "web" / "profile.db")
        for number, (a, b) in enumerate(zip(native, web), 1):
            if a != b:
                sys.exit(f"timeline line {number} differs:\n  native: {a}\n  web:    {b}")
        if len(native) != len(web):
            sys.exit(f"the native timeline has {len(native)} lines, the web one {len(web)}")
        if not any("the whole game played" in line for line in web):
            sys.exit("the web build did not play the whole game:\n" + "\n".join(web[-5:]))
        if profile_rows(work / "native" / "profile.db") != profile_rows(work / "web" / "profile.db"):
            sys.exit("the profiles the two runs left differ")
        print(f"the web build played the whole game like the native one: {len(web)} timeline lines")
        print(web[-1])


if __name__ == "__main__":
    main()
