# Prints every non-empty cell of a spreadsheet file's first sheet, as read by
# xlrd, one per line: row, column (0-based), kind (text or number) and value.
# The files carry no code page record; their text is in the Windows code page
# that a spreadsheet program on a Russian system assumes.
import sys
import xlrd
import xlrd.sheet

# xlrd holds sheets of the old record set to 16384 rows, the limit of the
# first spreadsheet programs; the files here have up to 32001 rows, which
# the record format carries (16-bit row numbers).
_sheet_init = xlrd.sheet.Sheet.__init__


def _sheet_init_any_rows(self, *args, **kwargs):
    _sheet_init(self, *args, **kwargs)
    self.utter_max_rows = 65536


xlrd.sheet.Sheet.__init__ = _sheet_init_any_rows

book = xlrd.open_workbook(sys.argv[1], encoding_override="cp1251")
sheet = book.sheet_by_index(0)
out = []
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_TEXT:
            out.append("%d\t%d\ttext\t%s" % (r, c, cell.value))
        elif cell.ctype == xlrd.XL_CELL_NUMBER:
            out.append("%d\t%d\tnumber\t%r" % (r, c, cell.value))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
