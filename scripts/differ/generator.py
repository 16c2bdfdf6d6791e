"""generator: seeded random form scripts and the folders they play in.

Gen makes one script from one random source; generate(seed, index) gives
script INDEX of SEED, the same whatever the run's count. The families:
files (file_ops), search (search_ops), profile (profile_ops) here, and
edges in edges.py. A family's options (--skip) leave out constructs: the
generator never draws them.
"""

import random

from . import edges
from .script import (CASE_ROOT, DEVICES, FOLDER_TOKEN, LETTER, SETUP_END, Case, cp_case, quote,
                     unquote)

# Names and texts beyond ASCII. A text is a str of code points 0-255, one
# per byte of the ANSI code page (Windows-1252): "\xe9" is the byte E9.
# Letters that fold to another letter of the code page, letters the sort
# rules weigh as two ("\xe6" as "ae"), the soft hyphen, the euro sign.
HIGH_LETTERS = "\xe9\xc9\xe6\xc6\xdf\xf1\xd1\xfc\xdc\xff\x9f\x9a\x8a\x9c\x8c\xfe\xde\xe0\xc0\xe7\xb5"
HIGH_TEXTS = ["caf\xe9", "CAF\xc9", "\xe6on", "AEON", "stra\xdfe", "STRASSE", "\x9cuvre", "OEuvre",
              "\xfeorn", "THORN", "na\xefve", "co\xadop", "\x80", "\x99", "\xa0", "\xe9t\xe9"]


def high_word(rng, n=None):
    """A word of ASCII letters and letters of the code page beyond ASCII."""
    n = n or rng.randint(1, 6)
    return "".join(rng.choice(HIGH_LETTERS) if rng.random() < 0.4 else rng.choice("abcdefgHIJK")
                   for _ in range(n))


BADCHARS = ["|", "*", "?", "<", ">", '"', "\x01", "\x1f"]
WORDS = ["alpha", "Beta", "gamma", "delta", "e", "foxes", "jumped", "over", "lazy", "dogs",
         "a", "I", "longerwordthanmost", "x" * 30, "tab\there", "end."]


