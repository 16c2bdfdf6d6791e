"""invariants: what scripts/differential checks on each build alone.

The comparison of the two builds is blind to a fault they share. The checks
here hold on every build whatever the other one does; scripts/differential
plays its scripts through player.CheckingPlayer and holds every script, on
each side, to these invariants:

  address     no value reads back as a host address: an answer, an item or
              a number in a log line of 65536 or more is a number the script
              gave (n:, x:, a text's first bytes, a length; 32 or 16 bits of
              it) or all ones; and a
              number item that only the client sets (11 to 16, 18 to 20,
              33, 40, 41) reads back as a number the script gave, or 0.
  growth      no file grows past the largest offset the script named (a seek,
              createSize) or the largest file it started with, plus what it
              appended (each byte as the writer may spread it: indent, line
              ends, an item for ESC) and what it wrote to a profile.
  unreported  a file operation (17, 18, 21 to 29, 37, 39, 42) during which a
              system call failed leaves a code in item 10, read right after
              it; or the failure is a row of EXPECTED_FAILURES, each with
              its reason. Natively only: fmclient --failed-calls names the
              calls of the native layer that failed (Windows keeps no count).
  outside     nothing outside the script's folder is made, changed or
              removed (drive C:'s tree, Wine's own folders and the client's
              folder C:\\VANTREL aside, and M:\\),
              and no search of the script's folder, of the client's or of a
              refused one finds an entry outside them (a script's folder,
              an entry of C:\\).
  filter      each Open or Save As dialog gets a filter of non-empty
              entries in pairs, "All Files" and one pair per listed type
              (item 22 read before the dialog, less the ids the log calls
              unknown; a group without members offers nothing and may be
              left out), and an index within it.
  empty       an atom whose data is empty ("" or x:) reads its number as it
              does without data: on a row that reads a number (0, 1, 2, 4
              to 8, 11, 12, 14, 15, 22, 28, 37, and 3 on a number item) the
              script answers as its twin without those operands, on the same
              build (the twin is played in the same run).
  cut         a path read back (items 42, 44) is whole or empty, never the
              first 259 characters of a longer one; and a fitting folder and
              plain name set after a refusal are not refused (code 3).
  shrink      no file of the folder gets shorter except by create (21), a
              delete (23), a rename (24) or a copy onto it (42), or as a
              profile (item 34) the script wrote: an append, a seek or a
              close never cuts a file.
  held        once every stream's context has closed (the script's end), no
              file is held open: natively, fmclient --failed-calls prints
              "held: N" after an answer while N files are open, and the last
              answer of the script has none.
  box         at most one print-status box is up at any time ("printbox:
              open" and "destroy"), and message 40 answers 0 exactly when
              none is: a box on screen is never lost track of.
  filter      (also) a group's entry offers only its members that are
              registered types: for the groups the script names "Nest...",
              each piece of the pattern is "*." and the extension of a type
              the script put in that group and has not unregistered (a
              member id taken over by a group offers nothing).

The family of scripts "edges" (edges.py) makes the shapes that meet these:
empty operands on every atom; empty, blank and over-long descriptions,
extensions and group names, groups with no members, and the dialogs over
them; folders refused (too long, or not fitting with the name), followed by
every atom that names or searches a file; copies and read-alls that fail
(missing source, missing folder, read-only or open target, no open file);
appends of nothing and of lengths past 16 bits into a file with contents;
a file left open on another stream whose context then closes by each way
a context closes, renamed afterwards; print-status boxes opened twice,
pressed, closed and asked about; and groups whose member has been taken
over by a group.

A script that breaks an invariant is cut down as a divergence is (by lines,
then the tree's entries) while it breaks the same invariant at the same
kind of operation, and saved under findings/ as invariant-N.fms.
"""

import os
import re

from .masks import BOX_ANSWER_RE as BOX_LINE_RE, BOX_EVENT_RE, PLATFORM_ITEMS, RESULT_RE, records_of
from .reducer import minimize
from .script import (CASE_ROOT, FOLDER_RE, FOLDER_TOKEN, cp_lower, operand_number, operand_text, parse_atom,
                     unquote)


