#!/usr/bin/env python3
"""The settings, the lists a user names and the exit codes are written down in README, the two manual
pages and the code: the settings table, the table of each list (the values of a setting, the lane sets,
the pace presets, the shots' scales), whose rows the programs' messages and --help are built from, and
the exit codes of mandel48-headless --help. This holds the docs to the tables: the same variables, the
same names in the same order with the same default, the same exit codes for each program.

Usage: documented_tables_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def section(text, start, end):
    """The lines from the one matching start up to the next one matching end."""
    match = re.search(rf"^{start}$(.*?)^{end}", text, re.M | re.S)
    assert match, f"no section {start}"
    return match.group(1)


def table_rows(markdown):
    """A Markdown table's body rows as lists of cells."""
    rows = [line.strip().strip("|").split("|") for line in markdown.splitlines() if line.startswith("|")]
    return [[cell.strip() for cell in row] for row in rows[2:]]


def manual_entries(roff):
    """A manual page section's .TP entries: {tag line: the lines under it}."""
    entries = {}
    for entry in roff.split(".TP\n")[1:]:
        tag, _, body = entry.partition("\n")
        entries[tag] = body
    return entries


# The settings whose values are the rows of a table in the front-ends' code ({"word", value}), by the
# table's name; the settings that take any text or a number.
WORD_TABLES = {
    "MANDEL48_ASPECT": "kScreenShapes",
    "MANDEL48_SHOT_SCALE": "kShotScales",
    "MANDEL48_SCALE": "kScaleModes",
    "MANDEL48_BELL": "kBellWords",
    "MANDEL48_RENDERER": "kRenderers",
}
FREE_FORM = {"87", "MANDEL48_THREADS", "MANDEL48_SHOTS", "MANDEL48_RECORD"}


def table_names(code, table):
    """The names of a table's rows, in order: the first string of each {"name", ...}."""
    match = re.search(rf"\b{table}\[\] = \{{(.*?)\}};", code, re.S)
    assert match, f"no table {table}"
    return re.findall(r'\{"([^"]+)",', match.group(1))


def lane_sets(root):
    """What MANDEL48_LANES takes on the x86-64 build, the default first: auto, the lane sets of that
    build's table, then none, as ChooseLanes names them."""
    choice = (root / "engine/lanes_choice.cpp").read_text()
    words = re.findall(r'setting == "(\w+)"', choice)
    sets = re.findall(r'^\s*\{"(\w+)",', (root / "engine/lanes_x86.cpp").read_text(), re.M)
    return words[:1] + sets + words[1:]


def pace_presets(root):
    """The pace presets' names and machines, in the table's order."""
    pace = (root / "machine/pace.cpp").read_text()
    table = re.search(r"\bkPresets\[\] = \{(.*?)\n\};", pace, re.S).group(1)
    return re.findall(r'^\s*\{"(\w+)", "([^"]+)"', table, re.M)


