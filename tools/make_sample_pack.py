#!/usr/bin/env python3
"""Writes the sample art pack in sample/: ANSI, Avatar, text and GIF pieces
made for this project, and a description file for the browser.

Run from the repository root: python3 tools/make_sample_pack.py
The GIF pictures need ImageMagick's `convert`.
"""
import os
import subprocess
import zipfile

OUT = "sample"
ESC = "\x1b"
CRLF = "\r\n"


def sgr(*codes):
    return ESC + "[" + ";".join(str(c) for c in codes) + "m"


def write(name, text, eof=True):
    data = text.encode("cp437") if isinstance(text, str) else text
    if eof:
        data += b"\x1a"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def logo_piece():
    # A block-letter "VORLAN" with a shaded drop, bright on blue fading to black.
    letters = {
        "V": ["█   █", "█   █", "█   █", " █ █ ", "  █  "],
        "O": [" ███ ", "█   █", "█   █", "█   █", " ███ "],
        "R": ["████ ", "█   █", "████ ", "█  █ ", "█   █"],
        "L": ["█    ", "█    ", "█    ", "█    ", "█████"],
        "A": [" ███ ", "█   █", "█████", "█   █", "█   █"],
        "N": ["█   █", "██  █", "█ █ █", "█  ██", "█   █"],
    }
    word = "VORLAN"
    colours = [(1, 36), (1, 36), (0, 36), (0, 34), (1, 34)]
    out = [sgr(0) + ESC + "[2J"]
    out.append(sgr(0, 30, 1) + "░▒▓" + "█" * 74 + "▓▒░" + CRLF)
    for row in range(5):
        bold, fg = colours[row]
        line = "  " + "  ".join(letters[c][row] for c in word)
        shaded = line.replace(" ", " ")
        out.append(sgr(0, fg, 1) if bold else sgr(0, fg))
        out.append("      " + shaded + CRLF)
    out.append(sgr(0, 30, 1) + "░▒▓" + "█" * 74 + "▓▒░" + CRLF)
    out.append(CRLF)
    out.append(sgr(0, 37) + "          " + sgr(1, 33) + "a" + sgr(0, 33) + "NS" + sgr(1, 33) + "i"
               + sgr(0, 37) + " and " + sgr(1, 35) + "a" + sgr(0, 35) + "VAT" + sgr(1, 35) + "a"
               + sgr(0, 37) + "R art from the " + sgr(1, 37) + "Vorlan" + sgr(0, 37)
               + " sample pack" + CRLF)
    out.append(sgr(0))
    return "".join(out)


