#!/usr/bin/env python3
"""A small spiral galaxy in Skyvane, driven from Python: stars orbit the core,
the inner ones faster, coloured from a warm white core to blue arms, around a
pulsing core, with a trail of short-lived sparks circling above the disc.
Runs from any folder, until the window is closed, Ctrl-C or --seconds."""

import argparse
import math
import random
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "python"))
import skyvane  # noqa: E402

# Where the library's initial view looks, and that view's right, up and
# backward axes in the world.
CENTRE = skyvane.VIEW_CENTRE
RIGHT = (0.2451, 0.0, -0.9695)
UP = (-0.7232, 0.666, -0.1828)
BACK = (0.6457, 0.746, 0.1632)
# The disc faces the view, tipped back by this angle.
TILT = math.radians(50.0)
TICK = 0.05  # one glide per tick
RADIUS = 700.0
ARMS = 2
TRAIL_SECONDS = 1.0


def positive(kind, low=None, high=None):
    def parse(text):
        try:
            value = kind(text)
        except ValueError:
            raise argparse.ArgumentTypeError(f"not a {kind.__name__}: {text!r}")
        if not value > 0 or (low is not None and value < low) or (high is not None and value > high):
            raise argparse.ArgumentTypeError(f"out of range: {text!r}")
        return value
    return parse


def star_color(r):
    """White-yellow at the core, blue at the rim."""
    t = min(r / RADIUS, 1.0)
    return 1.0 - 0.6 * t, 0.9 - 0.4 * t, 0.6 + 0.4 * t


def world(radius, angle, height):
    across = radius * math.cos(angle)
    along = radius * math.sin(angle)
    up = along * math.cos(TILT) + height * math.sin(TILT)
    back = -along * math.sin(TILT) + height * math.cos(TILT)
    return tuple(c + across * r + up * u + back * b
                 for c, r, u, b in zip(CENTRE, RIGHT, UP, BACK))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seconds", type=positive(float), default=None,
                        help="run this long (default: until Ctrl-C)")
    parser.add_argument("--points", type=positive(int, 1, 50000), default=1500,
                        help="stars, 1 to 50000 (default 1500)")
    parser.add_argument("--library", type=Path, default=None,
                        help="the Skyvane library file (default: python/ or build/)")
    options = parser.parse_args()
    library = skyvane.load_library(options.library)

    rng = random.Random(7)
    with skyvane.Plot(1024, 768, library=library) as plot:
        stars = []
        for _ in range(options.points):
            radius = RADIUS * math.sqrt(rng.random())
            arm = rng.randrange(ARMS) * 2 * math.pi / ARMS
            angle = arm + radius / 180.0 + rng.gauss(0, 0.35)
            height = rng.gauss(0, 40.0 * (1.0 - radius / RADIUS) + 5.0)
            stars.append([radius, angle, height])
        # The whole disc in one call each: positions, colours and sizes.
        slots = plot.points([world(*star) for star in stars])
        plot.colors(slots, [star_color(radius) for radius, _, _ in stars])
        plot.scales(slots, [0.3 + 0.5 * (1 - radius / RADIUS) for radius, _, _ in stars])
        core = plot.point(*CENTRE).color(1.0, 0.9, 0.6)
        trail = []
        print("Skyvane galaxy: right-drag orbits, middle-drag pans, the wheel zooms, R returns "
              "to the first view, F frames every point; close the window or press Ctrl-C to "
              "quit.", flush=True)

        begin = time.monotonic()
        tick = 0
        try:
            while plot.is_open and (options.seconds is None
                                    or time.monotonic() - begin < options.seconds):
                tick += 1
                for star in stars:
                    radius, angle, _ = star
                    # A flat rotation curve: the same speed at every radius.
                    star[1] = angle + 4.0 * TICK / (radius / 100.0 + 0.5)
                plot.move(slots, [world(*star) for star in stars])
                core.scale(3.0 + math.sin(tick * 0.2))
                comet_angle = tick * 0.04
                spark = plot.point(*world(RADIUS * 0.8, comet_angle, 120.0))
                trail.append(spark.color(0.6, 1.0, 0.9).scale(0.6).lifetime(TRAIL_SECONDS))
                if len(trail) > TRAIL_SECONDS / TICK:
                    trail.pop(0).clear()
                time.sleep(max(0.0, begin + tick * TICK - time.monotonic()))
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
