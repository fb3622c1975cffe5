#!/usr/bin/env python3
"""Draw the project's bitmaps and write them as Windows .bmp files.

Every picture below is character-grid art: one string per row (top row
first), one character per pixel.  A legend maps each character to a palette
index, so a picture can be read and edited right here in the source.

Usage:
    python3 tools/draw_bitmaps.py                 # writes resources/*.bmp and
                                                  # the glyphs in the dialog's form
    python3 tools/draw_bitmaps.py --preview DIR   # also writes enlarged PNGs

Only the Python 3 standard library is used.
"""

import argparse
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, '..', 'resources'))
# The dialog's text form file keeps a copy of each glyph file as its button's Glyph.Data.
FORM_FILE = os.path.normpath(os.path.join(HERE, '..', 'Zarn_RegPlenvo',
                                          'BakBMPEditor.dfm'))

# ---------------------------------------------------------------------------
# Palettes
# ---------------------------------------------------------------------------

# The standard 16-colour Windows palette, as (R, G, B): the table that GDI
# returns for a 4-bit GetDIBits request on a screen-compatible bitmap (grey at
# index 7, silver at 8).
VGA16 = [
    (0, 0, 0),        # 0  black
    (128, 0, 0),      # 1  maroon
    (0, 128, 0),      # 2  green
    (128, 128, 0),    # 3  olive
    (0, 0, 128),      # 4  navy
    (128, 0, 128),    # 5  purple
    (0, 128, 128),    # 6  teal
    (128, 128, 128),  # 7  grey
    (192, 192, 192),  # 8  silver
    (255, 0, 0),      # 9  red
    (0, 255, 0),      # 10 lime
    (255, 255, 0),    # 11 yellow
    (0, 0, 255),      # 12 blue
    (255, 0, 255),    # 13 fuchsia
    (0, 255, 255),    # 14 aqua
    (255, 255, 255),  # 15 white
]

SILVER = 8  # background of every picture; also the transparent colour

# The shared 256-entry table of the 8-bpp pictures:
#   0..15    the 16 standard colours (so the same letters work at 4 and 8 bpp)
#   16..231  a 6x6x6 colour cube, index 16 + 36*r + 6*g + b, levels 0..5
#   232..255 a 24-step hue ramp from blue through cyan, green and yellow to red
CUBE_BASE = 16
CUBE_LEVELS = (0, 51, 102, 153, 204, 255)
RAMP_BASE = 232
RAMP_STEPS = 24


def hue_to_rgb(hue):
    """Fully saturated, full-value colour for a hue in degrees (0 = red)."""
    h = (hue % 360) / 60.0
    i = int(h)
    f = h - i
    up, down = round(255 * f), round(255 * (1 - f))
    return [(255, up, 0), (down, 255, 0), (0, 255, up),
            (0, down, 255), (up, 0, 255), (255, 0, down)][i]


def cube(r, g, b):
    """Index of a colour-cube entry; r, g, b are levels 0..5."""
    return CUBE_BASE + 36 * r + 6 * g + b


def make_table256():
    table = list(VGA16)
    for r in range(6):
        for g in range(6):
            for b in range(6):
                table.append((CUBE_LEVELS[r], CUBE_LEVELS[g], CUBE_LEVELS[b]))
    for i in range(RAMP_STEPS):
        table.append(hue_to_rgb(240.0 - 240.0 * i / (RAMP_STEPS - 1)))
    assert len(table) == 256
    return table


TABLE256 = make_table256()

# ---------------------------------------------------------------------------
# Legends: character -> palette index
# ---------------------------------------------------------------------------

LEGEND16 = {
    'k': 0,   # black
    'm': 1,   # maroon
    'g': 2,   # green
    'o': 3,   # olive
    'n': 4,   # navy
    'p': 5,   # purple
    't': 6,   # teal
    'd': 7,   # grey
    '.': 8,   # silver (background, read as transparent)
    'r': 9,   # red
    'l': 10,  # lime
    'y': 11,  # yellow
    'b': 12,  # blue
    'f': 13,  # fuchsia
    'c': 14,  # aqua (cyan)
    'w': 15,  # white
}

# Upper-case letters are the hue ramp: A = blue ... L = green ... X = red.
RAMP_CHARS = 'ABCDEFGHIJKLMNOPQRSTUVWX'

