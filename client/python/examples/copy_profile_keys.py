"""Copy a section's keys between profiles: every key of a section of one
profile file, with its text, into the same section of another (keys there
that the first lacks stay).

    python3 copy_profile_keys.py FOLDER FROM.INI TO.INI SECTION [BUILD_DIR]
"""
import sys

from fmclient import FmClient

PROFILE_PATH, PROFILE_SECTION, PROFILE_KEY, PROFILE_KIND = 34, 35, 36, 37
TEXT_KIND = 0


def profile(fm, s, path, section):
    fm.atom(s, 0)
    fm.set_item(s, PROFILE_PATH, path)
    fm.set_item(s, PROFILE_SECTION, section)
    fm.set_item(s, PROFILE_KIND, TEXT_KIND)


def copy_section(fm, source, target, section):
    """Copies the keys; answers {key: text} as copied."""
    profile(fm, 1, source, section)
    profile(fm, 2, target, section)
    keys = []
    fm.atom(1, 40)                                # load the section's keys
    key = fm.atom(1, 41, text=True)
    while key.value:
        keys.append(key.value)
        key = fm.atom(1, 41, text=True)
    copied = {}
    for key in keys:
        fm.set_item(1, PROFILE_KEY, key)
        value = fm.atom(1, 34, text=True).value   # kind 0: the text
        fm.set_item(2, PROFILE_KEY, key)
        if fm.atom(2, 35, value).value == 0:
            raise RuntimeError("%s was not written to %s" % (key, target))
        copied[key] = value
    fm.atom(1, 1)
    fm.atom(2, 1)
    return copied


def main(argv):
    folder, source, target, section = argv[1], argv[2], argv[3], argv[4]
    build = argv[5] if len(argv) > 5 else "build/native"
    with FmClient.for_build(build, drives={"W": folder}) as fm:
        for key, value in copy_section(fm, "W:\\" + source, "W:\\" + target, section).items():
            print("%s=%s" % (key, value))


if __name__ == "__main__":
    main(sys.argv)
