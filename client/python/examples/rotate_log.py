"""Rotate a log by its size: when W:\\APP.LOG has grown past a limit, it
becomes W:\\APP.OLD (an older APP.OLD goes) and a new, empty APP.LOG is
started; then the entry is appended.

The log's size is what atom 37 (read all and send) hands the client: the
count of the "send:" line that carries the file's bytes.

    python3 rotate_log.py FOLDER LIMIT ENTRY [BUILD_DIR]
"""
import re
import sys

from fmclient import FmClient

RESULT_CODE, FILE_NAME, DIRECTORY = 10, 43, 42
OPEN_READ, OPEN_WRITE = 0, 1


def log_size(fm, s):
    """The size of the stream's file, or None when it cannot be read."""
    fm.atom(s, 22, OPEN_READ)
    if fm.get_item(s, RESULT_CODE) != 0:
        return None
    sent = fm.atom(s, 37)
    fm.atom(s, 26)
    # The bytes go to the client in one or more pieces, each with its count.
    sizes = [int(m.group(1)) for line in sent.starting("send: kind 1 target 4 msg 1 ")
             for m in [re.search(r' (\d+) \d+ \d+$', line)] if m]
    return sum(sizes)


def rotate_and_append(fm, folder, log, old, limit, entry, s=1):
    """Appends entry (a line) to folder\\log, first moving the log to old
    when it holds more than limit bytes. Answers True when it rotated."""
    fm.atom(s, 0)
    fm.set_item(s, DIRECTORY, folder)
    fm.set_item(s, FILE_NAME, log)
    size = log_size(fm, s)
    rotated = size is not None and size > limit
    if rotated:
        fm.set_item(s, FILE_NAME, old)
        fm.atom(s, 23)                        # the older backup goes (code 5 when none)
        fm.set_item(s, FILE_NAME, log)
        fm.atom(s, 24, old)                   # the log becomes the backup
    if size is None or rotated:
        fm.atom(s, 21)                        # a new, empty log
    fm.atom(s, 22, OPEN_WRITE)
    fm.atom(s, 29)                            # append at the end
    fm.atom(s, 27, entry + "\r\n")
    fm.atom(s, 26)
    if fm.get_item(s, RESULT_CODE) != 0:
        raise RuntimeError("the entry was not written: result code %d" % fm.get_item(s, RESULT_CODE))
    fm.atom(s, 1)
    return rotated


def main(argv):
    folder, limit, entry = argv[1], int(argv[2]), argv[3]
    build = argv[4] if len(argv) > 4 else "build/native"
    with FmClient.for_build(build, drives={"W": folder}) as fm:
        print("rotated" if rotate_and_append(fm, "W:\\", "APP.LOG", "APP.OLD", limit, entry) else "appended")


if __name__ == "__main__":
    main(sys.argv)
