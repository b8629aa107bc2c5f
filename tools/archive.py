#!/usr/bin/env python3
"""Packs a folder into a zip or a .tar.gz that is the same bytes on every build of the same files:
members sorted by name under one top folder, each dated SOURCE_DATE_EPOCH (or 2000-01-01 without it),
owned by root, mode 644 or 755 by whether the file is executable, and no time or name in the gzip header.

Usage: archive.py ARCHIVE FOLDER TOP    (ARCHIVE ends in .zip or .tar.gz; its members are TOP/...)
"""
import gzip
import io
import os
import pathlib
import sys
import tarfile
import time
import zipfile


def entries(folder, top):
    """(member name, path) of the folder as TOP and of everything below it, sorted by name."""
    below = sorted((f"{top}/{path.relative_to(folder).as_posix()}", path) for path in folder.rglob("*"))
    return [(top, folder)] + below


def mode_of(path):
    if path.is_dir():
        return 0o755
    return 0o755 if os.stat(path).st_mode & 0o111 else 0o644


def write_zip(archive, folder, top, stamp):
    # A zip's times are local times without a zone: written as the UTC time, as other tools read it.
    date = time.gmtime(max(stamp, 315532800))[:6]  # a zip cannot date before 1980
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for name, path in entries(folder, top):
            info = zipfile.ZipInfo(name + ("/" if path.is_dir() else ""), date)
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = ((0o40000 if path.is_dir() else 0o100000) | mode_of(path)) << 16
            if path.is_dir():
                out.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                out.writestr(info, path.read_bytes(), compresslevel=9)


def write_tar_gz(archive, folder, top, stamp):
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w", format=tarfile.PAX_FORMAT) as out:
        for name, path in entries(folder, top):
            info = tarfile.TarInfo(name)
            info.mtime = stamp
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            info.mode = mode_of(path)
            if path.is_dir():
                info.type = tarfile.DIRTYPE
                out.addfile(info)
            else:
                info.size = path.stat().st_size
                with path.open("rb") as contents:
                    out.addfile(info, contents)
    with open(archive, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9,
                                                   mtime=0) as packed:
        packed.write(data.getvalue())


def main(archive, folder, top):
    folder = pathlib.Path(folder)
    stamp = int(os.environ.get("SOURCE_DATE_EPOCH", "946684800"))
    partial = pathlib.Path(f"{archive}.partial")
    if archive.endswith(".zip"):
        write_zip(partial, folder, top, stamp)
    elif archive.endswith(".tar.gz"):
        write_tar_gz(partial, folder, top, stamp)
    else:
        sys.exit(f"archive.py: {archive} is neither a .zip nor a .tar.gz")
    partial.replace(archive)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
