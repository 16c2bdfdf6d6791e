"""The comparison's masks: each known difference hides its own case, and a
case one byte, one flag or one name away still diverges. A mask too wide
would hide a real divergence of the builds; these fixtures are the cases
the masks are written for, with the neighbour each must not swallow."""

import unittest

import fixture
from fixture import FOLDER, entry, name, played

from differ.compare import compare
from differ.masks import KNOWN


def renamed(new, native_name=None, windows_name="case.txt", windows_data=b"data"):
    """case.txt renamed to `new`: the native build keeps the new name, Wine
    (by default) the old case."""
    return played(["atom 1 24 %s" % name(new), "atom 1 4 n:10"],
                  tree=[("f", "case.txt", b"data", False)],
                  native_tree={native_name or new: entry()},
                  windows_tree={windows_name: entry(windows_data)},
                  setup_lines=fixture.setup("case.txt"))


def found_after_rename(native_found, windows_found):
    tree = {"CASE.TXT": entry()}
    return played(["atom 1 24 %s" % name("CASE.TXT"),
                   ('atom 1 32 "*" -> text', name(native_found), name(windows_found)),
                   "atom 1 33 -> text"],
                  tree=[("f", "case.txt", b"data", False)], native_tree=tree, windows_tree=tree,
                  setup_lines=fixture.setup("case.txt"))


def copied(source_readonly=True, native=(b"ro", True), windows=(b"ro", False)):
    """RO.TXT copied over OLD.TXT."""
    return played(["atom 1 42 %s" % name("OLD.TXT"), "atom 1 4 n:10"],
                  tree=[("f", "RO.TXT", b"ro", source_readonly), ("f", "OLD.TXT", b"old", False)],
                  native_tree={"RO.TXT": entry(b"ro", source_readonly), "OLD.TXT": entry(*native)},
                  windows_tree={"RO.TXT": entry(b"ro", source_readonly), "OLD.TXT": entry(*windows)},
                  setup_lines=fixture.setup("RO.TXT"))


def profile_written(answers=("1", "1"), changed="p.ini", windows_readonly=False):
    """A value written to p.ini; Wine leaves the file `changed` in another
    layout."""
    setup = ["atom 1 0", "atom 1 2 n:34", 'atom 1 3 "%s\\\\p.ini"' % FOLDER, "# setup ends"]
    rows = ["atom 1 2 n:35", 'atom 1 3 "S"', "atom 1 2 n:36", 'atom 1 3 "k"', ('atom 1 35 "v"',) + answers]
    start = [("f", "p.ini", b"[S]\r\nk=0\r\n", False), ("f", "q.ini", b"[S]\r\n", False)]
    native = {"p.ini": entry(b"[S]\r\nk=v\r\n"), "q.ini": entry(b"[S]\r\n")}
    windows = dict(native)
    windows[changed] = entry(b"[S]\r\n\r\nk=v\r\n", windows_readonly)
    return played(rows, tree=start, native_tree=native, windows_tree=windows, setup_lines=setup)


def searched(pattern, native_found, windows_found):
    """One search: the first answer of each build, then the end."""
    return played([("atom 1 32 %s -> text" % name(pattern), native_found, windows_found), "atom 1 33 -> text"])


def item_read(item, native, windows):
    return played([("atom 1 4 n:%d -> text" % item, native, windows)])


