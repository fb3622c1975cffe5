#!/usr/bin/env python3
"""Seeds that the build makes: each compiled resource image (.res) of the native build, each
resource in it on its own (metadata readers, bitmap reader as a packed DIB, binary form reader),
the dialog's binary form, and the project's own text forms (for the text form reader and the form
file path). Usage: make_seeds.py SOURCE_DIR BUILD_DIR FORM_BINARY OUT_DIR"""
import pathlib
import shutil
import struct
import sys


def resources(image):
    """(type, name, data) of each entry of a .res image."""
    pos = 0
    while pos + 8 <= len(image):
        data_size, header_size = struct.unpack_from("<II", image, pos)
        ids, at = [], pos + 8
        for _ in range(2):
            if image[at:at + 2] == b"\xff\xff":
                ids.append(struct.unpack_from("<H", image, at + 2)[0])
                at += 4
            else:
                end = at
                while image[end:end + 2] != b"\0\0":
                    end += 2
                ids.append(image[at:end].decode("utf-16-le"))
                at = end + 2
        start = pos + header_size
        yield ids[0], ids[1], image[start:start + data_size]
        pos = (start + data_size + 3) & ~3


def small_module(is64):
    """A little-endian ELF file of three sections: none, the name table and the resource section."""
    word, header, entry = (8, 64, 64) if is64 else (4, 52, 40)
    names = b"\0.shstrtab\0.bpl_resources\0"
    res = struct.pack("<IIHHHH", 4, 32, 0xFFFF, 10, ord("X"), 0) + bytes(16) + b"data"
    names_at, res_at = header, header + len(names)
    table_at = (res_at + len(res) + 7) // 8 * 8
    fmt = "<IIQQQQIIQQ" if is64 else "<IIIIIIIIII"
    sections = [bytes(entry),
                struct.pack(fmt, 1, 3, 0, 0, names_at, len(names), 0, 0, 1, 0),
                struct.pack(fmt, 11, 1, 2, 0, res_at, len(res), 0, 0, 8, 0)]
    ident = b"\x7fELF" + bytes([2 if is64 else 1, 1, 1]) + bytes(9)
    if is64:
        head = ident + struct.pack("<HHIQQQIHHHHHH", 3, 62, 1, 0, 0, table_at, 0, header, 0, 0, entry, 3, 1)
    else:
        head = ident + struct.pack("<HHIIIIIHHHHHH", 3, 3, 1, 0, 0, table_at, 0, header, 0, 0, entry, 3, 1)
    body = head + names + res
    return body + bytes(table_at - len(body)) + b"".join(sections)


def small_pe(is64):
    """A PE DLL of one section holding an import directory that names one module and a resource
    directory of one RCDATA resource, PACKAGEINFO."""
    optional = 240 if is64 else 224
    count_at = 108 if is64 else 92
    section_rva, raw_at, raw_size = 0x1000, 0x200, 0x200
    body = bytearray(raw_size)
    # Imports at the section's start: one descriptor, the null one, then the name.
    struct.pack_into("<IIIII", body, 0, 0, 0, 0, section_rva + 0x40, section_rva + 0x60)
    body[0x40:0x4B] = b"rtl270.bpl\0"
    struct.pack_into("<Q", body, 0x60, 0)
    # Resources at 0x100: root -> type 10 -> name "PACKAGEINFO" -> language 0 -> data.
    res = 0x100
    def directory(at, named, numbered):
        struct.pack_into("<IIHHHH", body, res + at, 0, 0, 0, 0, named, numbered)
    directory(0x00, 0, 1)
    struct.pack_into("<II", body, res + 0x10, 10, 0x80000000 | 0x18)
    directory(0x18, 1, 0)
    struct.pack_into("<II", body, res + 0x28, 0x80000000 | 0x70, 0x80000000 | 0x30)
    directory(0x30, 0, 1)
    struct.pack_into("<II", body, res + 0x40, 0, 0x48)
    struct.pack_into("<IIII", body, res + 0x48, section_rva + res + 0x90, 4, 0, 0)
    name = "PACKAGEINFO".encode("utf-16-le")
    struct.pack_into("<H", body, res + 0x70, len(name) // 2)
    body[res + 0x72:res + 0x72 + len(name)] = name
    body[res + 0x90:res + 0x94] = b"data"
    header = bytearray(raw_at)
    header[0:2] = b"MZ"
    struct.pack_into("<I", header, 0x3C, 0x40)
    header[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", header, 0x44, 0x8664 if is64 else 0x14C, 1, 0, 0, 0, optional, 0x2000)
    opt = 0x58
    struct.pack_into("<H", header, opt, 0x20B if is64 else 0x10B)
    struct.pack_into("<I", header, opt + 60, raw_at)  # size of the headers
    struct.pack_into("<I", header, opt + count_at, 16)
    struct.pack_into("<II", header, opt + count_at + 4 + 8, section_rva, 0x28)
    struct.pack_into("<II", header, opt + count_at + 4 + 16, section_rva + res, 0xA0)
    struct.pack_into("<8sIIII", header, opt + optional, b".rdata", raw_size, section_rva, raw_size, raw_at)
    return bytes(header + body)


def main():
    source, build, form_binary, out = map(pathlib.Path, sys.argv[1:5])
    targets = ("res", "package_metadata", "bmp", "form_binary", "elf", "pe", "form_text", "form_file", "form_update")
    for target in targets:
        shutil.rmtree(out / target, ignore_errors=True)
        (out / target).mkdir(parents=True)
    for res in sorted(build.rglob("*.res")):
        image = res.read_bytes()
        (out / "res" / res.name).write_bytes(image)
        for kind, name, data in resources(image):
            seed = f"{res.stem}-{kind}-{name}"
            if kind == 2:  # a bitmap: the packed DIB entry of the bitmap target takes an odd first byte
                (out / "bmp" / seed).write_bytes(b"\x01" + data)
            elif data[:4] == b"TPF0":
                (out / "form_binary" / seed).write_bytes(data)
            elif data:
                (out / "package_metadata" / seed).write_bytes(data)
    shutil.copy(form_binary, out / "form_binary" / form_binary.name)
    for is64 in (False, True):
        (out / "elf" / f"module{64 if is64 else 32}.bpl").write_bytes(small_module(is64))
        (out / "pe" / f"module{64 if is64 else 32}.bpl").write_bytes(small_pe(is64))
    for form in sorted(source.glob("*/*.dfm")):
        for target in ("form_text", "form_file"):
            shutil.copy(form, out / target / form.name)
        # The update target reads three control bytes first: change the first property to 5.
        (out / "form_update" / form.name).write_bytes(b"\0\0\0" + form.read_bytes())


if __name__ == "__main__":
    main()
