"""trees: the folders a script leaves behind, read and compared.

read_tree() takes a folder as {name: (kind, size, digest, read-only)}, names
in the code page as on disk; compare_trees() names each entry that differs,
after the known differences of the tree: rename-case (the native build has
the new case, Wine the old; only for a rename the script made in case
alone), copy-readonly (the read-only bit of the target of a copy from a
read-only source, its bytes alike), and profile-rewrite (the bytes of a
profile file whose every write answered alike; the reads compare its
content).
"""

import hashlib
import os

from .script import ansi_name, quote


def read_tree(folder):
    """{relative name: (kind, size, digest, readonly)}, names as on disk."""
    tree = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(base, name)
            rel = ansi_name(os.path.relpath(path, folder).replace("/", "\\"))
            st = os.lstat(path)
            if os.path.isdir(path):
                tree[rel] = ("d", 0, "", False)
            else:
                digest = file_digest(path)
                tree[rel] = ("f", st.st_size, digest, not st.st_mode & 0o200)
    return tree


def file_digest(path, most=1 << 24):
    """The digest of a file's first 16 MB (a script that seeks far leaves a
    sparse file of gigabytes: its size tells the rest)."""
    h = hashlib.sha1()
    with open(path, "rb") as f:
        while most > 0:
            block = f.read(min(most, 1 << 20))
            if not block:
                break
            h.update(block)
            most -= len(block)
    return h.hexdigest()[:12]


def compare_trees(case, analysis, native, windows, known_hits, rewritten):
    native, windows = dict(native), dict(windows)
    ro_source = {rel.lower() for kind, rel, data, ro in case.tree if ro}
    # A read-only file renamed is still read-only under its new name.
    for old, new in analysis.moves:
        if old in ro_source and new is not None:
            ro_source.add(new)
    # rename-case: native has the new case, Wine the case the name had on
    # disk before.
    for rel, old, new in analysis.renames:
        if rel is None:
            continue
        folder = rel.rsplit("\\", 1)[0] + "\\" if "\\" in rel else ""
        nk = next((k for k in native if k.lower() == folder + new.lower() and k.endswith(new)), None)
        wk = next((k for k in windows if k.lower() == folder + new.lower()), None)
        if nk and wk and nk != wk and nk not in windows and wk not in native:
            known_hits.add("rename-case")
            windows[nk] = windows.pop(wk)
    by_lower_n = {k.lower(): k for k in native}
    by_lower_w = {k.lower(): k for k in windows}
    for src, dst in analysis.copies:
        if src in ro_source and dst in by_lower_n and dst in by_lower_w:
            n, w = native[by_lower_n[dst]], windows[by_lower_w[dst]]
            if n[3] and not w[3] and n[:3] == w[:3]:
                known_hits.add("copy-readonly")
                windows[by_lower_w[dst]] = w[:3] + (True,)
    diffs = []
    for name in sorted(set(native) | set(windows)):
        n, w = native.get(name), windows.get(name)
        if n == w:
            continue
        if n and w and n[0] == w[0] == "f" and name.lower() in rewritten and n[3] == w[3]:
            if n[2] != w[2]:
                known_hits.add("profile-rewrite")
            continue
        diffs.append("tree %s: native %s, windows %s" % (quote(name.encode("latin-1", "replace")),
                                                         show_entry(n), show_entry(w)))
    return diffs


def show_entry(e):
    if e is None:
        return "missing"
    if e[0] == "d":
        return "folder"
    return "%d bytes %s%s" % (e[1], e[2], " read-only" if e[3] else "")

