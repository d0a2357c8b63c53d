"""The resource pack "resource.box": a 16-byte magic, the tag "sb0X", the
directory offset, the items, and the directory of {offset, size, name length,
name, padding to 4} behind them; all integers 32-bit little-endian."""

import struct

MAGIC = b"VOrbELanDIX-paCk"
TAG = b"sb0X"
PACK_NAME = "resource.box"


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def build(items):
    """items: bare file name (with extension) -> bytes, stored in name order."""
    body = bytearray()
    directory = bytearray()
    offset = 24
    for name in sorted(items):
        data = pad4(items[name])
        encoded = name.encode("ascii")
        directory += struct.pack("<III", offset, len(items[name]), len(encoded)) + pad4(encoded)
        body += data
        offset += len(data)
    dir_offset = offset
    header = MAGIC + TAG + struct.pack("<I", dir_offset)
    return bytes(header + body + TAG + struct.pack("<I", len(directory)) + directory
                 + struct.pack("<I", dir_offset) + TAG)