# ---------------------------------------------------------------------------
# What the rows read
# ---------------------------------------------------------------------------
NUMBER_ROWS = {0, 1, 2, 4, 5, 6, 7, 8, 11, 12, 14, 15, 22, 28, 37}
TEXT_ITEMS = {3, 4, 6, 7, 8, 29, 30, 31, 34, 35, 36, 42, 43, 44}
CLIENT_ITEMS = {11, 12, 13, 14, 15, 16, 18, 19, 20, 33, 40, 41}
FILE_OPS = {17, 18, 21, 22, 23, 24, 26, 27, 28, 29, 37, 39, 42}
ADDRESS_ANSWERS = {32, 33, 34, 41}   # answer a text's address by nature
APPDIR = "C:\\VANTREL"               # fmclient's client folder by default
MAX_PATH_TEXT = 259
# Folders of drive C: that are not the scripts' to keep away from: Wine's
# own, and the client's folder, which atom 36 makes folders in by design.
OWN_FOLDERS = {"windows", "users", "programdata", "program files", "program files (x86)", "vantrel"}

# Failed calls that are no failure of the operation: (atom, call, Windows
# error) -> why no result code follows. Kept short; each row a reason.
EXPECTED_FAILURES = {
}


def is_empty_operand(operand):
    return operand is not None and operand[0] in ("x", "t") and operand[1] == b""


# ---------------------------------------------------------------------------
# The script as the checks see it: per atom line the stream's folder, file,
# selected item, and what the script named.
# ---------------------------------------------------------------------------
class Model:
    def __init__(self, lines):
        self.records = []        # per atom line: dict
        self.numbers = {0xFFFF, 0xFFFFFFFF}
        self.offsets = [0]
        self.appended = 0
        self.indent = 0
        state = {}
        self.reshaped = set()    # lower-case names a create, delete, rename, copy or profile may cut
        nest = {}                # per stream: the "Nest" groups' live type extensions
        for line in lines:
            p = parse_atom(line)
            if p is None:
                words = line.split(" ")
                if words[0] == "answer" and words[1] in ("open", "save") and len(words) > 2:
                    # The dialog names the stream's file: the file atoms' names follow it.
                    named = line.split(" ", 2)[2].rsplit(" ", 1)[0] if words[2][0] != '"' else words[2]
                    named = unquote(named[1:-1]).decode("latin-1") if named[0] == '"' else named
                    self.reshaped.add(cp_lower(named.rsplit("\\", 1)[-1]))
                m = MSG_LINE_RE.match(line)
                if m:
                    # A message answers a line too: a record of its own.
                    self.records.append({"stream": 0, "atom": -1, "msg": int(m.group(1)), "operand": None,
                                         "item": None, "dir": "", "file": "", "refused": False, "pattern": "",
                                         "dir_after": "", "file_after": "", "nest": {}})
                continue
            stream, atom, operand = p
            st = state.setdefault(stream, {"item": 0, "dir": "", "file": "", "set": {}, "refused": False,
                                           "pattern": ""})
            if atom == 32:
                st["pattern"] = operand_text(operand).decode("latin-1")
            rec = {"stream": stream, "atom": atom, "operand": operand, "item": None,
                   "dir": st["dir"], "file": st["file"], "refused": st["refused"], "pattern": st["pattern"]}
            if operand is not None:
                n = operand_number(operand)   # a text's first bytes too
                self.numbers |= {n, n & 0xFFFF, n & 0xFF}
            if operand is not None and operand[0] in ("x", "t"):
                self.numbers.add(len(operand[1]))
            if atom == 2:
                st["item"] = operand_number(operand) & 0xFFFF
            elif atom == 3:
                item = st["item"]
                rec["item"] = item
                text = operand_text(operand).decode("latin-1")
                if item in (7, 42):
                    st["dir"] = text
                elif item in (6, 43):
                    st["file"] = text
                elif item in (8, 44):
                    st["dir"], st["file"] = text.rsplit("\\", 1) if "\\" in text else ("", text)
                if item in (7, 42, 8, 44):
                    st["refused"] = len(st["dir"]) > MAX_PATH_TEXT
                if item not in TEXT_ITEMS:
                    st["set"][item] = True
                    n = operand_number(operand)
                    if item == 19:
                        self.offsets.append(n)
                    if item == 13 and operand is not None and not is_empty_operand(operand):
                        self.indent = max(self.indent, n & 0xFFFF)
            elif atom == 4:
                # Empty data is no data: the item atom 2 chose.
                given = operand is not None and not is_empty_operand(operand)
                rec["item"] = (operand_number(operand) if given else st["item"]) & 0xFFFF
                rec["set"] = st["set"].get(rec["item"], False)
            elif atom == 36:
                text = operand_text(operand).decode("latin-1")
                st["dir"] = APPDIR + ("\\" + text if text else "")
                st["refused"] = len(st["dir"]) > MAX_PATH_TEXT
            elif atom == 28:
                self.offsets.append(operand_number(operand))
            elif atom == 27 and operand is not None:
                data = operand[1] if operand[0] != "n" else b"\0"
                self.appended += (len(data) + 260 * data.count(b"\x1b") + 1)
            elif atom == 35:
                self.appended += len(operand[1]) if operand and operand[0] != "n" else 12
                self.appended += 300
            if atom in (21, 23, 24, 42):
                self.reshaped.add(cp_lower(st["file"].rsplit("\\", 1)[-1]))
                if atom in (24, 42):
                    self.reshaped.add(cp_lower(operand_text(operand).decode("latin-1").rsplit("\\", 1)[-1]))
            if atom == 3 and rec["item"] == 34:
                self.reshaped.add(cp_lower(operand_text(operand).decode("latin-1").rsplit("\\", 1)[-1]))
            track_nest(nest.setdefault(stream, {"ext": "", "desc": "", "type": None, "group": None,
                                                "groups": {}, "live": set()}), st, atom, operand)
            rec["nest"] = {d: {e for e in m if e in nest[stream]["live"]}
                           for d, m in nest[stream]["groups"].items()}
            rec["dir_after"], rec["file_after"] = st["dir"], st["file"]
            self.records.append(rec)

    def growth_bound(self, start_sizes):
        offsets = [o for o in self.offsets if o < 1 << 31]
        base = max([max(offsets)] + [s for s in start_sizes])
        # Each byte appended may become a line of its own: indent and line end.
        return 2 * base + self.appended * (self.indent + 4) + 4096


