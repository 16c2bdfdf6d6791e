"""The known Wine departures have one source, tests/support/wine_departures.h:
the comparison reads it with a strict reader, and docs/architecture.md's
table shows exactly its rows."""

import os
import re
import unittest

import fixture  # noqa: F401  the package's path

from differ import departures
from differ.departures import DeparturesError

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def page_table():
    """The table under "Keeping the builds alike" in docs/architecture.md."""
    with open(os.path.join(SOURCE, "docs", "architecture.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("### Keeping the builds alike", 1)[1]
    m = re.search(r"^\|.*?\n(?!\|)", section, re.M | re.S)
    return m.group(0) if m else ""


class Departures(unittest.TestCase):
    def setUp(self):
        with open(departures.HEADER, encoding="utf-8") as f:
            self.header = f.read()

    def test_the_page_shows_the_rows(self):
        want = departures.markdown_table(departures.read())
        got = page_table()
        self.assertEqual(got, want, "docs/architecture.md's table of Wine departures is not the rows of "
                                    "tests/support/wine_departures.h")

    def test_the_reader_refuses_what_it_cannot_read(self):
        first = '{Departure::RenameCase, "rename-case",'
        self.assertIn(first, self.header)
        broken = [
            ("a member without its row", "    ShortAsGiven,\n", "    ShortAsGiven,\n    Another,\n"),
            ("rows out of order", first, '{Departure::CopyReadOnly, "rename-case",'),
            ("a field that is no literal", '"keeps the old case",', "kOldCase,"),
            ("an escape other than \\\" and \\\\", '"keeps the old case"', '"keeps the old\\ncase"'),
            ("a key twice", '"copy-readonly"', '"rename-case"'),
            ("an empty field", '"keeps the old case"', '""'),
            ("a field missing", '     "keeps the old case",\n', ""),
            ("no table", "kWineDepartures[] = {", "kDepartures[] = {"),
        ]
        for what, old, new in broken:
            with self.subTest(what):
                self.assertIn(old, self.header)
                with self.assertRaises(DeparturesError):
                    departures.parse(self.header.replace(old, new, 1))

    def test_the_reader_takes_comments_and_joined_literals(self):
        text = self.header.replace('"keeps the old case",', '/* Wine 8 */ "keeps " "the old case", // why\n', 1)
        self.assertEqual(departures.parse(text), departures.read())


if __name__ == "__main__":
    unittest.main()
