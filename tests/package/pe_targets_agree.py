#!/usr/bin/python3
"""Checks with an independent reader that the 64-bit build's modules are the 32-bit build's for the
other target: PE32+ for AMD64 where the other is PE32 for x86, the same export names, imports by name
from the same modules, the same resources byte for byte.

rtl270.bpl also exports the C++ run-time that it carries, each target's own (the unwinder of 32-bit
Windows reads DWARF-2 tables, that of 64-bit Windows the OS's tables, and libstdc++'s names encode
size_t), and forwards the C library's functions that each target's modules call: those exports, the
names of each build's run-time export list, are left out of the comparison of its exports.

Decorated and C names are compared as they stand. The C++ names of the stand-ins' own interfaces
encode their parameter types, and the pointer-sized ones (NativeInt, size_t, LPARAM) differ between
the targets, so those are compared as the functions they name, demangled without the parameters.

Usage: pe_targets_agree.py WIN64_BIN WIN32_BIN. Exits 77 (skipped) when the 32-bit build is absent.
"""
import os
import subprocess
import sys

import pefile
from checklist import check, finish

MODULES = ['rtl270.bpl', 'vcl270.bpl', 'designide270.bpl', 'vclx270.bpl', 'vclimg270.bpl', 'xmlrtl270.bpl',
           'vclactnband270.bpl', 'zarnplenvo_rt_121DU.bpl', 'zarnkernvo_rt_121DU.bpl', 'zarnquantvo_rt_121DU.bpl',
           'zarnplenvo_121DU.bpl', 'bplhost.exe']
HEADERS = {'win64': (0x8664, 0x20B), 'win32': (0x14C, 0x10B)}
RUNTIME = 'rtl270.bpl'
# Each build's export list of the run-time, beside its bin folder.
RUNTIME_LIST = os.path.join('..', 'runtime', 'runtime_exports.def')
FORM_RESOURCE_SIZE = 3678


def exports(pe):
    if not hasattr(pe, 'DIRECTORY_ENTRY_EXPORT'):
        return set()
    return {s.name.decode() for s in pe.DIRECTORY_ENTRY_EXPORT.symbols if s.name}


def runtime_list(bin_dir):
    """The export names of a build's run-time list."""
    with open(os.path.join(bin_dir, RUNTIME_LIST), encoding='utf-8') as f:
        return {fields[0].strip('"') for fields in map(str.split, f) if fields and fields[0] != 'EXPORTS'}


def export_names(pe, leave_out=frozenset()):
    """Decorated and C names as they stand; C++ names as the functions they name, with their count."""
    names = exports(pe) - leave_out
    mangled = sorted(n for n in names if n.startswith('_Z'))
    out = subprocess.run(['c++filt', '--no-params'], input='\n'.join(mangled), capture_output=True, text=True,
                         check=True).stdout
    functions = sorted(out.splitlines())
    return sorted(n for n in names if not n.startswith('_Z')), functions


def imports(pe):
    """module (lower case) -> whether every entry is imported by name."""
    return {entry.dll.decode().lower(): all(i.name is not None for i in entry.imports)
            for entry in getattr(pe, 'DIRECTORY_ENTRY_IMPORT', [])}


def resources(pe):
    """(type, name, language) -> bytes of every resource."""
    found = {}
    if not hasattr(pe, 'DIRECTORY_ENTRY_RESOURCE'):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            for lang in entry.directory.entries:
                data = lang.data.struct
                key = (kind.id or str(kind.name), entry.id or str(entry.name), lang.id)
                found[key] = pe.get_data(data.OffsetToData, data.Size)
    return found


def main():
    win64_bin, win32_bin = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(win32_bin, 'zarnplenvo_121DU.bpl')):
        print(f'skipped: no 32-bit build in {win32_bin} to compare with (cmake --build --preset win32)')
        return 77
    runtime64, runtime32 = runtime_list(win64_bin), runtime_list(win32_bin)
    for name in MODULES:
        pe64 = pefile.PE(os.path.join(win64_bin, name))
        pe32 = pefile.PE(os.path.join(win32_bin, name))
        check((pe64.FILE_HEADER.Machine, pe64.OPTIONAL_HEADER.Magic) == HEADERS['win64'], f'{name}: PE32+ for AMD64')
        check((pe32.FILE_HEADER.Machine, pe32.OPTIONAL_HEADER.Magic) == HEADERS['win32'], f'{name}: PE32 for x86')
        leave64, leave32 = (runtime64, runtime32) if name == RUNTIME else (frozenset(), frozenset())
        (plain64, cpp64), (plain32, cpp32) = export_names(pe64, leave64), export_names(pe32, leave32)
        check(plain64 == plain32, f'{name}: the same {len(plain32)} decorated and C export names '
                                  f'(64-bit only: {sorted(set(plain64) - set(plain32))[:5]}, '
                                  f'32-bit only: {sorted(set(plain32) - set(plain64))[:5]})')
        check(cpp64 == cpp32, f'{name}: the same {len(cpp32)} C++ exports '
                              f'(64-bit only: {sorted(set(cpp64) - set(cpp32))[:5]}, '
                              f'32-bit only: {sorted(set(cpp32) - set(cpp64))[:5]})')
        i64, i32 = imports(pe64), imports(pe32)
        check(set(i64) == set(i32), f'{name}: imports from the same modules {sorted(i32)}')
        check(all(i64.values()), f'{name}: every import by name')
        r64, r32 = resources(pe64), resources(pe32)
        check(r64 == r32, f'{name}: the same {len(r32)} resources, byte for byte')
        if name == 'zarnplenvo_121DU.bpl':
            d64, d32 = pe64.OPTIONAL_HEADER.DATA_DIRECTORY[7], pe32.OPTIONAL_HEADER.DATA_DIRECTORY[7]
            check(pe64.get_data(d64.VirtualAddress, d64.Size) == pe32.get_data(d32.VirtualAddress, d32.Size),
                  f'{name}: the same description in data directory 7')
            form = [v for (kind, res, _), v in r64.items() if kind == 10 and res == 'TDVBAKBMPEDITOR']
            check(len(form) == 1 and len(form[0]) == FORM_RESOURCE_SIZE,
                  f'{name}: the dialog form resource, {FORM_RESOURCE_SIZE} bytes')
    return finish()


if __name__ == '__main__':
    sys.exit(main())