MSG_LINE_RE = re.compile(r"^msg (\d+)\b")


def track_nest(n, st, atom, operand):
    """The groups a script names "Nest...", and the extensions of the types
    it put in each (atom 14 without data: the stream's type into its group)
    and has not unregistered (atom 12 without data)."""
    if atom == 3 and st["item"] == 3:
        n["ext"] = operand_text(operand).decode("latin-1").upper()
    elif atom == 3 and st["item"] == 4:
        n["desc"] = operand_text(operand).decode("latin-1")
    elif atom == 11:
        if operand_number(operand) & 0xFFFF:
            n["group"] = n["desc"]
            if n["desc"].startswith("Nest"):
                n["groups"][n["desc"]] = set()
        else:
            n["type"] = n["ext"]
            n["live"].add(n["ext"])
    elif atom == 14 and operand is None and n["group"] in n["groups"] and n["type"] is not None:
        n["groups"][n["group"]].add(n["type"])
    elif atom == 12 and operand is None and n["type"] is not None:
        n["live"].discard(n["type"])


# ---------------------------------------------------------------------------
# What a run adds: failed calls, held files, twins (player.CheckingPlayer
# plays them)
# ---------------------------------------------------------------------------
FAILED_RE = re.compile(r"^failed: (.+) (\d+)$")
HELD_RE = re.compile(r"^held: (\d+)$")


def twin_lines(lines):
    """The script with every empty operand of a number row dropped, or None
    when it has none."""
    out, changed, item = [], False, {}
    for line in lines:
        p = parse_atom(line)
        if p is not None:
            stream, atom, operand = p
            if atom == 2:
                item[stream] = operand_number(operand) & 0xFFFF
            number_row = atom in NUMBER_ROWS or (atom == 3 and item.get(stream, 0) not in TEXT_ITEMS)
            if number_row and is_empty_operand(operand):
                line = re.sub(r' (""|x:)(?= |$)', "", line, count=1)
                changed = True
        out.append(line)
    return out if changed else None


