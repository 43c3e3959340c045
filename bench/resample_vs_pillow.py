#!/usr/bin/python3
"""Times the resampler's upscale against Pillow's in the same run.

Runs the upscale cases of resample_bench (300 x 400 to 4000 x 3000) and
Pillow's resize of a random picture of the same size and mode, and prints
both times and how many times faster ours is (above 1: faster than Pillow).

Usage: bench/resample_vs_pillow.py [build-dir]   (default build-bench)
Needs Debian's python3-pil; run with /usr/bin/python3.
"""

import json
import os
import statistics
import subprocess
import sys
import time

from PIL import Image

SOURCE = (300, 400)
TARGET = (4000, 3000)

# (label, bench depth, bench method, Pillow mode, Pillow filter). Palette
# pictures are resized by nearest neighbour whatever the method, as Pillow
# does for its palette mode.
CASES = [
    ("24-bit bilinear", 24, 2, "RGB", Image.BILINEAR),
    ("24-bit nearest", 24, 1, "RGB", Image.NEAREST),
    ("8-bit (nearest)", 8, 2, "P", Image.NEAREST),
    ("8-bit nearest", 8, 1, "P", Image.NEAREST),
]


def our_times(build):
    """Mean milliseconds per upscale from resample_bench, by (depth, method)."""
    program = os.path.join(build, "bench", "resample_bench")
    pattern = "BM_Resample/sw:%d/sh:%d/dw:%d/dh:%d/" % (SOURCE + TARGET)
    output = subprocess.run(
        [program, "--benchmark_filter=" + pattern, "--benchmark_format=json", "--benchmark_min_time=0.5"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for run in json.loads(output)["benchmarks"]:
        fields = dict(part.split(":") for part in run["name"].split("/")[1:] if ":" in part)
        assert run["time_unit"] == "ms"
        times[(int(fields["bits"]), int(fields["method"]))] = run["real_time"]
    return times


def pillow_time(mode, resample, runs=9):
    """Median milliseconds of Pillow's resize of a random picture."""
    channels = 3 if mode == "RGB" else 1
    picture = Image.frombytes(mode, SOURCE, os.urandom(SOURCE[0] * SOURCE[1] * channels))
    if mode == "P":
        picture.putpalette(list(os.urandom(768)))
    picture.resize(TARGET, resample)  # warm up
    samples = []
    for _ in range(runs):
        start = time.perf_counter()
        picture.resize(TARGET, resample)
        samples.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(samples)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    ours = our_times(build)
    print("Upscale %d x %d -> %d x %d, against Pillow %s" % (SOURCE + TARGET + (Image.__version__,)))
    print("%-18s %10s %10s %9s" % ("case", "ours ms", "Pillow ms", "speed-up"))
    for label, bits, method, mode, resample in CASES:
        mine = ours[(bits, method)]
        theirs = pillow_time(mode, resample)
        print("%-18s %10.2f %10.2f %8.2fx" % (label, mine, theirs, theirs / mine))


if __name__ == "__main__":
    main()
