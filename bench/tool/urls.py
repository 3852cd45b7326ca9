#!/usr/bin/env python3
"""Writes N URLs of about 60 characters, one a line, the same every time."""
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
for i in range(count):
    # A fixed-width item number and a derived token keep every line near 60 characters.
    token = format((i * 2654435761) % (1 << 32), "08x")
    print(f"https://shop.example.com/products/item-{i:06d}?ref={token}")
