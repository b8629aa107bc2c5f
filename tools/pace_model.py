#!/usr/bin/env python3
"""The pace model's arithmetic: the instruction sequences of the program's work items priced with the
period timing tables, per preset. Prints the tables of docs/PACE.md (run it and paste when the model
changes; tests/machine/pace_test.cpp holds the program's cost table to the document)."""

# Processor cycles of the integer instructions the sequences use (real mode, cache hits on the 486,
# no wait states except where display memory is written).
INTEGER = {
    #               286  386  486
    "mov r,m":      (5,   4,   1),
    "mov m,r":      (3,   2,   1),
    "mov m,i":      (3,   2,   1),
    "mov r,r":      (2,   2,   1),
    "mov r,i":      (2,   2,   1),
    "mov s,r":      (2,   2,   3),
    "alu r,r":      (2,   2,   1),
    "alu r,i":      (3,   2,   1),
    "alu r,m":      (7,   6,   2),
    "alu m,i":      (7,   7,   3),
    "alu m,r":      (7,   7,   3),
    "test r,i":     (3,   2,   1),
    "shift r,1":    (2,   3,   3),
    "cwd":          (2,   2,   3),
    "jcc not":      (3,   3,   1),
    "jcc taken":    (8,   9,   3),
    "jmp":          (8,   9,   3),
    "call":         (8,   9,   3),
    "ret":          (12,  12,  5),
    "ret n":        (12,  12,  5),
    "push r":       (3,   2,   1),
    "push m":       (5,   5,   4),
    "pop r":        (5,   4,   1),
    "mul r16":      (21,  22,  20),
    "div r32/16":   (22,  22,  24),
    "int":          (23,  37,  26),
    "iret":         (17,  22,  15),
    "cli/sti":      (3,   3,   5),
    "wait":         (3,   6,   2),
    "out dx,al":    (3,   11,  16),
    "in al,dx":     (5,   13,  14),
}

# Coprocessor cycles (the 287's own clock; the 387's and 486's are the processor's).
X87 = {
    #                         287  387  486
    "fmul st (full)":         (138, 52,  16),
    "fmul st (integer)":      (98,  40,  16),
    "fmul m32":               (118, 31,  11),
    "fadd/fsub st":           (85,  29,  10),
    "fdiv m32":               (220, 89,  73),
    "fild m16":               (50,  63,  14),
    "fld m80":                (53,  44,  3),
    "fstp m80":               (60,  53,  6),
    "fcomp m32":              (65,  26,  4),
    "fstsw ax":               (15,  15,  3),
}

# Words a memory operand carries between the processor and a 287 (which runs off the processor's bus
# through its own ports) and what the model charges for each in processor cycles.
OPERAND_WORDS = {"fild m16": 1, "fmul m32": 2, "fdiv m32": 2, "fcomp m32": 2, "fld m80": 5, "fstp m80": 5}
TRANSFER_CYCLES_PER_WORD_287 = 4

PRESETS = [
    # name, what it models, processor MHz, coprocessor MHz, display write in ns
    ("286", "80286 at 12 MHz with an 80287 at 8 MHz, VGA on the 16-bit ISA bus", 12_000_000, 8_000_000, 500),
    ("386", "80386DX at 25 MHz with an 80387 at 25 MHz, VGA on the 16-bit ISA bus", 25_000_000, 25_000_000, 500),
    ("486", "80486DX at 33 MHz (its unit on chip), VGA on the local bus", 33_000_000, 33_000_000, 150),
]

# Widening one six-byte operand into an 80-bit temporary, then loading it (per operand reference).
WIDEN = [
    ("mov r,i", 1, "BX = the variable's address"),
    ("call", 1, ""),
    ("mov r,m", 1, "word 0: exponent, fraction's low byte"),
    ("alu r,r", 1, "exponent zero?"),
    ("jcc not", 1, ""),
    ("mov r,m", 1, "word 2: sign and fraction's top"),
    ("mov r,r", 1, ""),
    ("alu r,i", 1, "the sign"),
    ("alu r,i", 1, "the integer bit"),
    ("mov m,r", 1, "significand bits 63-48"),
    ("mov r,m", 1, "word 1"),
    ("mov m,r", 1, "significand bits 47-32"),
    ("alu r,i", 1, "fraction's low byte to bits 31-24"),
    ("mov m,r", 1, "significand bits 31-16"),
    ("mov m,i", 1, "significand bits 15-0"),
    ("alu r,i", 1, "the exponent alone"),
    ("alu r,i", 1, "rebias: + 16254"),
    ("alu r,r", 1, "with the sign"),
    ("mov m,r", 1, "sign and exponent"),
    ("ret", 1, ""),
]

