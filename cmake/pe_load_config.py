#!/usr/bin/env python3
"""pe_load_config.py PROGRAM.exe
   pe_load_config.py --link PROGRAM.exe -- LINK-COMMAND...

Points a 64-bit PE program's load-configuration directory at its section
.nqcfg, which holds the block (platform/loader/dll_search_win.cpp). GNU ld
before 2.41 links the block but leaves the directory empty, and the loader
reads only the directory. With --link it runs the link command first: the
build uses it as the program's link launcher, so the program is never left
linked but not pointed. Running it twice is harmless.
"""
import struct
import subprocess
import sys

LOAD_CONFIG = 10  # index in the optional header's data directories


def point_directory(path):
    with open(path, "r+b") as f:
        image = bytearray(f.read())
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[pe:pe + 4] != b"PE\0\0":
            sys.exit(f"{path}: not a PE image")
        sections, = struct.unpack_from("<H", image, pe + 6)
        optional_size, = struct.unpack_from("<H", image, pe + 20)
        optional = pe + 24
        if struct.unpack_from("<H", image, optional)[0] != 0x20B:
            sys.exit(f"{path}: not a 64-bit (PE32+) image")
        directory = optional + 112 + 8 * LOAD_CONFIG
        table = optional + optional_size
        for i in range(sections):
            at = table + 40 * i
            name = image[at:at + 8].rstrip(b"\0")
            if name != b".nqcfg":
                continue
            rva, = struct.unpack_from("<I", image, at + 12)
            raw, = struct.unpack_from("<I", image, at + 20)
            size, = struct.unpack_from("<I", image, raw)
            struct.pack_into("<II", image, directory, rva, size)
            f.seek(directory)
            f.write(image[directory:directory + 8])
            return
    sys.exit(f"{path}: no .nqcfg section; is platform/loader linked in?")


def main():
    args = sys.argv[1:]
    if len(args) >= 3 and args[0] == "--link" and args[2] == "--":
        status = subprocess.call(args[3:])
        if status != 0:
            sys.exit(status)
        point_directory(args[1])
    elif len(args) == 1:
        point_directory(args[0])
    else:
        sys.exit(__doc__.strip())


if __name__ == "__main__":
    main()
