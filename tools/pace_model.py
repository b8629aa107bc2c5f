#!/usr/bin/env python3
"""The pace model's arithmetic: the instruction sequences of the program's work items priced with the
published instruction-timing tables, per preset, the iteration scheduled on the processor and its
coprocessor side by side. Prints the tables of docs/PACE.md (run it and paste when the model changes;
tests/dist/pace_document_test.py holds the document to it, tests/machine/pace_test.cpp the program's
cost table to the document)."""

from collections import namedtuple

# Processor cycles of the integer instructions the sequences use (real mode, cache hits on the 486,
# no wait states except where display memory is written). A transfer of control costs 7+m and the
# like on the 286 and 386, m the parts of the next instruction: taken as 1 on the 286, 2 on the 386.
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
    "call far":     (14,  19,  18),
    "ret far":      (16,  20,  13),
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

# A call into the run-time library and its return: near or far, as the model's choice says.
LIBRARY_CALL = {"call lib": ("call", "call far"), "ret lib": ("ret", "ret far")}

# Coprocessor cycles as the tables give them, lowest to highest (the 287's own clock; the 387's and
# the 486's are the processor's). The iteration's register operations are all the popping forms (the
# operands are loaded onto the stack and combined), which have rows of their own on the 287.
X87 = {
    #                     287          387         486
    "fmulp (full)":     ((134, 148), (46, 57),  (16, 16)),
    "fmulp (short)":    ((94, 108),  (29, 52),  (16, 16)),
    "fmul m32":         ((110, 125), (27, 35),  (11, 11)),
    "faddp/fsubp":      ((75, 105),  (23, 31),  (8, 20)),
    "fdiv m32":         ((215, 225), (89, 89),  (73, 73)),
    "fild m16":         ((46, 54),   (61, 65),  (13, 16)),
    "fld m80":          ((53, 65),   (44, 44),  (6, 6)),
    "fstp m80":         ((52, 58),   (53, 53),  (6, 6)),
    "fcomp m32":        ((63, 73),   (26, 26),  (4, 4)),
    "fstsw m16":        ((12, 18),   (15, 15),  (3, 3)),
}

# The 486's table gives, beside an instruction's cycles, how many of its last cycles integer
# instructions may run beside it; the model lets nothing run beside a load, store, compare or status.
CONCURRENT_486 = {"fmulp (full)": 13, "fmulp (short)": 13, "fmul m32": 8, "faddp/fsubp": 7, "fdiv m32": 70}

# Words a memory operand carries between the processor and a 287 (which the processor serves through
# its own ports: one memory cycle and one I/O cycle per word, 4 processor cycles at no wait states).
OPERAND_WORDS = {"fild m16": 1, "fmul m32": 2, "fdiv m32": 2, "fcomp m32": 2, "fld m80": 5, "fstp m80": 5,
                 "fstsw m16": 1}
TRANSFER_CYCLES_PER_WORD_287 = 4

Preset = namedtuple("Preset", "name machine hz fpu_hz write_ns")
PRESETS = [
    Preset("286", "80286 at 12 MHz, 80287 at 8 MHz, VGA on the ISA bus", 12_000_000, 8_000_000, 500),
    Preset("386", "80386DX with 80387 at 25 MHz, VGA on the ISA bus", 25_000_000, 25_000_000, 500),
    Preset("486", "80486DX at 33 MHz, VGA on the local bus", 33_000_000, 33_000_000, 150),
]

# What the model takes where the sources leave a choice, and the two ends of its range: which end of
# each published x87 range, near or far calls into the run-time library, a WAIT before every
# coprocessor instruction or none, memory wait states on the 287's operand transfers, and whether
# the 486 runs integer instructions beside its unit's.
Choice = namedtuple("Choice", "x87 calls waits wait_states concurrent_486")
MODEL = Choice(x87="middle", calls="far", waits=True, wait_states=0, concurrent_486=True)
LOW = Choice(x87="low", calls="near", waits=False, wait_states=0, concurrent_486=True)
HIGH = Choice(x87="high", calls="far", waits=True, wait_states=1, concurrent_486=False)
ALTERNATIVES = [  # each from the model, one choice changed
    ("near calls", MODEL._replace(calls="near")),
    ("no WAITs", MODEL._replace(waits=False)),
    ("one wait state", MODEL._replace(wait_states=1)),
    ("x87 low ends", MODEL._replace(x87="low")),
    ("x87 high ends", MODEL._replace(x87="high")),
    ("486 serial", MODEL._replace(concurrent_486=False)),
]

