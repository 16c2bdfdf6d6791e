"""departures: the known Wine departures, read from the tests' table.

tests/support/wine_departures.h holds one row per case where Wine departs
from documented Windows and the native build follows Windows: the C++
tests ask it by name, the masks (masks.py) apply a row only in its own
case, and docs/architecture.md shows it. This module reads the rows from
that header and nothing else.

The reader is strict: the enum's members (less the last, Count) and the
array's rows must pair up one to one and in order, every field is a string literal (adjacent literals
join, as in C), the only escapes are \\" and \\\\, and anything else between
the braces stops it with DeparturesError naming the line. A reader that
guessed would let a mask drift from the table unseen.
"""

import collections
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "tests", "support", "wine_departures.h")
FIELDS = ("key", "what", "windows", "wine", "summary")

Row = collections.namedtuple("Row", ("member",) + FIELDS)


class DeparturesError(Exception):
    pass


ENUM_RE = re.compile(r"enum class Departure \{(.*?)\};", re.S)
ARRAY_RE = re.compile(r"constexpr WineDeparture kWineDepartures\[\] = \{(.*?)\n\};", re.S)
TOKEN_RE = re.compile(r'\s*(?:(?P<string>"(?:[^"\\\n]|\\["\\])*")|(?P<member>Departure::\w+)|(?P<punct>[{},])'
                      r'|(?P<comment>/\*.*?\*/|//[^\n]*))', re.S)


def parse(text, where="wine_departures.h"):
    """[Row] of the header's text, in the table's order."""
    enum = ENUM_RE.search(text)
    array = ARRAY_RE.search(text)
    if not enum or not array:
        raise DeparturesError("%s: no %s" % (where, "enum class Departure" if not enum else "kWineDepartures[]"))
    members = [m.strip() for m in re.sub(r"/\*.*?\*/|//[^\n]*", "", enum.group(1), flags=re.S).split(",")]
    members = [m for m in members if m]
    if members[-1:] == ["Count"]:
        members.pop()   # how many there are, no departure
    for m in members:
        if not re.fullmatch(r"[A-Z]\w*", m):
            raise DeparturesError("%s: %r is no plain member of Departure" % (where, m))

    body, base = array.group(1), array.start(1)
    line_of = lambda pos: text.count("\n", 0, base + pos) + 1
    tokens, pos = [], 0
    while pos < len(body):
        if body[pos:].strip() == "":
            break
        m = TOKEN_RE.match(body, pos)
        if not m:
            raise DeparturesError("%s:%d: cannot read %r" % (where, line_of(pos), body[pos:pos + 40].strip()))
        pos = m.end()
        if m.group("comment") is None:
            tokens.append((m.lastgroup, m.group(m.lastgroup), line_of(m.start(m.lastgroup))))

    rows, i = [], 0

    def expect(kind, value=None):
        nonlocal i
        if i >= len(tokens) or tokens[i][0] != kind or (value is not None and tokens[i][1] != value):
            got = "the end" if i >= len(tokens) else repr(tokens[i][1])
            line = tokens[min(i, len(tokens) - 1)][2] if tokens else line_of(0)
            raise DeparturesError("%s:%d: expected %s, found %s" % (where, line, value or kind, got))
        i += 1
        return tokens[i - 1]

    while i < len(tokens):
        expect("punct", "{")
        member = expect("member")[1][len("Departure::"):]
        fields = []
        for _ in FIELDS:
            expect("punct", ",")
            text_ = ""
            expect("string")
            i -= 1
            while i < len(tokens) and tokens[i][0] == "string":
                text_ += unescape(tokens[i][1][1:-1])
                i += 1
            fields.append(text_)
        expect("punct", "}")
        rows.append(Row(member, *fields))
        if i < len(tokens):
            expect("punct", ",")

    if [r.member for r in rows] != members:
        raise DeparturesError("%s: the rows name %s, the enum %s (one row per member, in order)" %
                              (where, [r.member for r in rows], members))
    keys = [r.key for r in rows]
    if len(set(keys)) != len(keys) or not all(re.fullmatch(r"[a-z][a-z0-9-]*", k) for k in keys):
        raise DeparturesError("%s: the keys %s are not distinct plain names" % (where, keys))
    for r in rows:
        if not all(getattr(r, f) for f in FIELDS):
            raise DeparturesError("%s: row %s has an empty field" % (where, r.member))
    return rows


def unescape(body):
    return re.sub(r'\\(["\\])', r"\1", body)


def read(path=HEADER):
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), os.path.basename(path))


def markdown_table(rows):
    """The page's table of the rows, as docs/architecture.md holds it."""
    out = ["| Case | Windows, and the native build | Wine |", "|---|---|---|"]
    out += ["| %s | %s | %s |" % (r.what, r.windows, r.wine) for r in rows]
    return "\n".join(out) + "\n"
