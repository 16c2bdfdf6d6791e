"""edges: the family of scripts that meets the invariants.

Empty operands ("" and x:) on every atom, with a file open for them to act
on; empty, blank and over-long descriptions, extensions and group names,
groups with no members, and the Open and Save As dialogs over them; folders
refused (too long, or not fitting with the name) followed by every atom that
names or searches a file; copies and read-alls that fail (missing source,
missing folder, read-only or open target, no open file); appends of nothing
and of lengths past 16 bits into a file with contents; a file left open on
another stream whose context then closes (atom 1, message 1, atom 6, the
client's end of the stream, message 42 after a deferred close, the
print-status box's button), then renamed; print-status boxes opened twice,
pressed, closed and asked about (message 40); groups whose member has been
unregistered and taken over by a group, which then tries to join itself.
Each shape draws only from gen.rng, so a seed makes the same script every
time.
"""

from .script import CASE_ROOT, SETUP_END, quote

EVERY_ATOM = [0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14, 15, 16, 17, 18, 20, 22, 24, 27, 28, 32, 34, 35, 36, 37, 42]


def edge_ops(gen, count):
    rng = gen.rng
    gen.prepare_files()
    gen.item(42, quote(CASE_ROOT.encode()))
    gen.item(43, quote(rng.choice(gen.names or ["first.txt"]).encode()))
    gen.emit(SETUP_END)
    shapes = [edge_empty, edge_types, edge_refused, edge_failing, edge_keep, edge_held, edge_boxes, edge_nest]
    for _ in range(count):
        rng.choice(shapes)(gen)
    gen.atom(26)
    gen.atom(38)


def empty(gen):
    return gen.rng.choice(['""', "x:"])


def edge_empty(gen):
    """An empty operand on an atom, with a file open for it to act on."""
    rng = gen.rng
    atom = rng.choice(EVERY_ATOM)
    if atom in (22, 27, 28, 37) or rng.random() < 0.3:
        gen.atom(22, "n:2")
        gen.result()
    if atom == 3:
        gen.atom(2, "n:%d" % rng.choice([11, 12, 13, 14, 15, 19, 33, 41, 42, 43, 3, 4]))
    if atom == 20:
        gen.emit("answer print cancel")
    if atom in (17, 18):
        gen.atom(4, "n:22")
        gen.emit("answer %s %s" % ("open" if atom == 17 else "save", rng.choice(["cancel", "LETTER.TXT 1"])))
    if atom in (34, 35):
        gen.item(34, quote((CASE_ROOT + "\\edge.ini").encode()))
    if atom == 0:
        gen.atom(0, empty(gen))
        return
    if atom == 1:
        # Closes the stream's own context, as without data: open it again.
        gen.atom(1, empty(gen))
        gen.atom(0)
        gen.item(42, quote(CASE_ROOT.encode()))
        gen.item(43, quote(gen.rng.choice(gen.names or ["first.txt"]).encode()))
        return
    # An answer that may be a text's address is shown as the text.
    gen.atom(atom, empty(gen), text=atom in (4, 32, 33, 34, 41))
    if atom == 20:
        gen.atom(20, "x:03")
    if atom == 3:
        gen.atom(4, text=True)  # a text item answers its text's address
    if atom in (28, 22):
        gen.result()
        gen.atom(27, quote(b"after"))
    gen.result()
    gen.atom(4, "n:%d" % rng.choice([32, 9, 12, 11, 1, 22]))
    gen.atom(26)
    if atom == 36:
        gen.item(42, quote(CASE_ROOT.encode()))


def edge_text(gen, limit):
    rng = gen.rng
    return rng.choice(["", " ", "   ", "\t", "x" * limit, "y" * (limit + 1), "z" * 300, gen.word()])


def edge_types(gen):
    """Types and groups with empty, blank and over-long texts, groups with
    and without members, and the dialogs over them."""
    rng = gen.rng
    # Ids are the run's (a registry outlives scripts): the script names
    # none. A type joins the group registered last (atom 14 without data:
    # typeId into groupId); a group registered after every type has none.
    types = gen.__dict__.setdefault("edge_types", [])
    group_made = False
    for _ in range(rng.randint(1, 4)):
        group = rng.random() < 0.35
        gen.item(3, quote((edge_text(gen, 259) if rng.random() < 0.4 else gen.word(3)).encode()))
        gen.item(4, quote(edge_text(gen, 63).encode()))
        gen.item(5, "n:%d" % rng.choice([0, 256, 4]))
        gen.atom(11, "n:1" if group else "n:0")
        types.append(group)
        group_made = group_made or group
        if not group and group_made and rng.random() < 0.6:
            gen.atom(14)
        if not group and rng.random() < 0.5:
            gen.atom(7)
    # Every registered type and group into the list: typeMask 0 selects all.
    gen.item(17, "n:0")
    gen.item(18, "n:0")
    gen.atom(9)
    for _ in range(rng.randint(1, 2)):
        atom = rng.choice([17, 18])
        gen.item(6, quote(rng.choice([b"LETTER.WRI", b"NOTE.TXT", b""])))
        gen.atom(4, "n:22")
        answer = rng.choice(["cancel", "LETTER.WRI %d" % rng.randint(0, len(types) + 2), "DOC.TXT"])
        gen.emit("answer %s %s" % ("open" if atom == 17 else "save",
                                   answer if answer == "cancel" else CASE_ROOT + "\\" + answer))
        gen.atom(atom, quote(b"Pick"))
        gen.result()
        gen.atom(4, "n:1")
    gen.item(42, quote(CASE_ROOT.encode()))


