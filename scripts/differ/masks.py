"""masks: a transcript made comparable, and the known differences applied.

canonical() gives a side's transcript as compared: the lines that differ by
nature masked (item 9, 28, 30, 31: the platform's), the matches of each
search taken as a set, and a known difference (KNOWN, the rows of
tests/support/wine_departures.h) applied only where its own case holds:
rename-case (a renamed entry found in any case), short-name (an entry only
Wine finds and the pattern cannot match by its long name), star-question (a
"*?" pattern where Wine finds nothing and the native build something), and
in items 6-8 short-as-given (a name in 8.3 form given as found) and Wine's
made-up 8.3 names. Each row it applies is added to known_hits. The tree's
rows (copy-readonly, profile-rewrite, rename-case on disk) are trees.py's.

A mask is a hole in the comparison: each one is tested to hide its own case
and not the case next to it (tests/differential/).
"""

import re

from . import departures
from .script import DEVICES, cp_lower, operand_number, operand_text, parse_atom, quote, unquote

# ---------------------------------------------------------------------------
# Known differences: Wine departs from documented Windows, the native build
# follows Windows (the rows of tests/support/wine_departures.h). Each row is
# applied only where its own condition holds.
# ---------------------------------------------------------------------------
KNOWN = {row.key: row.summary for row in departures.read()}
STAR_QUESTION = re.compile(r"\*\?")


def long_name_may_match(pattern, name):
    """Whether `pattern` could match `name` by its long name: '*' and '?' as
    wildcards without regard to case, trailing dots and spaces of the pattern
    dropped, and "X.*" also matching X without an extension. Generous on
    purpose: only an entry this rejects is taken as a short-name match."""
    p = pattern.rstrip(". ").lower()
    n = name.lower()
    rx = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in p)
    if re.fullmatch(rx, n, re.S):
        return True
    return p.endswith(".*") and "." not in n and long_name_may_match(p[:-2], n)


# ---------------------------------------------------------------------------
# What a script did, for the masks: per stream the items that name files.
# ---------------------------------------------------------------------------
def split_dir(path):
    i = path.rfind(b"\\")
    return (path[:i], path[i + 1:]) if i >= 0 else (b"", path)


def relative(path):
    """The path below the script's folder, lower case, or None."""
    p = path.decode("latin-1")
    m = re.match(r"^M:\\W(#####|\d{5})(\\|$)", p, re.I)
    if not m:
        return None
    return p[m.end():].strip("\\").lower()


def join(directory, name):
    d = directory.rstrip(b"\\") if directory.endswith(b"\\") else directory
    return d + b"\\" + name


class Analysis:
    def __init__(self, lines):
        self.renames = []          # (relative old, old name, new name) that change only case
        self.copies = []           # (relative source, relative target)
        self.moves = []            # (relative old, relative new) of every rename
        self.profile_writes = {}   # relative profile path: indices of its writes (atom 35)
        self.records = []          # per atom line: (stream, atom, operand, item read); a message: atom -1
        state = {}
        for line in lines:
            p = parse_atom(line)
            if p is None:
                if line.startswith("msg "):
                    self.records.append((0, -1, None, None))   # a message answers a line too
                continue
            stream, atom, operand = p
            st = state.setdefault(stream, {"item": 0, "dir": b"", "file": b"", "profile": b""})
            read_item = None
            if atom == 2:
                st["item"] = operand_number(operand) & 0xFFFF
            elif atom == 3:
                item, text = st["item"], operand_text(operand)
                if item in (7, 42):
                    st["dir"] = text
                elif item in (6, 43):
                    st["file"] = text
                elif item in (8, 44):
                    st["dir"], st["file"] = split_dir(text)
                elif item == 34:
                    st["profile"] = text
            elif atom == 4:
                read_item = (operand_number(operand) if operand else st["item"]) & 0xFFFF
            elif atom == 24:
                old, new = st["file"], operand_text(operand)
                self.moves.append((relative(join(st["dir"], old)), relative(join(st["dir"], new))))
                # The name as the script gives it may already be spelled
                # as the new one while the disk has another case.
                if old.lower() == new.lower():
                    self.renames.append((relative(join(st["dir"], old)), old.decode("latin-1"),
                                         new.decode("latin-1")))
            elif atom == 42:
                src = relative(join(st["dir"], st["file"]))
                dst = relative(join(st["dir"], operand_text(operand)))
                if src is not None and dst is not None:
                    self.copies.append((src, dst))
            elif atom == 35:
                rel = relative(st["profile"])
                if rel is not None:
                    self.profile_writes.setdefault(rel, []).append(len(self.records))
            self.records.append((stream, atom, operand, read_item))


# ---------------------------------------------------------------------------
# Transcripts and trees, made comparable
# ---------------------------------------------------------------------------
RESULT_RE = re.compile(r"^(atom \d+ \d+|msg \d+): ")
VALUE_RE = re.compile(r"^atom \d+ \d+: value (.*) status \d+$")
PLATFORM_ITEMS = {9, 28, 30, 31}
SHORT_ITEMS = {6, 7, 8}


