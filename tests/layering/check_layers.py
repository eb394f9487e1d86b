#!/usr/bin/env python3
"""Every #include "..." of the product folders points to its own layer or one below it.

    check_layers.py [--counts] ROOT

Reads the sources under ROOT's layer folders and prints FILE:LINE for each include that points up, or
outside the layers; exits 1 when there is any. --counts prints the number of includes from each layer
to each layer as well.
"""

import os
import re
import sys
from collections import Counter

# The layers from the bottom up; a file may include its own layer and those before it. A folder inside
# another (ui/base inside ui) is a layer of its own; a file belongs to the longest folder that holds
# it, so ui/ itself (StartUp) sits above its rooms.
LAYERS = [
    "platform",
    "dbf",
    "core",
    "config",
    "backup",
    "outside",
    "ui/base",
    "ui/widgets",
    "ui/grid",
    "ui/menus",
    "ui/dialogs",
    "ui/window",
    "ui",
    "app",
    "tablefold",
]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The layer of a path relative to the root ("ui/grid/GridModel.h"), or None."""
    folder = os.path.dirname(path)
    best = None
    for layer in LAYERS:
        if folder == layer or folder.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def sources(root):
    for top in sorted({layer.split("/")[0] for layer in LAYERS}):
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def check(root):
    """The faults as (file, line, text) and the include count by (from layer, to layer)."""
    faults = []
    counts = Counter()
    rank = {layer: index for index, layer in enumerate(LAYERS)}
    for path in sources(root):
        here = layer_of(path)
        for number, included in includes(root, path):
            # A name without a folder is found beside the including file.
            target = included if "/" in included else os.path.dirname(path) + "/" + included
            there = layer_of(target)
            counts[(here, there)] += 1
            if there is None:
                faults.append((path, number, f'includes "{included}", which lies outside the layers'))
            elif rank[there] > rank[here]:
                faults.append((path, number, f'includes "{included}": {here}/ may not use {there}/, which lies above it'))
    return faults, counts


def main(arguments):
    show_counts = "--counts" in arguments
    arguments = [a for a in arguments if a != "--counts"]
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults, counts = check(arguments[0])
    if show_counts:
        for (here, there), count in sorted(counts.items(), key=lambda item: (str(item[0][0]), str(item[0][1]))):
            print(f"{count:5} {here} -> {there}")
    for path, number, text in faults:
        print(f"{path}:{number}: {text}")
    if faults:
        print(f"{len(faults)} include(s) point up; the layers from the bottom: {', '.join(LAYERS)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
