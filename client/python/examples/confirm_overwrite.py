"""Confirm before overwriting: saving a text to a file that exists first
asks the form, with a stream event, whether to replace it; the form's
answer (eventResult, item 21) decides. A form says 1 to replace, anything
else to keep the file.

    python3 confirm_overwrite.py FOLDER NAME TEXT yes|no [BUILD_DIR]
"""
import sys

from fmclient import FmClient

RESULT_CODE, FILE_NAME, DIRECTORY, EVENT_RESULT = 10, 43, 42, 21
OPEN_READ, OPEN_WRITE = 0, 1
ASK_OVERWRITE = 100  # the event the form knows as "may the file be replaced?"
FILE_NOT_FOUND = 5


def exists(fm, s):
    fm.atom(s, 22, OPEN_READ)
    code = fm.get_item(s, RESULT_CODE)
    if code == 0:
        fm.atom(s, 26)
    return code != FILE_NOT_FOUND


def save(fm, folder, name, text, form_answer, s=1):
    """Saves text as folder\\name, asking the form first when the file
    exists. form_answer is what the form answers the question (the user's
    choice in the form). Answers "created", "replaced" or "kept"."""
    fm.atom(s, 0)
    fm.set_item(s, DIRECTORY, folder)
    fm.set_item(s, FILE_NAME, name)
    outcome = "created"
    if exists(fm, s):
        fm.answer("event", form_answer)
        asked = fm.atom(s, 5, ASK_OVERWRITE)
        if not asked.starting("send: kind 11 target 8 "):
            raise RuntimeError("the question did not reach the form: %r" % asked.lines)
        if fm.get_item(s, EVENT_RESULT) != 1:
            fm.atom(s, 1)
            return "kept"
        outcome = "replaced"
    fm.atom(s, 21)
    fm.atom(s, 22, OPEN_WRITE)
    fm.atom(s, 27, text)
    fm.atom(s, 26)
    code = fm.get_item(s, RESULT_CODE)
    fm.atom(s, 1)
    if code != 0:
        raise RuntimeError("not saved: result code %d" % code)
    return outcome


def main(argv):
    folder, name, text, choice = argv[1], argv[2], argv[3], argv[4]
    build = argv[5] if len(argv) > 5 else "build/native"
    with FmClient.for_build(build, drives={"W": folder}) as fm:
        print(save(fm, "W:\\", name, text, 1 if choice == "yes" else 0))


if __name__ == "__main__":
    main(sys.argv)
