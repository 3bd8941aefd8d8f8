#!/usr/bin/env python3
"""Builds a ring oscillator of N inverters as Telvarin's JSON text form and
turns it into a project with `telvarin-cli import`.

    python3 examples/build_ring.py 5 ring5.prj
    build/cli/telvarin-cli run ring5.prj --steps 7 --tick-every 1 --probe 'INV*'

Only what differs from a new component needs to be given: the class and the
position; the input and output counts, flags and settings take the class's
defaults. `telvarin-cli export` shows the fields of any existing project.
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def inverter(x, y):
    return {"class": "TBTInverter", "x": x, "y": y}


def wire(x1, y1, x2, y2):
    return {"class": "TSegment", "x1": x1, "y1": y1, "x2": x2, "y2": y2}


def ring(n, y=400):
    # An inverter at (x, y) has its input tip at (x - 40, y + 40) and its
    # output tip at (x + 140, y + 40).
    xs = [400 + 300 * i for i in range(n)]
    objects = [inverter(x, y) for x in xs]
    for a, b in zip(xs, xs[1:]):
        objects.append(wire(a + 140, y + 40, b - 40, y + 40))
    last_out, first_in, below = xs[-1] + 140, xs[0] - 40, y + 240
    objects += [
        wire(last_out, y + 40, last_out + 40, y + 40),
        wire(last_out + 40, y + 40, last_out + 40, below),
        wire(first_in - 40, below, last_out + 40, below),
        wire(first_in - 40, y + 40, first_in - 40, below),
        wire(first_in - 40, y + 40, first_in, y + 40),
    ]
    return {"format": "telvarin project text 1", "objects": objects}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("inverters", type=int, help="an odd number of inverters")
    parser.add_argument("out", help="the project to write (.prj)")
    parser.add_argument("--cli", default=os.path.join(HERE, "..", "build", "cli", "telvarin-cli"),
                        help="the telvarin-cli program (default: the one in build/)")
    args = parser.parse_args()
    if args.inverters < 1 or args.inverters % 2 == 0:
        parser.error("a ring oscillates with an odd number of inverters")
    text = args.out + ".json"
    with open(text, "w", encoding="utf-8") as f:
        json.dump(ring(args.inverters), f, indent=1)
    status = subprocess.call([args.cli, "import", text, args.out])
    os.remove(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
