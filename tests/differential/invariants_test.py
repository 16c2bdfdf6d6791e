"""The invariants each build is held to alone: each catches the fault it is
written for, and a sound transcript of the same script passes it."""

import unittest

import fixture
from fixture import FOLDER, name

from differ.invariants import check, take_failed, twin_lines

ADDRESS = "140737488355328"   # 0x800000000000, a 64-bit host's address
FILTER = "All Files (*.*)|*.*|Text Files|*.TXT|Documents|*.DOC|"


def run(rows, extra=None, native_tree=None, touched=None, twin_rows=None, tree=()):
    """(case, result) as the checking player leaves it: the native
    transcript's "failed:" and "held:" lines taken out, the twin played
    beside it."""
    case, answers = fixture.case(rows, tree)
    result = {side: (fixture.transcript(case, answers, side, extra), {}) for side in ("native", "windows")}
    if native_tree is not None:
        result["native"] = (result["native"][0], native_tree)
    if touched is not None:
        result["touched"] = touched
    if twin_rows is not None:
        twin, twin_answers = fixture.case(twin_rows)
        result["twin"] = {side: (fixture.transcript(twin, twin_answers, side), {}) for side in ("native", "windows")}
    take_failed(result)
    return case, result


def dialog(filter_text, index):
    return 'dialog: open title none dir "C:\\\\VANTREL" file "" filter "%s" index %d defext none flags 6156 -> cancel' % (
        filter_text, index)


def opened_with(filter_text, index=0, count="2"):
    """An Open dialog after item 22 read the count of listed types."""
    return run([("atom 1 4 n:22", count, count), 'atom 1 17 "Pick"'],
               extra={len(fixture.setup()) - 1 + 1: [dialog(filter_text, index)]})


def failed_write(result_code):
    """An append during which the system failed a write; item 10 after it."""
    rows = ["atom 1 22 n:2", "atom 1 27 \"text\"", ("atom 1 4 n:10", result_code, result_code)]
    return run(rows, extra={len(fixture.setup()) - 1 + 1: ["failed: _lwrite 28"]})


LONG = FOLDER + "\\\\" + "d" * 300
TEN = [("f", "a.txt", b"0123456789", False)]
AT = len(fixture.setup()) - 1   # the index of the first line after the setup


def after_append(size, *before):
    """An append of nothing at offset 3 of a ten-byte file, which is then
    `size` bytes long."""
    return run(list(before) + ["atom 1 22 n:2", "atom 1 28 n:3", 'atom 1 27 ""', "atom 1 26"], tree=TEN,
               native_tree={"a.txt": fixture.entry(b"x" * size)})


def boxes(*rows):
    """Rows of (line, the lines before its answer, message 40's answer)."""
    lines, extra = [], {}
    for k, (line, before, answer) in enumerate(rows):
        lines.append((line, answer, answer))
        if before:
            extra[AT + k] = list(before)
    return run(lines, extra=extra)


def nest(filter_text, *rows):
    """A type in the group "NestNABC", what `rows` do, and an Open dialog."""
    lines = ["atom 1 2 n:3", 'atom 1 3 "nabc"', "atom 1 11", "atom 1 2 n:4", 'atom 1 3 "NestNABC"',
             "atom 1 11 n:1", "atom 1 14"] + list(rows) + ['atom 1 17 "Pick"']
    return run(lines, extra={AT + len(lines) - 1: [dialog(filter_text, 0)]})


OPEN = 'printbox: open "Printing"'
DESTROY = "printbox: destroy"

