#!/usr/bin/env python3
"""What a drawn point costs in resident memory, all told: a process with a
terrain of points in view (2,000,000 by default, a wavy lattice seen from
above, framed) against one whose view shows none, the table, the frame's
records and the GL driver's buffers included. Each is a fresh process, so
neither sees what the other left behind.

    point_memory.py --library build-bench/libskyvane.so [--points N] [--frames F] [--smoke]

The reading follows FRAMES frames by default, while the view may still be
sorting the new points; more frames read it once the still cloud has
settled.
"""

import argparse
import subprocess
import sys
import time
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "python"))
import skyvane  # noqa: E402

SPACING = 40.0
# Frames drawn before the reading, so the driver's buffers have grown to
# what the scene asks.
FRAMES = 3


def resident_bytes():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmRSS in /proc/self/status")


def terrain(count):
    side = int(numpy.ceil(numpy.sqrt(count)))
    i = numpy.arange(count)
    x = (i % side) * SPACING
    z = (i // side) * SPACING
    y = 200.0 * numpy.sin(x / 3000.0) * numpy.cos(z / 2000.0)
    return numpy.stack([x, y, z], axis=1).astype(numpy.float32)


def wait_for_frames(plot, frames):
    """Frames drawn after the call; a frame slower than the capture's wait
    is waited for again."""
    deadline = time.monotonic() + 600.0
    drawn = 0
    while drawn < frames:
        try:
            plot.frame()
            drawn += 1
        except RuntimeError:
            if time.monotonic() > deadline:
                raise


def measure(library, count, frames):
    """This process's resident memory with count points in view."""
    skyvane.set_messages("none", library=library)
    with skyvane.Plot(800, 600, capacity=max(count, skyvane.CAPACITY), library=library) as plot:
        if count:
            plot.points(terrain(count))
            plot.look_at((0.0, 1.0, 0.0), (0.0, 0.0, 0.0))
            plot.fit_view()
        wait_for_frames(plot, frames)
        print(resident_bytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--library", type=Path, default=None)
    parser.add_argument("--points", type=int, default=2_000_000)
    parser.add_argument("--frames", type=int, default=FRAMES, help="frames before the reading")
    parser.add_argument("--smoke", action="store_true", help="1,000 points, only to show it runs")
    parser.add_argument("--measure", type=int, help=argparse.SUPPRESS)
    options = parser.parse_args()
    library = skyvane.load_library(options.library)
    if options.measure is not None:
        measure(library, options.measure, options.frames)
        return
    count = 1000 if options.smoke else options.points

    def run(points):
        command = [sys.executable, __file__, "--measure", str(points), "--frames",
                   str(options.frames)]
        if options.library is not None:
            command += ["--library", str(options.library)]
        return int(subprocess.run(command, check=True, capture_output=True,
                                  text=True).stdout.split()[-1])

    empty = run(0)
    full = run(count)
    if options.smoke:
        print("Smoke run: tiny counts, the figures mean nothing.")
    print(f"resident memory: {empty / 2**20:.1f} MiB with no point in view, "
          f"{full / 2**20:.1f} MiB with {count:,}: {(full - empty) / count:.0f} bytes a point")


if __name__ == "__main__":
    main()