# Narrowing the 80-bit result (after FSTP m80 into a temporary and a WAIT) into a six-byte variable.
NARROW = [
    ("mov r,i", 1, "DI = the variable's address"),
    ("call", 1, ""),
    ("wait", 1, "the FSTP has written the temporary"),
    ("mov r,m", 1, "sign and exponent"),
    ("mov r,r", 1, ""),
    ("alu r,i", 1, "the sign"),
    ("alu r,i", 1, "the exponent"),
    ("alu r,i", 1, "e = E - 16254"),
    ("jcc not", 1, "e <= 0: zero"),
    ("alu r,i", 1, "e > 255?"),
    ("jcc not", 1, "overflow"),
    ("mov r,m", 1, "significand bits 31-16"),
    ("test r,i", 1, "bit 23"),
    ("jcc not", 0.5, "no rounding (half the time)"),
    ("jcc taken", 0.5, ""),
    ("mov r,m", 1, "bits 47-32"),
    ("mov r,m", 1, "bits 63-48"),
    ("alu r,i", 0.5, "+ 1 at bit 24"),
    ("alu r,i", 0.5, "carry"),
    ("alu r,i", 0.5, "carry"),
    ("jcc not", 0.5, "carried out of 40 bits"),
    ("alu r,i", 1, "drop the integer bit"),
    ("alu r,r", 1, "the sign"),
    ("mov m,r", 1, "word 2"),
    ("mov m,r", 1, "word 1"),
    ("alu r,i", 1, "kept low byte"),
    ("alu r,r", 1, "with e"),
    ("mov m,r", 1, "word 0"),
    ("ret", 1, ""),
]

