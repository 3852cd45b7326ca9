#!/usr/bin/env python3
"""Medians of hyperfine JSON exports, pooled per command, as a Markdown table
with each peer's median divided by ours (above 1: we are faster)."""
import json
import statistics
import sys
from collections import defaultdict

times = defaultdict(list)
for path in sys.argv[1:]:
    for result in json.load(open(path))["results"]:
        times[result["command"]].extend(result["times"])

rows = defaultdict(dict)  # case -> tool -> median ms
for command, samples in times.items():
    case, tool = command.split(": ", 1)[0].rsplit(" ", 1)
    rows[case][tool] = (statistics.median(samples) * 1000, len(samples))

print("| case | tarnwick ms | qrencode ms | zint ms | qrencode / tarnwick | zint / tarnwick | runs (ours/qrencode/zint) |")
print("|---|---|---|---|---|---|---|")
for case, tools in rows.items():
    ours = tools.get("tarnwick", (None, 0))[0]
    cells = []
    for tool in ("tarnwick", "qrencode", "zint"):
        cells.append(f"{tools[tool][0]:.1f}" if tool in tools else "—")
    for tool in ("qrencode", "zint"):
        cells.append(f"{tools[tool][0] / ours:.2f}" if tool in tools and ours else "—")
    runs = "/".join(str(tools[t][1]) if t in tools else "—" for t in ("tarnwick", "qrencode", "zint"))
    print(f"| {case} | " + " | ".join(cells) + f" | {runs} |")
