# Prints a table file as Debian's readers see it: a .csv through Python's
# csv module, an .xlsx through openpyxl (read-only, so large files stream).
# One JSON line per sheet: {"sheet": name, "frozen": top-left cell of the
# scrolling pane, "rows": the sheet's row count}, then one JSON line per row,
# a list of cells: [] empty, ["s", text], ["n", repr of the number],
# ["d", ISO date-time with milliseconds, number format].
# --last N prints only the last N rows of each sheet; --panes reads the
# frozen panes too, which takes a second, full reading of the workbook.
import collections
import csv
import datetime
import json
import sys

import openpyxl


def emit(obj):
    sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")


def tail(rows, last):
    return rows if last is None else collections.deque(rows, maxlen=last)


def read_csv(path, last):
    # newline="" as the csv module asks: quoted fields keep their line breaks.
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    emit({"sheet": "", "frozen": None, "rows": len(rows)})
    for row in tail(rows, last):
        emit([["s", v] if v != "" else [] for v in row])


def cell(c):
    v = c.value
    if v is None:
        return []
    if isinstance(v, datetime.datetime):
        return ["d", v.isoformat(timespec="milliseconds"), c.number_format]
    if isinstance(v, bool):
        return ["s", str(v)]
    if isinstance(v, (int, float)):
        return ["n", repr(float(v))]
    return ["s", str(v)]


def read_xlsx(path, last, panes):
    book = openpyxl.load_workbook(path, read_only=True)
    # Read-only sheets do not carry their panes.
    plain = openpyxl.load_workbook(path) if panes else None
    for ws in book.worksheets:
        pane = None
        if plain is not None:
            pane = plain[ws.title].freeze_panes
        rows = tail(([cell(c) for c in row] for row in ws.iter_rows()), last)
        emit({"sheet": ws.title, "frozen": pane, "rows": ws.max_row})
        for row in rows:
            emit(row)


args = sys.argv[1:]
path = args.pop(0)
last = None
panes = False
while args:
    option = args.pop(0)
    if option == "--last":
        last = int(args.pop(0))
    elif option == "--panes":
        panes = True
if path.lower().endswith(".csv"):
    read_csv(path, last)
else:
    read_xlsx(path, last, panes)