def spoken(names):
    """a, b and c."""
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def main(root):
    readme = (root / "README.md").read_text()
    viewer_page = (root / "dist/mandel48.6.in").read_text()
    headless_page = (root / "dist/mandel48-headless.6.in").read_text()
    sources = {path: path.read_text() for path in sorted((root / "frontends").rglob("*.cpp"))}
    code = "\n".join(sources.values())

    # The variables: the rows of the front-ends' settings table ({"NAME", &TakeName} and
    # {"NAME", &TakeName, kWindowOnly}), and the
    # emulated PC's own "87".
    read = set(re.findall(r'\{"(MANDEL48_\w+)", &Take\w+(?:, \w+)?\}', code))
    read |= set(re.findall(r'GetEnvironment\(\w+, "(\w+)"\)', (root / "runtime/startup.cpp").read_text()))
    readme_rows = {row[0].strip("`"): row for row in table_rows(section(readme, "### Settings", "###"))}
    manual = {tag.removeprefix(".B "): body
              for tag, body in manual_entries(section(viewer_page, r"\.SH ENVIRONMENT", r"\.SH")).items()}
    check(set(readme_rows) == read, f"README's settings {sorted(readme_rows)}, the programs read {sorted(read)}")
    check(set(manual) == read, f"mandel48(6)'s settings {sorted(manual)}, the programs read {sorted(read)}")

    # The words each setting takes, from its table in the code, the default first: README's and the
    # manual page's, with the same default.
    headers = "\n".join(path.read_text() for path in sorted((root / "frontends").rglob("*.h")))
    words = {name: table_names(headers + code, table) for name, table in WORD_TABLES.items()}
    lanes = lane_sets(root)
    words["MANDEL48_LANES"] = lanes
    presets = pace_presets(root)
    fast = re.search(r'kFastPace = "(\w+)";', (root / "machine/machine.h").read_text()).group(1)
    for name, accepted in words.items():
        values = readme_rows.get(name, ["", ""])[1]
        check(re.findall(r"`([^`]+)`", values) == accepted,
              f"README's values of {name}: {values!r}; the program takes {accepted}, in that order")
        body = manual.get(name, "")
        check(re.findall(r"^\.B (\S+)$", body, re.M) == accepted,
              f"mandel48(6)'s values of {name}; the program takes {accepted}, in that order")
        readme_default = re.findall(r"`([^`]+)` \(default\)", values)
        manual_default = re.findall(r"^\.B (\S+)\n\(the default\)", body, re.M)
        check(readme_default == accepted[:1] and manual_default == accepted[:1],
              f"the default of {name}: README {readme_default}, mandel48(6) {manual_default}, the program {accepted[:1]}")
    check(set(words) | FREE_FORM | {"MANDEL48_PACE"} >= read,
          f"settings without a table of their values: {sorted(read - set(words) - FREE_FORM)}")
    most = re.search(r"kMostThreads = (\d+);", (root / "frontends/session/host_settings.h").read_text()).group(1)
    check(f"1 to {most}" in readme_rows.get("MANDEL48_THREADS", ["", ""])[1],
          f"README's MANDEL48_THREADS is not 1 to {most}")
    check(f"1 to {most}" in manual.get("MANDEL48_THREADS", ""), f"mandel48(6)'s MANDEL48_THREADS is not 1 to {most}")

    # The pace: fast, the presets in the table's order, and a number; README's setting, its table of
    # the models and the viewer's pace key, and both manual pages, name the same.
    paces = [fast] + [name for name, _ in presets]
    fastest = re.search(r"kFastestIterationRate = ([\d']+);", (root / "machine/machine.h").read_text()).group(1)
    fastest = fastest.replace("'", "")
    pace_row = readme_rows.get("MANDEL48_PACE", ["", ""])[1]
    check(re.findall(r"`([^`]+)`", pace_row) == paces and f"1 to {fastest}" in pace_row,
          f"README's MANDEL48_PACE: {pace_row!r}; the program takes {paces} and 1 to {fastest}")
    pace_entry = manual.get("MANDEL48_PACE", "")
    check(re.findall(r"^\.B (\S+)$", pace_entry, re.M) == paces and f"1 to {fastest}" in pace_entry,
          f"mandel48(6)'s MANDEL48_PACE; the program takes {paces} and 1 to {fastest}")
    models = table_rows(section(readme, "## At the original's pace", "The pictures stay exact"))
    named = [(row[0].strip("`"), row[1]) for row in models if row[0].startswith("`")]
    check([name for name, _ in named] == paces, f"README's pace table {[n for n, _ in named]}, the program's {paces}")
    for name, machine in presets:
        described = dict(named).get(name, "")
        check(described != "" and machine.startswith(described),
              f"README's pace table says {name} is {described!r}; the model is {machine!r}")
    cycle = paces + [fast]
    check(" → ".join(cycle) in readme, f"README does not step the pace key through {' → '.join(cycle)}")
    check(", ".join(cycle) in readme, f"README does not step the pace key through {', '.join(cycle)}")
    check(f"fast, then the {spoken(paces[1:])} models, then fast again" in viewer_page,
          f"mandel48(6)'s pace key does not step through {paces}")
    pace_option = manual_entries(headless_page).get('.BI \\-\\-pace " PACE"', "")
    check(re.findall(r"^\.B (\S+)$", pace_option, re.M)[:1] == [fast] and
          re.search(r"^\.BR (.*) ,$", pace_option, re.M) is not None and
          re.search(r"^\.BR (.*) ,$", pace_option, re.M).group(1).split(' ", " ') == paces[1:],
          f"mandel48-headless(6)'s --pace does not name {paces}")

    # The shots' scales: README's usage and mandel48-headless(6)'s, the table's names in its order.
    scales = words["MANDEL48_SHOT_SCALE"]
    check(f"[--shots-scale {'|'.join(scales)}]" in readme, f"README's usage lacks --shots-scale {'|'.join(scales)}")
    check(f".BR {' | '.join(scales)} ]]" in headless_page and
          f'.BR \\-\\-shots\\-scale " {" | ".join(scales)}"' in headless_page,
          f"mandel48-headless(6)'s --shots-scale is not {' | '.join(scales)}")

    # The movie formats: the usage of README and mandel48-headless(6).
    formats = re.findall(r'\{"(\.\w+)", "[^"]+",',
                         re.search(r"kMovieFormats\[\] = \{(.*?)\};", headers, re.S).group(1))
    movie_files = "|".join(f"FILE{extension}" for extension in formats)
    check(f"[--movie {movie_files}]" in readme, f"README's usage lacks --movie {movie_files}")
    check(f".IR {movie_files.replace('|', ' | ')} ]" in headless_page,
          f"mandel48-headless(6)'s synopsis lacks --movie {movie_files}")

    # The window's own keys: mandel48(6)'s entries for the viewer's own keys and README's paragraph on
    # the viewer name them in the table's order, README with what each does.
    window_keys = re.findall(r'^\s*\{"([^"]+)", WindowKeyJob::\w+, "([^"]+)"\},?$',
                             (root / "frontends/session/window_keys.h").read_text(), re.M)
    names = [name for name, _ in window_keys]
    own = manual_entries(section(viewer_page, r"Keys of the viewer itself, which the program never sees:", r"\.SH"))
    check([tag.removeprefix(".B ") for tag in own] == names,
          f"mandel48(6)'s keys of the viewer {[tag for tag in own]}, the table's {names}")
    paragraph = re.search(r"^The viewer \(`mandel48`\):(.*?)\n\n", readme, re.S | re.M).group(1)
    found = [paragraph.find(name) for name in names]
    check(-1 not in found and found == sorted(found), f"README's paragraph on the viewer does not name {names} in order")
    for name, does in window_keys:
        check(re.search(rf"{re.escape(name)}[^;.]*?{re.escape(does)}", paragraph.replace("\n", " ")) is not None,
              f"README does not say {name} {does}")

    # The Windows zip's README-windows.txt, for those who double-click the .exe: the window's own keys
    # in the table's order with what each does, and every setting the programs read with its words in
    # order, the default first.
    windows = (root / "dist/windows/README-windows.txt").read_text()
    keys_block = section(windows, r"The window's own keys, which the program never sees:", r"To reach")
    listed = re.findall(r"^  (\S+) +(\S.*)$", keys_block, re.M)
    check([name for name, _ in listed] == names,
          f"README-windows.txt's window keys {[name for name, _ in listed]}, the table's {names}")
    for (name, does), (_, said) in zip(window_keys, listed):
        check(said.startswith(does), f"README-windows.txt does not say {name} {does}")
    entries = {match.group(1): " ".join(match.group(2).split())
               for match in re.finditer(r"^  (MANDEL48_\w+|87) +(.*(?:\n {10,}\S.*)*)",
                                        section(windows, "Settings", "The headless runner"), re.M)}
    check(set(entries) == read, f"README-windows.txt's settings {sorted(entries)}, the programs read {sorted(read)}")
    for name, accepted in list(words.items()) + [("MANDEL48_PACE", paces)]:
        text = entries.get(name, "")
        places = [re.search(rf"(?<![\w:]){re.escape(word)}(?!\w)", text) for word in accepted]
        check(None not in places and [place.start() for place in places] == sorted(place.start() for place in places)
              and text.startswith(f"{accepted[0]} (the default"),
              f"README-windows.txt's {name}: {text!r}; the program takes {accepted}, the first the default")

    # The exit codes: README's table for each program, its manual page, and mandel48-headless --help.
    exits = table_rows(section(readme, "### Exit codes", "###"))
    readme_viewer = {int(row[0]) for row in exits if row[1] != "—"}
    readme_headless = {int(row[0]) for row in exits if row[2] != "—"}

    def manual_codes(page):
        tags = manual_entries(section(page, r"\.SH EXIT STATUS", r"\.SH"))
        return {int(number) for tag in tags for number in re.findall(r"\b\d+\b", tag)}

    check(manual_codes(viewer_page) == readme_viewer,
          f"mandel48(6)'s exit codes {sorted(manual_codes(viewer_page))}, README's {sorted(readme_viewer)}")
    check(manual_codes(headless_page) == readme_headless,
          f"mandel48-headless(6)'s exit codes {sorted(manual_codes(headless_page))}, README's {sorted(readme_headless)}")
    headless = (root / "frontends/headless/headless.cpp").read_text()
    helped = re.search(r'"Exit status:(.*?)See ', headless, re.S).group(1)
    helped_codes = {int(number) for number in re.findall(r"\b\d+\b", re.sub(r'"\s*\n\s*"', "", helped))}
    check(helped_codes == readme_headless,
          f"mandel48-headless --help's exit codes {sorted(helped_codes)}, README's {sorted(readme_headless)}")

    for failure in failures:
        print(f"documented tables: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