# (what, the fixture, the signature check() must give, or None: sound)
CASES = [
    ("an answer that is a host address", lambda: run([("atom 1 4 n:12", ADDRESS, "0")]),
     "address: item 12 (native)"),
    ("an answer that is a number the script gave",
     lambda: run(["atom 1 2 n:19", "atom 1 3 n:100000", ("atom 1 4 n:19", "100000", "100000")]), None),
    ("a log line that names a host address",
     lambda: run(["atom 1 26"], extra={5: ["log: Stream has no open file: " + ADDRESS]}), "address: log (native and"),
    ("a client's item that reads back what the script never gave",
     lambda: run(["atom 1 2 n:11", "atom 1 3 n:7", ("atom 1 4 n:11", "7", "300")]), "address: item 11 (windows)"),
    ("a client's item that reads back what the script gave",
     lambda: run(["atom 1 2 n:11", "atom 1 3 n:7", ("atom 1 4 n:11", "7", "7")]), None),

    ("a file grown past what the script wrote",
     lambda: run(["atom 1 22 n:2"], native_tree={"a.txt": ("f", 5000, "x", False)}), "growth (native)"),
    ("a file within what the script could make",
     lambda: run(["atom 1 22 n:2"], native_tree={"a.txt": ("f", 4000, "x", False)}), None),

    ("a failed write without a result code", lambda: failed_write("0"), "unreported: atom 27 _lwrite 28 (native)"),
    ("a failed write with its result code", lambda: failed_write("2"), None),

    ("an entry touched outside the folder",
     lambda: run(["atom 1 26"], touched={"native": [], "windows": ["x.txt"]}), "outside: touched (windows)"),
    ("a search of the folder that finds a folder beside it",
     lambda: run([('atom 1 32 "*" -> text', name("W00002"), name("a.txt"))]), "outside: search (native)"),
    ("a search of the folder that finds its own entries",
     lambda: run([('atom 1 32 "*" -> text', name("a.txt"), name("a.txt"))]), None),

    ("a filter with an empty description",
     lambda: opened_with("All Files (*.*)|*.*||*.TXT|Documents|*.DOC|"), "filter: entries"),
    ("a filter without a listed type", lambda: opened_with("All Files (*.*)|*.*|Text Files|*.TXT|"), "filter: count"),
    ("an index past the filter's entries", lambda: opened_with(FILTER, index=4), "filter: index"),
    ("a whole filter", lambda: opened_with(FILTER, index=3), None),

    ("an empty operand read otherwise than none",
     lambda: run([('atom 1 22 ""', "0", "0"), ("atom 1 4 n:10", "0", "0")],
                 twin_rows=["atom 1 22", ("atom 1 4 n:10", "2", "0")]), "empty: item 10 (native)"),
    ("an empty operand read as none",
     lambda: run([('atom 1 22 ""', "0", "0"), ("atom 1 4 n:10", "2", "2")],
                 twin_rows=["atom 1 22", ("atom 1 4 n:10", "2", "2")]), None),

    ("a path read back cut",
     lambda: run(["atom 1 2 n:42", 'atom 1 3 "%s"' % LONG, ("atom 1 4 n:42 -> text", name(
         "M:\\W00001\\" + "d" * 249), '""')]), "cut: item 42 (native)"),
    ("a path too long read back empty",
     lambda: run(["atom 1 2 n:42", 'atom 1 3 "%s"' % LONG, ("atom 1 4 n:42 -> text", '""', '""')]), None),
    ("a refusal that outlives a fitting path",
     lambda: run(["atom 1 2 n:42", 'atom 1 3 "%s"' % LONG, "atom 1 2 n:42", 'atom 1 3 "%s"' % FOLDER,
                  "atom 1 21", ("atom 1 4 n:10", "3", "0")]), "cut: refusal outlives (native)"),
    ("an append of nothing that cuts the file", lambda: after_append(3), "shrink (native)"),
    ("an append of nothing that leaves the file", lambda: after_append(10), None),
    ("a file cut by a create", lambda: after_append(0, "atom 1 21"), None),
    ("a file cut by a copy onto its name in another case of the code page",
     lambda: run(['atom 1 42 "K\xd1.e\x9a\xff"'], tree=[("f", "K\xd1.e\x8a\x9f", b"12345", False)],
                 native_tree={"K\xd1.e\x8a\x9f": fixture.entry(b"1")}), None),

    ("a file held open once every context has closed",
     lambda: run(["atom 1 22 n:2", "atom 1 1"], extra={AT + 1: ["held: 1"]}), "held: closed contexts (native)"),
    ("a file held while its context is open, free once it closes",
     lambda: run(["atom 1 22 n:2", "atom 1 1"], extra={AT: ["held: 1"]}), None),

    ("a second box while one is up",
     lambda: boxes(("atom 1 20 x:02", [OPEN], "0"), ("atom 2 20 x:02", [OPEN], "0")), "box: two up"),
    ("message 40 answering 0 with a box up",
     lambda: boxes(("atom 1 20 x:02", [OPEN], "0"), ("msg 40", [], "0")), "box: message 40"),
    ("message 40 naming a box when none is up",
     lambda: boxes(("atom 1 20 x:02", [OPEN], "0"), ("atom 1 20 x:03", [DESTROY], "0"), ("msg 40", [], "12289")),
     "box: message 40"),
    ("a box replaced, message 40 following it",
     lambda: boxes(("atom 1 20 x:02", [OPEN], "0"), ("atom 2 20 x:02", [DESTROY, OPEN], "0"),
                   ("msg 40", [], "12289"), ("atom 1 20 x:03", [DESTROY], "0"), ("msg 40", [], "0")), None),

    ("a group offering a member taken over by a group",
     lambda: nest("All Files (*.*)|*.*|NestNABC|*.NABC|", "atom 1 12"), "filter: group"),
    ("a group offering a group's empty pattern",
     lambda: nest("All Files (*.*)|*.*|NestNABC|*.;*.NABC|"), "filter: group"),
    ("a group offering its type", lambda: nest("All Files (*.*)|*.*|NestNABC|*.NABC|"), None),
    ("a group left out once its type is gone", lambda: nest("All Files (*.*)|*.*|", "atom 1 12"), None),

    ("a fitting path after a refusal",
     lambda: run(["atom 1 2 n:42", 'atom 1 3 "%s"' % LONG, "atom 1 2 n:42", 'atom 1 3 "%s"' % FOLDER,
                  "atom 1 21", ("atom 1 4 n:10", "0", "0")]), None),
]


class Invariants(unittest.TestCase):
    def test_each_invariant_catches_its_fault_and_passes_a_sound_run(self):
        for what, make, wanted in CASES:
            with self.subTest(what):
                case, result = make()
                found = [sig for sig, _ in check(case, result)]
                if wanted is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(sig.startswith(wanted) or wanted in sig for sig in found), found)

    def test_the_twin_drops_only_empty_operands_of_number_rows(self):
        lines = fixture.setup() + ['atom 1 22 ""', 'atom 1 27 ""', "atom 1 2 n:12", "atom 1 3 x:", "atom 1 2 n:43",
                                   'atom 1 3 ""', "atom 1 28 x:"]
        twin = twin_lines(lines)
        self.assertEqual(twin[len(fixture.setup()):], ["atom 1 22", 'atom 1 27 ""', "atom 1 2 n:12", "atom 1 3",
                                                        "atom 1 2 n:43", 'atom 1 3 ""', "atom 1 28"])
        self.assertIsNone(twin_lines(fixture.setup()), "no twin without empty operands")


if __name__ == "__main__":
    unittest.main()
