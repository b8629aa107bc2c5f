#!/usr/bin/env python3
"""tools/archive.py, which packs the release's zip and page: two folders holding the same files, made in
another order, at other times, with other permission bits, give the same bytes; members sorted under the
top folder, dated SOURCE_DATE_EPOCH, owned by root, mode 644 or 755; no time in the gzip header.

Usage: archive_test.py SOURCE_DIR
"""
import os
import pathlib
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

STAMP = 1798998305  # 2027-01-03 17:45:05 UTC
FILES = {"b.txt": (b"text\r\n", False), "a/z.exe": (b"MZ program", True), "a/y/deep.png": (b"\x89PNG", False)}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def make_folder(root, order, mode_bits, when):
    """The FILES under root, written in the given order with the given permission bits and times."""
    for name in order:
        contents, executable = FILES[name]
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(contents)
        os.chmod(path, mode_bits[executable])
        os.utime(path, (when, when))


def pack(tool, archive, folder):
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(STAMP))
    return subprocess.run([sys.executable, tool, str(archive), str(folder), "top"], env=environment,
                          capture_output=True, text=True)


def main(source):
    tool = str(source / "tools/archive.py")
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        make_folder(work / "one", sorted(FILES), {True: 0o755, False: 0o644}, time.time())
        make_folder(work / "two", sorted(FILES, reverse=True), {True: 0o700, False: 0o664}, 86400 * 365)
        expected = ["top", "top/a", "top/a/y", "top/a/y/deep.png", "top/a/z.exe", "top/b.txt"]
        for suffix in (".zip", ".tar.gz"):
            archives = [work / f"{name}{suffix}" for name in ("one", "two")]
            for archive, folder in zip(archives, ("one", "two")):
                result = pack(tool, archive, work / folder)
                check(result.returncode == 0, f"{archive.name}: {result.stderr}")
            if failures:
                break
            check(archives[0].read_bytes() == archives[1].read_bytes(), f"the two {suffix} archives differ")
            if suffix == ".zip":
                with zipfile.ZipFile(archives[0]) as packed:
                    infos = packed.infolist()
                    check([info.filename.rstrip("/") for info in infos] == expected,
                          f"zip members {[info.filename for info in infos]}")
                    for info in infos:  # a zip's times go in steps of two seconds
                        check(info.date_time == time.gmtime(STAMP // 2 * 2)[:6], f"{info.filename} dated {info.date_time}")
                        mode = (info.external_attr >> 16) & 0o777
                        want = 0o755 if info.is_dir() or info.filename.endswith(".exe") else 0o644
                        check(mode == want, f"{info.filename} has mode {mode:o}")
                    check(packed.read("top/a/z.exe") == FILES["a/z.exe"][0], "the zip's program differs")
            else:
                header = archives[0].read_bytes()[:10]
                check(header[4:8] == b"\0\0\0\0", "the gzip header holds a time")
                with tarfile.open(archives[0]) as packed:
                    members = packed.getmembers()
                    check([member.name for member in members] == expected,
                          f"tar members {[member.name for member in members]}")
                    for member in members:
                        check(member.mtime == STAMP, f"{member.name} dated {member.mtime}")
                        check((member.uid, member.gid, member.uname, member.gname) == (0, 0, "root", "root"),
                              f"{member.name} owned by {member.uname}:{member.gname}")
                        want = 0o755 if member.isdir() or member.name.endswith(".exe") else 0o644
                        check(member.mode == want, f"{member.name} has mode {member.mode:o}")
        result = pack(tool, work / "one.rar", work / "one")
        check(result.returncode != 0 and "neither a .zip nor a .tar.gz" in result.stderr,
              f"an archive of another kind: {result.returncode} {result.stderr}")
        check(not (work / "one.rar").exists() and not (work / "one.rar.partial").exists(), "a refused archive left a file")
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"archive: {len(failures)} failed checks")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