# (known row or None for a mask by nature, what, the fixture, True where the
# mask hides the case; else False, or a text the differences must name)
CASES = [
    ("rename-case", "a rename in case alone, the old case left on disk", lambda: renamed("CASE.TXT"), True),
    ("rename-case", "a rename to another name that Wine did not make", lambda: renamed("CASF.TXT"), False),
    ("rename-case", "a rename in case alone that only Wine made",
     lambda: renamed("CASE.TXT", native_name="case.txt", windows_name="CASE.TXT"), False),
    ("rename-case", "a rename in case alone with other bytes under Wine",
     lambda: renamed("CASE.TXT", windows_data=b"dat4"), False),
    (None, "a search after a rename in case alone finds either case",
     lambda: found_after_rename("CASE.TXT", "case.txt"), True),
    (None, "a search after a rename finds a name one letter away",
     lambda: found_after_rename("CASE.TXT", "case.txu"), False),

    ("copy-readonly", "a copy of a read-only file left writable by Wine", lambda: copied(), True),
    ("copy-readonly", "the same copy from a writable source", lambda: copied(source_readonly=False), False),
    ("copy-readonly", "the copy's bytes differ", lambda: copied(windows=(b"rx", False)), False),
    ("copy-readonly", "the copy read-only under Wine and not natively",
     lambda: copied(native=(b"ro", False), windows=(b"ro", True)), False),

    ("profile-rewrite", "a profile Wine rewrote in its own layout", lambda: profile_written(), True),
    ("profile-rewrite", "the write answered differently: its bytes are compared",
     lambda: profile_written(answers=("1", "0")), 'tree "p.ini"'),
    ("profile-rewrite", "another file differs", lambda: profile_written(changed="q.ini"), False),
    ("profile-rewrite", "the profile's read-only bit differs", lambda: profile_written(windows_readonly=True), False),

    ("star-question", "'*?' that Wine matches nothing with", lambda: searched("*?", name("a.txt"), "0"), True),
    ("star-question", "'*.?', one byte away", lambda: searched("*.?", name("a.txt"), "0"), False),
    ("star-question", "'*?' where Wine finds another entry", lambda: searched("*?", name("a.txt"), name("b.txt")),
     False),
    ("star-question", "'*?' where only Wine finds something", lambda: searched("*?", "0", name("a.txt")), False),

    ("short-name", "an entry only Wine finds, by its 8.3 name",
     lambda: searched("*.htm", "0", name("longname.html")), True),
    ("short-name", "an entry only Wine finds, by its long name", lambda: searched("*.htm", "0", name("page.htm")),
     False),
    (None, "an entry both builds find by its 8.3 name",
     lambda: searched("*.htm", name("longname.html"), name("longname.html")), True),
    ("short-name", "an entry only the native build finds", lambda: searched("*.htm", name("longname.html"), "0"),
     False),

    ("short-as-given", "item 8: a name in 8.3 form, Wine's in its case on disk",
     lambda: item_read(8, name("M:\\W00001\\ABC.TXT"), name("M:\\W00001\\abc.txt")), True),
    ("short-as-given", "item 8: a device's name, Wine's bare",
     lambda: item_read(8, name("M:\\W00001\\NUL.txt"), name("M:\\W00001\\nul")), True),
    ("short-as-given", "item 8: a name one letter away",
     lambda: item_read(8, name("M:\\W00001\\ABC.TXT"), name("M:\\W00001\\abd.txt")), False),
    ("short-as-given", "item 8: no device's name",
     lambda: item_read(8, name("M:\\W00001\\NULL.txt"), name("M:\\W00001\\nul")), False),
    ("short-as-given", "item 8: a folder more",
     lambda: item_read(8, name("M:\\W00001\\x\\ABC.TXT"), name("M:\\W00001\\abc.txt")), False),
    ("short-as-given", "item 8: a part more at the end",
     lambda: item_read(8, name("M:\\W00001\\ABC.TXT\\x"), name("M:\\W00001\\abc.txt")), False),
    ("short-as-given", "item 44, which is no short form",
     lambda: item_read(44, name("M:\\W00001\\ABC.TXT"), name("M:\\W00001\\abc.txt")), False),

    (None, "item 6: Wine's made-up 8.3 name", lambda: item_read(6, name("longname.html"), name("LONGNA~1.HTM")),
     True),
    (None, "item 6: another name without '~'", lambda: item_read(6, name("longname.html"), name("LONGNAME.HTX")),
     False),
    (None, "item 9, a handle", lambda: item_read(9, "12", "16"), True),
    (None, "item 10, a result code", lambda: item_read(10, "0", "2"), False),
]


class Masks(unittest.TestCase):
    def test_each_mask_hides_its_case_and_not_the_next(self):
        for row, what, make, hidden in CASES:
            with self.subTest(row=row, case=what):
                case, result = make()
                diffs, known, sig = compare(case, result)
                if hidden is True:
                    self.assertEqual(diffs, [])
                    self.assertEqual(known, {row} if row in KNOWN else set())
                else:
                    self.assertNotEqual(diffs, [], "masked, but it is no known difference")
                    self.assertIsNotNone(sig)
                    if hidden:
                        self.assertTrue(any(hidden in d for d in diffs), diffs)

    def test_every_known_row_has_its_cases(self):
        rows = {row for row, *_ in CASES}
        self.assertEqual(set(KNOWN) - rows, set(), "a known difference without a case here")
        for row in KNOWN:
            hidden = {h is True for r, _, _, h in CASES if r == row}
            self.assertEqual(hidden, {True, False}, row + ": a hidden case and a neighbour")


if __name__ == "__main__":
    unittest.main()