LEGEND256 = dict(LEGEND16)
LEGEND256.update({ch: RAMP_BASE + i for i, ch in enumerate(RAMP_CHARS)})
LEGEND256.update({
    '1': cube(5, 5, 3),  # pale yellow
    '2': cube(3, 4, 5),  # pale blue
    # Contour lines: each a shade darker than the band it encloses.
    '6': cube(0, 0, 3),  # dark blue
    '7': cube(0, 3, 1),  # dark green
    '8': cube(4, 3, 0),  # dark amber
    '9': cube(3, 0, 0),  # dark red
})

# ---------------------------------------------------------------------------
# Component palette bitmaps, 16 x 16
# ---------------------------------------------------------------------------

# General chart: axes, a bar series and a line series on a white plot area.
TDRAVON = [
    ".kwwwwwwwwwwwwww",
    ".kwwwwwwwwwwwwrw",
    ".kwwwwwwwwwwwrww",
    ".kwwwwrwwwwwrwww",
    ".kwwwrwrwwwrwwww",
    ".kwwrwwwrwrwwwww",
    ".kwrwwwwwrwwwwww",
    ".kwwwwwwwwwwwwww",
    ".kwwwwwwbbwwwwww",
    ".kwwwwwwbbwwbbww",
    ".kwwbbwwbbwwbbww",
    ".kwwbbwwbbwwbbww",
    ".kwwbbwwbbwwbbww",
    ".kwwbbwwbbwwbbww",
    ".kkkkkkkkkkkkkkk",
    "................",
]

# Impedance diagram: unit circle, real axis and two constant-resistance
# circles (blue, red), all touching at the right-hand end of the axis.
TIMPEDANCEDIAGRAM = [
    "................",
    ".....kkkkk......",
    "...kkwwwwwkk....",
    "..kwwwwbbbbwk...",
    ".kwwwbbwwwwbbk..",
    ".kwwbwwwwrrrrk..",
    "kwwwbwwwrwwwwrk.",
    "kwwwbwwrwwwwwwk.",
    "kkkkkkkkkkkkkkk.",
    "kwwwbwwrwwwwwwk.",
    "kwwwbwwwrwwwwrk.",
    ".kwwbwwwwrrrrk..",
    ".kwwwbbwwwwbbk..",
    "..kwwwwbbbbwk...",
    "...kkwwwwwkk....",
    ".....kkkkk......",
]

# Isoline view: nested closed contours filled with hue bands, peak in red.
TISOLINEVIEW = [
    "................",
    "....6666........",
    "..66EEEE666.....",
    ".6EE77777EE6....",
    ".6E7KKKKK7EE6...",
    "6E7K88888K7EE6..",
    "6E7K8RXXR8K7EE6.",
    "6E7K8RXXR8KK7E6.",
    ".6E7K8RRRR8K7EE6",
    ".6E7KK8888KK7EE6",
    "..6E7KKKKKKK7EE6",
    "..6EE777KKK7EEE6",
    "...6EEEE777EEE6.",
    "....66EEEEEEE6..",
    "......6666666...",
    "................",
]

# Quartile view: two box-and-whisker plots (box = quartiles, red = median).
TQUARTILEVIEW = [
    "................",
    ".k..............",
    ".k..kkk.........",
    ".k...k......kkk.",
    ".k...k.......k..",
    ".k.kkkkk.....k..",
    ".k.k111k.....k..",
    ".k.k111k...kkkkk",
    ".k.krrrk...k222k",
    ".k.k111k...k222k",
    ".k.kkkkk...krrrk",
    ".k...k.....kkkkk",
    ".k..kkk......k..",
    ".k..........kkk.",
    ".kkkkkkkkkkkkkkk",
    "................",
]

# Dial meter: round face, green-to-red scale arc, needle and pivot.
TDIALMETER = [
    "................",
    ".....kkkkk......",
    "...kkQRRRSkk....",
    "..kPQQQRSSSTk...",
    ".kPPPwwwwwTTTk..",
    ".kOPwwwwwwrTUk..",
    "kOOwwwwwwrwwUUk.",
    "kNOwwwwkrwwwUVk.",
    "kNNwwwkkkwwwVVk.",
    "kNMwwwwkwwwwWVk.",
    "kMMwwwwwwwwwWWk.",
    ".kMLwwwwwwwXWk..",
    ".kLLwwwwwwwXXk..",
    "..kwwwwwwwwwk...",
    "...kkwwwwwkk....",
    ".....kkkkk......",
]

