#!/usr/bin/python3
"""Checks the package module's form with an independent reader: what runs at load, where its
records lie and what it imports.

Usage: pe_module_form.py MODULE win32|win64 CHECK, CHECK one of:
  tls      no TLS directory (no callbacks run on the IDE's threads)
  ctors    no constructor-table entry of the package's own: only the platform's start-up
  records  the package information table, the type information and the class reference of the
           dialog class lie in read-only data and are complete in the file
  imports  the import table names exactly the packages the package's description lists and kernel32
           (only what the start-up uses of it), and what the README states with its reason
"""
import struct
import sys

import pefile
from checklist import check, finish

# The packages the description lists, and kernel32 for the module start-up.
DESCRIBED_IMPORTS = {'rtl270.bpl', 'vcl270.bpl', 'designide270.bpl', 'vclimg270.bpl', 'xmlrtl270.bpl',
                     'vclactnband270.bpl', 'zarnplenvo_rt_121DU.bpl', 'zarnquantvo_rt_121DU.bpl',
                     'zarnkernvo_rt_121DU.bpl', 'kernel32.dll'}
# What the README's section on where the language makes the modules differ states besides them,
# with its reason: nothing. The C++ run-time and the C library's functions come from rtl270.bpl.
STATED_IMPORTS = {'win32': set(), 'win64': set()}
# What the start-up takes from kernel32: FreeLibrary for the resource library; the pseudo-relocation
# step's VirtualQuery, VirtualProtect and GetLastError; on 32-bit Windows libgcc's registration of
# the unwind tables, which asks for libgcc's DLL with GetModuleHandleA, GetProcAddress and
# LoadLibraryA, finds none and takes the unwinder that it is linked against, rtl270's.
KERNEL32_USES = {'win32': {'FreeLibrary', 'VirtualQuery', 'VirtualProtect', 'GetLastError', 'GetModuleHandleA',
                           'GetProcAddress', 'LoadLibraryA'},
                 'win64': {'FreeLibrary', 'VirtualQuery', 'VirtualProtect', 'GetLastError'}}

CLASS_EXPORT = '@Zarn_regplenvo@TdvBakBMPEditor@'
TYPE_EXPORT = '@$xp$30Zarn_regplenvo@TdvBakBMPEditor'
TABLE_EXPORT = '@GetPackageInfoTable$qqrv'
CONTAINED_UNIT_NAMES = [b'\x0eZarn_RegPlenvo', b'\x07SysInit']
TK_CLASS = 7
# Constructor-table entries that the platform's start-up brings: libgcc's registration of the
# unwind tables (32-bit Windows unwinds with DWARF-2 tables that each module registers).
PLATFORM_CONSTRUCTORS = {'register_frame_ctor'}

IMAGE_SCN_CNT_CODE = 0x20
IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_SCN_MEM_WRITE = 0x80000000


pe = pefile.PE(sys.argv[1])
target, which = sys.argv[2], sys.argv[3]
ptr = 8 if target == 'win64' else 4
base = pe.OPTIONAL_HEADER.ImageBase
# 32-bit C names carry a leading underscore.
prefix = '_' if target == 'win32' else ''


def section_of(rva):
    return pe.get_section_by_rva(rva)


def read_only(rva, size):
    """Whether [rva, rva + size) lies in one section that is neither writable nor code."""
    s = section_of(rva)
    return (s is not None and rva + size <= s.VirtualAddress + s.Misc_VirtualSize
            and not s.Characteristics & (IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_CNT_CODE)
            and rva + size <= s.VirtualAddress + s.SizeOfRawData)  # in the file, not zero-filled


def is_code(va):
    s = section_of(va - base) if va >= base else None
    return s is not None and bool(s.Characteristics & IMAGE_SCN_MEM_EXECUTE)


def data_at(rva, size):
    """The bytes at rva, zero where the file holds none (a wrong address reads as zero)."""
    try:
        got = pe.get_data(rva, size)
    except pefile.PEFormatError:
        got = b''
    return got.ljust(size, b'\0')


def word(rva):
    return int.from_bytes(data_at(rva, ptr), 'little')