NAMING_ATOMS = [21, 22, 23, 24, 27, 37, 42, 32, 36, 4]


def edge_refused(gen):
    """A folder refused (too long, or with the name not fitting), then an
    atom that names or searches a file."""
    rng = gen.rng
    shape = rng.randrange(4)
    if shape == 0:
        gen.item(rng.choice([42, 7]), quote((CASE_ROOT + "\\" + "d" * rng.choice([252, 260, 300])).encode()))
    elif shape == 1:
        gen.item(rng.choice([44, 8]), quote((CASE_ROOT + "\\" + "d" * 260 + "\\x.txt").encode()))
    elif shape == 2:
        gen.item(42, quote((CASE_ROOT + "\\" + "f" * rng.choice([200, 240])).encode()))
        gen.item(43, quote(("n" * rng.choice([40, 60, 80]) + ".txt").encode()))
    else:
        gen.atom(36, quote(("p" * rng.choice([250, 300])).encode()))
    for _ in range(rng.randint(1, 3)):
        atom = rng.choice(NAMING_ATOMS)
        if atom == 36:
            gen.atom(36, quote(rng.choice([b"DATA", b"", b"q" * 300])))
            gen.atom(4, "n:42", text=True)
            gen.atom(4, "n:44", text=True)
            gen.search("*")
            gen.result()
            gen.atom(22, "n:0")
            gen.result()
            gen.atom(26)
            break  # nothing is made in the client's folder: later scripts share it
        elif atom == 32:
            gen.search(rng.choice(["*", "*.*", "W*"]))
            gen.result()
            continue
        elif atom == 4:
            gen.atom(4, "n:%d" % rng.choice([44, 42, 8]), text=True)
            continue
        elif atom in (24, 42):
            gen.atom(atom, quote(b"copy.txt"))
        elif atom == 27:
            gen.atom(27, quote(b"text"))
        elif atom == 22:
            gen.atom(22, "n:%d" % rng.choice([0, 2]))
        else:
            gen.atom(atom)
        gen.result()
        gen.atom(26)
    gen.item(42, quote(CASE_ROOT.encode()))
    gen.item(43, quote(rng.choice(gen.names or ["first.txt"]).encode()))


def edge_failing(gen):
    """Copies and read-alls that fail."""
    rng = gen.rng
    shape = rng.randrange(5)
    if shape == 0:        # missing source
        gen.item(43, quote(b"missing.txt"))
    elif shape == 1:      # missing folder
        gen.item(42, quote((CASE_ROOT + "\\nofolder").encode()))
        gen.item(43, quote(b"a.txt"))
    elif shape == 2:      # a read-only target
        ro = [rel for kind, rel, d, r in gen.tree if r and "\\" not in rel]
        if ro:
            gen.item(43, quote(rng.choice(gen.names).encode()))
            gen.atom(42, quote(rng.choice(ro).encode()))
            gen.result()
            return
    elif shape == 3:      # the target open
        if gen.names:
            target = rng.choice(gen.names)
            gen.item(43, quote(target.encode()))
            gen.atom(22, "n:%d" % rng.choice([1, 2]))
            gen.result()
            gen.item(43, quote(rng.choice(gen.names).encode()))
            gen.atom(42, quote(target.encode()))
            gen.result()
            gen.atom(26)
            gen.item(43, quote(target.encode()))
            gen.atom(26)
            return
    if rng.random() < 0.5:
        gen.atom(42, quote(b"backup.txt"))
    else:
        if rng.random() < 0.5:
            gen.atom(22, "n:%d" % rng.choice([0, 1]))
            gen.result()
        gen.atom(37, rng.choice([None, "n:5"]))
    gen.result()
    gen.atom(26)
    gen.item(42, quote(CASE_ROOT.encode()))


def written_files(gen):
    """Files of the folder with contents that the script may write to."""
    return [rel for kind, rel, d, ro in gen.tree
            if kind == "f" and d and not ro and "\\" not in rel and rel not in gen.spoiled]


def edge_keep(gen):
    """An append of nothing, or of a length past 16 bits, into a file with
    contents, at its start or after a seek."""
    rng = gen.rng
    files = written_files(gen)
    if not files:
        return
    gen.item(43, quote(rng.choice(files).encode("latin-1")))
    gen.atom(22, "n:%d" % rng.choice([1, 2, 4, 5]))
    gen.result()
    if rng.random() < 0.6:
        gen.atom(28, "n:%d" % rng.randint(0, 5))
    way = rng.randrange(4)
    if way == 0:
        gen.atom(27, empty(gen))
    elif way == 1:
        gen.atom(27)
    else:
        # The count is all a message says of its length: 0, or past 16 bits.
        gen.emit('msg 27 %d "abc" %d' % (gen.stream, rng.choice([0, 65536, 131075])))
    gen.result()
    gen.atom(26)
    gen.result()


