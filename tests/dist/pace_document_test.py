#!/usr/bin/env python3
"""docs/PACE.md against the model that makes it: every table and figure tools/pace_model.py prints
stands in the document under the same heading, the first view's table cell by cell with each preset's
model, low and high end; and README's pace table gives the same first views.

Usage: pace_document_test.py SOURCE_DIR
"""
import importlib.util
import pathlib
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def load_model(root):
    spec = importlib.util.spec_from_file_location("pace_model", root / "tools/pace_model.py")
    model = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(model)
    return model


def sections(document):
    """Each heading's lines up to the next heading: {heading: text}."""
    found = {}
    heading = ""
    for line in document.splitlines():
        if line.startswith("#"):
            heading = line
            found[heading] = ""
        elif heading:
            found[heading] += line + "\n"
    return found


def first_table(text):
    """The first Markdown table of a text: its lines."""
    lines = []
    for line in text.splitlines():
        if line.startswith("|"):
            lines.append(line)
        elif lines:
            break
    return lines


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def main(root):
    model = load_model(root)
    document = sections((root / "docs/PACE.md").read_text())

    for heading, block in model.document_blocks():
        text = document.get(heading)
        check(text is not None, f"docs/PACE.md has no heading {heading!r}")
        if text is None:
            continue
        if block.startswith("|"):
            documented = first_table(text)
            expected = block.splitlines()
            check(len(documented) == len(expected),
                  f"{heading}: the table has {len(documented)} lines, the model {len(expected)}")
            for wrote, made in zip(documented, expected):
                check(wrote == made, f"{heading}:\n  document: {wrote}\n  model:    {made}")
        else:
            check(block in " ".join(text.split()), f"{heading}: the document lacks the model's {block!r}")

    # The first view, parsed: each preset's model and its two ends, at every limit the model prints.
    rows = [cells(line) for line in first_table(document.get("## The first view", ""))[2:]]
    check([int(row[0]) for row in rows] == list(model.FIRST_VIEW_ITERATIONS),
          f"the first view's limits {[row[0] for row in rows]}")
    for row in rows:
        limit = int(row[0])
        if limit not in model.FIRST_VIEW_ITERATIONS:
            continue
        check(int(row[1].replace(",", "")) == model.FIRST_VIEW_ITERATIONS[limit], f"limit {limit}: iterations")
        for i, preset in enumerate(model.PRESETS):
            time, low, high = model.first_view(preset, limit)
            check(low <= time <= high, f"{preset.name} at {limit}: the model outside its range")
            check(row[2 + 2 * i] == model.duration(time), f"{preset.name} at {limit}: {row[2 + 2 * i]}")
            check(row[3 + 2 * i] == model.duration_range(low, high, time),
                  f"{preset.name} at {limit}: range {row[3 + 2 * i]}")

    # README: each preset's first view at limits 100 and 1000, with its range.
    readme = sections((root / "README.md").read_text()).get("## At the original's pace", "")
    rows = {row[0].strip("`"): row for row in map(cells, first_table(readme)[2:])}
    for preset in model.PRESETS:
        row = rows.get(preset.name, [])
        check(len(row) == 4, f"README's pace table has no row for {preset.name}")
        for column, limit in ((2, 100), (3, 1000)):
            time, low, high = model.first_view(preset, limit)
            expected = f"{model.duration(time)} ({model.duration_range(low, high, time)})"
            check(row[column:column + 1] == [expected], f"README's {preset.name} at limit {limit}: {row}, not {expected}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