# Hue legend: framed gradient bar, tick marks and (grey) value labels.
THUELEGEND = [
    "................",
    "..kkkkkk........",
    "..kXXXXkkk.dddd.",
    "..kVVVVk........",
    "..kTTTTk........",
    "..kRRRRk........",
    "..kPPPPkkk.dddd.",
    "..kNNNNk........",
    "..kKKKKk........",
    "..kIIIIk........",
    "..kGGGGkkk.dddd.",
    "..kEEEEk........",
    "..kCCCCk........",
    "..kAAAAkkk.dddd.",
    "..kkkkkk........",
    "................",
]

# Surface view: a peak rising from a gridded base, coloured by height
# (blue low ... red high), mesh lines a shade darker.
TSURFACEVIEW = [
    "................",
    "................",
    ".......rr.......",
    "......rrrr......",
    "......mrrm......",
    ".....yyyyyy.....",
    ".....lyyyyl.....",
    "....cllllllc....",
    "...ttgllllgtt...",
    "..bbcctcctccbb..",
    "bbbbbccttccbbbbb",
    "nnbbbbbnnbbbbbnn",
    ".nnnbbnbbnbbnnn.",
    "....nnbbbbnn....",
    ".....nnnnnn.....",
    "................",
]

# Orbit view: two orbits round a yellow centre, a red body on the outer one.
TORBITVIEW = [
    "................",
    ".....nnnnn......",
    "...nn.....nrrr..",
    "..n........rrr..",
    ".n...ttttt.rrr..",
    ".n..tt...tt..n..",
    "n..tt.....tt..n.",
    "n..t...y...t..n.",
    "n..t..yyy..t..n.",
    "n..t...y...t..n.",
    "n..bbb....tt..n.",
    ".n.bbb...tt..n..",
    ".n.bbbtttt...n..",
    "..n.........n...",
    "...nn.....nn....",
    ".....nnnnn......",
]

# ---------------------------------------------------------------------------
# Dialog button glyphs, 21 x 21
# ---------------------------------------------------------------------------

# Load: a tilted black-and-white card, a blue arrow rising to the upper left.
GLYPH_LOADBMP = [
    ".....................",
    ".bbbbbbbb............",
    ".bbbbbbb.............",
    ".bbbbbb..............",
    ".bbbbb...............",
    ".bbbbbb..............",
    ".bbb.bbb.......k.....",
    ".bb...bbb....kkk.....",
    ".b.....bbb.kkwwwk....",
    "........bbbwwwwwk....",
    ".......kkbbbwwwwwk...",
    ".....kkwwwbwwwwwwk...",
    ".....kwwwwwwwwwwwwk..",
    "......kwwwwwwwwwkkk..",
    "......kwwwwwwwkkkkkk.",
    ".......kwwwwkkkkkkk..",
    ".......kwwkkkkkkk....",
    "........kkkkkkk......",
    "........kkkkk........",
    ".........kk..........",
    ".....................",
]

# OK: a teal arrow pointing down and to the left.
GLYPH_OK = [
    ".....................",
    ".....................",
    ".....................",
    "................t....",
    "...............ttt...",
    "..............ttt....",
    ".............ttt.....",
    "............ttt......",
    "...t.......ttt.......",
    "...tt.....ttt........",
    "...ttt...ttt.........",
    "...tttt.ttt..........",
    "...ttttttt...........",
    "...tttttt............",
    "...ttttttt...........",
    "...tttttttt..........",
    "...ttttttttt.........",
    "...tttttttttt........",
    ".....................",
    ".....................",
    ".....................",
]

# Cancel: a red diagonal cross, lower edges shaded dark red.
GLYPH_CANCEL = [
    ".....................",
    ".....................",
    ".....................",
    "...rrr.........rrr...",
    "...rrrr.......rrrr...",
    "...mrrrr.....rrrrm...",
    "....mrrrr...rrrrm....",
    ".....mrrrr.rrrrm.....",
    "......mrrrrrrrm......",
    ".......mrrrrrm.......",
    "........rrrrr........",
    ".......rrrrrrr.......",
    "......rrrrmrrrr......",
    ".....rrrrm.mrrrr.....",
    "....rrrrm...mrrrr....",
    "...rrrrm.....mrrrr...",
    "...rrrm.......mrrr...",
    "...mmm.........mmm...",
    ".....................",
    ".....................",
    ".....................",
]

# (file name, bits per pixel, picture, expected file size in bytes)
COMPONENTS = [
    ('TDRAVON.bmp', 4, TDRAVON, 246),
    ('TIMPEDANCEDIAGRAM.bmp', 4, TIMPEDANCEDIAGRAM, 246),
    ('TISOLINEVIEW.bmp', 8, TISOLINEVIEW, 1334),
    ('TQUARTILEVIEW.bmp', 8, TQUARTILEVIEW, 1334),
    ('TDIALMETER.bmp', 8, TDIALMETER, 1334),
    ('THUELEGEND.bmp', 8, THUELEGEND, 1334),
    ('TSURFACEVIEW.bmp', 4, TSURFACEVIEW, 246),
    ('TORBITVIEW.bmp', 4, TORBITVIEW, 246),
]

