"""The invariants each build is held to alone: each catches the fault it is
written for, and a sound transcript of the same script passes it."""

import unittest

import fixture
from fixture import FOLDER, name

from differ.invariants import check, take_failed, twin_lines

ADDRESS = "140737488355328"   # 0x800000000000, a 64-bit host's address
FILTER = "All Files (*.*)|*.*|Text Files|*.TXT|Documents|*.DOC|"


def run(rows, extra=None, native_tree=None, touched=None, twin_rows=None):
    """(case, result) as the checking player leaves it: the native
    transcript's "failed:" lines taken out, the twin played beside it."""
    case, answers = fixture.case(rows)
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