# Widening one six-byte operand into an 80-bit temporary (the FLD m80 of the temporary follows).
WIDEN = [
    ("mov r,i", 1, "BX = the variable's address"),
    ("call lib", 1, ""),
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
    ("ret lib", 1, ""),
]

# Narrowing the 80-bit result (after FSTP m80 into a temporary) into a six-byte variable; its WAIT
# is where the processor waits for the coprocessor's result.
NARROW = [
    ("mov r,i", 1, "DI = the variable's address"),
    ("call lib", 1, ""),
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
    ("ret lib", 1, ""),
]


def widen(variable):
    return [("widen", 1, variable), ("fld m80", 1, variable)]


def narrow(variable):
    return [("fstp m80", 1, variable), ("narrow", 1, variable)]


# One iteration of the straightforward count in the order its steps run: the integer instructions of
# its own, the coprocessor's instructions, and the widenings and narrowings (the listings above).
ITERATION = [
    ("mov r,m", 3, "t = zr: three words"),
    ("mov m,r", 3, ""),
    *widen("zr"), *widen("zr"), ("fmulp (full)", 1, "zr × zr"),
    *widen("zi"), *widen("zi"), ("fmulp (full)", 1, "zi × zi"),
    ("faddp/fsubp", 1, "their difference"),
    *widen("xMax"), *widen("xMin"), ("faddp/fsubp", 1, "xMax - xMin"),
    ("fild m16", 1, "x'"), ("fmulp (short)", 1, "times x'"),
    ("fdiv m32", 1, "/ 100"), ("faddp/fsubp", 1, "the sum"),
    *narrow("zr"),
    *widen("t"), ("fmul m32", 1, "t × 2"),
    *widen("zi"), ("fmulp (full)", 1, "times zi"),
    *widen("yMax"), *widen("yMin"), ("faddp/fsubp", 1, "yMax - yMin"),
    ("fild m16", 1, "y'"), ("fmulp (short)", 1, "times y'"),
    ("fdiv m32", 1, "/ 100"), ("faddp/fsubp", 1, "the sum"),
    *narrow("zi"),
    ("alu m,i", 2, "n = n + 1, 32 bits"),
    *widen("zr"), *widen("zr"), ("fmulp (full)", 1, "zr × zr"),
    *widen("zi"), *widen("zi"), ("fmulp (full)", 1, "zi × zi"),
    ("faddp/fsubp", 1, "the sum"),
    ("fcomp m32", 1, "> 4"),
    ("fstsw m16", 1, "the comparison's flags"),
    ("wait", 1, "before the status is read"),
    ("mov r,m", 1, "the status word"),
    ("alu r,r", 1, "SAHF"),
    ("jcc not", 1, "escaped?"),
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
    ("call lib", 1, "KeyWaiting"),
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
    ("ret lib", 1, ""),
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
    ("call lib", 1, ""),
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
    ("ret lib", 1, ""),
]
# The firmware's set-mode service for mode 13h: the window cleared word by word (REP STOSW, one
# display write each), the 256 palette entries loaded (three OUTs each) and about 100 registers set.
MODE_CLEAR_WORDS = 32768
MODE_PORT_WRITES = 256 * 3 + 100 * 2
MODE_OTHER_INSTRUCTIONS = 400
REP_STOSW_CYCLES = (4, 5, 3)  # per word, before the display's wait

CPUS = ["286", "386", "486"]


def integer(op, cpu, choice):
    if op in LIBRARY_CALL:
        op = LIBRARY_CALL[op][choice.calls == "far"]
    return INTEGER[op][cpu]


def integer_cycles(sequence, cpu, choice=MODEL):
    return sum(integer(op, cpu, choice) * n for op, n, _ in sequence)


def x87_cycles(op, cpu, choice):
    low, high = X87[op][cpu]
    return {"low": low, "middle": (low + high) / 2, "high": high}[choice.x87]


