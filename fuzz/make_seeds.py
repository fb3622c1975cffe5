#!/usr/bin/env python3
"""Seeds that the build makes: each compiled resource image (.res) of the native build, each
resource in it on its own (metadata readers, bitmap reader as a packed DIB, binary form reader),
and the dialog's binary form. Usage: make_seeds.py BUILD_DIR FORM_BINARY OUT_DIR"""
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


def main():
    build, form_binary, out = map(pathlib.Path, sys.argv[1:4])
    for target in ("res", "package_metadata", "bmp", "form_binary"):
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


if __name__ == "__main__":
    main()