def take_failed(result):
    """Moves the native transcript's "failed:" lines into
    result["failed"]: {record index: [(call, error)]}, and its "held:"
    lines into result["held"]: {record index: files open after it}."""
    lines = result["native"][0]
    if lines is None or "failed" in result:
        result.setdefault("failed", {})
        result.setdefault("held", {})
        return
    kept, failed, held, index, pending = [], {}, {}, 0, []
    for line in lines:
        m = FAILED_RE.match(line)
        if m:
            pending.append((m.group(1), int(m.group(2))))
            continue
        m = HELD_RE.match(line)
        if m:
            held[index] = int(m.group(1))
            continue
        if RESULT_RE.match(line):
            if pending:
                failed[index] = pending
                pending = []
            index += 1
        kept.append(line)
    result["native"] = (kept, result["native"][1])
    result["failed"] = failed
    result["held"] = held


# ---------------------------------------------------------------------------
# The checks
# ---------------------------------------------------------------------------
NUMBER_VALUE_RE = re.compile(r"^atom \d+ \d+: value (\d+) status \d+$")
TEXT_VALUE_RE = re.compile(r'^atom \d+ \d+: value "((?:[^"\\]|\\.)*)" status \d+$')
FOLDER_PATH_RE = re.compile(r"^([Mm]:\\)[Ww]\d{5}(?=\\|$)")
DIALOG_RE = re.compile(r'^dialog: (open|save) .* filter (none|"((?:[^"\\]|\\.)*)") index (\d+) ')


def text_value(line):
    m = TEXT_VALUE_RE.match(line)
    return unquote(m.group(1)).decode("latin-1") if m else None


def check(case, result, croot_names=()):
    """[(signature, message)]: the invariants the case breaks, on each side."""
    model = Model(case.lines)
    found = []
    for side in ("native", "windows"):
        lines = result[side][0]
        if lines is None:
            continue
        recs, _ = records_of(lines)
        found += [(side + " " + s, side + ": " + m) for s, m in check_side(case, model, recs, result[side][1],
                                                                          croot_names)]
        touched = result.get("touched", {}).get(side, [])
        outside = [k[len("<outside> "):] for k in result[side][1] if k.startswith("<outside> ")]
        for name in touched + outside:
            found.append((side + " outside: touched", side + ": touched outside its folder: " + name))
    found += check_failed(model, records_of(result["native"][0] or [])[0], result.get("failed", {}))
    found += check_held(records_of(result["native"][0] or [])[0], result.get("held", {}))
    if "twin" in result:
        found += check_twin(case, result, result["twin"])
    # One finding per invariant and operation, naming the builds that break it.
    kinds = {}
    for sig, msg in found:
        side, rest = sig.split(" ", 1)
        sides, first = kinds.setdefault(rest, ([], msg.split(": ", 1)[1]))
        if side not in sides:
            sides.append(side)
    return [("%s (%s)" % (rest, " and ".join(sides)), "%s: %s" % (" and ".join(sides), msg))
            for rest, (sides, msg) in kinds.items()]


def what(rec):
    if rec["atom"] == -1:
        return "msg %d" % rec["msg"]
    if rec["atom"] == 4:
        return "item %d" % rec["item"]
    return "atom %d" % rec["atom"]


