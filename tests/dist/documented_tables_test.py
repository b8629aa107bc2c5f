#!/usr/bin/env python3
"""The settings and exit codes are written down four times: README's tables, the two manual pages and
the programs' own messages (a setting's complaint from the settings table, mandel48-headless --help). This holds them equal:
the same variables, the same accepted values and defaults, the same exit codes for each program.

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


def main(root):
    readme = (root / "README.md").read_text()
    viewer_page = (root / "dist/mandel48.6.in").read_text()
    headless_page = (root / "dist/mandel48-headless.6.in").read_text()
    sources = {path: path.read_text() for path in sorted((root / "frontends").rglob("*.cpp"))}
    code = "\n".join(sources.values())

    # The variables: the rows of the front-ends' settings table ({"NAME", "what it accepts", ...}), and
    # the emulated PC's own "87".
    rows = re.findall(r'\{"(MANDEL48_\w+)", "((?:[^"\\]|\\.)*)",', code)
    read = {name for name, _ in rows}
    read |= set(re.findall(r'GetEnvironment\(\w+, "(\w+)"\)', (root / "runtime/startup.cpp").read_text()))
    readme_rows = {row[0].strip("`"): row for row in table_rows(section(readme, "### Settings", "###"))}
    manual = {tag.removeprefix(".B "): body
              for tag, body in manual_entries(section(viewer_page, r"\.SH ENVIRONMENT", r"\.SH")).items()}
    check(set(readme_rows) == read, f"README's settings {sorted(readme_rows)}, the programs read {sorted(read)}")
    check(set(manual) == read, f"mandel48(6)'s settings {sorted(manual)}, the programs read {sorted(read)}")

    # The words a setting takes: the complaint's, README's and the manual page's, and the same default.
    complaints = {name: accepts for name, accepts in rows if re.fullmatch(r'(?:\\"[^"\\]+\\"(?: or )?)+', accepts)}
    for name, words in complaints.items():
        accepted = set(re.findall(r'\\"([^"\\]+)\\"', words))
        values = readme_rows.get(name, ["", ""])[1]
        check(set(re.findall(r"`([^`]+)`", values)) == accepted,
              f"README's values of {name}: {values!r}; the program takes {sorted(accepted)}")
        body = manual.get(name, "")
        check(set(re.findall(r"^\.B (\S+)$", body, re.M)) == accepted,
              f"mandel48(6)'s values of {name}; the program takes {sorted(accepted)}")
        readme_default = re.findall(r"`([^`]+)` \(default\)", values)
        manual_default = re.findall(r"^\.B (\S+)\n\(the default\)", body, re.M)
        check(len(readme_default) == 1 and readme_default == manual_default,
              f"the default of {name}: README {readme_default}, mandel48(6) {manual_default}")
    check(set(complaints) >= read - {"87", "MANDEL48_THREADS", "MANDEL48_SHOTS", "MANDEL48_RECORD", "MANDEL48_PACE"},
          f"settings without a complaint naming their values: {sorted(read - set(complaints))}")
    most = re.search(r"kMostThreads = (\d+);", (root / "frontends/session/host_settings.h").read_text()).group(1)
    check(f"1 to {most}" in readme_rows.get("MANDEL48_THREADS", ["", ""])[1],
          f"README's MANDEL48_THREADS is not 1 to {most}")
    check(f"1 to {most}" in manual.get("MANDEL48_THREADS", ""), f"mandel48(6)'s MANDEL48_THREADS is not 1 to {most}")
    # The pace: its words and a number; README and the manual page name the same.
    pace = dict(rows).get("MANDEL48_PACE", "")
    fastest = re.search(r"kFastestIterationRate = ([\d']+);", (root / "machine/machine.h").read_text()).group(1)
    fastest = fastest.replace("'", "")
    for word in re.findall(r'\\"([^"\\]+)\\"', pace) + [f"1 to {fastest}"]:
        check(word in readme_rows.get("MANDEL48_PACE", ["", ""])[1], f"README's MANDEL48_PACE lacks {word}")
        check(word in manual.get("MANDEL48_PACE", ""), f"mandel48(6)'s MANDEL48_PACE lacks {word}")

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
