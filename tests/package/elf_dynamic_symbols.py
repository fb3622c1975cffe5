#!/usr/bin/env python3
"""Checks that a native package module shares only its export table and its resource image with the
dynamic linker: the decorated exports live in the table, everything else stays inside."""
import subprocess
import sys

SHARED = {'bpl_export_table', 'bpl_resource_data', 'bpl_resource_size'}

nm, module = sys.argv[1], sys.argv[2]
out = subprocess.run([nm, '-D', '--defined-only', module], check=True, capture_output=True, text=True).stdout
names = {line.split()[-1] for line in out.splitlines() if line.strip()}
print('dynamic symbols:', ' '.join(sorted(names)))
if names != SHARED:
    print(f'FAIL unexpected {sorted(names - SHARED)}, missing {sorted(SHARED - names)}')
    sys.exit(1)
print('ok')
