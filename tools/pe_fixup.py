#!/usr/bin/env python3
"""Post-link fix-up of a PE module: points data-directory entry 7 at the package's description.

Usage: pe_fixup.py MODULE PROJECT_FILE. The description comes from the package project file; it stands
in the module's read-only data as 8-bit text with a closing NUL. The linker writes no such directory
entry, so this finds the text in the read-only sections, writes (RVA, size with the NUL) and
recomputes the header checksum.
"""
import os
import sys

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packageinfo  # noqa: E402  (the project file's reader)

DESCRIPTION_DIRECTORY = 7


def fail(msg):
    sys.exit(f'pe_fixup: {msg}')


def readonly_data(section):
    chars = section.Characteristics
    return (chars & pefile.SECTION_CHARACTERISTICS['IMAGE_SCN_MEM_READ']
            and not chars & pefile.SECTION_CHARACTERISTICS['IMAGE_SCN_MEM_WRITE']
            and not chars & pefile.SECTION_CHARACTERISTICS['IMAGE_SCN_MEM_EXECUTE']
            and section.Name.rstrip(b'\0') != b'.rsrc')


def main():
    path, project = sys.argv[1], sys.argv[2]
    text = packageinfo.load(project)[1].encode('ascii') + b'\0'
    pe = pefile.PE(path, fast_load=True)
    if pe.OPTIONAL_HEADER.Magic not in (pefile.OPTIONAL_HEADER_MAGIC_PE, pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS):
        fail('neither a PE32 nor a PE32+ module')
    if len(pe.OPTIONAL_HEADER.DATA_DIRECTORY) <= DESCRIPTION_DIRECTORY:
        fail('no room for data directory 7')
    found = []
    for section in filter(readonly_data, pe.sections):
        raw = section.get_data()[:min(section.SizeOfRawData, section.Misc_VirtualSize)]
        start = 0
        while (pos := raw.find(text, start)) >= 0:
            found.append(section.VirtualAddress + pos)
            start = pos + 1
    if len(found) != 1:
        fail(f'description found {len(found)} times in read-only data, expected once')
    entry = pe.OPTIONAL_HEADER.DATA_DIRECTORY[DESCRIPTION_DIRECTORY]
    entry.VirtualAddress, entry.Size = found[0], len(text)
    # The checksum covers the header just written.
    fixed = pefile.PE(data=pe.write(), fast_load=True)
    fixed.OPTIONAL_HEADER.CheckSum = fixed.generate_checksum()
    data = fixed.write()
    pe.close()
    with open(path, 'wb') as out:
        out.write(data)


if __name__ == '__main__':
    main()
