"""script: the text of a form script as the comparison writes and reads it.

The quoting of fmclient's texts and its reverse, an atom line taken apart,
the code page's names as the host holds them, and Case: one script with the
prepared folder it plays in (its "# tree:" lines), as played and as saved.

A script works in its own folder, M:\\Wnnnnn on both builds; its lines name
it FOLDER_TOKEN, replaced when it is played (Case.text). quote() and
unquote() are each other's reverse for every byte string.
"""

import os
import re

LETTER = "M"
FOLDER_TOKEN = "W#####"          # a script's own folder, replaced at run time
FOLDER_RE = re.compile(r"W\d{5}")
CASE_ROOT = LETTER + ":\\" + FOLDER_TOKEN  # 9 characters, like M:\W00001
SEPARATOR_STREAM = 900000
# The lines above it name the script's folder or file; cutting down keeps them,
# so that no cut script works in the current folder, which the builds place
# differently (natively ./drive_c, under Wine the prefix's C:).
SETUP_END = "# setup ends"

# ---------------------------------------------------------------------------
# Script text
# ---------------------------------------------------------------------------
def quote(data):
    """bytes -> a quoted script text with fmclient's escapes."""
    out = ['"']
    for b in data:
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\r":
            out.append("\\r")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif b == 27:
            out.append("\\e")
        elif b < 32 or b >= 127:
            out.append("\\x%02x" % b)
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def unquote(text):
    """The bytes of a quoted script text (without its quotes)."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("latin-1")
            i += 1
            continue
        e = text[i + 1]
        i += 2
        if e == "x":
            out.append(int(text[i:i + 2], 16))
            i += 2
        else:
            out.append({"r": 13, "n": 10, "t": 9, "e": 27, "\\": 92, '"': 34}[e])
    return bytes(out)


LINE_RE = re.compile(r'^atom (\d+) (\d+)(?: (n:\d+|x:[0-9a-fA-F]*|"(?:[^"\\]|\\.)*"))?( -> text)?\s*$')


def parse_atom(line):
    """(stream, atom, operand) of a generated atom line; operand is None,
    ('n', number), ('x', bytes) or ('t', bytes)."""
    m = LINE_RE.match(line)
    if not m:
        return None
    stream, atom, op = int(m.group(1)), int(m.group(2)), m.group(3)
    if op is None:
        operand = None
    elif op.startswith("n:"):
        operand = ("n", int(op[2:]))
    elif op.startswith("x:"):
        operand = ("x", bytes.fromhex(op[2:]))
    else:
        operand = ("t", unquote(op[1:-1]))
    return stream, atom, operand


def operand_number(operand):
    if operand is None:
        return 0
    kind, value = operand
    if kind == "n":
        return value
    n = 0
    for b in value[:4]:
        n = n * 256 + b
    return n


def operand_text(operand):
    if operand is None or operand[0] == "n":
        return b""
    return operand[1].split(b"\0")[0]


# ---------------------------------------------------------------------------
# Names of the code page
# ---------------------------------------------------------------------------
DEVICES = ["CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT3"]


def cp_case(ch, upper):
    """A character of the code page in the other case, where the code page
    has it as one byte (Windows' CharUpperA and CharLowerA)."""
    u = bytes([ord(ch)]).decode("cp1252", "replace")
    u = u.upper() if upper else u.lower()
    try:
        b = u.encode("cp1252")
    except UnicodeEncodeError:
        return ch
    return chr(b[0]) if len(b) == 1 else ch


def host_name(text):
    """A name of the code page as the host holds it (Unicode, stored in
    UTF-8), as Wine and the native build keep it; the five bytes the code
    page leaves free stand for the control characters of their number."""
    out = []
    for c in text:
        try:
            out.append(bytes([ord(c)]).decode("cp1252"))
        except UnicodeDecodeError:
            out.append(c)
    return "".join(out)


def ansi_name(name):
    """A host name in the code page, back (a character outside it: '?')."""
    out = []
    for c in name:
        try:
            out.append(chr(c.encode("cp1252")[0]))
        except UnicodeEncodeError:
            out.append(c if ord(c) < 256 else "?")
    return "".join(out)


def cp_lower(text):
    return "".join(cp_case(c, False) for c in text)


# ---------------------------------------------------------------------------
# A script and its folder
# ---------------------------------------------------------------------------
class Case:
    def __init__(self, name, lines, tree):
        self.name = name
        self.lines = lines
        self.tree = tree

    def text(self, folder):
        """The script in the given folder. It ends by closing the context of
        every stream it used, so that scripts that share a run start alike."""
        streams = sorted({p[0] for p in map(parse_atom, self.lines) if p})
        end = ["atom %d 1" % s for s in streams] + registry_cleanup(self.lines)
        body = "\n".join(self.lines + ["# end: the contexts close"] + end) + "\n"
        return body.replace(FOLDER_TOKEN, folder)

    def file_text(self, folder="W00001"):
        """A runnable script whose comments describe its folder."""
        out = ["# differential: %s" % self.name,
               "# folder: %s (M:\\%s; played natively with --drive M=DIR, under Wine through "
               "the prefix's link M:)" % (folder, folder)]
        for kind, rel, data, ro in self.tree:
            out.append("# tree: %s %s%s x:%s" % (kind, quote(rel.encode("latin-1")),
                                                 " ro" if ro else "", data.hex()))
        return "\n".join(out) + "\n" + self.text(folder)


def read_case_file(path):
    lines, tree = [], []
    folder = "W00001"
    tree_re = re.compile(r'^# tree: ([df]) "((?:[^"\\]|\\.)*)"( ro)? x:([0-9a-f]*)$')
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            m = tree_re.match(line)
            if m:
                tree.append((m.group(1), unquote(m.group(2)).decode("latin-1"),
                             bytes.fromhex(m.group(4)), bool(m.group(3))))
                continue
            m = re.match(r"^# folder: (W\d{5})", line)
            if m:
                folder = m.group(1)
                continue
            if line.startswith("# end:"):
                break
            if line.startswith("#") and line != SETUP_END:
                continue
            lines.append(line)
    lines = [l.replace("M:\\\\" + folder, "M:\\\\" + FOLDER_TOKEN) for l in lines]
    return Case(os.path.basename(path), lines, tree)


def registry_cleanup(lines):
    """The end of a script that registered types: the registry is the
    run's, so every id the script may have made goes, and the next script
    of the run starts with none."""
    made = sum(1 for l in lines if (parse_atom(l) or (0, None, None))[1] == 11)
    # From the highest id down: a freed id is handed out again first, so the
    # next script's registrations get ids from 1 up, as in a run of its own.
    return ["msg 67 %d" % n for n in range(made, 0, -1)]
