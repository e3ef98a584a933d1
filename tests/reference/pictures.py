# Writes pictures.rtf: a WMF picture (a rectangle, in a metafile made here) with the
# size the document gives it, and an EMF one of which only the size is known.
import struct

def record(function, *params):
    return struct.pack('<IH', 3 + len(params), function) + b''.join(struct.pack('<h', p) for p in params)

body = (record(0x0103, 8)                 # SETMAPMODE anisotropic
        + record(0x020B, 0, 0)            # SETWINDOWORG
        + record(0x020C, 1000, 2000)      # SETWINDOWEXT (y, x)
        + record(0x041B, 900, 1900, 100, 100)  # RECTANGLE (bottom, right, top, left)
        + record(0x0000))                 # EOF
words = (18 + len(body)) // 2
header = struct.pack('<HHHIHIH', 1, 9, 0x0300, words, 0, 7, 0)
wmf = header + body
hexdata = wmf.hex()
rtf = ('{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24\n'
       '\\pard A metafile picture two inches wide and one high:\\par\n'
       '\\pard{\\pict\\wmetafile8\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440\n' + hexdata + '}\\par\n'
       '\\pard An EMF picture whose data is missing, 3 cm by 1 cm:\\par\n'
       '\\pard{\\pict\\emfblip\\picw3000\\pich1000}\\par\n'
       '\\pard After the pictures.\\par\n}\n')
open('pictures.rtf', 'w', encoding='ascii').write(rtf)
