#!/usr/bin/python3
"""Writes the stand-in data set of the game into a folder (the game's folder)."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from datagen import build  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out", help="the data folder to write (the game program's folder)")
    parser.add_argument("--jobs", type=int, default=None, help="worker processes (default: up to 8)")
    parser.add_argument("--pack", action="store_true",
                        help="store the pictures in resource.box instead of loose files")
    parser.add_argument("--manifest", help="also write the table of names as JSON to this file")
    parser.add_argument("--contact-sheet", help="also write a PNG of every picture to this file")
    args = parser.parse_args()
    build.generate(args.out, args.jobs, args.pack, args.manifest, args.contact_sheet)


if __name__ == "__main__":
    main()
