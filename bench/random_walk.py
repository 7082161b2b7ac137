#!/usr/bin/env python3
"""The Python host of the benchmarks: a random walk of 5,000 particles at 30
ticks per second, each tick moving and recolouring every particle and leaving
a short fading trail point behind each, about 35,000 live points in all.
Prints the ticks per second it held and what a tick's calls cost.

    random_walk.py --library build-bench/libskyvane.so [--seconds S] [--smoke]
"""

import argparse
import sys
import time
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "python"))
import skyvane  # noqa: E402

PARTICLES = 5000
RATE = 30.0
# Each particle's trail holds this many ticks of points, fading over them.
TRAIL_TICKS = 6
# Where the initial view looks, and how far a particle strays per tick.
CENTRE = numpy.array(skyvane.VIEW_CENTRE, dtype=numpy.float32)
STEP = 8.0


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--library", type=Path, default=None)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--smoke", action="store_true",
                        help="a few ticks with few particles, only to show that it runs")
    options = parser.parse_args()
    particles = 50 if options.smoke else PARTICLES
    seconds = 0.3 if options.smoke else options.seconds

    rng = numpy.random.default_rng(7)
    with skyvane.Plot(800, 600, library=options.library) as plot:
        xyz = CENTRE + rng.uniform(-600, 600, (particles, 3)).astype(numpy.float32)
        slots = plot.points(xyz)
        trail = []
        work = []
        begin = time.monotonic()
        ticks = 0
        while time.monotonic() - begin < seconds:
            tick_begin = time.monotonic()
            left = xyz.copy()
            xyz += rng.normal(0.0, STEP, xyz.shape).astype(numpy.float32)
            speed = numpy.linalg.norm(xyz - left, axis=1) / (3 * STEP)
            rgb = numpy.stack([speed, 1.0 - speed, numpy.full(particles, 0.8)], axis=1)
            plot.move(slots, xyz)
            plot.colors(slots, rgb.astype(numpy.float32))
            if len(trail) == TRAIL_TICKS:
                plot.clear(trail.pop(0))
            marks = plot.points(left)
            plot.lifetimes(marks, numpy.full(particles, TRAIL_TICKS / RATE, dtype=numpy.float32))
            plot.scales(marks, numpy.full(particles, 0.4, dtype=numpy.float32))
            trail.append(marks)
            work.append(time.monotonic() - tick_begin)
            ticks += 1
            time.sleep(max(0.0, begin + ticks / RATE - time.monotonic()))
        elapsed = time.monotonic() - begin
        live = particles * (1 + len(trail))

    if options.smoke:
        print("Smoke run: tiny counts, the figures mean nothing.")
    print(f"python random walk: {particles:,} particles, {live:,} live points, "
          f"{ticks} ticks in {elapsed:.2f} s: {ticks / elapsed:.1f} ticks/s of {RATE:.0f} asked; "
          f"a tick's calls p50 {1e3 * percentile(work, 0.5):.2f} ms, "
          f"p99 {1e3 * percentile(work, 0.99):.2f} ms, max {1e3 * max(work):.2f} ms")


if __name__ == "__main__":
    main()
