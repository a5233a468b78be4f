"""Running text of the data pipeline: extraction, cleaning and the split.

Every running-text source is a list of documents (a path and its lines).
One document in ten, chosen by a hash of its path, belongs to the
development set; no statistic is ever computed from it.
"""

import glob
import gzip
import hashlib
import html
import html.parser
import io
import os
import re
import struct
import subprocess
import zipfile
import zlib

WORK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "stage-a", "work")
EX = os.path.normpath(os.path.join(WORK, "ex"))


def is_dev(source, path):
    """The split: 1 document in 10 by the SHA-256 of source and path."""
    h = hashlib.sha256((source + "\0" + path).encode("utf-8")).digest()
    return int.from_bytes(h[:8], "little") % 10 == 0


# ---- cleaning ---------------------------------------------------------------

_PLACEHOLDER = re.compile(
    r"%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.\d+)?(?:hh|h|ll|l|L|q|j|z|t|I64)?[diouxXeEfgGcsSpn%@]"
    r"|%\d+|%[A-Z_]+%|\$\{[^}]*\}|\{\{[^}]*\}\}|\{\s*\$?[A-Za-z0-9_.:-]+\s*\}|\$[A-Za-z_][A-Za-z0-9_]*"
    r"|&[A-Za-z][A-Za-z0-9.-]*;|<[^>]{0,200}>"
)
_ACCEL_PAREN = re.compile(r"\s?\((?:_|&|~)?[A-Za-z0-9]\)")
_ACCEL = re.compile(r"(?<![A-Za-z0-9])[_&~](?=[A-Za-z0-9\uac00-\ud7a3])|~")
_SPACE = re.compile(r"\s+")


def is_hangul(ch):
    return "\uac00" <= ch <= "\ud7a3" or "\u3131" <= ch <= "\u3163"


def clean_line(s):
    """Strips markup, placeholders and menu accelerators; folds space."""
    s = html.unescape(s)
    s = "".join(c if c >= " " or c == "\t" else " " for c in s)
    s = _PLACEHOLDER.sub(" ", s)
    s = _ACCEL_PAREN.sub("", s)
    s = _ACCEL.sub("", s)
    s = s.replace("\\n", " ").replace("\\t", " ")
    return _SPACE.sub(" ", s).strip()


def table_like(s):
    """Character tables, key lists, number columns: not running text."""
    toks = s.split()
    if not toks:
        return True
    if len(toks) >= 4 and sum(1 for t in toks if len(t) == 1) * 2 >= len(toks):
        return True
    chars = [c for c in s if not c.isspace()]
    letters = sum(1 for c in chars if is_hangul(c) or c.isalpha())
    return letters * 2 < len(chars)


class Deduper:
    """Drops lines already seen in the same source (repeated UI strings)."""

    def __init__(self):
        self.seen = set()

    def fresh(self, line):
        key = hashlib.blake2b(line.encode("utf-8"), digest_size=12).digest()
        if key in self.seen:
            return False
        self.seen.add(key)
        return True


def cleaned(lines, dedup):
    out = []
    for raw in lines:
        for part in raw.split("\n"):
            s = clean_line(part)
            if s and not table_like(s) and dedup.fresh(s):
                out.append(s)
    return out


# ---- readers ----------------------------------------------------------------


def mo_strings(data):
    """Translated strings of a gettext catalogue (.mo), header skipped."""
    if len(data) < 28:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    end = "<" if magic == 0x950412DE else ">"
    _, n, orig, trans = struct.unpack(end + "4I", data[4:20])
    out = []
    for i in range(n):
        ol, oo = struct.unpack(end + "2I", data[orig + 8 * i: orig + 8 * i + 8])
        tl, to = struct.unpack(end + "2I", data[trans + 8 * i: trans + 8 * i + 8])
        if ol == 0:
            continue
        msg = data[to: to + tl].decode("utf-8", "replace")
        out.extend(msg.split("\0"))
    return out


