#!/usr/bin/env python3
"""Turns a module's export list (.def) into the export table of the native build, or (with
--undecorated-def) into the same .def for 64-bit Windows.

ELF symbol names cannot hold the '@' of decorated names, so the native module carries a table
`bpl_export_table` of (exported name, address) that the run-time library's export lookup reads.
The internal names of the .def are C symbols; a stdcall decoration (@N), which only the 32-bit
Windows ABI has, is dropped in both.
"""
import os
import re
import sys


def parse_def(text):
    exports = []
    in_exports = False
    for raw in text.splitlines():
        line = raw.split(';', 1)[0].strip()
        if not line:
            continue
        if line.upper() == 'EXPORTS':
            in_exports = True
            continue
        if not in_exports or line.upper().startswith('LIBRARY'):
            continue
        m = re.match(r'^("([^"]+)"|(\S+))\s*(?:=\s*(\S+))?\s*(DATA)?\s*$', line)
        if not m:
            sys.exit(f'bad export line: {raw}')
        name = m.group(2) or m.group(3)
        internal = m.group(4) or name
        exports.append((name, re.sub(r'@\d+$', '', internal)))
    return exports


def undecorated_def(text):
    """The .def with the stdcall decoration taken off every internal name, all else as it stands."""
    return re.sub(r'(=\s*[A-Za-z_][A-Za-z0-9_]*)@\d+(?=\s|$)', r'\1', text, flags=re.M)


def main():
    if sys.argv[1] == '--undecorated-def':
        src, out = sys.argv[2], sys.argv[3]
        os.makedirs(os.path.dirname(out), exist_ok=True)
        text = open(src, encoding='utf-8').read()
        open(out, 'w', encoding='utf-8').write(undecorated_def(text))
        return
    src, out = sys.argv[1], sys.argv[2]
    exports = parse_def(open(src, encoding='utf-8').read())
    symbols = sorted({internal for _, internal in exports})
    lines = ['// Generated from ' + src.split('/')[-1] + '; do not edit.', '#include <cstddef>', '']
    lines.append('extern "C" {')
    for sym in symbols:
        lines.append(f'extern char {sym};')
    lines.append('struct BplExport { const char* Name; const void* Address; };')
    lines.append('__attribute__((visibility("default"))) extern const BplExport bpl_export_table[];')
    lines.append('const BplExport bpl_export_table[] = {')
    for name, internal in exports:
        lines.append(f'    {{"{name}", &{internal}}},')
    lines.append('    {nullptr, nullptr},')
    lines.append('};')
    lines.append('}')
    open(out, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
