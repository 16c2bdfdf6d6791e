"""A folder report written from a search's matches: every name that
matches a pattern in W:\\DATA, one line each, into W:\\REPORT.TXT, with the
number of matches on the last line.

    python3 folder_report.py FOLDER PATTERN [BUILD_DIR]
"""
import sys

from fmclient import FmClient

RESULT_CODE, FILE_NAME, DIRECTORY = 10, 43, 42
OPEN_WRITE = 1


def matches(fm, s, folder, pattern):
    """The names in folder that match pattern, in the order found."""
    fm.set_item(s, DIRECTORY, folder)
    names = []
    found = fm.atom(s, 32, pattern, text=True)
    while found.value:
        names.append(found.value)
        found = fm.atom(s, 33, text=True)
    return names


def write_report(fm, folder, pattern, report_folder, report_name, s=1):
    """Writes the report; answers the names it lists."""
    fm.atom(s, 0)
    names = sorted(matches(fm, s, folder, pattern), key=str.upper)
    fm.set_item(s, DIRECTORY, report_folder)
    fm.set_item(s, FILE_NAME, report_name)
    fm.atom(s, 21)
    fm.atom(s, 22, OPEN_WRITE)
    for name in names:
        fm.atom(s, 27, name + "\r\n")
    fm.atom(s, 27, "%d matches of %s\r\n" % (len(names), pattern))
    fm.atom(s, 26)
    code = fm.get_item(s, RESULT_CODE)
    fm.atom(s, 1)
    if code != 0:
        raise RuntimeError("the report was not written: result code %d" % code)
    return names


def main(argv):
    folder, pattern = argv[1], argv[2]
    build = argv[3] if len(argv) > 3 else "build/native"
    with FmClient.for_build(build, drives={"W": folder}) as fm:
        for name in write_report(fm, "W:\\DATA", pattern, "W:\\", "REPORT.TXT"):
            print(name)


if __name__ == "__main__":
    main(sys.argv)
