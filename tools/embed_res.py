#!/usr/bin/env python3
"""Writes a C++ source that embeds a compiled resource file (.res) in a native module.

The run-time library finds the image of a loaded module through the symbols `bpl_resource_data` and
`bpl_resource_size` of the module itself, and in a module file that it reads without loading it
through the section `.bpl_resources`, which holds the image and nothing else.
"""
import os
import sys

res, out = os.path.abspath(sys.argv[1]), sys.argv[2]
size = os.path.getsize(res)
open(out, 'w', encoding='utf-8').write(f'''// Generated; do not edit.
#include <cstdint>
asm(".section .bpl_resources,\\"a\\",@progbits\\n"
    ".balign 8\\n"
    ".globl bpl_resource_data\\n"
    ".type bpl_resource_data, @object\\n"
    ".size bpl_resource_data, {size}\\n"
    "bpl_resource_data:\\n"
    ".incbin \\"{res}\\"\\n"
    ".previous\\n");
extern "C" {{
__attribute__((visibility("default"))) extern const std::uint64_t bpl_resource_size;
const std::uint64_t bpl_resource_size = {size};
}}
''')