def int32(rva):
    return struct.unpack('<i', data_at(rva, 4))[0]


def coff_symbols():
    """name -> RVA of the COFF symbols that the linker left in the file."""
    fh = pe.FILE_HEADER
    data = bytes(pe.__data__)
    strings = fh.PointerToSymbolTable + 18 * fh.NumberOfSymbols
    found = {}
    i = 0
    while i < fh.NumberOfSymbols:
        at = fh.PointerToSymbolTable + 18 * i
        raw, value, number, _, _, aux = struct.unpack_from('<8sIhHBB', data, at)
        if raw[:4] == b'\0\0\0\0':
            off = strings + struct.unpack_from('<I', raw, 4)[0]
            name = data[off:data.index(b'\0', off)]
        else:
            name = raw.rstrip(b'\0')
        if 0 < number <= len(pe.sections) and not name.startswith(b'.'):  # not a section's own symbol
            found.setdefault(name.decode('latin-1'), pe.sections[number - 1].VirtualAddress + value)
        i += 1 + aux
    return found


exports = {s.name.decode(): s.address for s in pe.DIRECTORY_ENTRY_EXPORT.symbols if s.name}

if which == 'tls':
    tls = pe.OPTIONAL_HEADER.DATA_DIRECTORY[9]
    check(tls.VirtualAddress == 0 and tls.Size == 0, 'no TLS directory')
    check(not any(s.Name.rstrip(b'\0') == b'.tls' for s in pe.sections), 'no .tls section')
    kernel = {f.name.decode() for i in pe.DIRECTORY_ENTRY_IMPORT for f in i.imports if f.name}
    for name in ('TlsGetValue', 'TlsAlloc', 'InitializeCriticalSection', 'EnterCriticalSection'):
        check(name not in kernel, f'imports no {name}')
elif which == 'ctors':
    symbols = coff_symbols()
    by_rva = {}
    for name, rva in symbols.items():
        by_rva.setdefault(rva, set()).add(name[len(prefix):] if name.startswith(prefix) else name)
    start = symbols.get(prefix + '__CTOR_LIST__')
    check(start is not None, 'the constructor table is found by its symbol')
    if start is not None:
        check(word(start) == (1 << 8 * ptr) - 1, 'the constructor table opens with -1')
        entries = []
        at = start + ptr
        while (va := word(at)) != 0:
            entries.append(by_rva.get(va - base, {hex(va)}))
            at += ptr
        own = [sorted(names) for names in entries if not names & PLATFORM_CONSTRUCTORS]
        check(not own, f'no constructor-table entry besides the platform start-up: {own}')
    check(not any(s.Name.rstrip(b'\0').startswith(b'.CRT$XC') for s in pe.sections), 'no .CRT$XC initialisers')
