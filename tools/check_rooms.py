#!/usr/bin/env python3
"""Checks that the rooms import one way: machine <- platform <- core <- picture <- engine <- app <- frontends.

Reads every #include "room/..." of every source in the rooms, prints the room graph and fails when a room
includes one it may not use (an arrow running back up, or a loop). The system's own rooms also take
nothing but the standard library (no <something.h> from a library) and never read the host environment.
"""
import pathlib
import re
import sys

ORDER = ["machine", "platform", "core", "picture", "engine", "app", "frontends"]
SYSTEM = set(ORDER) - {"frontends"}
MAY_USE = {room: set(ORDER[:index]) | {room} for index, room in enumerate(ORDER)}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]+"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
# The compiler's own vector intrinsics, which a processor variant's file may use.
INTRINSICS = {"immintrin.h"}
HOST = re.compile(r"\b(getenv|secure_getenv|environ)\b")


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    graph = {room: set() for room in ORDER}
    faults = []
    for room in ORDER:
        for path in sorted((root / room).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_text()
            where = path.relative_to(root)
            for used in QUOTED.findall(text):
                if used not in ORDER:
                    faults.append(f"{where}: includes {used}/, which is not a room")
                    continue
                graph[room].add(used)
                if used not in MAY_USE[room]:
                    faults.append(f"{where}: {room} may not use {used}")
            if room in SYSTEM:
                for header in ANGLED.findall(text):
                    if header.endswith(".h") and header not in INTRINSICS:
                        faults.append(f"{where}: <{header}> is not the standard library")
                if HOST.search(text):
                    faults.append(f"{where}: reads the host environment")
    for room in ORDER:
        uses = sorted(graph[room] - {room}, key=ORDER.index)
        print(f"{room:10} uses {', '.join(uses) if uses else 'nothing'}")
    for fault in faults:
        print(f"check_rooms: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
