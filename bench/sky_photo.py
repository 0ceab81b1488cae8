#!/usr/bin/env python3
"""Writes a photo-like picture as a binary PPM: smooth shapes of colour (a sky
over hills, grass with texture) with a little sensor noise, as cameras give.
The same seed every time, so every run measures or checks the same photo.
    bench/sky_photo.py WIDTH HEIGHT OUT.ppm
"""
import math
import random
import sys

width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
random.seed(7)
with open(path, "wb") as file:
    file.write(b"P6\n%d %d\n255\n" % (width, height))
    for y in range(height):
        v = y / height
        row = bytearray()
        for x in range(width):
            u = x / width
            hill = 0.6 + 0.1 * math.sin(7 * u) + 0.05 * math.sin(23 * u + 1)
            if v < hill:  # sky
                base = (90 + 60 * v, 140 + 50 * v, 230 - 30 * v)
            else:  # grass, with texture
                t = math.sin(40 * u) * math.sin(31 * v)
                base = (60 + 30 * t, 120 + 40 * t, 40 + 10 * t)
            row += bytes(max(0, min(255, int(c + random.gauss(0, 1.5)))) for c in base)
        file.write(row)
