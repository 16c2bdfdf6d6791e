"""fixture: small hand-made cases and results for the comparison's tests.

A case is written as its atom lines, each either a line (both builds answer
0) or (line, native answer, windows answer); played() makes the two
transcripts from it, as fmclient prints them, and pairs them with the
folders each build left. Nothing here plays a build.
"""

import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "scripts"))

from differ.script import CASE_ROOT, SETUP_END, Case, parse_atom, quote  # noqa: E402

FOLDER = CASE_ROOT.replace("\\", "\\\\")   # M:\\W##### as a script writes it in a text


def name(text):
    """A quoted text, as an atom line's operand or a text answer."""
    return quote(text.encode("latin-1"))


def setup(file="a.txt"):
    """The lines that name the script's folder and file."""
    return ["atom 1 0", "atom 1 2 n:42", 'atom 1 3 "%s"' % FOLDER, "atom 1 2 n:43",
            "atom 1 3 %s" % name(file), SETUP_END]


def case(rows, tree=(), setup_lines=None):
    """(Case, [(native answer, windows answer)] per atom line)."""
    lines, answers = [], []
    for row in (setup() if setup_lines is None else setup_lines) + list(rows):
        line, n, w = (row, "0", "0") if isinstance(row, str) else row
        lines.append(line)
        if parse_atom(line) or line.startswith("msg "):
            answers.append((n, w))
    return Case("fixture", lines, list(tree)), answers


def transcript(case_, answers, side, extra=None):
    """The transcript one build printed: a result line per atom line, with
    extra lines (log:, failed:, dialog:) before the atom line they belong to
    ({atom line index: [lines]}); a message line answers as fmclient prints
    it, and counts as a line of the index."""
    out, k = [], 0
    for line in case_.lines:
        p = parse_atom(line)
        if not p and not line.startswith("msg "):
            continue
        out += (extra or {}).get(k, [])
        value = answers[k][0 if side == "native" else 1]
        if p:
            out.append("atom %d %d: value %s status 1" % (p[0], p[1], value))
        else:
            out.append("msg %s: result %s status 0" % (line.split(" ")[1], value))
        k += 1
    return out


def played(rows, tree=(), native_tree=None, windows_tree=None, setup_lines=None):
    """(Case, result) for compare(): the transcripts from the rows, the
    folders as given (both the same by default)."""
    c, answers = case(rows, tree, setup_lines)
    same = folder(tree)
    result = {"native": (transcript(c, answers, "native"), same if native_tree is None else native_tree),
              "windows": (transcript(c, answers, "windows"), same if windows_tree is None else windows_tree)}
    return c, result


def entry(data=b"data", readonly=False):
    """A file as read_tree() gives it."""
    return ("f", len(data), hashlib.sha1(data).hexdigest()[:12], readonly)


def folder(tree):
    """The folder a case's tree lines make, untouched by its script."""
    return {rel: ("d", 0, "", False) if kind == "d" else entry(data, ro) for kind, rel, data, ro in tree}