class Schedule:
    """The processor's time and the time its coprocessor becomes free, in processor cycles."""

    def __init__(self, preset, choice):
        self.cpu = CPUS.index(preset.name)
        self.choice = choice
        self.fpu_scale = preset.hz / preset.fpu_hz
        self.now = 0.0
        self.free = 0.0
        self.waited = 0.0  # on the unit, in all

    def wait_for_unit(self):
        self.waited += max(0.0, self.free - self.now)
        self.now = max(self.now, self.free)

    def integer(self, sequence):
        for op, n, _ in sequence:
            if op == "wait":  # the processor waits for the coprocessor's result
                self.wait_for_unit()
            self.now += integer(op, self.cpu, self.choice) * n

    def coprocessor(self, op):
        if self.choice.waits:  # a WAIT before it, as code that must run with an 8087 has
            self.wait_for_unit()
            self.now += INTEGER["wait"][self.cpu]
        self.wait_for_unit()  # the unit takes one instruction at a time
        unit = x87_cycles(op, self.cpu, self.choice) * self.fpu_scale
        start = self.now
        if CPUS[self.cpu] == "286":  # the processor passes the operand, then the 287 works alone
            self.now += OPERAND_WORDS.get(op, 0) * (TRANSFER_CYCLES_PER_WORD_287 + self.choice.wait_states)
            self.free = self.now + unit
        elif CPUS[self.cpu] == "386":  # the 387's figures include the operand's passing
            self.free = start + unit
        else:  # the 486 holds its integer unit for all but the instruction's concurrent cycles
            beside = CONCURRENT_486.get(op, 0) if self.choice.concurrent_486 else 0
            self.now += unit - beside
            self.free = start + unit

    def step(self, op, n):
        for _ in range(n):
            if op == "widen":
                self.integer(WIDEN)
            elif op == "narrow":
                self.integer(NARROW)
            elif op in X87:
                self.coprocessor(op)
            else:
                self.integer([(op, 1, "")])


def iteration(preset, choice=MODEL):
    """An iteration's processor cycles, and the parts of it: the coprocessor's, the processor's own,
    and the cycles the processor waits for the unit."""
    schedule = Schedule(preset, choice)
    for op, n, _ in ITERATION:
        schedule.step(op, n)
    assert schedule.free <= schedule.now, "an iteration ends with the unit done"
    cpu = schedule.cpu
    unit = sum(x87_cycles(op, cpu, choice) * n for op, n, _ in ITERATION if op in X87) * schedule.fpu_scale
    return {"iteration": schedule.now, "unit": unit, "processor": schedule.now - schedule.waited,
            "waited": schedule.waited}


def display_wait(preset):
    return preset.write_ns * preset.hz / 1e9


def costs(preset, choice=MODEL):
    """Processor cycles per work item, rounded once as the program's table holds them."""
    cpu = CPUS.index(preset.name)
    wait = display_wait(preset)
    mode = (MODE_CLEAR_WORDS * (REP_STOSW_CYCLES[cpu] + wait) + MODE_PORT_WRITES * INTEGER["out dx,al"][cpu] +
            MODE_OTHER_INSTRUCTIONS * INTEGER["alu r,m"][cpu])
    items = {
        "iteration": iteration(preset, choice)["iteration"],
        "countSetUp": integer_cycles(SETUP, cpu, choice),
        "pixelStore": integer_cycles(PIXEL, cpu, choice) + wait,
        "pairStore": integer_cycles(PAIR, cpu, choice) + wait,
        "keyPoll": integer_cycles(POLL, cpu, choice),
        "modeSwitch": mode,
        "character": integer_cycles(CHARACTER, cpu, choice) + wait,
    }
    return {k: round(v) for k, v in items.items()}


