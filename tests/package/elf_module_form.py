#!/usr/bin/env python3
"""The native package module's form, as the Windows checks (pe_module_form.py) see the PE one: its
records lie in data that is read-only once relocated, and its constructor table holds only the
start-up's entries, none of the package's own.

Usage: elf_module_form.py NM READELF MODULE.
"""
import re
import subprocess
import sys
from checklist import check, finish

# The dialog class's records and the package information table.
RECORDS = ['_ZN15TdvBakBMPEditor11ClassRecordE', '_ZN15TdvBakBMPEditor10TypeRecordE',
           '_ZN12_GLOBAL__N_1L12PackageTableE']
# The compiler's start file (frame_dummy) and the native stand-in for the OS loader's call of the
# entry (SysInit's ProcessAttach).
STARTUP = {'frame_dummy', '_ZN12_GLOBAL__N_113ProcessAttachEv'}

nm, readelf, module = sys.argv[1:4]


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


symbols = {}
for line in run(nm, module).splitlines():
    parts = line.split()
    if len(parts) == 3:
        symbols.setdefault(parts[2], int(parts[0], 16))
by_address = {}
for name, address in symbols.items():
    by_address.setdefault(address, set()).add(name)

sections = {}
for m in re.finditer(r'\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)', run(readelf, '-S', '-W', module)):
    sections[m.group(1)] = (int(m.group(2), 16), int(m.group(4), 16), int(m.group(3), 16))
relro = [(int(m.group(1), 16), int(m.group(2), 16))
         for m in re.finditer(r'GNU_RELRO\s+\S+\s+(0x[0-9a-f]+)\s+\S+\s+(0x[0-9a-f]+)', run(readelf, '-l', '-W', module))]


def read_only(address):
    return any(start <= address < start + size for start, size in relro) or (
        '.rodata' in sections and sections['.rodata'][0] <= address < sections['.rodata'][0] + sections['.rodata'][1])


for record in RECORDS:
    check(record in symbols and read_only(symbols[record]), f'{record} lies in data read-only once relocated')

# The constructor table's entries are relocated addresses; their values stand in the relocations.
entries = []
if '.init_array' in sections:
    start, size, _ = sections['.init_array']
    for m in re.finditer(r'^\s*([0-9a-f]+)\s+[0-9a-f]+\s+R_X86_64_RELATIVE\s+([0-9a-f]+)', run(readelf, '-r', '-W', module), re.M):
        if start <= int(m.group(1), 16) < start + size:
            entries.append(by_address.get(int(m.group(2), 16), {m.group(2)}))
check(len(entries) == size // 8 if '.init_array' in sections else True, 'every constructor-table entry is read')
own = [sorted(names) for names in entries if not names & STARTUP]
check(not own, f'no constructor-table entry besides the start-up: {own}')
sys.exit(finish())
