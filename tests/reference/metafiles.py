# Writes metafiles.rtf: a WMF picture and an EMF picture, each a yellow rectangle
# filling the picture with a circle-like ellipse in its middle (red in the WMF, blue in
# the EMF), the metafiles made here record by record as Word embeds them.
import struct

def wmf_record(function, *params):
    return struct.pack('<IH', 3 + len(params), function) + b''.join(struct.pack('<H', p & 0xFFFF) for p in params)

def wmf_brush(rgb):
    r, g, b = rgb
    return wmf_record(0x02FC, 0, r | g << 8, b, 0)  # CREATEBRUSHINDIRECT: solid, COLORREF

def make_wmf():
    body = (wmf_record(0x0103, 8)                  # SETMAPMODE anisotropic
            + wmf_record(0x020B, 0, 0)             # SETWINDOWORG
            + wmf_record(0x020C, 1000, 2000)       # SETWINDOWEXT (y, x)
            + wmf_brush((255, 255, 0)) + wmf_record(0x012D, 0)   # SELECTOBJECT 0
            + wmf_record(0x041B, 1000, 2000, 0, 0)               # RECTANGLE (b, r, t, l)
            + wmf_record(0x01F0, 0)                               # DELETEOBJECT 0
            + wmf_brush((255, 0, 0)) + wmf_record(0x012D, 0)
            + wmf_record(0x0418, 750, 1250, 250, 750)             # ELLIPSE (b, r, t, l)
            + wmf_record(0x0000))                                 # EOF
    words = (18 + len(body)) // 2
    return struct.pack('<HHHIHIH', 1, 9, 0x0300, words, 1, 7, 0) + body

def emf_record(kind, *ints):
    return struct.pack('<II', kind, 8 + 4 * len(ints)) + b''.join(struct.pack('<i', i) for i in ints)

def make_emf():
    # 200 x 100 device pixels of 0.1 mm each: a frame of 2 cm by 1 cm.
    records = (emf_record(39, 1, 0, 0x0000FFFF, 0)   # CREATEBRUSHINDIRECT 1: solid yellow
               + emf_record(37, 1)                    # SELECTOBJECT 1
               + emf_record(43, 0, 0, 199, 99)        # RECTANGLE
               + emf_record(40, 1)                    # DELETEOBJECT 1
               + emf_record(39, 1, 0, 0x00FF0000, 0)  # blue
               + emf_record(37, 1)
               + emf_record(42, 75, 25, 125, 75)      # ELLIPSE
               + emf_record(14, 0, 16, 20))           # EOF
    size = 88 + len(records)
    header = struct.pack('<II4i4iIIIIHHIIIii ii'.replace(' ', ''), 1, 88, 0, 0, 199, 99, 0, 0, 2000, 1000,
                         0x464D4520, 0x10000, size, 9, 2, 0, 0, 0, 0, 1000, 1000, 100, 100)
    return header + records

rtf = ('{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24\n'
       '\\pard A WMF picture two inches wide and one high:\\par\n'
       '\\pard{\\pict\\wmetafile8\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440\n' + make_wmf().hex() + '}\\par\n'
       '\\pard An EMF picture 2 cm by 1 cm:\\par\n'
       '\\pard{\\pict\\emfblip\\picw2000\\pich1000\\picwgoal1134\\pichgoal567\n' + make_emf().hex() + '}\\par\n'
       '\\pard After the pictures.\\par\n}\n')
open('metafiles.rtf', 'w', encoding='ascii').write(rtf)
