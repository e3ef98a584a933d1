# Writes FOLDER/Ordwick.RTF: a table of 379 rows and 13 bordered cells of one to four
# words, the size of the largest table met in real documents, for help-bench.
# usage: python3 bench/large-table.py FOLDER
import os
import random
import sys

random.seed(1)
words = 'alpha beta gamma delta file folder letter sorted moved copied name size date kind'.split()
out = [r'{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\paperw15840\margl720\margr720\f0\fs18 '
       r'A table of 379 rows and 13 columns.\par']
border = r'\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10'
for r in range(379):
    row = r'\trowd\trgaph70' + ''.join(border + r'\cellx%d' % (1100 * (c + 1)) for c in range(13))
    row += r'\pard\intbl '
    for c in range(13):
        row += ' '.join(random.choice(words) for _ in range(random.randint(1, 4))) + r'\cell '
    out.append(row + r'\row')
out.append(r'\pard After the table.\par}')
with open(os.path.join(sys.argv[1], 'Ordwick.RTF'), 'w') as f:
    f.write('\n'.join(out))
