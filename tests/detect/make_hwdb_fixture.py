#!/usr/bin/env python3
"""Writes a small udev hardware database (hwdb.bin) for the fixture machines.

The layout is systemd's on-disk trie: a header ("KSLPHHRH"), nodes with a
shared prefix, child entries sorted by character, value entries pointing at
zero-terminated strings; property keys carry a leading space. Chains of
single-child nodes without values are folded into prefixes, as systemd-hwdb
does, so the reader's prefix handling is exercised.

    tests/detect/make_hwdb_fixture.py tests/detect/fixtures/laptop/usr/lib/udev/hwdb.bin
"""
import struct
import sys

ENTRIES = {
    "pci:v00008086*": {"ID_VENDOR_FROM_DATABASE": "Intel Corporation"},
    "pci:v00008086d00009A49*": {"ID_MODEL_FROM_DATABASE": "TigerLake-LP GT2 [Iris Xe Graphics]"},
    "pci:v00008086d00009A4?*": {"ID_MODEL_FROM_DATABASE": "TigerLake family (pattern)"},
    "pci:v00008086d000046A6*": {"ID_MODEL_FROM_DATABASE": "Alder Lake-P GT2 [Iris Xe Graphics]"},
    "pci:v00001A03*": {"ID_VENDOR_FROM_DATABASE": "ASPEED Technology, Inc."},
    "pci:v00001A03d00002000*": {"ID_MODEL_FROM_DATABASE": "ASPEED Graphics Family"},
    "usb:v1D6Bp0002*": {"ID_MODEL_FROM_DATABASE": "2.0 root hub"},
}


class Node:
    def __init__(self):
        self.prefix = ""
        self.children = {}
        self.values = []


def build():
    root = Node()
    for pattern, properties in ENTRIES.items():
        node = root
        for c in pattern:
            node = node.children.setdefault(c, Node())
        node.values.extend(sorted(properties.items()))
    fold(root)
    return root


def fold(node):
    for child in node.children.values():
        fold(child)
    # A child with one child of its own and no values takes that grandchild's
    # character and prefix into its own prefix.
    for c, child in list(node.children.items()):
        while len(child.children) == 1 and not child.values:
            (gc, grandchild), = child.children.items()
            child.prefix += gc + grandchild.prefix
            child.children = grandchild.children
            child.values = grandchild.values


def write(root, path):
    strings = bytearray(b"\0")  # offset 0 is the empty string
    string_offsets = {}
    header_size, node_size, child_size, value_size = 80, 24, 16, 16

    def string(text):
        # Offsets count from the start of the file; the strings follow the header.
        if text not in string_offsets:
            string_offsets[text] = header_size + len(strings)
            strings.extend(text.encode() + b"\0")
        return string_offsets[text]

    # Nodes go after the header and the strings; children before parents.
    blobs = []

    def emit(node, base):
        child_offsets = {}
        for c in sorted(node.children):
            child_offsets[c] = emit(node.children[c], base)
        offset = base + sum(len(b) for b in blobs)
        blob = bytearray(struct.pack("<QB7xQ", string(node.prefix) if node.prefix else 0,
                                     len(node.children), len(node.values)))
        for c in sorted(node.children):
            blob += struct.pack("<B7xQ", ord(c), child_offsets[c])
        for key, value in node.values:
            blob += struct.pack("<QQ", string(" " + key), string(value))
        blobs.append(blob)
        return offset

    # Strings first so that node offsets are known: collect them in a dry run.
    def collect(node):
        if node.prefix:
            string(node.prefix)
        for key, value in node.values:
            string(" " + key)
            string(value)
        for c in sorted(node.children):
            collect(node.children[c])

    collect(root)
    base = header_size + len(strings)
    root_offset = emit(root, base)
    nodes = b"".join(blobs)
    strings_out = bytes(strings)
    size = header_size + len(strings_out) + len(nodes)
    header = b"KSLPHHRH" + struct.pack("<9Q", 252, size, header_size, node_size, child_size,
                                       value_size, root_offset, len(nodes), len(strings_out))
    with open(path, "wb") as out:
        out.write(header)
        out.write(strings_out)
        out.write(nodes)


if __name__ == "__main__":
    write(build(), sys.argv[1])