class _HtmlText(html.parser.HTMLParser):
    BLOCK = {"p", "br", "div", "li", "td", "th", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "title", "pre", "table", "dt", "dd"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1
        elif tag in self.BLOCK:
            self.parts.append("\n")

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.skip:
            self.skip -= 1
        elif tag in self.BLOCK:
            self.parts.append("\n")

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data.replace("\n", " "))


def html_lines(text):
    p = _HtmlText()
    p.feed(text)
    return "".join(p.parts).split("\n")


class _MallardText(_HtmlText):
    """A Mallard help page: its blocks, without the page's info (credits, licence)."""
    BLOCK = _HtmlText.BLOCK | {"item", "section", "note", "code", "screen", "desc", "terms",
                               "list", "steps", "table", "example", "media", "synopsis"}

    def handle_starttag(self, tag, attrs):
        if tag == "info":
            self.skip += 1
        else:
            super().handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag == "info" and self.skip:
            self.skip -= 1
        else:
            super().handle_endtag(tag)


def mallard_lines(text):
    p = _MallardText()
    p.feed(text)
    return "".join(p.parts).split("\n")


_FTL = re.compile(r"^\s*(?:[A-Za-z0-9_-]+|\.[A-Za-z0-9_-]+)\s*=\s*(.*)$")
_PROP = re.compile(r"^\s*[^#!=\s][^=]*=\s*(.*)$")
_DTD = re.compile(r"<!ENTITY\s+\S+\s+\"([^\"]*)\"")


def locale_file_lines(name, text):
    if name.endswith(".ftl"):
        out = []
        for ln in text.split("\n"):
            m = _FTL.match(ln)
            if m:
                out.append(m.group(1))
            elif ln.startswith("    ") and not ln.strip().startswith(("*", "[", "}", "#")):
                out.append(ln)
        return out
    if name.endswith(".properties"):
        return [m.group(1) for m in map(_PROP.match, text.split("\n")) if m]
    if name.endswith(".dtd"):
        return _DTD.findall(text)
    return []


_ROFF_ESC = re.compile(r"\\f[BIRP]|\\f\(..|\\\(..|\\\*\(..|\\\*.|\\[&e|^%:]|\\s[-+]?\d|\\-|\\.")


def roff_lines(text):
    out = []
    for ln in text.split("\n"):
        if ln.startswith((".", "'")):
            if ln[:3] in (".B ", ".I ") or ln[:4] in (".BR ", ".IR ", ".RB ", ".BI ", ".IB ", ".RI "):
                ln = ln.split(" ", 1)[1].replace('"', "")
            elif ln.startswith((".SH ", ".SS ")):
                ln = ln.split(" ", 1)[1]
            else:
                continue
        out.append(_ROFF_ESC.sub("", ln))
    return out