def other_stream(gen, name):
    """A second stream with a context, on a file of the script's folder."""
    other = gen.stream + 1
    gen.atom(0, stream=other)
    for item, value in ((42, CASE_ROOT), (43, name)):
        gen.atom(2, "n:%d" % item, stream=other)
        gen.atom(3, quote(value.encode("latin-1")), stream=other)
    return other


def edge_held(gen):
    """A file left open, its writer holding a line, on a stream whose
    context then closes by one of its ways; then another stream renames the
    file and back."""
    rng = gen.rng
    files = written_files(gen)
    name = rng.choice(files) if files and rng.random() < 0.7 else "held%d.txt" % rng.randint(0, 99)
    other = other_stream(gen, name)
    if name not in files:
        gen.atom(21, stream=other)
    gen.atom(22, "n:%d" % rng.choice([1, 2, 4, 5]), stream=other)
    gen.atom(29, stream=other)
    gen.atom(27, quote(("held " + gen.word()).encode()), stream=other)
    way = rng.randrange(6)
    if way == 0:
        gen.atom(1, stream=other)
    elif way == 1:
        gen.emit("msg 1 %d 0 0" % other)
    elif way == 2:
        gen.atom(2, "n:10", stream=other)
        gen.atom(3, "n:2", stream=other)
        gen.atom(6, "n:2", stream=other)
    elif way == 3:
        gen.emit("notify 1 %d" % other)
    elif way == 4:
        gen.emit("msg 41 1")
        gen.atom(1, stream=other)
        gen.emit("msg 42")
    else:
        gen.emit("msg 41 1")
        gen.atom(20, "x:02", stream=other)
        gen.emit("press")
        gen.emit("pump")
        gen.emit("msg 41 0")
    moved = "moved%d.txt" % rng.randint(0, 99)
    gen.item(43, quote(name.encode("latin-1")))
    gen.atom(24, quote(moved.encode()))
    gen.result()
    gen.item(43, quote(moved.encode()))
    gen.atom(24, quote(name.encode("latin-1")))
    gen.result()
    gen.item(43, quote(name.encode("latin-1")))


def edge_boxes(gen):
    """Print-status boxes: one or two opened, pressed or closed by kind 3,
    message 40 asked between, a close deferred meanwhile."""
    rng = gen.rng
    other = other_stream(gen, rng.choice(gen.names or ["first.txt"]))
    for stream in (gen.stream, other):
        gen.atom(2, "n:29", stream=stream)
        gen.atom(3, quote(("Printing " + gen.word()).encode()), stream=stream)
    gen.atom(20, "x:02", stream=rng.choice([gen.stream, other]))
    if rng.random() < 0.7:
        gen.atom(20, "x:02", stream=rng.choice([gen.stream, other]))
    gen.emit("msg 40")
    way = rng.randrange(3)
    if way == 0:
        gen.emit("press")
    elif way == 1:
        gen.atom(20, "x:03")
    else:
        gen.emit("msg 41 1")
        gen.atom(1, stream=other)
        gen.emit("press")
    gen.emit("msg 40")
    gen.emit("pump")
    gen.emit("press")
    gen.atom(20, "x:03")
    gen.emit("pump")
    gen.emit("msg 41 0")
    gen.emit("msg 40")


NEST_FLAG = 0x4000


def edge_nest(gen):
    """A group whose member is unregistered and its record taken over by a
    group, which then tries to join itself; the list and an Open dialog
    over both."""
    rng = gen.rng
    ext = "N" + "".join(rng.choice("ABCDEFGHJKLMNPQRSTUVWXYZ") for _ in range(6))
    # A flag bit of the client's marks the shape's records, which atom 9
    # then lists (typeMask selects the bit, typeMatch wants it set).
    gen.item(5, "n:%d" % NEST_FLAG)
    gen.item(3, quote(ext.encode()))
    gen.item(4, quote(b"Nest member"))
    gen.atom(11, "n:0")
    gen.item(4, quote(("Nest" + ext).encode()))
    gen.atom(11, "n:1")
    gen.atom(14)
    if rng.random() < 0.5:
        gen.item(3, quote((ext + "B").encode()))
        gen.atom(11, "n:0")
        gen.atom(14)
    gen.atom(12)
    # The newest unregistered record is the member's: the group takes it
    # over, id and all, and its own id is the stream's typeId.
    gen.item(4, quote(("Nest" + ext + "H").encode()))
    gen.atom(11, "n:1")
    if rng.random() < 0.7:
        gen.atom(14)
    gen.item(17, "n:%d" % NEST_FLAG)
    gen.item(18, "n:0")
    gen.atom(9)
    gen.atom(4, "n:22")
    gen.emit("answer %s cancel" % rng.choice(["open", "save"]))
    gen.atom(rng.choice([17, 18]), quote(b"Pick"))
    gen.result()