# One iteration of the straightforward count besides its widenings and narrowings.
ITERATION_X87 = [
    ("fmul st (full)", 5, "zr*zr, zi*zi, (t*2)*zi, and zr*zr, zi*zi of the test"),
    ("fmul st (integer)", 2, "(xMax - xMin) * x', (yMax - yMin) * y'"),
    ("fmul m32", 1, "t * 2"),
    ("fadd/fsub st", 6, "two differences and a sum for zr, a difference and a sum for zi, the test's sum"),
    ("fdiv m32", 2, "/ 100, twice"),
    ("fild m16", 2, "x' and y'"),
    ("fld m80", 14, "the widened operands: zr, zr, zi, zi, xMax, xMin; t, zi, yMax, yMin; zr, zr, zi, zi"),
    ("fstp m80", 2, "the two results to narrow"),
    ("fcomp m32", 1, "> 4"),
    ("fstsw ax", 1, "the comparison's flags"),
]
ITERATION_INTEGER = [
    ("mov r,m", 3, "t = zr: three words"),
    ("mov m,r", 3, ""),
    ("wait", 1, "before the flags are read"),
    ("alu r,r", 1, "SAHF"),
    ("jcc not", 1, "escaped?"),
    ("alu m,i", 2, "n = n + 1, 32 bits"),
    ("mov r,m", 1, "the limit"),
    ("cwd", 1, "widened to 32 bits"),
    ("alu r,m", 2, "compared with n"),
    ("jcc not", 1, "n = limit?"),
    ("jcc taken", 1, "the high words agree"),
    ("jmp", 1, "back to the loop's top"),
]
SETUP = [  # one EscapeCount call: the call, z and n cleared, x' and y', the colour n mod 255
    ("push m", 2, "x, y"),
    ("call", 1, ""),
    ("push r", 1, "BP"),
    ("mov r,r", 1, ""),
    ("mov m,i", 8, "zr, zi (three words each), n (two)"),
    ("mov r,m", 2, "x, y"),
    ("cwd", 2, ""),
    ("alu r,m", 4, "- panX, - panY (32 bits)"),
    ("mov m,r", 2, "x', y'"),
    ("mov r,m", 2, "n"),
    ("mov r,i", 1, "255"),
    ("div r32/16", 1, "n mod 255"),
    ("mov r,r", 1, ""),
    ("pop r", 1, "BP"),
    ("ret n", 1, ""),
    ("mov m,r", 1, "c1 or c2"),
]
PIXEL = [  # one PutPixel of a block's inner loop: the loop, the arguments, the address, the store
    ("mov r,m", 3, "gx, i; gy, j (two are in registers)"),
    ("alu r,i", 2, "+ 160, + 100"),
    ("alu r,m", 2, "+ i, + j"),
    ("push r", 3, "x, y, colour"),
    ("call", 1, ""),
    ("push r", 1, "BP"),
    ("mov r,r", 1, ""),
    ("mov r,m", 1, "y"),
    ("mov r,i", 1, "320"),
    ("mul r16", 1, "320 * y"),
    ("alu r,m", 1, "+ x"),
    ("mov r,r", 1, "DI"),
    ("mov r,i", 1, "the window's segment"),
    ("mov s,r", 1, "ES"),
    ("mov r,m", 1, "the colour"),
    ("mov m,r", 1, "the store (and the display's wait, below)"),
    ("pop r", 1, "BP"),
    ("ret n", 1, ""),
    ("alu m,i", 1, "j = j + 1"),
    ("alu m,i", 1, "j compared with the block's end"),
    ("jcc taken", 1, "the next j"),
]
PAIR = PIXEL  # PutPixelPair: the same work, one word stored; its loop steps by 2 just as cheaply
POLL = [  # one block's key poll and the walk around it: gx < 160, KeyWaiting, the block's tests, gx += step
    ("mov r,m", 1, "gx"),
    ("alu r,i", 1, "< 160"),
    ("jcc not", 1, ""),
    ("call", 1, "KeyWaiting"),
    ("alu m,i", 1, "a pending scan code?"),
    ("jcc not", 1, ""),
    ("mov r,i", 1, "AH = 1"),
    ("int", 1, "16h: the keyboard firmware's test"),
    ("push r", 3, ""),
    ("cli/sti", 2, ""),
    ("mov r,m", 2, "the type-ahead buffer's head and tail"),
    ("alu r,r", 1, ""),
    ("jcc not", 1, ""),
    ("pop r", 3, ""),
    ("iret", 1, ""),
    ("alu r,r", 1, "the result"),
    ("ret", 1, ""),
    ("jcc not", 1, "a key: stop"),
    ("test r,i", 1, "step even?"),
    ("mov r,m", 2, "gx, gy"),
    ("alu r,m", 2, "+ step"),
    ("alu r,i", 2, "fits on the screen?"),
    ("jcc taken", 2, ""),
    ("alu m,r", 1, "gx = gx + step"),
    ("jmp", 1, ""),
]
CHARACTER = [  # one character of the console: the cell written directly, the cursor moved through the firmware
    ("call", 1, ""),
    ("mov r,m", 4, "the cursor, the attribute"),
    ("mov r,i", 1, "80"),
    ("mul r16", 1, "row * 80"),
    ("alu r,r", 2, "+ column, * 2"),
    ("mov s,r", 1, "ES"),
    ("mov m,r", 1, "the cell (and the display's wait)"),
    ("alu m,i", 1, "column + 1"),
    ("alu r,i", 2, "past the edge?"),
    ("jcc not", 2, ""),
    ("mov r,i", 1, "AH = 2"),
    ("int", 1, "10h: set the cursor"),
    ("push r", 6, ""),
    ("mov r,m", 6, ""),
    ("alu r,r", 6, "the cursor's offset"),
    ("out dx,al", 4, "the CRT controller's cursor registers"),
    ("pop r", 6, ""),
    ("iret", 1, ""),
    ("ret", 1, ""),
]
# The firmware's set-mode service for mode 13h: the window cleared word by word (REP STOSW, one
# display write each), the 256 palette entries loaded (three OUTs each) and about 100 registers set.
MODE_CLEAR_WORDS = 32768
MODE_PORT_WRITES = 256 * 3 + 100 * 2
MODE_OTHER_INSTRUCTIONS = 400
REP_STOSW_CYCLES = (4, 5, 3)  # per word, before the display's wait


def integer_cycles(sequence, cpu):
    return sum(INTEGER[op][cpu] * n for op, n, _ in sequence)


def display_wait(preset):
    _, _, hz, _, write_ns = preset
    return write_ns * hz / 1e9