class Gen:
    """One script and its prepared folder, from one random source."""

    def __init__(self, rng, skip):
        self.rng = rng
        self.skip = skip
        self.lines = []
        self.tree = []        # (kind 'd'|'f', relative name, bytes, readonly)
        self.names = []       # names in the folder or made by the script
        self.dirs = [""]      # relative folders
        self.stream = 1
        self.current = ["", ""]  # the folder and file name items 42 and 43 hold
        # A copy of a read-only file over an existing one leaves the target
        # read-only on Windows and writable under Wine (a known difference):
        # such a target is not used again, or every later write to it would
        # show the same difference once more.
        self.spoiled = set()

    # -- lines
    def emit(self, line):
        self.lines.append(line)

    def atom(self, n, operand=None, text=False, stream=None):
        s = self.stream if stream is None else stream
        line = "atom %d %d" % (s, n)
        if operand is not None:
            line += " " + operand
        if text:
            line += " -> text"
        self.emit(line)

    def item(self, item, operand):
        self.atom(2, "n:%d" % item)
        self.atom(3, operand)
        if operand.startswith('"'):
            text = unquote(operand[1:-1]).decode("latin-1")
            if item in (7, 42):
                self.current[0] = text
            elif item in (6, 43):
                self.current[1] = text
            elif item in (8, 44):
                self.current = list(text.rsplit("\\", 1)) if "\\" in text else ["", text]

    def current_rel(self, name=None):
        """The current file (or name in the current folder) below the
        script's folder, lower case."""
        folder = self.current[0][len(CASE_ROOT) + 1:] if self.current[0].startswith(CASE_ROOT) else "?"
        name = self.current[1] if name is None else name
        return (folder + "\\" + name if folder else name).lower()

    def readonly(self):
        return {rel.lower() for kind, rel, data, ro in self.tree if ro}

    def result(self):
        self.atom(4, "n:10")

    # -- names
    def word(self, n=None):
        rng = self.rng
        n = n or rng.randint(1, 8)
        return "".join(rng.choice("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-")
                       for _ in range(n))

    def mixed(self, name):
        return "".join(cp_case(c, self.rng.random() < 0.5) for c in name)

    def sized_name(self, full_length, folder=""):
        """A name whose full path M:\\Wnnnnn\\[folder\\]name has this length."""
        prefix = len(CASE_ROOT) + 1 + (len(folder) + 1 if folder else 0)
        n = full_length - prefix
        ext = self.rng.choice(["", ".txt", ".Dat"])
        n = max(n - len(ext), 1)
        return (self.word(1) + "x" * (n - 1))[:n] + ext

    def plain_name(self):
        rng = self.rng
        shape = rng.randrange(9)
        if shape == 0:
            return self.mixed("readme") + rng.choice(["", ".txt", ".TXT", ".Md"])
        if shape == 1:
            return "%s %s.%s" % (self.word(), self.word(), self.word(3))
        if shape == 2:
            return "%s.%s.%s" % (self.word(), self.word(2), self.word(3))
        if shape == 3:
            return self.word()
        if shape == 4:
            return self.word(8) + "." + self.word(3)
        if shape == 5:
            return "." + self.word(4)
        if shape == 6:
            return self.word(5) + "~1." + self.word(3)
        if shape == 7:
            return self.word(12) + "." + self.word(4)
        if shape == 8 and rng.random() < 0.5:
            return high_word(rng) + rng.choice(["", ".txt", "." + high_word(rng, 3)])
        return self.mixed(self.word(6)) + "." + self.mixed("log")

    def odd_name(self):
        """A name for the script's operations: any shape, Windows-valid or not."""
        rng = self.rng
        r = rng.random()
        if r < 0.12 and "longpath" not in self.skip:
            folder = ""
            target = rng.choice([126, 127, 128, 129, 130, 200, 253, 254, 255, 256, 258, 259, 260, 261])
            return self.sized_name(target, folder)
        if r < 0.22 and "device" not in self.skip:
            d = self.mixed(rng.choice(DEVICES))
            return d + rng.choice(["", "", ".txt", ".TXT", ".x.y"])
        if r < 0.27 and "badchar" not in self.skip:
            return self.word(3) + rng.choice(BADCHARS) + self.word(2)
        if r < 0.34:
            return self.word() + rng.choice([".", "..", " ", ". ", " ."])
        if r < 0.60 and self.names:
            name = rng.choice(self.names)
            name = self.mixed(name) if rng.random() < 0.3 else name
            if name.lower() not in self.spoiled:
                return name
        return self.plain_name()

    def add_file(self, name, data, readonly=False, folder=""):
        rel = folder + "\\" + name if folder else name
        if any(rel.lower() == t[1].lower() for t in self.tree):
            return
        self.tree.append(("f", rel, data, readonly))
        self.names.append(name)

    def random_bytes(self):
        rng = self.rng
        n = rng.choice([0, 1, 5, 20, 100, 600, 1500])
        if rng.random() < 0.5:
            return bytes(rng.randrange(256) for _ in range(n))
        return (" ".join(rng.choice(WORDS) for _ in range(n // 4 + 1)) + "\r\n").encode()[:max(n, 1)]

    def prepare_files(self):
        rng = self.rng
        if rng.random() < 0.5:
            sub = rng.choice(["Sub Dir", "sub.d", "SUB", "R\xe9p", "\xc6ON"])
            self.tree.append(("d", sub, b"", False))
            self.dirs.append(sub)
        for _ in range(rng.randint(1, 6)):
            readonly = "readonly" not in self.skip and rng.random() < 0.3
            self.add_file(self.plain_name(), self.random_bytes(), readonly)
        if "longpath" not in self.skip and rng.random() < 0.3:
            self.add_file(self.sized_name(rng.choice([127, 128, 129, 200])), self.random_bytes(),
                          rng.random() < 0.3 and "readonly" not in self.skip)

    # -- writer text
    def text_piece(self):
        rng = self.rng
        parts = []
        for _ in range(rng.randint(1, 12)):
            r = rng.random()
            if r < 0.45:
                parts.append(rng.choice(WORDS).encode())
            elif r < 0.55:
                parts.append(rng.choice(HIGH_TEXTS).encode("latin-1"))
            elif r < 0.7:
                parts.append(b" " * rng.randint(1, 3))
            elif r < 0.8:
                parts.append(rng.choice([b"\r", b"\n", b"\r\n", b"\x7f"]))
            elif r < 0.9:
                code = rng.choice([0, 1, 3, 5, 10, 11, 12, 13, 15, 19, 29, 32, 33, 34, 39, 41, 42, 43, 44, 60])
                parts.append(b"\x1b" + bytes([code]))
            else:
                parts.append(b"w" * rng.randint(60, 300))
        return b"".join(parts)

    # -- the file family
    def set_target(self):
        rng = self.rng
        r = rng.random()
        folder = rng.choice(self.dirs)
        base = CASE_ROOT + ("\\" + folder if folder else "")
        if r < 0.15:
            self.item(rng.choice([8, 44]), quote((base + "\\" + self.odd_name()).encode("latin-1")))
            return
        if r < 0.3:
            self.item(rng.choice([7, 42]), quote(base.encode("latin-1")))
        if rng.random() < 0.05:
            self.item(42, quote((CASE_ROOT + "\\missing").encode()))
        self.item(rng.choice([6, 43]), quote(self.odd_name().encode("latin-1")))

    def file_ops(self, count):
        rng = self.rng
        self.item(42, quote(CASE_ROOT.encode()))
        self.item(43, quote(rng.choice(self.names or ["first.txt"]).encode()))
        self.emit(SETUP_END)
        for _ in range(count):
            if rng.random() < 0.06:
                self.type_ops()
                continue
            r = rng.random()
            if r < 0.18:
                self.set_target()
                self.short_reads()
                continue
            if r < 0.26:
                op = rng.random()
                if op < 0.5:
                    self.item(12, "n:%d" % rng.choice([0, 1, 5, 10, 20, 40, 72, 255, 300]))
                elif op < 0.75:
                    self.item(13, "n:%d" % rng.choice([0, 1, 2, 4, 8, 30]))
                else:
                    self.item(15, "n:%d" % rng.choice([0, 4, 8, 16, 20, 24, 28, 12, 1, 255]))
                continue
            if r < 0.31:
                self.item(19, "n:%d" % rng.choice([0, 0, 1, 10, 1000]))
                self.atom(21)
            elif r < 0.36:
                self.atom(21)
            elif r < 0.50:
                mode = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 9, 65537])
                self.atom(22, "n:%d" % mode)
                if mode in (1, 4) and "writeonly-read" not in self.skip and rng.random() < 0.3:
                    self.result()
                    self.atom(37)
            elif r < 0.64:
                if rng.random() < 0.5:
                    data = self.text_piece()
                    self.atom(27, quote(data.split(b"\0")[0]) if data else '""')
                else:
                    data = self.random_bytes()
                    self.atom(27, "x:" + data.hex() if data else '""')
            elif r < 0.68:
                self.atom(28, rng.choice(["n:0", "n:1", "n:10", "n:100", "n:5000", "x:ffffffff"]))
            elif r < 0.70:
                self.atom(29)
            elif r < 0.76:
                self.atom(37, rng.choice([None, None, "n:1", "n:5", "n:100", "n:100000", "n:0"]))
            elif r < 0.79:
                self.atom(39)
            elif r < 0.86:
                self.atom(26)
                if rng.random() < 0.3:
                    self.atom(26)
            elif r < 0.90:
                self.atom(23)
            elif r < 0.95:
                target = self.odd_name()
                if self.names and rng.random() < 0.25:
                    src = rng.choice(self.names)
                    target = self.mixed(src)
                    self.item(43, quote(src.encode()))
                self.atom(24, quote(target.encode("latin-1")))
                self.names.append(target)
            else:
                target = self.odd_name()
                self.atom(42, quote(target.encode("latin-1")))
                if self.current_rel() in self.readonly():
                    self.spoiled.add(target.lower())
                    self.names = [n for n in self.names if n.lower() != target.lower()]
                else:
                    self.names.append(target)
            self.result()
            self.short_reads()
            if rng.random() < 0.1:
                self.atom(4, "n:%d" % rng.choice([42, 43, 44, 6, 7, 8, 9]), text=True)
            if rng.random() < 0.08:
                self.search(rng.choice(["*", "*.*", "*" + rng.choice(["T*", "?", "x*"])]))

    # -- items 6-8 read back; file types beyond ASCII
    def short_reads(self):
        """Items 6, 7 and 8 read back, at times with the folder given first
        in another form (relative, to the drive or to the current folder,
        with "." or "..", a lower-case drive letter, a trailing separator),
        then set back."""
        rng = self.rng
        folder = self.current[0]
        other = None
        if rng.random() < 0.3 and folder.upper().startswith(CASE_ROOT.upper()):
            rest = folder[len(CASE_ROOT):]
            last = folder.rsplit("\\", 1)[1]
            other = rng.choice([LETTER + ":" + FOLDER_TOKEN + rest, LETTER.lower() + ":\\" + FOLDER_TOKEN + rest,
                                folder + "\\.", folder + "\\..\\" + last, folder + "\\", ".", "..", "\\", "",
                                FOLDER_TOKEN, self.mixed(folder)])
            self.item(7, quote(other.encode("latin-1")))
        for item in (6, 7, 8):
            self.atom(4, "n:%d" % item, text=True)
        if other is not None:
            self.item(42, quote(folder.encode("latin-1")))

    def type_ops(self):
        """A type registered with an extension and description beyond
        ASCII, then looked up by a spelling that compares equal or not."""
        rng = self.rng
        spellings = ["txt", "TXT", "\xe9", "\xc9", "\xe6", "AE", "ae", "\xdf", "SS", "\x9c", "OE", "\xfe",
                     "th", "co\xadop", "coop", "co-op", "e"]
        ext = rng.choice(spellings + [high_word(rng, 3)])
        self.item(3, quote(ext.encode("latin-1")))
        if rng.random() < 0.7:
            self.item(4, quote((rng.choice(HIGH_TEXTS) + " files").encode("latin-1")))
        self.atom(11)
        self.atom(4, "n:1")
        look = rng.choice([ext, self.mixed(ext), rng.choice(spellings)])
        self.atom(16, quote(look.encode("latin-1")))
        self.atom(4, "n:1")
        self.atom(4, "n:3", text=True)

    # -- the search family
    def search(self, pattern):
        self.atom(32, quote(pattern.encode("latin-1")), text=True)
        for _ in range(len(self.tree) + len(self.names) + 3):
            self.atom(33, text=True)

    def prepare_search(self):
        rng = self.rng
        for name in ["README", "ReadMe.txt", "read.me", "a.b.c", "noext", "x y z.doc", "LONGNAME.TXT",
                     ".dotfirst", "data.tx", "data.txt1", "Sub Dir", "sub.d", "AB", "abc"]:
            if rng.random() < 0.55:
                if name in ("Sub Dir", "sub.d"):
                    self.tree.append(("d", name, b"", False))
                    self.dirs.append(name)
                else:
                    ro = "readonly" not in self.skip and rng.random() < 0.25
                    self.add_file(name, self.random_bytes()[:rng.randint(0, 50)], ro)
        for _ in range(rng.randint(0, 3)):
            self.add_file(self.plain_name(), b"", False)

    def pattern(self):
        rng = self.rng
        fixed = ["*", "*.*", "*.txt", "*.TXT", "README.*", "read*", "?EAD*", "*.", "...", "..", ".",
                 "*.t?t", "??????", "*.tx", "R*E", "*.*.*", "a?", "*b*", "AB", "noext.*", "*~*"]
        odd = ["README.", "README. ", "*. ", "*.txt.", "*.txt ", "read.me..", "abc. .", "*.  ",
               "README.*", "NOEXT.*", "noext.*", "...", "*.???", "?", "a*?", "*?.txt", "*??"]
        if "search-pattern" not in self.skip and rng.random() < 0.5:
            return rng.choice(odd)
        if rng.random() < 0.2 and self.names:
            name = rng.choice(self.names)
            i = rng.randrange(len(name) + 1)
            return name[:i] + rng.choice(["*", "?", ""])
        return rng.choice(fixed)

    def search_ops(self, count):
        rng = self.rng
        self.item(42, quote(CASE_ROOT.encode()))
        self.emit(SETUP_END)
        for _ in range(count):
            if rng.random() < 0.15 and len(self.dirs) > 1:
                folder = rng.choice(self.dirs)
                self.item(42, quote((CASE_ROOT + ("\\" + folder if folder else "")).encode()))
            self.search(self.pattern())

    # -- the profile family
    def profile_text(self):
        rng = self.rng
        odd = "profile-odd" not in self.skip
        ends = [b"\r\n", b"\n", b"\r"] if odd else [b"\r\n", b"\n"]
        fixed_end = rng.choice(ends) if rng.random() < 0.6 else None
        sections, keys = [], {}
        lines = []
        if odd and rng.random() < 0.3:
            for _ in range(rng.randint(1, 2)):
                k = "pre" + self.word(2)
                lines.append(k.encode() + b"=" + self.word().encode())
                keys.setdefault("", []).append(k)
            sections.append("")
        for _ in range(rng.randint(1, 4)):
            name = rng.choice(["Main", "Window", "Recent Files", "S", "x.y"])
            if name not in sections:
                sections.append(name)
            head = name
            if odd and rng.random() < 0.25:
                head = " " + head + " "
            header = b"[" + head.encode() + (b"" if odd and rng.random() < 0.1 else b"]")
            lines.append(header)
            for _ in range(rng.randint(0, 5)):
                r = rng.random()
                if r < 0.1:
                    lines.append(rng.choice([b"; a comment", b"# hash", b"", b"  ", b"junk line"]))
                    continue
                k = rng.choice(["k", "Key", "Width", "name with space", "A", "dup"])
                keys.setdefault(name, []).append(k)
                v = rng.choice(["1", "640", "value", " spaced ", "", "C:\\x\\y", "\"quoted\"", "-5", "0x10"])
                if odd and rng.random() < 0.08:
                    v = "v" * rng.choice([300, 1100])
                kb = k.encode()
                if odd and rng.random() < 0.3:
                    kb = b" " + kb + b" "
                eq = b" = " if odd and rng.random() < 0.3 else b"="
                lines.append(kb + eq + v.encode())
        out = b""
        for i, line in enumerate(lines):
            out += line + (fixed_end or rng.choice(ends))
        if odd and rng.random() < 0.2:
            out = out.rstrip(b"\r\n")
        if odd and rng.random() < 0.2:
            out = b"\xef\xbb\xbf" + out
        return out, sections, keys

    def profile_ops(self, count):
        rng = self.rng
        name = rng.choice(["prof.ini", "Settings.INI", "odd name.ini"])
        data, sections, keys = self.profile_text()
        readonly = "readonly" not in self.skip and rng.random() < 0.15
        if rng.random() < 0.9:
            self.add_file(name, data, readonly)
        mixed = self.mixed(LETTER + ":\\") + FOLDER_TOKEN + "\\" + self.mixed(name)
        path = mixed if rng.random() < 0.2 else CASE_ROOT + "\\" + name
        self.item(34, quote(path.encode()))
        self.emit(SETUP_END)
        used = set(sections) | {"Main"}
        allkeys = set(k for ks in keys.values() for k in ks) | {"k", "new"}
        for _ in range(count):
            r = rng.random()
            if r < 0.25:
                s = rng.choice(sorted(used) + ["Missing", "main", "NEW"])
                if "profile-odd" not in self.skip and rng.random() < 0.2:
                    s = " " + s + " " if rng.random() < 0.5 else s + " "
                self.item(35, quote(s.encode()))
                used.add(s.strip())
                continue
            if r < 0.45:
                k = rng.choice(sorted(allkeys))
                if "profile-odd" not in self.skip and rng.random() < 0.2:
                    k = " " + k + " "
                self.item(36, quote(k.encode()))
                continue
            if r < 0.52:
                self.item(37, "n:%d" % rng.choice([0, 0, 1, 2, 3]))
                continue
            if r < 0.54:
                self.item(33, "n:%d" % rng.choice([0, 3, 10]))
                continue
            if r < 0.72:
                self.atom(34, rng.choice([None, None, "x:00", "x:01", "x:02"]), text=True)
            elif r < 0.86:
                v = rng.choice(['""', '"v1"', '" spaced value "', '"a=b"', "n:5", "n:0", "x:0100",
                                quote(b"long" * rng.choice([10, 70]))])
                self.atom(35, v)
                if rng.random() < 0.2:
                    self.item(36, '""')
                    self.atom(35, '"x"')
            elif r < 0.97:
                self.atom(40)
                for _ in range(rng.randint(1, 8)):
                    self.atom(41, text=True)
            else:
                self.atom(44)
        # Read back everything the file may hold now.
        self.item(37, "n:0")
        for s in sorted(used):
            self.item(35, quote(s.encode()))
            self.atom(40)
            for _ in range(len(allkeys) + 2):
                self.atom(41, text=True)
            for k in sorted(allkeys):
                self.item(36, quote(k.encode()))
                self.atom(34, text=True)

    def make(self, kind):
        rng = self.rng
        self.atom(0)
        if kind == "files":
            self.prepare_files()
            self.file_ops(rng.randint(8, 40))
        elif kind == "search":
            self.prepare_search()
            self.search_ops(rng.randint(2, 8))
        elif kind == "edges":
            edges.edge_ops(self, rng.randint(4, 12))
        else:
            self.profile_ops(rng.randint(5, 30))
        self.atom(26)
        self.atom(1)
        return self.lines, self.tree


def generate(seed, index, skip):
    rng = random.Random("%s:%d" % (seed, index))
    kind = rng.choice(["files", "files", "search", "profile"] + ([] if "edges" in skip else ["edges", "edges"]))
    lines, tree = Gen(rng, skip).make(kind)
    return Case("seed %s case %d (%s)" % (seed, index, kind), lines, tree)

