#!/usr/bin/env python3
"""Generates a package's metadata resources from its project file.

The project file lists, in order, the packages the module requires and the units it contains, with
the package flags and its description; it is the one source of:
  packageinfo.bin     the "PACKAGEINFO" resource
  description.bin     the "DESCRIPTION" resource: UTF-16LE text with a closing NUL
  packageoptions.bin  the "PACKAGEOPTIONS" resource, which ends with the description
  PackageDescription.h  the description as a C string for the module's read-only data

"PACKAGEINFO" layout (counts and flags are 32-bit little-endian):
  flags
  count of required packages, then for each: hash byte, name, NUL
  count of contained units, then for each: unit flags byte, hash byte, name, NUL
  hash byte, the package's own name, NUL

Name hash: one byte; start at 0 and, for each byte of the name in upper case, rotate left by one
bit and XOR the byte in. Names compare without regard to case, and so does the hash.

"PACKAGEOPTIONS" layout: record version (32-bit, 1), build options (32-bit: bit 0 implicit build,
bit 1 design-time only, bit 2 run-time only, bit 3 never build), then the description as 8-bit
text preceded by its length byte.
"""
import configparser
import os
import struct
import sys


def name_hash(name):
    h = 0
    for b in name.upper().encode('ascii'):
        h = ((h << 1) | (h >> 7)) & 0xFF
        h ^= b
    return h


def entry(name):
    return bytes([name_hash(name)]) + name.encode('ascii') + b'\0'


def load(path):
    cfg = configparser.ConfigParser(allow_no_value=True, delimiters=('=',))
    cfg.optionxform = str  # names keep their case
    cfg.read(path, encoding='utf-8')
    pkg = cfg['package']
    requires = list(cfg['requires'].keys())
    contains = [(unit, int(flags)) for unit, flags in cfg['contains'].items()]
    return pkg['name'], pkg['description'], int(pkg['flags'], 0), int(pkg.get('options', '0'), 0), requires, contains


def package_info(name, flags, requires, contains):
    out = struct.pack('<I', flags)
    out += struct.pack('<I', len(requires)) + b''.join(entry(r) for r in requires)
    out += struct.pack('<I', len(contains))
    for unit, unit_flags in contains:
        out += bytes([unit_flags]) + entry(unit)
    return out + entry(name)


def main():
    project, outdir = sys.argv[1], sys.argv[2]
    name, description, flags, options, requires, contains = load(project)
    text = description.encode('ascii')
    if len(text) > 255:
        sys.exit('description too long')
    files = {
        'packageinfo.bin': package_info(name, flags, requires, contains),
        'description.bin': description.encode('utf-16-le') + b'\0\0',
        'packageoptions.bin': struct.pack('<II', 1, options) + bytes([len(text)]) + text,
        'PackageDescription.h': ('// Generated from the package project; do not edit.\n'
                                 f'#define PACKAGE_DESCRIPTION "{description}"\n').encode('ascii'),
    }
    os.makedirs(outdir, exist_ok=True)
    for fname, data in files.items():
        path = os.path.join(outdir, fname)
        if not os.path.exists(path) or open(path, 'rb').read() != data:
            open(path, 'wb').write(data)


if __name__ == '__main__':
    main()