def costs(preset):
    """Processor cycles per work item (fractions kept until the end)."""
    name, _, hz, fpu_hz, _ = preset
    cpu = ["286", "386", "486"].index(name)
    fpu_scale = hz / fpu_hz
    x87 = sum(X87[op][cpu] * n for op, n, _ in ITERATION_X87) * fpu_scale
    transfer = 0
    if name == "286":
        transfer = sum(OPERAND_WORDS.get(op, 0) * n for op, n, _ in ITERATION_X87) * TRANSFER_CYCLES_PER_WORD_287
    widen = integer_cycles(WIDEN, cpu)
    narrow = integer_cycles(NARROW, cpu)
    loop = integer_cycles(ITERATION_INTEGER, cpu)
    wait = display_wait(preset)
    mode = (MODE_CLEAR_WORDS * (REP_STOSW_CYCLES[cpu] + wait) + MODE_PORT_WRITES * INTEGER["out dx,al"][cpu] +
            MODE_OTHER_INSTRUCTIONS * INTEGER["alu r,m"][cpu])
    parts = {
        "x87": x87, "transfer": transfer, "widen": 14 * widen, "narrow": 2 * narrow, "loop": loop,
        "widen1": widen, "narrow1": narrow,
    }
    items = {
        "iteration": x87 + transfer + 14 * widen + 2 * narrow + loop,
        "countSetUp": integer_cycles(SETUP, cpu),
        "pixelStore": integer_cycles(PIXEL, cpu) + wait,
        "pairStore": integer_cycles(PAIR, cpu) + wait,
        "keyPoll": integer_cycles(POLL, cpu),
        "modeSwitch": mode,
        "character": integer_cycles(CHARACTER, cpu) + wait,
    }
    return parts, {k: round(v) for k, v in items.items()}


# The first view's work (the default view drawn whole), counted with the program's own escape count:
# iterations by limit; every limit makes 147,192 counts, 212,845 pixel stores, 45,717 pair stores and
# 73,596 key polls.
FIRST_VIEW_ITERATIONS = {1: 147_192, 100: 1_206_504, 300: 2_960_034, 1000: 9_059_774, 32767: 284_950_453}
FIRST_VIEW_WORK = {"countSetUp": 147_192, "pixelStore": 212_845, "pairStore": 45_717, "keyPoll": 73_596}
ITEMS = ["iteration", "countSetUp", "pixelStore", "pairStore", "keyPoll", "modeSwitch", "character"]


def picoseconds(cycles, hz):
    return (cycles * 10**12 + hz // 2) // hz


def first_view_seconds(items, hz, limit):
    ps = {k: picoseconds(v, hz) for k, v in items.items()}
    total = FIRST_VIEW_ITERATIONS[limit] * ps["iteration"] + sum(n * ps[k] for k, n in FIRST_VIEW_WORK.items())
    return total / 1e12


def duration(seconds):
    if seconds < 120:
        return f"{seconds:.1f} s"
    if seconds < 7200:
        return f"{seconds / 60:.1f} min"
    return f"{seconds / 3600:.1f} h"


def table(rows):
    out = ["| " + " | ".join(rows[0]) + " |", "|" + "---|" * len(rows[0])]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows[1:]]
    return "\n".join(out)


def sequence_table(sequence):
    rows = [["instruction", "times", "286", "386", "486", "what for"]]
    for op, n, why in sequence:
        rows.append([f"`{op}`", n, *INTEGER[op], why])
    rows.append(["**cycles**", "", *(f"**{integer_cycles(sequence, cpu):g}**" for cpu in range(3)), ""])
    return table(rows)


def main():
    print("## Costs per item (processor cycles)\n")
    rows = [["preset", "cycles per second", *ITEMS]]
    for preset in PRESETS:
        _, items = costs(preset)
        rows.append([preset[0], preset[2], *(items[k] for k in ITEMS)])
    print(table(rows))
    print("\n## The iteration, part by part (processor cycles)\n")
    rows = [["preset", "x87 operations", "287 operand transfers", "14 widenings", "2 narrowings", "the loop", "iteration",
             "iterations per second"]]
    for preset in PRESETS:
        parts, items = costs(preset)
        rows.append([preset[0], f"{parts['x87']:g}", f"{parts['transfer']:g}", f"{parts['widen']:g}",
                     f"{parts['narrow']:g}", f"{parts['loop']:g}", items["iteration"],
                     round(preset[2] / items["iteration"])])
    print(table(rows))
    print("\n## The first view\n")
    rows = [["limit", "iterations", *(p[0] for p in PRESETS)]]
    for limit in (1, 100, 300, 1000, 32767):
        rows.append([limit, f"{FIRST_VIEW_ITERATIONS[limit]:,}",
                     *(duration(first_view_seconds(costs(p)[1], p[2], limit)) for p in PRESETS)])
    print(table(rows))
    for title, sequence in (("widening", WIDEN), ("narrowing", NARROW), ("iteration's own integer work", ITERATION_INTEGER),
                            ("count set-up", SETUP), ("pixel store", PIXEL), ("key poll", POLL),
                            ("character", CHARACTER)):
        print(f"\n### The {title}\n")
        print(sequence_table(sequence))
    print("\n### The iteration's coprocessor work\n")
    rows = [["instruction", "times", "287", "387", "486", "what for"]]
    for op, n, why in ITERATION_X87:
        rows.append([f"`{op}`", n, *X87[op], why])
    print(table(rows))


if __name__ == "__main__":
    main()
