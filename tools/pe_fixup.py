#!/usr/bin/env python3
"""Post-link fix-up of a PE module: points data-directory entry 7 at the module's description.

The description stands in the read-only data as 8-bit text with a closing NUL; the linker writes no
such directory entry, so this finds the text in the read-only sections, writes (RVA, size with the
NUL) and recomputes the header checksum.
"""
import struct
import sys


def fail(msg):
    sys.exit(f'pe_fixup: {msg}')


def checksum(data, checksum_offset):
    total = 0
    length = len(data)
    padded = data + b'\0' * (len(data) % 2)
    for i in range(0, len(padded), 2):
        if i == checksum_offset or i == checksum_offset + 2:
            continue
        total += struct.unpack_from('<H', padded, i)[0]
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + length) & 0xFFFFFFFF


def main():
    path, text = sys.argv[1], sys.argv[2].encode('ascii') + b'\0'
    data = bytearray(open(path, 'rb').read())
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        fail('not a PE file')
    nsections = struct.unpack_from('<H', data, pe + 6)[0]
    opt_size = struct.unpack_from('<H', data, pe + 20)[0]
    opt = pe + 24
    if struct.unpack_from('<H', data, opt)[0] != 0x10B:
        fail('not a PE32 module')
    ndirs = struct.unpack_from('<I', data, opt + 92)[0]
    if ndirs <= 7:
        fail('no room for data directory 7')
    sections = opt + opt_size
    found = []
    for i in range(nsections):
        s = sections + 40 * i
        name = data[s:s + 8].rstrip(b'\0')
        vsize, rva, rawsize, rawptr = struct.unpack_from('<IIII', data, s + 8)
        chars = struct.unpack_from('<I', data, s + 36)[0]
        readonly = (chars & 0x40000000) and not (chars & 0x80000000) and not (chars & 0x20000000)
        if not readonly or name == b'.rsrc':
            continue
        raw = bytes(data[rawptr:rawptr + min(rawsize, vsize)])
        start = 0
        while (pos := raw.find(text, start)) >= 0:
            found.append(rva + pos)
            start = pos + 1
    if len(found) != 1:
        fail(f'description found {len(found)} times in read-only data, expected once')
    struct.pack_into('<II', data, opt + 96 + 8 * 7, found[0], len(text))
    struct.pack_into('<I', data, opt + 64, checksum(bytes(data), opt + 64))
    open(path, 'wb').write(data)


if __name__ == '__main__':
    main()