def sword_blocks(base):
    """Text blocks of a compressed SWORD module part (ot or nt)."""
    bzs = open(base + ".bzs", "rb").read()
    bzz = open(base + ".bzz", "rb").read()
    for i in range(len(bzs) // 12):
        off, size, _ = struct.unpack("<3I", bzs[12 * i: 12 * i + 12])
        if size:
            yield i, zlib.decompress(bzz[off: off + size]).decode("utf-8", "replace")


_XML_TAG = re.compile(r"<[^>]*>")


# ---- sources ----------------------------------------------------------------

KO_MO_DIRS = ("usr/share/locale/ko/LC_MESSAGES", "usr/share/locale/ko_KR/LC_MESSAGES",
              "usr/share/locale-langpack/ko/LC_MESSAGES")
KO_HELP_DIR = "usr/share/help/ko"


def _ko_mo_packages():
    here = os.path.dirname(os.path.abspath(__file__))
    pk = []
    for ln in open(os.path.join(here, "sources.txt"), encoding="utf-8"):
        f = ln.split()
        if len(f) == 4 and f[3] == "ko-mo":
            pk.append(f[1])
    return pk


def korean_documents():
    """(source, path, raw lines) of every Korean running-text document."""
    help_root = os.path.join(EX, "libreoffice-help-ko")
    for p in sorted(glob.glob(help_root + "/**/*.html", recursive=True)):
        yield "libreoffice-help-ko", os.path.relpath(p, help_root), html_lines(open(p, encoding="utf-8", errors="replace").read())
    l10n = os.path.join(EX, "libreoffice-l10n-ko")
    for p in sorted(glob.glob(l10n + "/**/*.mo", recursive=True)):
        yield "libreoffice-l10n-ko", os.path.relpath(p, l10n), mo_strings(open(p, "rb").read())
    for pkg in ("firefox-esr-l10n-ko", "thunderbird-l10n-ko"):
        root = os.path.join(EX, pkg)
        for p in sorted(glob.glob(root + "/**/*.xpi", recursive=True)):
            with zipfile.ZipFile(p) as z:
                for name in sorted(z.namelist()):
                    if name.endswith((".ftl", ".properties", ".dtd")):
                        text = z.read(name).decode("utf-8", "replace")
                        yield pkg, os.path.relpath(p, root) + "!" + name, locale_file_lines(name, text)
    tex = os.path.join(EX, "texlive-lang-korean")
    for p in sorted(glob.glob(tex + "/**/*", recursive=True)):
        if p.endswith((".tex", ".sty", ".cls", ".md")):
            lines = [ln.split("%", 1)[0] if not ln.lstrip().startswith("%") else ln.lstrip("% ") for ln in open(p, encoding="utf-8", errors="replace")]
            lines = [re.sub(r"\\[A-Za-z@]+\*?(\[[^\]]*\])?|[{}]", " ", ln) for ln in lines]
            yield "texlive-lang-korean", os.path.relpath(p, tex), [ln for ln in lines if any(is_hangul(c) for c in ln)]
        elif p.endswith(".pdf"):
            try:
                txt = subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", p, "-"], capture_output=True, check=True).stdout.decode("utf-8", "replace")
            except (OSError, subprocess.CalledProcessError):
                continue
            yield "texlive-lang-korean", os.path.relpath(p, tex), [ln for ln in txt.split("\n") if any(is_hangul(c) for c in ln)]
    for pkg in _ko_mo_packages():
        root = os.path.join(EX, pkg)
        for d in KO_MO_DIRS:
            for p in sorted(glob.glob(os.path.join(root, d, "*.mo"))):
                yield "debian-mo-ko", pkg + "/" + os.path.relpath(p, root), mo_strings(open(p, "rb").read())
    # Korean help pages (Mallard) that the pinned packages ship.
    for pkg in sorted(os.listdir(EX)):
        root = os.path.join(EX, pkg)
        for p in sorted(glob.glob(os.path.join(root, KO_HELP_DIR, "**", "*.page"), recursive=True)):
            yield "debian-help-ko", pkg + "/" + os.path.relpath(p, root), mallard_lines(open(p, encoding="utf-8", errors="replace").read())


def english_documents():
    """(source, path, raw lines) of every English running-text document."""
    seen = set()
    for pkg in sorted(os.listdir(EX)):
        root = os.path.join(EX, pkg)
        for p in sorted(glob.glob(root + "/usr/share/man/man[1-9]*/*")):
            name = os.path.relpath(p, root)
            if os.path.islink(p) or name in seen:
                continue
            seen.add(name)
            raw = open(p, "rb").read()
            if p.endswith(".gz"):
                raw = gzip.decompress(raw)
            text = raw.decode("utf-8", "replace")
            if text.startswith(".so ") and text.count("\n") <= 2:
                continue
            yield "man", name, roff_lines(text)
    base = os.path.join(EX, "sword-text-web/usr/share/sword/modules/texts/ztext/engWEB2015eb/ot")
    for i, block in sword_blocks(base):
        text = _XML_TAG.sub(" ", block)
        yield "sword-web-ot", "ot/%05d" % i, [text]


def split_documents(docs):
    """Cleans every document; yields (source, path, lines, is_dev)."""
    dedup = {}
    for source, path, lines in docs:
        d = dedup.setdefault(source, Deduper())
        yield source, path, cleaned(lines, d), is_dev(source, path)