GLYPHS = [
    ('GLYPH_LOADBMP.bmp', 4, GLYPH_LOADBMP, 370),
    ('GLYPH_OK.bmp', 4, GLYPH_OK, 370),
    ('GLYPH_CANCEL.bmp', 8, GLYPH_CANCEL, 1582),
]

GLYPH_BUTTONS = {'GLYPH_LOADBMP.bmp': 'SBLoadBMP', 'GLYPH_OK.bmp': 'SBOK',
                 'GLYPH_CANCEL.bmp': 'SBCancel'}

# ---------------------------------------------------------------------------
# Encoding
# ---------------------------------------------------------------------------


def to_indices(rows, bpp):
    """Turn character rows into rows of palette indices."""
    legend = LEGEND16 if bpp == 4 else LEGEND256
    width = len(rows[0])
    out = []
    for y, row in enumerate(rows):
        assert len(row) == width, 'row %d is %d wide, not %d' % (
            y, len(row), width)
        for ch in row:
            assert ch in legend, 'unknown character %r in row %d' % (ch, y)
        out.append([legend[ch] for ch in row])
    return out


def row_size(width, bpp):
    """Bytes per stored pixel row: rows are padded to 4-byte multiples."""
    return (width * bpp + 31) // 32 * 4


def encode_bmp(pixels, bpp):
    """Build a complete uncompressed bottom-up .bmp file."""
    height = len(pixels)
    width = len(pixels[0])
    table = VGA16 if bpp == 4 else TABLE256
    stride = row_size(width, bpp)

    body = bytearray()
    for row in reversed(pixels):  # bottom row is stored first
        packed = bytearray()
        if bpp == 4:
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                packed.append(hi << 4 | lo)  # left pixel in the high nibble
        else:
            packed.extend(row)
        packed.extend(b'\0' * (stride - len(packed)))
        body += packed

    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in table)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, 0,
                       len(body), 0, 0, 0, 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    return header + info + colours + bytes(body)


def check_bmp(data, width, height, bpp, size):
    """Re-read the headers of an encoded file and check every field."""
    assert len(data) == size, 'file is %d bytes, expected %d' % (
        len(data), size)
    magic, fsize, res1, res2, offset = struct.unpack_from('<2sIHHI', data, 0)
    (hsize, w, h, planes, bits, compression, image_size, xppm, yppm,
     clr_used, clr_important) = struct.unpack_from('<IiiHHIIiiII', data, 14)
    colours = 1 << bpp
    assert magic == b'BM' and fsize == size and res1 == 0 and res2 == 0
    assert offset == 14 + 40 + 4 * colours
    assert hsize == 40 and w == width and h == height  # +height: bottom-up
    assert planes == 1 and bits == bpp and compression == 0  # BI_RGB
    assert image_size == row_size(width, bpp) * height
    assert offset + image_size == size
    assert xppm == 0 and yppm == 0 and clr_used == 0 and clr_important == 0


