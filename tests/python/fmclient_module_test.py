"""The Python module that drives fmclient (client/python/fmclient.py) and
its examples, played on the build named by FM_BUILD (a build tree of the
project: native, or fmclient.exe under Wine).

Each case works in a folder of its own, mapped as drive W:. Under Wine
the cases that look at drive C: and at the prefix's drive links find them
in the build's Wine prefix.
"""
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(SOURCE, "client", "python"), os.path.join(SOURCE, "client", "python", "examples")]

import fmclient  # noqa: E402
from fmclient import Crash, FmClient, ScriptError, StartError  # noqa: E402
import confirm_overwrite  # noqa: E402
import copy_profile_keys  # noqa: E402
import folder_report  # noqa: E402
import rotate_log  # noqa: E402

BUILD = os.environ.get("FM_BUILD", os.path.join(SOURCE, "build", "native"))
UNDER_WINE = os.path.exists(os.path.join(BUILD, "bin", "fmclient.exe"))
PREFIX = os.path.join(BUILD, "wineprefix")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Folder(unittest.TestCase):
    """A fresh host folder for each case (self.dir), drive W: in start()."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="fm-python-")
        os.chmod(self.dir, 0o777)
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def start(self, **kw):
        drives = kw.pop("drives", {"W": self.dir})
        if not UNDER_WINE:
            drives.setdefault("C", self.path("drive_c"))
            os.makedirs(drives["C"], exist_ok=True)
        return FmClient.for_build(BUILD, drives=drives, **kw)


class Examples(Folder):
    def test_rotating_a_log_by_its_size(self):
        cases = [
            # (the log before, a backup before, limit, rotated, log after, backup after)
            (None, None, 100, False, b"new\r\n", None),
            (b"one\r\n", None, 100, False, b"one\r\nnew\r\n", None),
            (b"x" * 150, None, 100, True, b"new\r\n", b"x" * 150),
            (b"y" * 101, b"older", 100, True, b"new\r\n", b"y" * 101),
            (b"z" * 100, b"older", 100, False, b"z" * 100 + b"new\r\n", b"older"),
        ]
        for log, old, limit, rotated, log_after, old_after in cases:
            with self.subTest(log=log and log[:8], old=old, limit=limit):
                for name, data in (("APP.LOG", log), ("APP.OLD", old)):
                    if os.path.exists(self.path(name)):
                        os.remove(self.path(name))
                    if data is not None:
                        write(self.path(name), data)
                with self.start() as fm:
                    self.assertEqual(rotated, rotate_log.rotate_and_append(fm, "W:\\", "APP.LOG", "APP.OLD",
                                                                           limit, "new"))
                self.assertEqual(log_after, read(self.path("APP.LOG")))
                self.assertEqual(old_after, read(self.path("APP.OLD")) if old_after is not None else None)

    def test_a_folder_report_from_a_search(self):
        for name in ("B.TXT", "a.txt", "notes.doc", "C.TXT.BAK"):
            write(self.path("DATA", name), b"x")
        with self.start() as fm:
            names = folder_report.write_report(fm, "W:\\DATA", "*.TXT", "W:\\", "REPORT.TXT")
        self.assertEqual(["a.txt", "B.TXT"], names)
        self.assertEqual(b"a.txt\r\nB.TXT\r\n2 matches of *.TXT\r\n", read(self.path("REPORT.TXT")))
        with self.start() as fm:
            self.assertEqual([], folder_report.write_report(fm, "W:\\DATA", "*.XYZ", "W:\\", "NONE.TXT"))
        self.assertEqual(b"0 matches of *.XYZ\r\n", read(self.path("NONE.TXT")))

    def test_confirm_before_overwriting(self):
        cases = [
            # (the file before, the form's answer, outcome, the file after)
            (None, 0, "created", b"new text"),
            (b"old text", 1, "replaced", b"new text"),
            (b"old text", 0, "kept", b"old text"),
            (b"old text", 7, "kept", b"old text"),
        ]
        for before, form_answer, outcome, after in cases:
            with self.subTest(before=before, form_answer=form_answer):
                if os.path.exists(self.path("MEMO.TXT")):
                    os.remove(self.path("MEMO.TXT"))
                if before is not None:
                    write(self.path("MEMO.TXT"), before)
                with self.start() as fm:
                    self.assertEqual(outcome, confirm_overwrite.save(fm, "W:\\", "MEMO.TXT", "new text", form_answer))
                    # The question reached the form only where the file was there.
                    asked = [l for l in fm.transcript if l.startswith("send: kind 11 target 8 msg 101 ")]
                    self.assertEqual(1 if before is not None else 0, len(asked))
                self.assertEqual(after, read(self.path("MEMO.TXT")))

    def test_copying_a_sections_keys_between_profiles(self):
        write(self.path("FROM.INI"), b"[Window]\r\nWidth=640\r\nHeight=480\r\nTitle=My notes\r\n[Other]\r\nA=1\r\n")
        write(self.path("TO.INI"), b"[Window]\r\nLeft=5\r\nWidth=1\r\n")
        with self.start() as fm:
            copied = copy_profile_keys.copy_section(fm, "W:\\FROM.INI", "W:\\TO.INI", "Window")
        self.assertEqual({"Width": "640", "Height": "480", "Title": "My notes"}, copied)
        lines = read(self.path("TO.INI")).decode("latin-1").split("\r\n")
        for line in ("Left=5", "Width=640", "Height=480", "Title=My notes"):
            self.assertIn(line, lines)
        self.assertNotIn("A=1", lines)


class Replies(Folder):
    def test_values_statuses_and_the_lines_that_came_with_them(self):
        with self.start() as fm:
            self.assertEqual(0, fm.atom(1, 0).value)
            fm.set_item(1, 12, 72)
            reply = fm.atom(1, 4, 12, text=True)
            self.assertEqual((72, 1), (reply.value, reply.status))
            # A number item is a number even where "-> text" is asked.
            fm.set_item(1, 12, 6372706)
            self.assertEqual(6372706 & 0xFFFF, fm.atom(1, 4, 12, text=True).value)
            fm.set_item(1, 42, "W:\\")
            self.assertEqual("W:\\", fm.atom(1, 4, 42, text=True).value)
            # No context: status 2 and a log line with it.
            reply = fm.atom(9, 4, 12)
            self.assertEqual(2, reply.status)
            self.assertTrue(any(l.startswith("log: ") for l in reply.lines), reply.lines)
            # A message with a buffer.
            reply = fm.msg(4, 1, 42, text=True)
            self.assertEqual("W:\\", reply.value)
            # answer, pump and press answer with the lines they made.
            self.assertEqual([], fm.answer("box", "ok").lines)
            self.assertEqual(["press: no print-status box"], fm.press().lines)
            self.assertEqual([], fm.pump().lines)
            closing = fm.close()
        self.assertTrue(closing[-1].startswith("heap: "), closing)
        self.assertNotIn("msg 65535: result 0 status 0", fm.transcript)

    def test_an_allocation_made_to_fail_is_named_after_the_heap_line(self):
        with self.start(options=["--fail-alloc", "1"]) as fm:
            reply = fm.atom(1, 0)      # the context's block is the first
            self.assertIn("log: Couldn't allocate memory for context!", reply.lines)
            closing = fm.close()
        self.assertEqual(["heap: 0 blocks live", "allocations: 1 failed: fil001"], closing[-2:])

    def test_a_box_answer_that_the_box_cannot_give_is_a_script_error(self):
        with self.start() as fm:
            fm.atom(1, 0)
            fm.set_item(1, 42, "W:\\")
            fm.set_item(1, 43, "MISSING.TXT")
            fm.atom(1, 22, 0)
            fm.answer("box", "no")
            with self.assertRaises(ScriptError) as caught:
                fm.atom(1, 6, 1)      # the result's box: OK only
        self.assertRegex(caught.exception.stderr, r"-:\d+: answer box no: the box \(style \d+\) can answer ok, or 0")
        self.assertEqual(2, caught.exception.status)
        self.assertIn("atom 1 22: value 0 status 1", caught.exception.transcript)
        self.assertFalse(any(l.startswith("box: ") for l in caught.exception.transcript))

    def test_an_operand_over_the_protocols_length_is_a_script_error(self):
        with self.start() as fm:
            fm.atom(1, 0)
            self.assertEqual(1, fm.atom(1, 31, "A" * 65535).status)
            with self.assertRaises(ScriptError) as caught:
                fm.atom(1, 27, "A" * 65536)
        self.assertIn("at most 65535 bytes, this one 65536", caught.exception.stderr)

    def test_a_crash_keeps_the_transcript_and_names_its_line(self):
        with self.start() as fm:
            fm.atom(1, 0)
            fm.set_item(1, 12, 7)
            with self.assertRaises(Crash) as caught:
                fm.msg(3, 1, 4, 1234, 0)   # a text item's value read from address 1234
        e = caught.exception
        self.assertEqual(3, e.status)
        self.assertIn("atom 1 3: value 0 status 1", e.transcript)
        # The fault as the system names it: natively SIGSEGV, under Wine an
        # access violation (Wine's 32-bit loader under qemu-i386 may report
        # another exception for the same read).
        self.assertRegex(e.crash, r'^crash: line 5 "msg 3 1 4 1234 0": (signal 11 \(SIGSEGV\)|exception 0xc[0-9a-f]{7} '
                                  r'\([a-z ]+\))$')

    def test_a_failed_start(self):
        with self.assertRaises(StartError):
            FmClient.native(self.path("no-such-fmclient"))
        with self.assertRaises(StartError) as caught:
            self.start(options=["--fail-alloc", "x"])
        self.assertIn("usage: fmclient", caught.exception.stderr)
        self.assertEqual(2, caught.exception.status)
        if UNDER_WINE:
            with self.assertRaises(StartError) as caught:
                self.start(drives={"W": self.path("missing")})
            self.assertIn("cannot map drive W:", caught.exception.stderr)


class World(Folder):
    def test_names_without_a_folder_land_on_drive_c(self):
        """A name without a folder, a drive-relative name and a profile in
        the root reach the root of C:, never the folder fmclient started in.
        The tool's path for the drive-relative name is "\\C:NAME": natively
        refused, under Wine a file of that name on C: (removed here)."""
        tag = "%d" % os.getpid()
        names = ["REL%s.TXT" % tag, "ROOT%s.INI" % tag]
        leftovers = names + ["C:REL2%s.TXT" % tag]
        c_root = os.path.join(PREFIX, "drive_c") if UNDER_WINE else self.path("drive_c")
        started_in = self.path("started-in")
        os.makedirs(started_in)
        try:
            with self.start(cwd=started_in) as fm:
                fm.atom(1, 0)
                fm.set_item(1, 44, names[0])
                fm.atom(1, 21)
                fm.set_item(1, 44, "C:REL2%s.TXT" % tag)
                fm.atom(1, 21)
                fm.set_item(1, 34, "\\" + names[1])
                fm.set_item(1, 35, "S")
                fm.set_item(1, 36, "K")
                fm.atom(1, 35, "v")
            self.assertEqual([], os.listdir(started_in))
            for name in names:
                self.assertTrue(os.path.exists(os.path.join(c_root, name)), name)
        finally:
            for name in leftovers:
                if os.path.exists(os.path.join(c_root, name)):
                    os.remove(os.path.join(c_root, name))


@unittest.skipUnless(UNDER_WINE, "drive links live in a Wine prefix")
class DriveLinks(Folder):
    def link(self, letter):
        return os.path.join(PREFIX, "dosdevices", letter.lower() + ":")

    def gone(self, letter):
        return not os.path.lexists(self.link(letter))

    def test_links_are_gone_after_a_crash_and_after_a_kill(self):
        os.makedirs(self.path("one"))
        os.makedirs(self.path("two"))
        with self.start(drives={"Q": self.path("one")}) as fm:
            fm.atom(1, 0)
            with self.assertRaises(Crash):
                fm.msg(3, 1, 4, 1234, 0)
        self.assertTrue(self.gone("Q"))
        # Killed: the link stays until the next run, which removes it and
        # maps the letter to another folder.
        fm = self.start(drives={"Q": self.path("one")})
        self.assertFalse(self.gone("Q"))
        fm._process.send_signal(signal.SIGKILL)
        fm._process.wait()
        time.sleep(1)
        with self.start(drives={"Q": self.path("two")}) as again:
            again.atom(1, 0)
            again.set_item(1, 44, "Q:\\HERE.TXT")
            again.atom(1, 21)
        self.assertTrue(os.path.exists(self.path("two", "HERE.TXT")))
        self.assertTrue(self.gone("Q"))

    def test_a_link_that_fmclient_did_not_make_stays(self):
        os.makedirs(self.path("theirs"))
        os.makedirs(self.path("mine"))
        os.symlink(self.path("theirs"), self.link("R"))
        self.addCleanup(os.remove, self.link("R"))
        with self.assertRaises(StartError) as caught:
            self.start(drives={"R": self.path("mine")})
        self.assertIn("the letter is in use", caught.exception.stderr)
        self.assertEqual(self.path("theirs"), os.readlink(self.link("R")))


if __name__ == "__main__":
    unittest.main()
