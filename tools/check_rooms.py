#!/usr/bin/env python3
"""Checks that the rooms import one way: machine <- runtime <- core <- picture <- engine <- app <- frontends.

The front-ends are sub-rooms: the rooms every port shares (SHARED, each with the shared rooms it may
use), and one folder per port, which may use the shared rooms (ONLY_FOR names the few that only some
ports may) and the program's rooms but never another port. Reads every #include "room/..." of every
source in the rooms, prints the room graph with what each room may use, and fails when a room includes
one it may not use (an arrow running back up, between ports, or a loop). The system's own rooms also take nothing but the standard
library (no <something.h> from a library) and never read the host environment.

The tests follow the same order: tests/ROOM (and tests/frontends/SUBROOM) may use only what that room
may, counting what the headers of tests/support they include use in turn. Every other folder of tests/
is one of BESIDE_ROOMS, which may use the program's and the shared rooms but no port; a test folder
that is neither fails the check, and so does an entry of BESIDE_ROOMS that is no longer there.
"""
import pathlib
import re
import sys

PROGRAM = ["machine", "runtime", "core", "picture", "engine", "app"]
# The front-ends' shared rooms, in order, each with the shared rooms it may use besides itself (all of
# them may use the program's rooms, but for the system room, which wraps the host's own calls alone).
SHARED = {
    "frontends/system": [],
    "frontends/pc": [],
    "frontends/scripts": ["frontends/pc", "frontends/system"],
    "frontends/captures": ["frontends/pc", "frontends/system"],
    "frontends/session": ["frontends/pc", "frontends/system", "frontends/scripts"],
    "frontends/desktop": [
        "frontends/pc",
        "frontends/system",
        "frontends/scripts",
        "frontends/captures",
        "frontends/session",
    ],
}
# Shared rooms only some ports may use: the desktop viewer is the windowed ports' (the headless runner
# and the page have no window of their own).
ONLY_FOR = {"frontends/desktop": {"frontends/sdl", "frontends/win32"}}
SYSTEM = set(PROGRAM)
# The test folders that are no room's own.
BESIDE_ROOMS = {
    "tests/support": "what several suites share",
    "tests/golden": "the whole program against the windows the reference recorded",
    "tests/dist": "installing and packaging",
}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
# The compiler's own vector intrinsics, which a processor variant's file may use.
INTRINSICS = {"immintrin.h", "wasm_simd128.h"}
HOST = re.compile(r"\b(getenv|secure_getenv|environ)\b")
SOURCES = (".h", ".cpp")


def room_of(include: str) -> str:
    """The room an include path names: its first folder, or frontends/SUBROOM."""
    parts = include.split("/")
    if parts[0] == "frontends" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def rooms_and_uses(root: pathlib.Path):
    shared = set(SHARED)
    ports = sorted(
        f"frontends/{p.name}" for p in (root / "frontends").iterdir() if p.is_dir() and f"frontends/{p.name}" not in shared
    )
    order = PROGRAM + list(SHARED) + ports
    may_use = {room: set(PROGRAM[:index]) | {room} for index, room in enumerate(PROGRAM)}
    for room, uses in SHARED.items():
        may_use[room] = (set() if room == "frontends/system" else set(PROGRAM)) | set(uses) | {room}
    for port in ports:
        may_use[port] = set(PROGRAM) | {room for room in shared if port in ONLY_FOR.get(room, {port})} | {port}
    return order, may_use


def sources(folder: pathlib.Path):
    return (path for path in sorted(folder.rglob("*")) if path.suffix in SOURCES)


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    order, may_use = rooms_and_uses(root)
    graph = {room: set() for room in order}
    faults = []
    for room in order:
        for path in sources(root / room):
            text = path.read_text()
            where = path.relative_to(root)
            for include in QUOTED.findall(text):
                used = room_of(include)
                if used not in may_use:
                    faults.append(f"{where}: includes {include}, which is not in a room")
                    continue
                graph[room].add(used)
                if used not in may_use[room]:
                    faults.append(f"{where}: {room} may not use {used}")
            if room in SYSTEM:
                for header in ANGLED.findall(text):
                    if header.endswith(".h") and header not in INTRINSICS:
                        faults.append(f"{where}: <{header}> is not the standard library")
                if HOST.search(text):
                    faults.append(f"{where}: reads the host environment")
    for path in sources(root / "frontends"):
        if path.parent == root / "frontends":
            faults.append(f"{path.relative_to(root)}: a front-end's source belongs in a shared room or a port's folder")

    # The tests: what each test folder's sources use, through the support headers too.
    support_uses = {}

    def uses_of(path: pathlib.Path, seen: frozenset = frozenset()) -> set:
        found = set()
        for include in QUOTED.findall(path.read_text()):
            if include.startswith("tests/support/"):
                header = root / include
                if header.exists() and header not in seen:
                    if header not in support_uses:
                        support_uses[header] = uses_of(header, seen | {header})
                    found |= support_uses[header]
            elif not include.startswith("tests/"):
                found.add(room_of(include))
        return found

    test_graph = {}
    beside_uses = set(PROGRAM) | set(SHARED)
    for room in order + list(BESIDE_ROOMS):
        test_room = room.removeprefix("tests/")
        folder = root / "tests" / test_room
        if not folder.is_dir():
            if room in BESIDE_ROOMS:
                faults.append(f"{room}: listed in BESIDE_ROOMS but not there")
            continue
        allowed = may_use.get(room, beside_uses)
        test_graph[test_room] = set()
        for path in sources(folder):
            used = uses_of(path)
            test_graph[test_room] |= used
            for other in sorted(used - allowed):
                faults.append(f"{path.relative_to(root)}: a test of {room} may not use {other}")
    known = {f"tests/{room}" for room in order} | set(BESIDE_ROOMS) | {"tests/frontends"}
    for parent in (root / "tests", root / "tests" / "frontends"):
        for folder in sorted(p for p in parent.iterdir() if p.is_dir()):
            name = folder.relative_to(root).as_posix()
            if name not in known:
                faults.append(f"{name}: a test folder that is no room's (name it after its room, or list it in BESIDE_ROOMS)")

    width = max(len(room) for room in order) + 6

    def allowed(room: str) -> str:
        rooms = may_use[room] - {room}
        if room in SYSTEM or not set(PROGRAM) <= rooms:
            return ", ".join(other for other in order if other in rooms) or "nothing"
        others = [other.removeprefix("frontends/") for other in order if other in rooms - SYSTEM]
        return ", ".join(["the program's rooms"] + others)

    for room in order:
        uses = sorted(graph[room] - {room}, key=order.index)
        print(f"{room:{width}} uses {', '.join(uses) if uses else 'nothing'}; may use {allowed(room)}")
    for room, used in test_graph.items():
        uses = sorted(used & set(order), key=order.index)
        beside = BESIDE_ROOMS.get("tests/" + room)
        print(f"{'tests/' + room:{width}} uses {', '.join(uses) if uses else 'nothing'}" + (f" ({beside})" if beside else ""))
    for fault in faults:
        print(f"check_rooms: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