elif which == 'records':
    # GetPackageInfoTable returns the table's address: 32-bit `mov eax, imm32; ret`, 64-bit
    # `lea rax, [rip + disp32]; ret`.
    code = data_at(exports[TABLE_EXPORT], 8)
    if target == 'win32' and code[0] == 0xB8 and code[5] == 0xC3:
        table = struct.unpack_from('<I', code, 1)[0] - base
    elif target == 'win64' and code[:3] == b'\x48\x8d\x05' and code[7] == 0xC3:
        table = exports[TABLE_EXPORT] + 7 + struct.unpack_from('<i', code, 3)[0]
    else:
        table = None
    check(table is not None, f'GetPackageInfoTable returns a fixed address: {code.hex()}')
    class_rva, type_rva = exports[CLASS_EXPORT], exports[TYPE_EXPORT]
    # PackageInfoTable: UnitCount, UnitInfo, then the type part: TypeCount, TypeTable, UnitCount,
    # UnitNames; each count an int in a pointer-sized slot.
    if table is not None:
        check(read_only(table, 6 * ptr), 'the package information table lies in read-only data')
        units, unit_info = int32(table), word(table + ptr)
        check(units > 0 and read_only(unit_info - base, units * 2 * ptr), 'the unit table: count and entries')
        check(all(is_code(word(unit_info - base + i * ptr)) for i in range(units * 2)
                  if word(unit_info - base + i * ptr)), 'each unit entry names code')
        types, type_table = int32(table + 2 * ptr), word(table + 3 * ptr)
        check(types == 1, f'the type part counts one type: {types}')
        check(type_table and read_only(type_table - base, ptr) and word(type_table - base) == base + type_rva,
              'the type table names the exported type information')
        names, name_table = int32(table + 4 * ptr), word(table + 5 * ptr)
        got = []
        if names == len(CONTAINED_UNIT_NAMES) and read_only(name_table - base, names * ptr):
            for i in range(names):
                at = word(name_table - base + i * ptr) - base
                got.append(data_at(at, 1 + data_at(at, 1)[0]))
        check(got == CONTAINED_UNIT_NAMES, f'the type part names the contained units: {got}')

    def name_at(rva):
        """A TName: length, then the address of UTF-16 text."""
        length, text = word(rva), word(rva + ptr)
        return data_at(text - base, 2 * length).decode('utf-16-le', 'replace') if 0 < length < 256 else None

    # TTypeInfo: Kind (a byte in a pointer-sized slot), Name, EnumNames (items, count),
    # ElementType, ClassType, MinValue, MaxValue.
    type_size = 7 * ptr + 8
    check(read_only(type_rva, type_size), 'the type information lies in read-only data')
    check(data_at(type_rva, 1)[0] == TK_CLASS, 'the type information is of a class')
    check(name_at(type_rva + ptr) == 'TdvBakBMPEditor', 'the type information names the class')
    check(word(type_rva + 6 * ptr) == base + class_rva, 'the type information is the exported class reference\'s')
    # TMetaClass: Name, Info, ParentFn, Construct, Tables.
    check(read_only(class_rva, 6 * ptr), 'the class reference lies in read-only data')
    check(name_at(class_rva) == 'TdvBakBMPEditor', 'the class reference names the class')
    check(word(class_rva + 2 * ptr) == base + type_rva, 'the class reference is the exported type information\'s')
    check(all(is_code(word(class_rva + i * ptr)) for i in (3, 4, 5)),
          'the class reference names its parent, constructor and tables by code')
    # Nothing of the records is left to the pseudo-relocations that the start-up writes: version 2
    # entries (symbol, target, flags) after a header of 0, 0, 1.
    symbols = coff_symbols()
    first, end = symbols.get(prefix + '__RUNTIME_PSEUDO_RELOC_LIST__'), symbols.get(prefix + '__RUNTIME_PSEUDO_RELOC_LIST_END__')
    records = [(class_rva, 6 * ptr), (type_rva, type_size)] + ([(table, 6 * ptr)] if table is not None else [])
    targets = []
    if first is not None and end is not None and end - first >= 12:
        check(struct.unpack('<3I', data_at(first, 12)) == (0, 0, 1), 'pseudo-relocations of version 2')
        targets = [struct.unpack('<3I', data_at(at, 12))[1] for at in range(first + 12, end, 12)]
    hit = [hex(t) for t in targets for start, size in records if start <= t < start + size]
    check(not hit, f'no pseudo-relocation writes into the records: {hit}')
elif which == 'imports':
    imports = [i.dll.decode() for i in pe.DIRECTORY_ENTRY_IMPORT]
    allowed = {d.lower() for d in DESCRIBED_IMPORTS | STATED_IMPORTS[target]}
    check({i.lower() for i in imports} == allowed and len(imports) == len(allowed),
          f'imports the described packages, kernel32 and the stated run-time, each once: others '
          f'{sorted(i for i in imports if i.lower() not in allowed)}, '
          f'missing {sorted(allowed - {i.lower() for i in imports})}')
    kernel = {f.name.decode() for i in pe.DIRECTORY_ENTRY_IMPORT if i.dll.decode().lower() == 'kernel32.dll'
              for f in i.imports if f.name}
    check(kernel <= KERNEL32_USES[target], f'kernel32: only what the start-up uses: others {sorted(kernel - KERNEL32_USES[target])}')
else:
    sys.exit(f'unknown check {which}')
sys.exit(finish())