# The first view's work (the default view drawn whole), counted with the program's own escape count:
# iterations by limit; every limit makes 147,192 counts, 212,845 pixel stores, 45,717 pair stores and
# 73,596 key polls.
FIRST_VIEW_ITERATIONS = {1: 147_192, 100: 1_206_504, 300: 2_960_034, 1000: 9_059_774, 32767: 284_950_453}
FIRST_VIEW_WORK = {"countSetUp": 147_192, "pixelStore": 212_845, "pairStore": 45_717, "keyPoll": 73_596}
ITEMS = {"iteration": "iteration", "countSetUp": "count set-up", "pixelStore": "pixel store", "pairStore": "pair store",
         "keyPoll": "key poll", "modeSwitch": "mode switch", "character": "character"}


def picoseconds(cycles, hz):
    return (cycles * 10**12 + hz // 2) // hz


def first_view_seconds(items, hz, limit):
    ps = {k: picoseconds(v, hz) for k, v in items.items()}
    total = FIRST_VIEW_ITERATIONS[limit] * ps["iteration"] + sum(n * ps[k] for k, n in FIRST_VIEW_WORK.items())
    return total / 1e12


def first_view(preset, limit):
    """The first view's seconds: the model's, the low bound's and the high bound's."""
    return tuple(first_view_seconds(costs(preset, choice), preset.hz, limit) for choice in (MODEL, LOW, HIGH))


def unit_of(seconds):
    return (1, "s") if seconds < 120 else (60, "min") if seconds < 7200 else (3600, "h")


def duration(seconds):
    size, name = unit_of(seconds)
    return f"{seconds / size:.1f} {name}"


def duration_range(low, high, model):
    """Two times in the model's unit."""
    size, name = unit_of(model)
    return f"{low / size:.1f} to {high / size:.1f} {name}"


def percent(value, base):
    return f"{100 * (value / base - 1):+.0f}%"


def table(rows):
    out = ["| " + " | ".join(rows[0]) + " |", "|" + "---|" * len(rows[0])]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows[1:]]
    return "\n".join(out)


def sequence_table(sequence):
    ops = [op for op, _, _ in sequence]
    rows = [["instruction", "times", "286", "386", "486", "what for"]]
    for op, n, why in sequence:
        shown = LIBRARY_CALL[op][MODEL.calls == "far"] if op in LIBRARY_CALL else op
        rows.append([f"`{shown}`", n, *(integer(op, cpu, MODEL) for cpu in range(3)), why])
    rows.append(["**cycles**", "", *(f"**{integer_cycles(sequence, cpu):g}**" for cpu in range(3)), ""])
    if "call lib" in ops:
        rows.append(["near calls", "", *(f"{integer_cycles(sequence, cpu, LOW):g}" for cpu in range(3)), ""])
    return table(rows)


def iteration_order_table():
    """The iteration step by step: the cycles the processor waits for the unit at each step."""
    rows = [["step", "what", "286 waits", "386 waits", "486 waits"]]
    schedules = [Schedule(preset, MODEL) for preset in PRESETS]
    for op, n, why in ITERATION:
        waited = []
        for schedule in schedules:
            before = schedule.waited
            schedule.step(op, n)
            waited.append(schedule.waited - before)
        name = {"widen": "widen", "narrow": "narrow"}.get(op, f"`{op}`" + (f" × {n}" if n > 1 else ""))
        rows.append([name, why, *(f"{w:g}" if w else "" for w in waited)])
    return table(rows)


def cost_table():
    rows = [["preset", "machine", "cycles per second", *ITEMS.values()]]
    for preset in PRESETS:
        items = costs(preset)
        rows.append([preset.name, preset.machine, preset.hz, *(items[k] for k in ITEMS)])
    return table(rows)


def first_view_table():
    rows = [["limit", "iterations"]]
    for preset in PRESETS:
        rows[0] += [preset.name, f"{preset.name} low to high"]
    for limit in FIRST_VIEW_ITERATIONS:
        row = [limit, f"{FIRST_VIEW_ITERATIONS[limit]:,}"]
        for preset in PRESETS:
            model, low, high = first_view(preset, limit)
            row += [duration(model), duration_range(low, high, model)]
        rows.append(row)
    return table(rows)


def ratios_sentence():
    times = [first_view(preset, 300)[0] for preset in PRESETS]
    return (f"the 286 takes {times[0] / times[1]:.1f} times the 386's time and the 386 {times[1] / times[2]:.1f} "
            "times the 486's")