def decode_bmp(data):
    """Read pixel indices and colour table back from a file we wrote."""
    offset, = struct.unpack_from('<I', data, 10)
    width, height = struct.unpack_from('<ii', data, 18)
    bpp, = struct.unpack_from('<H', data, 28)
    table = [struct.unpack_from('<BBB', data, 54 + 4 * i)[::-1]
             for i in range(1 << bpp)]
    stride = row_size(width, bpp)
    rows = []
    for y in range(height):
        raw = data[offset + y * stride:offset + (y + 1) * stride]
        if bpp == 4:
            row = [(raw[x // 2] >> (4 if x % 2 == 0 else 0)) & 15
                   for x in range(width)]
        else:
            row = list(raw[:width])
        rows.insert(0, row)  # stored bottom-up
    return rows, table


def glyph_data_lines(data, indent):
    """A glyph as the text form file holds it: the 32-bit length, then the
    file, in hexadecimal, 32 bytes a line, the brace closing the last line."""
    blob = struct.pack('<I', len(data)) + data
    lines = [indent + blob[i:i + 32].hex().upper()
             for i in range(0, len(blob), 32)]
    lines[-1] += '}'
    return lines


def update_form_glyphs(form_path, glyphs):
    """Replace the Glyph.Data block of each named button with its file."""
    with open(form_path, newline='') as f:
        lines = f.read().split('\n')
    for button, data in glyphs.items():
        start = lines.index('  object %s: TSpeedButton' % button)
        at = next(i for i in range(start, len(lines))
                  if lines[i].strip() == 'Glyph.Data = {')
        end = next(i for i in range(at + 1, len(lines))
                   if lines[i].endswith('}'))
        indent = lines[at][:len(lines[at]) - len(lines[at].lstrip())] + '  '
        lines[at + 1:end + 1] = glyph_data_lines(data, indent)
    with open(form_path, 'w', newline='') as f:
        f.write('\n'.join(lines))


# ---------------------------------------------------------------------------
# PNG previews (for looking at the pictures, never committed)
# ---------------------------------------------------------------------------


def write_png(path, rgb_rows, scale):
    height, width = len(rgb_rows), len(rgb_rows[0])
    raw = bytearray()
    for row in rgb_rows:
        line = b''.join(bytes(p) * scale for p in row)
        raw += (b'\0' + line) * scale  # filter byte 0, row repeated

    def chunk(kind, payload):
        crc = zlib.crc32(kind + payload) & 0xffffffff
        return struct.pack('>I', len(payload)) + kind + payload + \
            struct.pack('>I', crc)

    # 8-bit RGB, no interlace
    ihdr = struct.pack('>IIBBBBB', width * scale, height * scale,
                       8, 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', ihdr))
        f.write(chunk(b'IDAT', zlib.compress(bytes(raw))))
        f.write(chunk(b'IEND', b''))


def write_previews(directory, files, scale=12):
    """One enlarged PNG per bitmap plus a contact sheet of all of them."""
    os.makedirs(directory, exist_ok=True)
    pictures = []
    for name in files:
        with open(os.path.join(OUT_DIR, name), 'rb') as f:
            rows, table = decode_bmp(f.read())
        rgb = [[table[i] for i in row] for row in rows]
        write_png(os.path.join(directory, name[:-4] + '.png'), rgb, scale)
        pictures.append(rgb)

    # Contact sheet on a mid-grey, like a tool palette.
    gap, grey = 3, (128, 128, 128)
    height = max(len(p) for p in pictures) + 2 * gap
    width = sum(len(p[0]) for p in pictures) + gap * (len(pictures) + 1)
    sheet = [[grey] * width for _ in range(height)]
    x = gap
    for p in pictures:
        for y, row in enumerate(p):
            sheet[gap + y][x:x + len(row)] = row
        x += len(p[0]) + gap
    write_png(os.path.join(directory, 'all.png'), sheet, scale // 2)


# ---------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--preview', metavar='DIR',
                        help='also write enlarged PNG previews into DIR')
    args = parser.parse_args()

    os.makedirs(OUT_DIR, exist_ok=True)
    written = []
    glyph_files = {}
    for group, (width, height) in ((COMPONENTS, (16, 16)),
                                   (GLYPHS, (21, 21))):
        for name, bpp, rows, size in group:
            assert len(rows) == height, '%s has %d rows' % (name, len(rows))
            pixels = to_indices(rows, bpp)
            assert len(pixels[0]) == width, '%s is too wide' % name
            # The bottom-left pixel is taken as the transparent colour.
            assert pixels[-1][0] == SILVER, '%s: bottom-left not silver' % name
            assert any(i != SILVER for row in pixels for i in row), name
            if bpp == 8 and group is COMPONENTS:
                # The 8-bpp pictures should use the extended table.
                assert any(i >= 16 for row in pixels for i in row), name
            data = encode_bmp(pixels, bpp)
            check_bmp(data, width, height, bpp, size)
            assert decode_bmp(data)[0] == pixels, '%s: round trip' % name
            with open(os.path.join(OUT_DIR, name), 'wb') as f:
                f.write(data)
            written.append(name)
            if group is GLYPHS:
                glyph_files[GLYPH_BUTTONS[name]] = data
    update_form_glyphs(FORM_FILE, glyph_files)

    # All eight component pictures must be different from one another.
    art = [tuple(rows) for _, _, rows, _ in COMPONENTS]
    assert len(set(art)) == len(art), 'two component pictures are the same'

    for name in written:
        print(os.path.join(OUT_DIR, name))
    print(FORM_FILE, '(glyphs)')
    if args.preview:
        write_previews(args.preview, written)
        print('previews in', args.preview)
    return 0


if __name__ == '__main__':
    sys.exit(main())
