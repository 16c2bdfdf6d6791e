"""compare: one case's two results, compared.

compare() takes the transcripts (masks.py) and the folders (trees.py) of a
case on both builds and answers the differences, the known rows it applied,
and the signature of the first difference: the operation and the two
answers, with texts and names folded ("atom 24: native value 0, windows
value 2"). A divergence is cut down while its signature stays the same
(reducer.py), so the signature says what the divergence is about and
nothing that a cut changes (the line number, the folder's number).
"""

import re

from .masks import RESULT_RE, Analysis, canonical, records_of
from .script import FOLDER_RE, operand_number, operand_text, quote
from .trees import compare_trees


def compare(case, result):
    """(differences, known rows applied, signature: what the first
    difference is about, kept while a divergence is cut down)."""
    analysis = Analysis(case.lines)
    known = set()
    tn, tw = result["native"][0], result["windows"][0]
    if tn is None or tw is None:
        return ["transcript: the run of %s did not finish" %
                ("native" if tn is None else "windows")], known, "unfinished"
    norm = lambda t: [FOLDER_RE.sub("W*", l) for l in t]
    tn, tw = norm(tn), norm(tw)
    rn, rw = records_of(tn)[0], records_of(tw)[0]
    cn = canonical("native", analysis, tn, rw, known)
    cw = canonical("windows", analysis, tw, rn, known)
    diffs, sig = [], None
    if [l for l, _ in cn] != [l for l, _ in cw]:
        for k in range(max(len(cn), len(cw))):
            a, ia = cn[k] if k < len(cn) else ("<end>", len(analysis.records))
            b, ib = cw[k] if k < len(cw) else ("<end>", len(analysis.records))
            if a != b:
                diffs.append("transcript line %d: native %s | windows %s" % (k + 1, a, b))
                sig = transcript_signature(analysis, min(ia, ib), a, b)
                break
    # profile-rewrite: the bytes of a profile file are not compared where
    # every write to it answered alike on both builds (what the file then
    # holds is compared through the reads that end a profile script).
    rewritten = {rel for rel, idx in analysis.profile_writes.items()
                 if all(k < len(rn) and k < len(rw) and rn[k][1] == rw[k][1] for k in idx)}
    tree = compare_trees(case, analysis, result["native"][1], result["windows"][1], known, rewritten)
    if tree and sig is None:
        sig = re.sub(r'^tree "(.*)": native (\w+)[^,]*, windows (\w+).*', r"tree: native \2, windows \3", tree[0])
    return diffs + tree, known, sig


def shape(text):
    """A pattern or name with its letters and digits folded: README.* -> a.*"""
    return re.sub(r"[A-Za-z0-9_~-]+", "a", text)


def transcript_signature(analysis, index, a, b):
    """What the first transcript difference is about: the operation and the
    two answers (a result code read back names the operation before it)."""
    recs = analysis.records
    if index >= len(recs):
        return "end of transcript"
    stream, atom, operand, item = recs[index]
    what = "atom %d" % atom
    if atom == 4 and item == 10:
        k = index - 1
        while k >= 0 and recs[k][1] in (2, 3, 4):
            k -= 1
        if k >= 0:
            what = "result of atom %d" % recs[k][1]
            if recs[k][1] == 22:
                what += " mode %d" % (operand_number(recs[k][2]) & 0xFFFF)
    elif atom == 32:
        what = "search %s" % quote(shape(operand_text(operand).decode("latin-1")).encode())
        na, nb = (len([v for v in x.split(": ", 1)[1].split(" ") if v != "0"]) for x in (a, b))
        return "%s: native finds %s" % (what, "more" if na > nb else "fewer")
    kind = lambda line: "extra" if not RESULT_RE.match(line) and not line.startswith("search") else \
        re.sub(r'"[^"]*"', "TEXT", line.split(": ", 1)[1]) if ": " in line else line
    return "%s: native %s, windows %s" % (what, kind(a), kind(b))


