#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads a Windows shortcut (.lnk) as Explorer does, for the installer tests.

  lnk.py FILE
      prints one "key=value" line for each of: target (the program the
      shortcut starts: its link info's local path, else its relative path),
      workdir, args, icon (path,index) and description; an absent field is
      printed empty. Status 1 with a line on stderr when FILE is no shortcut.

The layout is the Shell Link binary format: a 76-byte header (flags at 20,
icon index at 56), the item ID list when flagged, the link info, then the
counted strings in a fixed order, UTF-16 when the unicode flag is set.
"""
import struct
import sys

HEADER_SIZE = 0x4C
SHELL_LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")
HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The counted strings, in the order they are stored, with their flags.
STRINGS = [("description", 0x4), ("relative", 0x8), ("workdir", 0x10), ("args", 0x20),
           ("icon", 0x40)]


def c_string(data, at):
    end = data.index(b"\0", at)
    return data[at:end].decode("mbcs" if sys.platform == "win32" else "latin-1")


def read(data):
    if len(data) < HEADER_SIZE or struct.unpack_from("<I", data, 0)[0] != HEADER_SIZE \
            or data[4:20] != SHELL_LINK_CLSID:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    at = HEADER_SIZE
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    fields = {"target": ""}
    if flags & HAS_LINK_INFO:
        size, header_size, _, _, local_at = struct.unpack_from("<5I", data, at)
        if header_size >= 0x24:  # the local path in UTF-16 too
            local_w, = struct.unpack_from("<I", data, at + 28)
            end = at + local_w
            while data[end:end + 2] != b"\0\0":
                end += 2
            fields["target"] = data[at + local_w:end].decode("utf-16-le")
        elif local_at:
            fields["target"] = c_string(data, at + local_at)
        at += size
    for name, bit in STRINGS:
        fields[name] = ""
        if flags & bit:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at:at + count * width]
            # Explorer reads a string up to its first NUL: Wine counts the
            # terminating one in, Windows does not.
            fields[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").split("\0")[0]
            at += count * width
    if not fields["target"]:
        fields["target"] = fields["relative"]
    if fields["icon"]:
        fields["icon"] += f",{icon_index}"
    return fields


def main():
    try:
        with open(sys.argv[1], "rb") as f:
            fields = read(f.read())
    except (OSError, ValueError, struct.error, IndexError) as e:
        print(f"lnk.py: {sys.argv[1]}: {e}", file=sys.stderr)
        return 1
    for key in ("target", "workdir", "args", "icon", "description"):
        print(f"{key}={fields[key]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
