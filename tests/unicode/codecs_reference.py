#!/usr/bin/env python3
"""Python's codecs' answer for each argument KIND:HEX, one line each: the
result's bytes in hex, or "refused" where a strict decoder refuses them.

u16-u8    UTF-16LE (lone surrogates allowed) to UTF-8, errors="replace"
u16-u16   the same to UTF-16LE, errors="replace"
u8-u16    strict UTF-8 to UTF-16LE
u8-u32    UTF-8 to UTF-32LE, errors="replace", U+FFFD written as "?"
u32-u8    UTF-32LE (surrogates allowed) to UTF-8, errors="replace"
"""
import sys

for argument in sys.argv[1:]:
    kind, _, data = argument.partition(":")
    data = bytes.fromhex(data)
    if kind == "u16-u8":
        out = data.decode("utf-16-le", "surrogatepass").encode("utf-8", "replace")
    elif kind == "u16-u16":
        out = data.decode("utf-16-le", "surrogatepass").encode("utf-16-le", "replace")
    elif kind == "u8-u16":
        try:
            out = data.decode("utf-8").encode("utf-16-le")
        except UnicodeDecodeError:
            print("refused")
            continue
    elif kind == "u8-u32":
        out = data.decode("utf-8", "replace").replace("\ufffd", "?").encode("utf-32-le")
    elif kind == "u32-u8":
        out = data.decode("utf-32-le", "surrogatepass").encode("utf-8", "replace")
    else:
        sys.exit("unknown kind " + kind)
    print(out.hex())
