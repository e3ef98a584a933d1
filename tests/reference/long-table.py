# Writes long-table.rtf: 60 rows of 13 cells, the last cell of rows 36 to 40 merged down,
# so that the table is long enough to be laid out in runs of rows and one run's end
# falls inside the merge.
rows = []
for r in range(60):
    edges = ''
    for c in range(13):
        merge = ''
        if c == 12 and 35 <= r <= 39:
            merge = '\\clvmgf' if r == 35 else '\\clvmrg'
        edges += '\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs%s\\cellx%d' % (merge, 660 * (c + 1))
    cells = ''
    for c in range(13):
        merged = c == 12 and 36 <= r <= 39
        cells += ('' if merged else 'r%dc%d' % (r + 1, c + 1)) + '\\cell '
    rows.append('\\trowd\\trgaph40%s\\pard\\intbl %s\\row' % (edges, cells))
with open('long-table.rtf', 'w', encoding='ascii') as out:
    out.write('{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\paperw12240\\margl1800\\margr1800\\f0\\fs16\n'
              'A table of 60 rows and 13 columns.\\par\n' + '\n'.join(rows) + '\n\\pard After the table.\\par\n}\n')
