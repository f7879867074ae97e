#!/usr/bin/env python3
"""Start-up time of Ostrevin as a whole process: from launching the program to
its main window shown (the first paint of the window, which the program logs
as "ostrevin.startup: window shown" when that logging category is enabled).

The program is copied into a program folder of its own (so the settings file,
logs and lock file of build/bin stay untouched), started once without a
settings file (a first start, which writes it) and then --runs times with it.
Each copy is killed once its window is shown. Prints every time and the median.

    python3 scripts/startup_time.py [--runs 11] [--program build/bin/ostrevin] [--platform offscreen]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SHOWN = b"ostrevin.startup: window shown"


def one_start(program, folder, platform):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = platform
    env["QT_LOGGING_RULES"] = "ostrevin.startup.info=true"
    env.setdefault("XDG_RUNTIME_DIR", folder)
    start = time.perf_counter()
    proc = subprocess.Popen([program], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown = None
    try:
        for line in proc.stderr:
            if SHOWN in line:
                shown = time.perf_counter()
                break
    finally:
        proc.kill()
        proc.wait()
        proc.stderr.close()
    if shown is None:
        raise RuntimeError("the program ended without showing its window")
    return (shown - start) * 1000.0


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--program", default=os.path.join(root, "build", "bin", "ostrevin"))
    parser.add_argument("--platform", default="offscreen", help="Qt platform plugin (offscreen, xcb, wayland)")
    args = parser.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit(f"no program at {args.program}: build it first (sh scripts/build.sh)")

    with tempfile.TemporaryDirectory(prefix="ostrevin-startup-") as folder:
        program = os.path.join(folder, "ostrevin")
        shutil.copy2(args.program, program)
        first = one_start(program, folder, args.platform)
        print(f"first start (writes Ostrevin.ini): {first:7.1f} ms")
        times = []
        for i in range(args.runs):
            ms = one_start(program, folder, args.platform)
            times.append(ms)
            print(f"start {i + 1:2d}: {ms:7.1f} ms")
        print(f"median of {len(times)} starts: {statistics.median(times):.1f} ms "
              f"(min {min(times):.1f}, max {max(times):.1f}) on the {args.platform} platform")


if __name__ == "__main__":
    main()
