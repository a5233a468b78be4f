#!/usr/bin/python3
"""Builds app/resources/Fonts/lucide.ttf from the npm tarball of lucide-static.

Run by hand on the tarball of `npm pack lucide-static@1.94.0`:
    python3 tools/fonts/lucide_font.py lucide-static-1.94.0.tgz app/resources/Fonts
The tarball is checked against its npm integrity; the font keeps the icons the
companion names, each on the code point the companion uses, and its LICENSE is
written beside it.
"""
import base64
import hashlib
import io
import json
import sys
import tarfile

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import TTFont

INTEGRITY = ("sha512-g/BZwgqPboPZwtf7CUJgHCK//zBBzVB4xbFRSBEgY6vad5fFY+YkgIWvRtsxQHnW8QM1WlAkrL/"
             "wD48xk8QmuQ==")

# The companion's icons (lower camel case) and their code points.
ICONS = [
    ("house", 0xE0F5), ("bookMarked", 0xE3F1), ("bookA", 0xE544),
    ("slidersHorizontal", 0xE29A), ("undo2", 0xE2A1), ("wandSparkles", 0xE357),
    ("globe", 0xE0E8), ("info", 0xE0F9), ("plus", 0xE13D), ("check", 0xE06C),
    ("power", 0xE140), ("appWindow", 0xE426), ("keyboard", 0xE284), ("languages", 0xE0FE),
    ("x", 0xE1B2), ("zap", 0xE1B4), ("circleMinus", 0xE07E), ("chevronRight", 0xE06F),
    ("chevronLeft", 0xE06E), ("shieldCheck", 0xE1FF), ("sparkles", 0xE412),
    ("arrowRight", 0xE049), ("textCursor", 0xE264), ("sunMoon", 0xE2B2), ("lock", 0xE10B),
    ("command", 0xE09A), ("package", 0xE129), ("palette", 0xE1DD),
    ("monitorSmartphone", 0xE3A2), ("gamepad", 0xE0DF), ("circlePause", 0xE07F),
    ("graduationCap", 0xE234), ("circleUser", 0xE462), ("refreshCw", 0xE145),
    ("logOut", 0xE10E), ("trash2", 0xE18D),
]


def kebab(name):
    """bookMarked -> book-marked, undo2 -> undo-2."""
    out = ""
    for i, ch in enumerate(name):
        if ch.isupper():
            out += "-" + ch.lower()
        elif ch.isdigit() and i > 0 and not name[i - 1].isdigit():
            out += "-" + ch
        else:
            out += ch
    return out


def check_integrity(data):
    algo, _, digest = INTEGRITY.partition("-")
    actual = base64.b64encode(hashlib.new(algo, data).digest()).decode()
    if actual != digest:
        sys.exit("tarball integrity mismatch: %s-%s" % (algo, actual))


def member(tar, name):
    f = tar.extractfile("package/" + name)
    if f is None:
        sys.exit("tarball has no " + name)
    return f.read()


def build(tarball, outdir):
    with open(tarball, "rb") as f:
        data = f.read()
    check_integrity(data)
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        ttf = member(tar, "font/lucide.ttf")
        codepoints = json.loads(member(tar, "font/codepoints.json"))
        licence = member(tar, "LICENSE")

    release = TTFont(io.BytesIO(ttf), lazy=True)
    for tag in ("GSUB", "GPOS", "GDEF"):  # unreadable here, and icons need none
        if tag in release:
            del release[tag]
    cmap = release.getBestCmap()
    glyf = release["glyf"]
    hmtx = release["hmtx"]

    names, glyphs, metrics, mapping = [".notdef"], {}, {}, {}
    notdef = release.getGlyphOrder()[0]  # the release's first glyph stands for .notdef
    glyphs[".notdef"] = glyf[notdef]
    metrics[".notdef"] = hmtx[notdef]
    for case, point in ICONS:
        icon = kebab(case)
        if icon not in codepoints:
            sys.exit("release has no icon " + icon)
        source = cmap[codepoints[icon]]
        g = glyf[source]
        if g.isComposite():
            sys.exit("composite glyph for " + icon)
        names.append(icon)
        glyphs[icon] = g
        # The release's side bearings are all 0 whatever the outline; FreeType
        # would then draw every icon shifted left by its true bearing.
        g.recalcBounds(glyf)
        metrics[icon] = (hmtx[source][0], g.xMin)
        mapping[point] = icon

    head, hhea = release["head"], release["hhea"]
    fb = FontBuilder(head.unitsPerEm, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(mapping)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent)
    fb.setupNameTable({"familyName": "lucide", "styleName": "Regular", "psName": "lucide",
                       "version": "Version 1.94.0"})
    fb.setupOS2(sTypoAscender=hhea.ascent, sTypoDescender=hhea.descent,
                usWinAscent=hhea.ascent, usWinDescent=-hhea.descent)
    fb.setupPost()
    out = outdir + "/lucide.ttf"
    fb.save(out)

    built = TTFont(out)
    for case, point in ICONS:
        icon = kebab(case)
        source = cmap[codepoints[icon]]
        a, b = built["glyf"][icon], glyf[source]
        assert built.getBestCmap()[point] == icon, icon
        assert a.getCoordinates(built["glyf"]) == b.getCoordinates(glyf), icon
        assert built["hmtx"][icon][0] == hmtx[source][0], icon
    with open(outdir + "/LICENSE", "wb") as f:
        f.write(licence)


def check(path):
    """The font maps exactly the companion's code points, each to its icon's glyph."""
    font = TTFont(path)
    cmap = font.getBestCmap()
    expected = {point: kebab(case) for case, point in ICONS}
    if cmap != expected:
        wrong = sorted(set(cmap.items()) ^ set(expected.items()))
        sys.exit("%s: code points differ: %s" % (path, ", ".join("U+%04X %s" % w for w in wrong)))
    for icon in expected.values():
        if font["glyf"][icon].numberOfContours == 0:
            sys.exit("%s: glyph %s is empty" % (path, icon))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
    elif len(sys.argv) == 3:
        build(sys.argv[1], sys.argv[2])
    else:
        sys.exit("usage: lucide_font.py <lucide-static-1.94.0.tgz> <output folder>\n"
                 "       lucide_font.py --check <lucide.ttf>")
