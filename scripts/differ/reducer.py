"""reducer: a divergence, or a broken invariant, cut down to a small script.

Delta debugging (ddmin) over the script's lines after its setup, an item's
selection and its value kept as one unit (units_of), then over its
folder's entries. The setup lines, which name the script's folder and
file, always stay, so that no cut script works in the current folder (the
builds place it differently). A cut is kept only while the case still
holds what it was cut for: a divergence of the same kind (same_divergence:
the signature of its first difference), or the same invariant broken at the
same kind of operation (invariants.cut_down), never merely some difference.
"""

from .compare import compare
from .script import SETUP_END, Case, parse_atom


def units_of(lines):
    """Lines grouped so that an item's selection and its value go together."""
    units, i = [], 0
    while i < len(lines):
        p = parse_atom(lines[i])
        if p and p[1] == 2 and i + 1 < len(lines):
            q = parse_atom(lines[i + 1])
            if q and q[1] in (3, 4) and q[0] == p[0]:
                units.append(lines[i:i + 2])
                i += 2
                continue
        units.append([lines[i]])
        i += 1
    return units


def ddmin(items, fails):
    """Delta debugging: a smallest sublist of items for which fails() holds.
    fails takes a list of candidates and answers for each, so that a round's
    candidates share one fmclient run."""
    n = 2
    while len(items) >= 2:
        size = -(-len(items) // n)
        chunks = [items[k:k + size] for k in range(0, len(items), size)]
        complements = [[x for j, c in enumerate(chunks) if j != k for x in c] for k in range(len(chunks))]
        cands = (chunks if len(chunks) > 2 else []) + complements
        answers = fails(cands)
        found = next((c for c, a in zip(cands, answers) if a), None)
        if found is not None:
            if len(chunks) > 2 and any(found is c for c in chunks):
                items, n = found, 2
            else:
                items, n = found, max(n - 1, 2)
            continue
        if n >= len(items):
            break
        n = min(len(items), n * 2)
    return items


def minimize(player, case, holds, whole_tree=True):
    """The case cut down while holds(case, result) stays true of it: first
    its lines after the setup (by units_of), then its folder's entries; with
    whole_tree, a last entry goes too when the case holds without it.
    player.play() plays each round's candidates in one run."""
    def fails_for(make):
        def fails(cands):
            cases = [make(c) for c in cands]
            results = player.play(cases)
            return [holds(c, r) for c, r in zip(cases, results)]
        return fails

    cut = case.lines.index(SETUP_END) + 1 if SETUP_END in case.lines else 1
    first, rest = case.lines[:cut], case.lines[cut:]   # the setup lines stay
    units = units_of(rest)
    units = ddmin(units, fails_for(lambda us: Case(case.name, first + [l for u in us for l in u], case.tree)))
    lines = first + [l for u in units for l in u]
    tree = ddmin(list(case.tree), fails_for(lambda t: Case(case.name, lines, t))) if len(case.tree) > 1 else case.tree
    if whole_tree and len(tree) == 1 and fails_for(lambda t: Case(case.name, lines, t))([[]])[0]:
        tree = []
    return Case(case.name + ", cut down", lines, tree)


def same_divergence(sig):
    """holds() for a divergence: the case still diverges, and its first
    difference is of the same kind (the signature compare() gives)."""
    def holds(case, result):
        diffs, _, s = compare(case, result)
        return bool(diffs) and s == sig
    return holds
