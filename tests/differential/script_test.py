"""Script text: quoting is its own reverse for every byte, atom lines come
apart as fmclient reads them, and a saved finding reads back as the case
that was saved (its lines and its folder's entries)."""

import os
import tempfile
import unittest

import fixture  # noqa: F401  the package's path

from differ.script import Case, parse_atom, quote, read_case_file, unquote


class ScriptText(unittest.TestCase):
    def test_quote_and_unquote_reverse_each_other(self):
        for data in [bytes(range(256)), b"", b'"\\', b"\\x41", b"a\r\n\tb\x1b\x00"]:
            with self.subTest(data=data[:16]):
                text = quote(data)
                self.assertEqual(unquote(text[1:-1]), data)
                self.assertTrue(all(32 <= ord(c) < 127 for c in text), text)

    def test_atom_lines(self):
        cases = [
            ("atom 1 0", (1, 0, None)),
            ("atom 2 4 n:10 -> text", (2, 4, ("n", 10))),
            ("atom 1 27 x:00ff", (1, 27, ("x", b"\x00\xff"))),
            ("atom 1 27 x:", (1, 27, ("x", b""))),
            ('atom 1 3 "M:\\\\W#####\\\\a \\"b\\".txt"', (1, 3, ("t", b'M:\\W#####\\a "b".txt'))),
            ('atom 1 3 ""', (1, 3, ("t", b""))),
            ("msg 67 1", None),
            ("# setup ends", None),
            ("atom 1 3 n:", None),
        ]
        for line, want in cases:
            with self.subTest(line):
                self.assertEqual(parse_atom(line), want)

    def test_a_saved_case_reads_back(self):
        tree = [("d", "Sub Dir", b"", False), ("f", "Sub Dir\\caf\xe9 \"x\".txt", b"\x00\r\n\xff", True),
                ("f", "empty", b"", False)]
        lines = ["atom 1 0", "atom 1 2 n:42", 'atom 1 3 "M:\\\\W#####"', "# setup ends", 'atom 1 27 "a # b"',
                 "atom 1 11"]
        case = Case("seed 1 case 2 (files)", lines, tree)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "divergence-1.fms")
            with open(path, "w", encoding="latin-1") as f:
                f.write(case.file_text("W00042"))
            again = read_case_file(path)
        self.assertEqual(again.lines, lines)
        self.assertEqual(again.tree, tree)
        self.assertIn("msg 67 1", case.text("W00001"), "a script that registered a type frees it at its end")


if __name__ == "__main__":
    unittest.main()