def check_side(case, model, recs, tree, croot_names):
    found = []
    explained = model.numbers
    type_count = {}
    for i, (extra, line) in enumerate(recs):
        rec = model.records[i] if i < len(model.records) else None
        for x in extra:
            if x.startswith("log:"):
                for n in re.findall(r"\b\d+\b", x):
                    if int(n) >= 65536 and int(n) not in explained:
                        found.append(("address: log", "a log line names %s, a host address: %s" % (n, x)))
        if rec is None:
            continue
        m = NUMBER_VALUE_RE.match(line)
        atom = rec["atom"]
        if m and atom not in ADDRESS_ANSWERS and not (atom == 4 and rec["item"] in TEXT_ITEMS):
            v = int(m.group(1))
            if v >= 65536 and v not in explained:
                found.append(("address: %s" % what(rec), "%s reads back %d, a host address (line %d)" %
                              (what(rec), v, i + 1)))
            elif atom == 4 and rec["item"] in CLIENT_ITEMS and rec.get("set") and v not in explained:
                found.append(("address: %s" % what(rec), "item %d reads back %d, which the script never "
                              "gave it (a host address cut to the item's width; line %d)" % (rec["item"], v, i + 1)))
        if atom == 4 and rec["item"] == 22 and m:
            type_count[rec["stream"]] = int(m.group(1))
        if atom in (17, 18):
            # The count read right before the dialog (answer lines are no records).
            before = model.records[i - 1] if i > 0 else None
            fresh = before is not None and before["atom"] == 4 and before["item"] == 22
            groups = any(r["atom"] == 11 and operand_number(r["operand"]) != 0 for r in model.records[:i])
            found += check_filter(extra, type_count.get(rec["stream"]) if fresh else None, groups)
            found += check_nest(extra, rec["nest"])
        if atom in (32, 33):
            name = text_value(line)
            folder = rec["dir"]
            # A pattern with ".." names the folder above on purpose, and "."
            # (or dots alone) the folder itself, by its name.
            pattern = rec["pattern"]
            inside = folder.startswith((CASE_ROOT, APPDIR)) and ".." not in folder.split("\\") and \
                ".." not in pattern and pattern.rstrip(". ") != ""
            if name and (inside or len(folder) > MAX_PATH_TEXT) and \
                    (FOLDER_RE.fullmatch(name) or name.lower() in croot_names):
                found.append(("outside: search", "a search finds %s, outside the script's folder" % name))
        if atom == 4 and rec["item"] in (42, 44):
            # The script names its folder by the token, the transcript by its number.
            got = text_value(line)
            got = got and FOLDER_PATH_RE.sub(lambda m: m.group(1) + FOLDER_TOKEN, got)
            want = rec["dir"] if rec["item"] == 42 else rec["dir"] + "\\" + rec["file"]
            if got and len(want) > MAX_PATH_TEXT and want.lower().startswith(got.lower()):
                found.append(("cut: item %d" % rec["item"], "item %d reads back the first %d characters of "
                              "a %d-character path" % (rec["item"], len(got), len(want))))
        if atom == 4 and rec["item"] == 10 and m and int(m.group(1)) == 3 and i > 0:
            op = model.records[i - 1]
            path = (op["dir"] + "\\" + op["file"]).replace(FOLDER_TOKEN, "W00000")
            plain = re.fullmatch(r"[A-Za-z]:(\\[A-Za-z0-9_.-]*[A-Za-z0-9_])+", path or "")
            if op["atom"] in (21, 22, 23, 42) and plain and len(path) <= MAX_PATH_TEXT and \
                    op["dir"].startswith(("M:\\W", APPDIR)):
                found.append(("cut: refusal outlives", "atom %d on the fitting path %s leaves code 3" %
                              (op["atom"], FOLDER_RE.sub("W*", path))))
    found += check_box(recs)
    for kind, rel, data, ro in case.tree:
        now = tree.get(rel)
        name = cp_lower(rel.rsplit("\\", 1)[-1])
        # A name in 8.3 form ("~") may be another entry's short name: the
        # script may have reshaped any file.
        by_short_name = any("~" in n for n in model.reshaped)
        if kind == "f" and now and now[0] == "f" and now[1] < len(data) and name not in model.reshaped and \
                not by_short_name:
            found.append(("shrink", "%s got shorter, %d bytes of %d, and the script never created, deleted, "
                          "renamed or copied onto it" % (rel, now[1], len(data))))
    start = [len(d) for kind, rel, d, ro in case.tree if kind == "f"]
    bound = model.growth_bound(start)
    for rel, (kind, size, digest, ro) in tree.items():
        if kind == "f" and size > bound:
            found.append(("growth", "%s grew to %d bytes; the script named offsets up to %d and appended "
                          "at most %d" % (rel, size, max(o for o in model.offsets if o < 1 << 31), bound)))
    return found


def dialog_filters(extra):
    """Each dialog line that shows a filter, with the filter's entries
    (description, pattern, description, ...)."""
    for x in extra:
        m = DIALOG_RE.match(x)
        if m and m.group(2) != "none":
            yield m, unquote(m.group(3)).decode("latin-1").split("|")[:-1]