def short_form_masks(native_line, wine_line):
    """Why two answers of items 6, 7 or 8 may differ, name by name: None
    when they may not; "" when only by Windows' made-up 8.3 names (a name of
    Wine's with '~' where the native build keeps the long name, by nature);
    "short-as-given" when a name the native build copied as given is, under
    Wine, the entry found: the same name in its case on disk, or a device's
    bare name ("nul" for "nul.txt")."""
    n, w = VALUE_RE.match(native_line), VALUE_RE.match(wine_line)
    if not n or not w or n.group(1)[:1] != '"' or w.group(1)[:1] != '"':
        return None
    nparts = re.split(rb"[\\/]", unquote(n.group(1)[1:-1]))
    wparts = re.split(rb"[\\/]", unquote(w.group(1)[1:-1]))
    if len(nparts) != len(wparts):
        return None
    why = ""
    for a, b in zip(nparts, wparts):
        if a == b:
            continue
        if b"~" in b:
            continue
        lower = lambda x: cp_lower(x.decode("latin-1"))
        device = lower(b).upper() in DEVICES and lower(a).split(".")[0].rstrip(" ") == lower(b)
        if lower(a) == lower(b) or device:
            why = "short-as-given"
            continue
        return None
    return why


def records_of(transcript):
    """[(extra lines, result line)] and the lines after the last result."""
    recs, extra = [], []
    for line in transcript:
        if RESULT_RE.match(line):
            recs.append((extra, line))
            extra = []
        else:
            extra.append(line)
    return recs, extra


def canonical(side, analysis, transcript, other, known_hits):
    """The transcript as compared: masks applied, searches as sets. `other`
    is the other side's records (for the rows that look at both)."""
    recs, tail = records_of(transcript)
    out = []
    i = 0
    n = len(analysis.records)
    while i < len(recs):
        extra, line = recs[i]
        info = analysis.records[i] if i < n else None
        out.extend((x, i) for x in extra)
        if info and info[1] == 32:
            # A search: atom 32 and the 33s that follow on its stream.
            j = i + 1
            while j < len(recs) and j < n and analysis.records[j][1] == 33 and analysis.records[j][0] == info[0]:
                out.extend((x, i) for x in recs[j][0])
                j += 1
            values = [value_of(r[1]) for r in recs[i:j]]
            pattern = operand_text(info[2])
            matched = [v for v in values if v != "0"]
            for _, name_old, name_new in analysis.renames:
                # rename-case: the renamed entry may show any case.
                new_q = quote(name_new.encode("latin-1"))
                matched = [new_q if m.lower() == new_q.lower() else m for m in matched]
            if side == "windows" and other is not None:
                # short-name: an entry Windows finds and the native build
                # does not, which the pattern cannot match by its long name.
                native_found = {value_of(r[1]) for r in other[i:j]}
                text = pattern.decode("latin-1")
                kept = [m for m in matched
                        if m in native_found or m[:1] != '"'
                        or long_name_may_match(text, unquote(m[1:-1]).decode("latin-1"))]
                if len(kept) != len(matched):
                    known_hits.add("short-name")
                    matched = kept
            values = sorted(matched) + ["0"] * (len(values) - len(matched))
            line = "search %s: %s" % (quote(pattern), " ".join(values))
            if other is not None and STAR_QUESTION.search(pattern.decode("latin-1")):
                other_vals = [value_of(r[1]) for r in other[i:j]]
                native_vals, wine_vals = (values, other_vals) if side == "native" else (other_vals, values)
                if all(v == "0" for v in wine_vals) and not all(v == "0" for v in native_vals):
                    known_hits.add("star-question")
                    line = "search %s: <known difference: star-question>" % quote(pattern)
            out.append((line, i))
            i = j
            continue
        extra_masked = [BOX_EVENT_RE.sub(r"\1<box>", x) for x in extra]
        if extra_masked != extra:
            out[len(out) - len(extra):] = [(x, i) for x in extra_masked]
        if info and info[1] == 4 and info[3] in PLATFORM_ITEMS:
            line = "<platform-specific: item %d>" % info[3]
        elif BOX_ANSWER_RE.match(line):
            # The print-status box's window: each build's own handle.
            line = BOX_ANSWER_RE.sub(r"\1<box>\2", line)
        elif info and info[1] == 4 and info[3] in SHORT_ITEMS and other is not None and i < len(other):
            # The Windows side takes the native answer where the two may differ.
            native_line, wine_line = (line, other[i][1]) if side == "native" else (other[i][1], line)
            why = short_form_masks(native_line, wine_line) if native_line != wine_line else None
            if why is not None:
                line = native_line
                if why:
                    known_hits.add(why)
        out.append((line, i))
        i += 1
    out.extend((x, len(recs)) for x in tail)
    return out


# Message 40's answer and the form's event 19 carry the print-status box's
# window handle, which each build's windows number their own way.
BOX_ANSWER_RE = re.compile(r"^(msg 40: result )[1-9]\d*( status \d+)$")
BOX_EVENT_RE = re.compile(r"^(send: kind 11 target 8 msg 19 args )\d+$")


def value_of(line):
    m = VALUE_RE.match(line)
    return m.group(1) if m else line