def long_scroller():
    # Many rows of gradient bars and a running line number, to scroll.
    out = [sgr(0) + ESC + "[2J"]
    shades = "░▒▓█▓▒░"
    for i in range(1, 121):
        fg = 31 + (i % 7)
        bg = 40 + ((i // 7) % 8)
        bar = "".join(shades[(i + k) % len(shades)] for k in range(40))
        out.append(sgr(0, fg, bg) + bar + sgr(0, 37) + "  line %3d of the long scroller" % i + CRLF)
    out.append(sgr(0) + "the end." + CRLF)
    return "".join(out)


def blink_piece():
    out = [sgr(0) + ESC + "[2J" + CRLF]
    out.append("   " + sgr(5, 1, 31) + "** BLINKING RED **" + sgr(0) + "   "
               + sgr(5, 1, 33, 44) + " BRIGHT YELLOW ON BLUE, BLINKING " + sgr(0) + CRLF + CRLF)
    for fg in range(30, 38):
        out.append("   " + sgr(0, fg) + "normal %d " % fg + sgr(1, fg) + "bright %d " % fg
                   + sgr(7) + " reversed " + sgr(0) + CRLF)
    out.append(CRLF + "   " + sgr(1, 37, 41) + " bright on red " + sgr(0, 30, 47) + " black on grey "
               + sgr(0) + CRLF)
    return "".join(out)


def wide_piece():
    out = [sgr(0) + ESC + "[2J"]
    for i in range(8):
        out.append(sgr(0, 32 + i % 6) + ("wide%d:" % i) + "=" * 100 + ">" + sgr(0) + CRLF)
    out.append("Each line above is 107 characters long and wraps at column 80." + CRLF)
    return "".join(out)


def avatar_piece():
    # ^V^A attr sets the colour, ^V^H row col moves, ^Y ch n repeats,
    # ^V^Y len pattern count repeats a pattern, ^V^B blinks, ^L clears. No
    # argument may be 13 (CR) or 26 (Ctrl-Z): the viewer reads files line by
    # line and would act on those bytes first.
    def attr(a):
        return "\x16\x01" + chr(a)

    def goto(row, col):
        return "\x16\x08" + chr(row) + chr(col)

    def rep(ch, n):
        return "\x19" + ch + chr(n)

    out = ["\x0c"]
    out.append(attr(0x1F) + goto(2, 10) + rep("▄", 60))
    out.append(attr(0x1E) + goto(3, 10) + rep(" ", 20) + "AVATAR in the sample" + rep(" ", 20))
    out.append(attr(0x1F) + goto(4, 10) + rep("▀", 60))
    for r in range(6, 12):
        out.append(attr(0x40 + (r % 8)) + goto(r, 15) + "\x16\x19\x03" + "░▒▓" + chr(16))
    out.append(attr(0x0E) + goto(14, 20) + "\x16\x02" + "This line blinks." + attr(0x07))
    out.append(goto(15, 1) + "Repeats: " + rep("*", 30) + CRLF)
    return "".join(out)


def text_file():
    return CRLF.join([
        "VORLAN SAMPLE PACK",
        "==================",
        "",
        "This folder holds a few pieces made to show the viewer at work:",
        "",
        "  VORLAN.ANS    the group's logo in ANSI",
        "  SCROLLER.ANS  120 lines, to try the scroll-back review",
        "  BLINK.ANS     blinking and bright colours",
        "  WIDE.ANS      lines longer than the screen is wide",
        "  REPEAT.AVT    Avatar codes: repeats, moves, colours",
        "  STORY.LIT     a short piece of literature",
        "  COLOURS.GIF   a GIF87a picture",
        "  SUNSET.GIF    a GIF89a picture",
        "  OLDPACK       a folder from an older pack",
        "  ARTPACK.ZIP   a pack as the groups sent them: Enter walks in, as into a",
        "                folder, and ..\\ at its top comes back out",
        "",
        "Keys in the browser: F1 help, Enter views the highlighted or tagged files,",
        "Space tags, Esc leaves.",
        "",
    ])


def story():
    return CRLF.join([
        "                          THE LAST BBS IN TOWN",
        "",
        "The modem sang its two-note song at a quarter past midnight, and the",
        "screen filled with colour one character at a time. Somewhere a sysop",
        "was still awake, still answering, still drawing blocks of light into",
        "eighty columns and twenty-five rows.",
        "",
        "We read every file twice: once for the art, once for the names in the",
        "corner, the small signatures that said who had been there before us.",
        "",
        "                                                       -- the end --",
        "",
    ])


def art_pack():
    # A pack as the groups sent them out: a zip with a folder inside, which the
    # browser lists as a folder and walks into without unpacking it.
    members = [
        ("VORLAN.ANS", "VORLAN.ANS"),
        ("GALLERY/BLINK.ANS", "BLINK.ANS"),
        ("GALLERY/WIDE.ANS", "WIDE.ANS"),
        ("GALLERY/COLOURS.GIF", "COLOURS.GIF"),
    ]
    with zipfile.ZipFile(os.path.join(OUT, "ARTPACK.ZIP"), "w") as pack:
        for name, source in members:
            info = zipfile.ZipInfo(name, date_time=(1995, 3, 25, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS
            with open(os.path.join(OUT, source), "rb") as f:
                pack.writestr(info, f.read())


def main():
    os.makedirs(os.path.join(OUT, "OLDPACK"), exist_ok=True)
    write("VORLAN.ANS", logo_piece())
    write("SCROLLER.ANS", long_scroller())
    write("BLINK.ANS", blink_piece())
    write("WIDE.ANS", wide_piece())
    write("REPEAT.AVT", avatar_piece())
    write("README.TXT", text_file())
    write("STORY.LIT", story())
    write(os.path.join("OLDPACK", "OLDLOGO.ANS"), sgr(0) + ESC + "[2J" + sgr(1, 32)
          + "  an older logo, kept for memory" + sgr(0) + CRLF)
    write(os.path.join("OLDPACK", "NOTES.ASC"), "Notes from an older pack." + CRLF)
    # Pictures: a colour wheel in GIF87a and a sunset gradient in GIF89a.
    subprocess.run(["convert", "-size", "320x200", "-define", "gradient:angle=45",
                    "gradient:red-blue", "-colors", "64", "GIF87:" + os.path.join(OUT, "COLOURS.GIF")],
                   check=True)
    subprocess.run(["convert", "-size", "640x480", "gradient:orange-purple",
                    "-fill", "yellow", "-draw", "circle 320,300 320,220",
                    "-colors", "128", "GIF:" + os.path.join(OUT, "SUNSET.GIF")], check=True)
    art_pack()
    # The description file: name in columns 1-12, colour code in column 20.
    lines = [
        ("VORLAN.ANS", "B", "The Vorlan logo"),
        ("SCROLLER.ANS", "E", "120 lines to scroll"),
        ("BLINK.ANS", "C", "Blink and bright"),
        ("REPEAT.AVT", "D", "Avatar repeats"),
        ("SUNSET.GIF", "A", "A GIF89a sunset"),
        ("OLDPACK\\", "7", "From an older pack"),
        ("ARTPACK.ZIP", "9", "A zip pack: Enter walks in"),
    ]
    with open(os.path.join(OUT, "dra-view.dsc"), "wb") as f:
        for name, code, text in lines:
            f.write((name.ljust(12) + " " * 7 + code + text + CRLF).encode("cp437"))


if __name__ == "__main__":
    main()