def check_filter(extra, count, groups):
    found = []
    for m, entries in dialog_filters(extra):
        unknown = len({y for y in extra if y.startswith("log: ConstructFilter:Unknown file type")})
        index = int(m.group(4))
        if "" in entries or len(entries) % 2:
            found.append(("filter: entries", "the %s dialog's filter holds an empty entry or a description "
                          "without its pattern: %s" % (m.group(1), m.group(3))))
        # A group without a member offers nothing and is left out of the
        # list: fewer entries than listed types is allowed where groups are.
        if count is not None and (len(entries) // 2 > count + 1 - unknown or
                                  (len(entries) // 2 < count + 1 - unknown and not groups)):
            found.append(("filter: count", "the %s dialog's filter holds %d entries besides All Files for %d "
                          "listed types: %s" % (m.group(1), len(entries) // 2 - 1, count - unknown, m.group(3))))
        if index > len(entries) // 2:
            found.append(("filter: index", "the %s dialog opens at index %d of %d entries" %
                          (m.group(1), index, len(entries) // 2)))
    return found


PIECE_RE = re.compile(r"^\*\.(.*)$")


def check_nest(extra, nest):
    """The entries of the "Nest" groups offer only their live type members."""
    found = []
    for m, entries in dialog_filters(extra):
        for desc, pattern in zip(entries[0::2], entries[1::2]):
            if desc not in nest:
                continue
            for piece in pattern.split(";"):
                p = PIECE_RE.match(piece)
                if not p or p.group(1).upper() not in nest[desc]:
                    found.append(("filter: group", "the group %s offers %s, which is no type it holds (it "
                                  "holds %s): %s" % (desc, piece, sorted(nest[desc]) or "none", m.group(3))))
                    break
    return found


BOX_ANSWER_RE = re.compile(r"^msg 40: result (\d+) ")


def check_box(recs):
    """At most one box up; message 40 answers 0 exactly when none is."""
    up = 0
    for i, (extra, line) in enumerate(recs):
        for x in extra:
            if x.startswith("printbox: open"):
                up += 1
                if up > 1:
                    return [("box: two up", "a print-status box opens while another is up (line %d): "
                             "the first is lost track of" % (i + 1))]
            elif x == "printbox: destroy":
                up = max(up - 1, 0)
        m = BOX_ANSWER_RE.match(line)
        if m and (int(m.group(1)) == 0) != (up == 0):
            return [("box: message 40", "message 40 answers %s with %d box%s up (line %d)" %
                     (m.group(1), up, "" if up == 1 else "es", i + 1))]
    return []


def check_held(recs, held):
    """No file is held open after the script's last answer, when every
    context has closed."""
    if recs and held.get(len(recs) - 1):
        return [("native held: closed contexts", "native: every context has closed, yet %d file%s held "
                 "open" % (held[len(recs) - 1], " is" if held[len(recs) - 1] == 1 else "s are"))]
    return []


def check_failed(model, recs, failed):
    found = []
    for i, calls in sorted(failed.items()):
        if i >= len(model.records) or i + 1 >= len(recs) or i + 1 >= len(model.records):
            continue
        rec, nxt = model.records[i], model.records[i + 1]
        if rec["atom"] not in FILE_OPS or nxt["atom"] != 4 or nxt["item"] != 10 or nxt["stream"] != rec["stream"]:
            continue
        m = NUMBER_VALUE_RE.match(recs[i + 1][1])
        if not m or int(m.group(1)) != 0:
            continue
        calls = [(c, e) for c, e in calls if (rec["atom"], c, e) not in EXPECTED_FAILURES]
        if calls:
            found.append(("native unreported: atom %d %s %d" % (rec["atom"], calls[0][0], calls[0][1]),
                          "native: atom %d: %s failed (error %d) and item 10 reads 0" %
                          (rec["atom"], calls[0][0], calls[0][1])))
    return found


ID_LOG_RE = re.compile(r"^(log: .*(?:type|[Gg]roup|registered).*?)[\d |]+$")
EVENT_RE = re.compile(r"^(send: kind 11 target \d+ msg \d+ args \d+) \d+")  # the type id


def mask_ids(rec, model_rec):
    """A record with the registry's ids masked: they are the run's (records
    are taken over newest first), so a twin played later gets others."""
    extra = [EVENT_RE.sub(r"\1 ID", ID_LOG_RE.sub(r"\1 ID", x)) for x in rec[0]]
    line = rec[1]
    if model_rec and model_rec["atom"] == 4 and model_rec["item"] in (1, 2):
        line = NUMBER_VALUE_RE.sub("ID", line) if NUMBER_VALUE_RE.match(line) else line
    return (extra, line)


def check_twin(case, result, twin):
    found = []
    for side in ("native", "windows"):
        a, b = result[side][0], twin[side][0]
        if a is None or b is None:
            continue
        # The folder's number and the print-status box's window are the run's.
        mask = lambda t: [BOX_EVENT_RE.sub(r"\1<box>", BOX_LINE_RE.sub(r"\1<box>\2", FOLDER_RE.sub("W*", l)))
                          for l in t]
        a, b = records_of(mask(a))[0], records_of(mask(b))[0]
        recs = Model(case.lines).records
        a = [mask_ids(r, recs[k] if k < len(recs) else None) for k, r in enumerate(a)]
        b = [mask_ids(r, recs[k] if k < len(recs) else None) for k, r in enumerate(b)]
        a, b = a[:len(recs)], b[:len(recs)]   # the script's own lines, not its end
        for k in range(min(len(a), len(b))):
            rec = recs[k] if k < len(recs) else None
            if rec and rec["atom"] == 4 and rec["item"] in PLATFORM_ITEMS:
                continue
            if rec and (rec["atom"] in ADDRESS_ANSWERS or (rec["atom"] == 4 and rec["item"] in TEXT_ITEMS)) \
                    and NUMBER_VALUE_RE.match(a[k][1]) and NUMBER_VALUE_RE.match(b[k][1]) and a[k][0] == b[k][0]:
                continue  # the address of a text: another in each run
            if a[k] != b[k]:
                r = recs[k] if k < len(recs) else None
                show = lambda rec: " / ".join(rec[0] + [rec[1]])
                found.append(("%s empty: %s" % (side, what(r) if r else "end"),
                              "%s: with empty operands, atom line %d prints %s; without them %s" %
                              (side, k + 1, show(a[k]), show(b[k]))))
                break
        else:
            if len(a) != len(b):
                found.append(("%s empty: length" % side, "%s: the twin without empty operands answers %d "
                              "lines, the script %d" % (side, len(b), len(a))))
    return found


# ---------------------------------------------------------------------------
# The run's findings: summed up, cut down, saved
# ---------------------------------------------------------------------------
def croot_names(player):
    return {n.lower() for s in player.croot for n in player.c_before[s]}


def cut_down(player, case, sig):
    """The case cut down while it breaks the same invariant at the same kind
    of operation (the signature check() gives)."""
    names = croot_names(player)
    return minimize(player, case, lambda c, r: any(s == sig for s, _ in check(c, r, names)), whole_tree=False)


def summarize(player, broken, findings_max, quiet=False):
    """broken: [(case, [(sig, message)])]. Prints the kinds, cuts down and
    saves one script per kind; answers the count of scripts that break an
    invariant."""
    if not broken:
        print("differential: every script keeps the invariants of each build (address, growth, unreported, "
              "outside, filter, empty, cut, shrink, held, box)")
        return 0
    kinds = {}
    for case, found in broken:
        for sig, msg in found:
            kinds.setdefault(sig, []).append((case, msg))
    print("differential: %d scripts break an invariant of a build" % len(broken))
    for sig, members in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        print("  %4d scripts (first %s): %s" % (len(members), members[0][0].name.split(" (")[0], sig))
    os.makedirs(os.path.join(player.work, "findings"), exist_ok=True)
    index = 0
    for sig, members in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        if index >= findings_max:
            break
        case, msg = members[0]
        small = cut_down(player, case, sig)
        index += 1
        again = [m for s, m in check(small, player.play([small])[0], croot_names(player)) if s == sig]
        path = os.path.join(player.work, "findings", "invariant-%d.fms" % index)
        with open(path, "w", encoding="latin-1") as f:
            f.write(small.file_text())
        print("\n== invariant %d: %s (%s)" % (index, sig, small.name))
        print("   " + (again[0] if again else msg))
        print("-- %s (the folder's entries are its '# tree:' lines)" % path)
        print(small.file_text(), end="")
        print("-- replay on both builds: scripts/differential --replay %s" % path)
    return len(broken)
