#!/usr/bin/python3
"""Checks the package module's PE headers with an independent reader.

Usage: pe_headers.py MODULE win32|win64.
"""
import struct
import sys

import pefile
from checklist import check, finish

EXPECTED_EXPORTS = {
    'Initialize', 'Finalize',
    '@Zarnplenvo_121du@GetPackageInfoTable$qqrv', '@GetPackageInfoTable$qqrv',
    '@Zarnplenvo_121du@PackageLoad$qqrv', '@Zarnplenvo_121du@PackageUnload$qqrv',
    '@Zarnplenvo_121du@initialization$qqrv',
    '@Zarn_regplenvo@Register$qqrv', '@Zarn_regplenvo@initialization$qqrv', '@Zarn_regplenvo@Finalization$qqrv',
    '__dbk_fcall_wrapper', 'dbkFCallWrapperAddr',
    '@Zarn_regplenvo@TdvBakBMPEditor@', '@$xp$30Zarn_regplenvo@TdvBakBMPEditor',
    '@Zarn_regplenvo@TdvBakBMPEditor@SBLoadBMPClick$qqrp14System@TObject',
    '@Zarn_regplenvo@TdvBakBMPEditor@CBIncldPathClick$qqrp14System@TObject',
    '@Zarn_regplenvo@TdvBakBMPEditor@SBOKClick$qqrp14System@TObject',
    '@Zarn_regplenvo@TdvBakBMPEditor@SBCancelClick$qqrp14System@TObject',
}
REQUIRED_IMPORTS = ['rtl270.bpl', 'vcl270.bpl', 'designide270.bpl', 'vclimg270.bpl', 'xmlrtl270.bpl',
                    'vclactnband270.bpl', 'zarnplenvo_rt_121DU.bpl', 'zarnquantvo_rt_121DU.bpl',
                    'zarnkernvo_rt_121DU.bpl', 'kernel32.dll']
# Machine and optional-header magic of each target: x86 with PE32, AMD64 with PE32+.
HEADERS = {'win32': (0x14C, 0x10B, '32-bit x86 module (PE32)'), 'win64': (0x8664, 0x20B, 'x86-64 module (PE32+)')}
# The OS's standard 16-colour table as GDI returns it for a 4-bit request (asked under Wine), as
# blue, green, red, 0 quads: grey at index 7, silver at 8.
STANDARD16 = b''.join(bytes((b, g, r, 0)) for r, g, b in (
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255)))
FOUR_BIT_BITMAPS = ['TDRAVON', 'TIMPEDANCEDIAGRAM', 'TSURFACEVIEW', 'TORBITVIEW']


pe = pefile.PE(sys.argv[1])
target = sys.argv[2]
machine, magic, kind = HEADERS[target]
check(pe.FILE_HEADER.Machine == machine and pe.OPTIONAL_HEADER.Magic == magic, kind)
check(pe.FILE_HEADER.Characteristics & 0x2000 != 0, 'the module is a library')
exp = pe.DIRECTORY_ENTRY_EXPORT
names = {s.name.decode() for s in exp.symbols if s.name}
check(pe.get_string_at_rva(exp.struct.Name) == b'zarnplenvo_121DU.bpl', 'export directory name')
check(names == EXPECTED_EXPORTS, f'exports: unexpected {sorted(names - EXPECTED_EXPORTS)}, '
                                 f'missing {sorted(EXPECTED_EXPORTS - names)}')
check(not any('BakGndFileProperty' in n for n in names), 'the property editor class stays internal')
by_name = {s.name.decode(): s.address for s in exp.symbols if s.name}
check(by_name['@Zarnplenvo_121du@GetPackageInfoTable$qqrv'] == by_name['@GetPackageInfoTable$qqrv'],
      'GetPackageInfoTable has one address under both names')
check(by_name['@Zarnplenvo_121du@initialization$qqrv'] == pe.OPTIONAL_HEADER.AddressOfEntryPoint,
      'the package unit initialization is the entry point')
check(by_name['Initialize'] == by_name['@Zarnplenvo_121du@PackageLoad$qqrv'], 'PackageLoad is Initialize')
check(by_name['Finalize'] == by_name['@Zarnplenvo_121du@PackageUnload$qqrv'], 'PackageUnload is Finalize')

imports = [i.dll.decode() for i in pe.DIRECTORY_ENTRY_IMPORT]
lower = [i.lower() for i in imports]
for dll in REQUIRED_IMPORTS:
    check(dll.lower() in lower, f'imports from {dll}')
check('vclx270.bpl' not in lower, 'imports nothing from vclx270.bpl')
# The C++ run-time and the C library's functions come from rtl270.bpl.
check(set(lower) <= {d.lower() for d in REQUIRED_IMPORTS}, f'no other imports: {imports}')
kernel = [i for i in pe.DIRECTORY_ENTRY_IMPORT if i.dll.decode().lower() == 'kernel32.dll'][0]
check(b'FreeLibrary' in {f.name for f in kernel.imports}, 'FreeLibrary comes from kernel32.dll')

d7 = pe.OPTIONAL_HEADER.DATA_DIRECTORY[7]
text = b'Zarn Plenvo 12.1/LE\0'
check(d7.Size == len(text) and pe.get_data(d7.VirtualAddress, d7.Size) == text, 'data directory 7: the description')
section = pe.get_section_by_rva(d7.VirtualAddress)
check(section is not None and not section.Characteristics & 0x80000000, 'the description lies in read-only data')
check(pe.verify_checksum(), 'header checksum')


def resources(type_id):
    """name -> bytes of every resource of a type (first language of each)."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != type_id:
            continue
        for entry in kind.directory.entries:
            lang = entry.directory.entries[0].data.struct
            found[str(entry.name)] = pe.get_data(lang.OffsetToData, lang.Size)
    return found


def glyph_files(form):
    """The .bmp files inside a binary form: each is stored as its 32-bit length, then the file."""
    at = form.find(b'BM')
    while at >= 4:
        length, = struct.unpack_from('<I', form, at - 4)
        if at + 14 <= len(form) and struct.unpack_from('<I', form, at + 2)[0] == length:
            yield form[at:at + length]
        at = form.find(b'BM', at + 1)


bitmaps = resources(2)
for name in FOUR_BIT_BITMAPS:
    data = bitmaps.get(name, b'')
    check(len(data) == 232 and data[14] == 4 and data[40:104] == STANDARD16,
          f'{name}: 4-bit with the standard colour table')
glyphs = [g for g in glyph_files(resources(10).get('TDVBAKBMPEDITOR', b'')) if len(g) > 54]
four_bit = [g for g in glyphs if g[28] == 4]
check(len(glyphs) == 3 and len(four_bit) == 2, 'the dialog form holds three glyphs, two of them 4-bit')
check(all(g[54:118] == STANDARD16 for g in four_bit), '4-bit glyphs have the standard colour table')
sys.exit(finish())
