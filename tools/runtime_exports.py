#!/usr/bin/python3
"""Writes the export list of the language run-time that rtl270.bpl carries on Windows: every global
symbol that the given archives define (libstdc++, libgcc's unwinder, the threads library), data
marked DATA so that no import thunk stands for it, and then the C library's functions that the
other modules take through rtl270.bpl, each forwarded to the OS's C library.

Usage: runtime_exports.py NM win32|win64 FORWARDS OUT ARCHIVES...
FORWARDS lists one C name a line, optionally `= other` after it for the C library's own name of an
alias, `DATA` for a variable and last `win32` or `win64` for a name of that target only; `#` starts
a comment.
"""
import subprocess
import sys

C_LIBRARY = 'msvcrt'


def defined_symbols(nm, archive):
    """name -> whether it is code, for the global symbols that the archive's members define."""
    out = subprocess.run([nm, '-g', '-P', '--defined-only', archive], capture_output=True, text=True,
                         check=True).stdout
    found = {}
    for line in out.splitlines():
        fields = line.split()
        # Member headers end in ':'; absolute symbols are the compiler's weak-reference markers.
        if len(fields) < 2 or fields[0].endswith(':') or fields[0].startswith('.') or fields[1] == 'A':
            continue
        found[fields[0]] = found.get(fields[0], False) or fields[1] == 'T'
    return found


def forwards(path, for_target):
    """(name, C library's name, is data) of each line of the forwards file for the target."""
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.split('#', 1)[0].split()
            if not line:
                continue
            name, rest = line[0], line[1:]
            c_name = name
            if len(rest) >= 2 and rest[0] == '=':
                c_name, rest = rest[1], rest[2:]
            only = rest.pop() if rest and rest[-1] in ('win32', 'win64') else None
            if rest not in ([], ['DATA']):
                sys.exit(f'{path}: cannot read the line {raw.strip()!r}')
            if only in (None, for_target):
                yield name, c_name, rest == ['DATA']


def main():
    nm, target, forwards_path, out_path, archives = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    symbols = {}
    for archive in archives:
        for name, code in defined_symbols(nm, archive).items():
            symbols[name] = symbols.get(name, False) or code
    lines = ['EXPORTS']
    for name in sorted(symbols):
        # 32-bit C names carry a leading underscore that the export list leaves out.
        if target == 'win32':
            if not name.startswith('_'):
                continue
            name = name[1:]
        lines.append(f'  "{name}"' + ('' if symbols['_' + name if target == 'win32' else name] else ' DATA'))
    for name, c_name, data in forwards(forwards_path, target):
        lines.append(f'  {name} = {C_LIBRARY}.{c_name}' + (' DATA' if data else ''))
    with open(out_path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
