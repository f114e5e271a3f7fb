#!/usr/bin/env python3
"""Writes a large HP-GL drawing for the preview benchmarks to standard output.

The drawing fills an A3 sheet (420 x 297 mm, 40 HP-GL units to the mm) with
what large plots are made of, in four pens:
  - rosettes of short chords (1 to 4 mm), as curves come out of CAD programs;
  - lettering: many strokes of 1 to 3 mm with the pen lifted between them;
  - hatching: long straight lines across the sheet.
Only PU, PD, PA and SP are used. The same seed always gives the same file.

  bench/make_large_drawing.py [--scale N] > large.hpg
"""

import argparse
import math
import sys


class Random:
    """A small linear congruential generator: the same numbers everywhere."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 11) / float(1 << 53)

    def uniform(self, low, high):
        return low + (high - low) * self.next()


WIDTH, HEIGHT = 16800, 11880  # HP-GL units: 420 x 297 mm


def rosette(out, random):
    cx = random.uniform(2000, WIDTH - 2000)
    cy = random.uniform(2000, HEIGHT - 2000)
    radius = random.uniform(400, 1800)
    petals = int(random.uniform(3, 9))
    chords = int(2 * math.pi * radius / random.uniform(40, 160)) + 8
    points = []
    for i in range(chords + 1):
        angle = 2 * math.pi * i / chords
        r = radius * (0.55 + 0.45 * math.cos(petals * angle))
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    out.append("PU%d,%d;PD" % points[0])
    out.append(",".join("%d,%d" % p for p in points[1:]) + ";")


def lettering(out, random):
    x = random.uniform(400, WIDTH - 8000)
    y = random.uniform(400, HEIGHT - 400)
    for _ in range(int(random.uniform(20, 60))):  # characters
        for _ in range(int(random.uniform(2, 5))):  # strokes of a character
            x0, y0 = x + random.uniform(0, 100), y + random.uniform(0, 140)
            x1, y1 = x0 + random.uniform(-60, 60), y0 + random.uniform(-120, 120)
            out.append("PU%d,%d;PD%d,%d;" % (x0, y0, x1, y1))
        x += 120


def hatching(out, random):
    y = random.uniform(400, HEIGHT - 400)
    slope = random.uniform(-0.3, 0.3)
    x0, x1 = random.uniform(200, 4000), random.uniform(WIDTH - 4000, WIDTH - 200)
    out.append("PU%d,%d;PD%d,%d;" % (x0, y, x1, min(max(y + slope * (x1 - x0), 0), HEIGHT)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scale", type=int, default=1, help="multiplies the amount of content")
    arguments = parser.parse_args()
    random = Random(4140)
    out = ["IN;"]
    for part in range(4 * arguments.scale):
        out.append("SP%d;" % (part % 4 + 1))
        for _ in range(300):
            rosette(out, random)
        for _ in range(120):
            lettering(out, random)
        for _ in range(200):
            hatching(out, random)
    out.append("PU0,0;SP;")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
