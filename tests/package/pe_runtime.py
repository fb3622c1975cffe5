#!/usr/bin/python3
"""Checks with an independent reader that the language run-time of the Windows build is rtl270.bpl's:
it exports the C++ run-time (libstdc++, libgcc's unwinder, the threads library) and forwards the C
library's functions to the OS's C library, and no other module or program of the build imports the
toolchain's run-time DLLs or the C library itself; on 32-bit Windows each registers its DWARF-2
unwind tables with rtl270's unwinder.

Usage: pe_runtime.py BIN win32|win64 FORWARDS (the list of the forwarded C functions).
"""
import os
import sys

import pefile
from checklist import check, finish

RUNTIME = 'rtl270.bpl'
C_LIBRARY = 'msvcrt.dll'
# The toolchain's shared run-time that a module would import without rtl270.bpl.
TOOLCHAIN_DLLS = {'libstdc++-6.dll', 'libgcc_s_dw2-1.dll', 'libgcc_s_seh-1.dll', 'libwinpthread-1.dll'}
# What the C++ run-time of each target must export: throwing and catching, the personality routine
# of the target's unwinding (DWARF-2 tables on 32-bit Windows, which each module registers with the
# one unwinder; the OS's tables on 64-bit Windows), the type_info of std::exception (data), the
# allocator, and the threads library that libstdc++'s inline code calls.
CXX_EXPORTS = {'__cxa_allocate_exception', '__cxa_throw', '__cxa_begin_catch', '__cxa_end_catch',
               '__cxa_rethrow', '_Unwind_Resume', '_ZTISt9exception', '_ZNSt9exceptionD2Ev',
               'pthread_mutex_lock', 'pthread_once'}
TARGET_EXPORTS = {'win32': {'__gxx_personality_v0', '__register_frame_info', '__deregister_frame_info',
                            '_Znwj', '_ZdlPvj'},
                  'win64': {'__gxx_personality_seh0', '_GCC_specific_handler', '_Znwy', '_ZdlPvy'}}


def forwards(path, target):
    """name -> the C library's name of each function forwarded on the target (a line of another
    target ends in that target's name)."""
    found = {}
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.split('#', 1)[0].split()
            if line and not (line[-1] in ('win32', 'win64') and line[-1] != target):
                found[line[0]] = line[2] if len(line) >= 3 and line[1] == '=' else line[0]
    return found


def imports(pe):
    """module (lower case) -> the names imported from it."""
    return {e.dll.decode().lower(): {i.name.decode() for i in e.imports if i.name}
            for e in getattr(pe, 'DIRECTORY_ENTRY_IMPORT', [])}


def main():
    bin_dir, target, forwards_path = sys.argv[1], sys.argv[2], sys.argv[3]
    rtl = pefile.PE(os.path.join(bin_dir, RUNTIME))
    exported = {s.name.decode(): s for s in rtl.DIRECTORY_ENTRY_EXPORT.symbols if s.name}
    wanted = CXX_EXPORTS | TARGET_EXPORTS[target]
    check(wanted <= exported.keys(), f'{RUNTIME} exports the C++ run-time: missing {sorted(wanted - exported.keys())}')
    check(not any(s.forwarder for n, s in exported.items() if n in wanted), 'the C++ run-time is its own code')
    wrong = [f'{name} -> {exported[name].forwarder}' if name in exported else f'{name} missing'
             for name, c_name in forwards(forwards_path, target).items()
             if name not in exported or exported[name].forwarder != f'msvcrt.{c_name}'.encode()]
    check(not wrong, f'{RUNTIME} forwards each listed C function to the C library: {wrong[:5]}')
    own = imports(rtl)
    check(not own.keys() & TOOLCHAIN_DLLS and RUNTIME not in own,
          f'{RUNTIME} imports neither the toolchain\'s run-time nor itself: {sorted(own)}')

    modules = sorted(f for f in os.listdir(bin_dir)
                     if f.lower().endswith(('.bpl', '.exe', '.dll')) and f != RUNTIME
                     and f.lower() not in TOOLCHAIN_DLLS)  # left by an older build
    check(len(modules) > 10, f'the build\'s other modules and programs: {len(modules)}')
    for name in modules:
        pe = pefile.PE(os.path.join(bin_dir, name), fast_load=True)
        pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY['IMAGE_DIRECTORY_ENTRY_IMPORT']])
        taken = imports(pe)
        bad = sorted(taken.keys() & (TOOLCHAIN_DLLS | {C_LIBRARY}))
        check(not bad, f'{name}: the run-time from {RUNTIME} only, nothing from {bad}')
        if target == 'win32':
            # A throw unwinds only the frames registered with its own unwinder: rtl270's, the one.
            check('__register_frame_info' in taken.get(RUNTIME, set()),
                  f'{name}: registers its unwind tables with the unwinder of {RUNTIME}')
        missing = sorted(taken.get(RUNTIME, set()) - exported.keys())
        check(not missing, f'{name}: every import from {RUNTIME} is exported by it: {missing[:5]}')
    return finish()


if __name__ == '__main__':
    sys.exit(main())
