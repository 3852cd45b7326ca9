#!/usr/bin/env python3
"""Our PNG image data against zlib's best on the same filtered rows.

    bench/tool/png_size.py TARNWICK [EARLIER_TARNWICK]

Over versions 1, 4, 10, 25, 40 and modules of 1, 3, 6 and 12 pixels at 96 dpi,
each PNG's IDAT data (the zlib stream) is inflated and deflated again by zlib
at level 9; the table gives both lengths and their ratio, then the median and
the largest ratio. With EARLIER_TARNWICK (another build of the tool) its
stream is shown too, and the rows it filters are checked to be the same.
Not a test: prints a Markdown table.
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

TEXT = "hello world"
VERSIONS = (1, 4, 10, 25, 40)
MODULES = (1, 3, 6, 12)


def image_data(png):
    """The concatenated IDAT data of a PNG file's bytes."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, data = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"IDAT":
            data += png[at + 8:at + 8 + length]
        at += 12 + length
    return data


def stream(tool, version, module, folder):
    path = os.path.join(folder, "s.png")
    subprocess.run([tool, "--symversion", str(version), "--module", str(module), "--dpi", "96", "-o", path, TEXT],
                   check=True, stderr=subprocess.DEVNULL)
    with open(path, "rb") as f:
        return image_data(f.read())


def main():
    tools = sys.argv[1:3]
    if not tools:
        sys.exit(__doc__)
    earlier = len(tools) == 2
    head = "| version | module | pixels |" + (" earlier | earlier / zlib |" if earlier else "")
    print(head + " ours | zlib -9 | ours / zlib |")
    print("|---" * (head.count("|") + 2) + "|")
    ratios, earlier_ratios = [], []
    with tempfile.TemporaryDirectory() as folder:
        for version in VERSIONS:
            for module in MODULES:
                ours = stream(tools[0], version, module, folder)
                rows = zlib.decompress(ours)
                best = len(zlib.compress(rows, 9))
                ratios.append(len(ours) / best)
                side = (17 + 4 * version) * module + 16  # the 8-pixel margin on both sides
                line = f"| {version} | {module} | {side} |"
                if earlier:
                    before = stream(tools[1], version, module, folder)
                    if zlib.decompress(before) != rows:
                        sys.exit(f"version {version}, module {module}: the filtered rows differ")
                    earlier_ratios.append(len(before) / best)
                    line += f" {len(before)} | {earlier_ratios[-1]:.2f} |"
                print(line + f" {len(ours)} | {best} | {ratios[-1]:.2f} |")
    print()
    if earlier:
        print(f"earlier / zlib: median {statistics.median(earlier_ratios):.2f}, largest {max(earlier_ratios):.2f}")
    print(f"ours / zlib: median {statistics.median(ratios):.2f}, largest {max(ratios):.2f}")


if __name__ == "__main__":
    main()
