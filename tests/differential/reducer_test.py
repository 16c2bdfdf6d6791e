"""The reducer: a divergence cut down keeps its kind (the signature of its
first difference), an item's selection stays with its value, the setup
lines stay, and ddmin finds what a failure needs. The builds are a rule
here: FakePlayer answers a script from its lines."""

import unittest

import fixture
from fixture import name

from differ.compare import compare
from differ.invariants import cut_down
from differ.reducer import ddmin, minimize, same_divergence, units_of

NEEDED = 'atom 1 27 "z"'
SELECT, VALUE = "atom 1 2 n:43", 'atom 1 3 "b.txt"'
RENAME, RESULT = 'atom 1 24 "B.TXT"', "atom 1 4 n:10"
OTHER = "atom 1 29"


def answers(case):
    """The rule the fake builds play by. The result read after the rename
    diverges (0 natively, 2 under Wine) where the script appended first,
    selected b.txt (item 43 then its value, as one) and the folder holds
    it; atom 29 diverges where the script did not append: a cut that drops
    the append still diverges, but of another kind."""
    lines = case.lines
    appended = NEEDED in lines
    selected = any(a == SELECT and b == VALUE for a, b in zip(lines, lines[1:]))
    has_file = any(rel == "b.txt" for _, rel, _, _ in case.tree)
    out, previous = [], None
    for line in lines:
        if not line.startswith("atom "):
            continue
        if line == OTHER and not appended:
            out.append(("1", "0"))
        elif line == RESULT and previous == RENAME and appended and selected and has_file:
            out.append(("0", "2"))
        else:
            out.append(("0", "0"))
        previous = line
    return out


class FakePlayer:
    def __init__(self):
        self.runs = 0

    def play(self, cases, timeout=300):
        self.runs += 1
        return [{side: (fixture.transcript(c, answers(c), side), {}) for side in ("native", "windows")}
                for c in cases]


def divergent_case():
    filler = ["atom 1 26", "atom 1 2 n:12", "atom 1 3 n:5", "atom 1 21", RESULT]
    rows = filler + [OTHER, NEEDED] + filler + [SELECT, VALUE] + filler * 2 + [RENAME, RESULT] + filler
    tree = [("f", "a.txt", b"a", False), ("f", "b.txt", b"b", False), ("f", "c.txt", b"c", True)]
    return fixture.case(rows, tree)[0]


class Reducer(unittest.TestCase):
    def test_a_cut_divergence_keeps_its_kind(self):
        player = FakePlayer()
        case = divergent_case()
        diffs, _, sig = compare(case, player.play([case])[0])
        self.assertTrue(diffs)
        self.assertEqual(sig, "result of atom 24: native value 0 status 1, windows value 2 status 1")

        small = minimize(player, case, same_divergence(sig))
        _, _, small_sig = compare(small, player.play([small])[0])
        self.assertEqual(small_sig, sig)
        body = small.lines[small.lines.index("# setup ends") + 1:]
        self.assertEqual(body, [NEEDED, SELECT, VALUE, RENAME, RESULT])
        self.assertEqual(small.lines[:len(fixture.setup())], fixture.setup(), "the setup lines stay")
        self.assertEqual([rel for _, rel, _, _ in small.tree], ["b.txt"])

    def test_any_difference_would_drift(self):
        """The fixture's point: cut for any difference, the script loses
        what the rename's divergence needs and keeps atom 29's instead."""
        player = FakePlayer()
        small = minimize(player, divergent_case(), lambda c, r: bool(compare(c, r)[0]))
        _, _, sig = compare(small, player.play([small])[0])
        self.assertEqual(sig, "atom 29: native value 1 status 1, windows value 0 status 1")

    def test_an_invariant_cut_down_keeps_its_signature(self):
        """invariants.cut_down cuts while check() names the same finding,
        not any finding (item 12 leaks an address whatever the script)."""
        player = FakePlayer()
        player.croot, player.c_before = {"native": "", "windows": ""}, {"native": set(), "windows": set()}
        leak, other = "atom 1 4 n:11", "atom 1 4 n:12"
        case = fixture.case(["atom 1 26", "atom 1 2 n:11", "atom 1 3 n:7", other, "atom 1 26", leak, "atom 1 21",
                             "atom 1 26"])[0]

        def play(cases, timeout=300):
            out = []
            for c in cases:
                ans = [("140737488355329", "0") if l == other else ("0", "0")
                       for l in c.lines if l.startswith("atom ")]
                # item 11 reads back a host address natively where the
                # script set it, and what it was set to under Wine
                k = [l for l in c.lines if l.startswith("atom ")].index(leak) if leak in c.lines else None
                if k is not None and "atom 1 3 n:7" in c.lines:
                    ans[k] = ("140737488355328", "7")
                out.append({s: (fixture.transcript(c, ans, s), {}) for s in ("native", "windows")})
            return out
        player.play = play
        small = cut_down(player, case, "address: item 11 (native)")
        body = small.lines[small.lines.index("# setup ends") + 1:]
        self.assertEqual(body, ["atom 1 2 n:11", "atom 1 3 n:7", leak])

    def test_units_keep_a_selection_with_its_value(self):
        lines = ["atom 1 2 n:43", 'atom 1 3 "x"', "atom 1 2 n:9", "atom 1 4", "atom 1 2 n:9", "atom 2 4",
                 "atom 1 26", "atom 1 2 n:1"]
        self.assertEqual(units_of(lines), [lines[0:2], lines[2:4], [lines[4]], [lines[5]], [lines[6]],
                                           [lines[7]]])

    def test_ddmin_finds_what_the_failure_needs(self):
        cases = [
            ("one element", range(16), {11}),
            ("two apart", range(16), {0, 15}),
            ("three", range(30), {3, 4, 20}),
            ("all of them", range(3), {0, 1, 2}),
        ]
        for what, items, needed in cases:
            with self.subTest(what):
                rounds = []

                def fails(cands):
                    rounds.append(len(cands))
                    return [needed <= set(c) for c in cands]
                self.assertEqual(set(ddmin(list(items), fails)), needed)
                self.assertTrue(all(rounds), "no round without candidates")


if __name__ == "__main__":
    unittest.main()
