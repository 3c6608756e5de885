#!/usr/bin/python3
# Wrote code_pages.txt: the characters of codes 80h-FFh in each code page a
# SAUCE record can name, from Python's codec tables, with the pages Python
# does not know (872, Kamenicky, Mazovia, MIK) written out below.
#   /usr/bin/python3 data/make_code_pages.py > data/code_pages.txt
import unicodedata

CP437_HIGH = bytes(range(0x80, 0x100)).decode("cp437")


def from_codec(codec):
    out = []
    for b in range(0x80, 0x100):
        try:
            out.append(bytes([b]).decode(codec))
        except UnicodeDecodeError:
            out.append(None)
    return out


def cp437_with(first):
    """The letters of a page that differ from 437 only in 80h-AFh."""
    return list(first) + list(CP437_HIGH[len(first):])


def cp872():
    page = from_codec("cp855")
    page[0xCF - 0x80] = "\u20ac"
    return page


KAMENICKY = ("ČüéďäĎŤčěĚĹÍľĺÄÁ" "ÉžŽôöÓůÚýÖÜŠĽÝŘť" "áíóúňŇŮÔšřŕŔ¼§«»")
MAZOVIA = ("ÇüéâäàąçêëèïîćÄĄ" "ĘęłôöĆûùŚÖÜ¢Ł¥śƒ" "ŹŻóÓńŃźż¿⌐¬½¼¡«»")
MIK = (
    "".join(chr(0x410 + i) for i in range(64))
    + "└┴┬├─┼╣║╚╔╩╦╠═╬┐"
    + "░▒▓│┤№§╗╝┘┌█▄▌▐▀"
)

PAGES = [
    ("437", from_codec("cp437")),
    ("720", from_codec("cp720")),
    ("737", from_codec("cp737")),
    ("775", from_codec("cp775")),
    # ISO 8859-1: 80h-9Fh are control codes and have no letters.
    ("819", from_codec("latin_1")),
    ("850", from_codec("cp850")),
    ("852", from_codec("cp852")),
    ("855", from_codec("cp855")),
    ("857", from_codec("cp857")),
    ("858", from_codec("cp858")),
    ("860", from_codec("cp860")),
    ("861", from_codec("cp861")),
    ("862", from_codec("cp862")),
    ("863", from_codec("cp863")),
    ("864", from_codec("cp864")),
    ("865", from_codec("cp865")),
    ("866", from_codec("cp866")),
    ("869", from_codec("cp869")),
    ("872", cp872()),
    ("KAM", cp437_with(KAMENICKY)),
    ("MAZ", cp437_with(MAZOVIA)),
    ("MIK", cp437_with(MIK)),
]


def entry(c):
    # Python gives the undefined codes of some pages as C1 control codes.
    if c is None or 0x80 <= ord(c) < 0xA0:
        return "-"
    text = "%04X" % ord(c)
    # A presentation form or other compatibility character may be drawn as
    # the letter it stands for when no font has its own glyph.
    plain = unicodedata.normalize("NFKC", c)
    if len(plain) == 1 and plain != c:
        text += "/%04X" % ord(plain)
    return text


print("; The characters of codes 80h-FFh in each code page, after 'low', the")
print("; codes 00h-7Fh that all the pages share: 16 codes a line. XXXX is the")
print("; Unicode character a code shows; XXXX/YYYY also names a plain letter to")
print("; draw when no font has the first; - is a code with no character.")
print("; Written by make_code_pages.py.")
# The low half: the control codes show the symbols of the PC's ROM font.
low = ["\u0020"] + list("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
                      "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
low += [chr(c) for c in range(0x20, 0x7F)] + ["\u2302"]
print()
print("low")
for row in range(8):
    print(" ".join("%04X" % ord(c) for c in low[row * 16 : row * 16 + 16]))
for name, page in PAGES:
    assert len(page) == 128, name
    print()
    print("page " + name)
    for row in range(8):
        print(" ".join(entry(c) for c in page[row * 16 : row * 16 + 16]))