def spread_sentence():
    """How far apart a preset's low and high end of the first view at limit 300 lie."""
    spreads = [first_view(p, 300)[2] / first_view(p, 300)[1] for p in PRESETS]
    return "a factor of " + ", ".join(f"{s:.1f} ({p.name})" for s, p in zip(spreads[:-1], PRESETS)) + \
        f" and {spreads[-1]:.1f} ({PRESETS[-1].name})"


def overlap_sentence():
    saved = []
    for preset in PRESETS:
        parts = iteration(preset)
        saved.append(f"{100 * (1 - parts['iteration'] / (parts['unit'] + parts['processor'])):.0f}% ({preset.name})")
    return f"The overlap saves {', '.join(saved[:-1])} and {saved[-1]} of the serial sum"


def first_picture_sentence():
    """When the first picture starts: after the prompt, the limit typed and the line's end, and the mode set."""
    characters = len("Broj iteracija: ") + len("300") + 2
    starts = [picoseconds(costs(p)["modeSwitch"], p.hz) + characters * picoseconds(costs(p)["character"], p.hz)
              for p in PRESETS]
    return (f"the first picture starting {', '.join(f'{ps / 1e9:.1f}' for ps in starts[:-1])} and "
            f"{starts[-1] / 1e9:.1f} ms later")


def iteration_table():
    rows = [["preset", "coprocessor", "processor", "waiting for the unit", "iteration", "serial sum",
             "iterations per second", "low", "high"]]
    for preset in PRESETS:
        parts = iteration(preset)
        rows.append([preset.name, f"{parts['unit']:g}", f"{parts['processor']:g}", f"{parts['waited']:g}",
                     round(parts["iteration"]), f"{parts['unit'] + parts['processor']:g}",
                     round(preset.hz / round(parts["iteration"])), round(iteration(preset, LOW)["iteration"]),
                     round(iteration(preset, HIGH)["iteration"])])
    return table(rows)


def choices_table():
    rows = [["preset", "model", *(name for name, _ in ALTERNATIVES)]]
    for preset in PRESETS:
        base = iteration(preset)["iteration"]
        rows.append([preset.name, round(base),
                     *(percent(iteration(preset, choice)["iteration"], base) for _, choice in ALTERNATIVES)])
    return table(rows)


def coprocessor_table():
    rows = [["instruction", "times", "287", "387", "486", "486 beside", "287 words", "what for"]]
    for op in X87:
        n = sum(k for o, k, _ in ITERATION if o == op)
        ranges = [f"{lo}-{hi}" if lo != hi else f"{lo}" for lo, hi in X87[op]]
        what = {"fld m80": "the widened operands", "fstp m80": "the two results to narrow"}.get(
            op, ", ".join(dict.fromkeys(why for o, _, why in ITERATION if o == op)))
        rows.append([f"`{op}`", n, *ranges, CONCURRENT_486.get(op, ""), OPERAND_WORDS.get(op, ""), what])
    return table(rows)


def integer_table():
    rows = [["instruction", *CPUS]] + [[f"`{op}`", *cycles] for op, cycles in INTEGER.items()]
    return table(rows)


def document_blocks():
    """What docs/PACE.md carries from the model, by the heading it stands under."""
    blocks = [
        ("## Costs per item (processor cycles)", cost_table()),
        ("## The first view", first_view_table()),
        ("## The first view", ratios_sentence()),
        ("## The first view", spread_sentence()),
        ("## The first view", first_picture_sentence()),
        ("## The iteration", iteration_table()),
        ("## The iteration", overlap_sentence()),
        ("### The calls and the `WAIT`s", choices_table()),
        ("### The iteration in order", iteration_order_table()),
        ("### The coprocessor's figures", coprocessor_table()),
        ("## Integer timings", integer_table()),
    ]
    for title, sequence in (("widening", WIDEN), ("narrowing", NARROW), ("count set-up", SETUP),
                            ("pixel store", PIXEL), ("key poll", POLL), ("character", CHARACTER)):
        blocks.append((f"### The {title}", sequence_table(sequence)))
    return blocks


def main():
    for heading, block in document_blocks():
        print(f"{heading}\n\n{block}\n")


if __name__ == "__main__":
    main()
