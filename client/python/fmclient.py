"""Drive fmclient, the File Manager's stand-in client, from a Python program.

fmclient plays a form script and prints a transcript.  Started as
``fmclient -`` it reads the script from standard input and answers each line
as soon as it reads it, so a program can send a line, read what the
transcript says, and decide the next line from it: feed one atom's answer to
a later atom, act on a question a form was asked, loop over a search.

    from fmclient import FmClient

    with FmClient.native("build/native/client/fmclient", drives={"W": "/tmp/work"}) as fm:
        fm.atom(1, 0)                          # open stream 1's context
        fm.set_item(1, 42, "W:\\")             # directory
        first = fm.atom(1, 32, "*.TXT", text=True)
        while first.value:
            print(first.value)
            first = fm.atom(1, 33, text=True)

Each call returns a Reply: ``value`` (the atom's value or the message's
result: an int, or a str where the row answers a text's address and text was
asked for), ``status``, ``buffers`` (a message's 260-byte buffers, as texts)
and ``lines``, the transcript lines that came with it (log:, send:, post:,
dialog:, box:, print:, printbox:, event lines, ...), in order.

A failed start, a script error (fmclient's exit 2, "FILE:LINE: message" on
standard error) and a crash of fmclient (its exit 3 and the last line
"crash: ...") raise FmClientError (StartError, ScriptError, Crash) carrying
the transcript so far, standard error and the exit status.

Either build: ``FmClient.native(program)`` runs the native fmclient;
``FmClient.wine(program, runner, prefix)`` runs fmclient.exe through a Wine
runner (the build tree's cmake/wine64-run.sh or wine32-run.sh, with its
Wine prefix); on Windows ``FmClient([r"FileMgr\\fmclient.exe"])`` runs it
directly.  ``FmClient.for_build(build_dir)`` picks from a build tree of the
project.

How a line's answer is known to be complete: an atom's answer ends with its
``atom S N:`` line and a message's with its ``msg N:`` line.  After a line
that prints no answer of its own (answer, press, pump, notify) the module
sends a message that has no row, ``msg 65535``, which the tool answers with 0
and nothing else; its line closes the reply and is not shown.

Standard library only; Python 3.8 or later.
"""

import os
import re
import subprocess
import threading

__all__ = ["FmClient", "Reply", "FmClientError", "StartError", "ScriptError", "Crash", "quote", "unquote"]

# The message that no row answers: it closes the reply of a line without one.
_SYNC = "msg 65535"
_SYNC_LINE = "msg 65535: result 0 status 0"

_ATOM = re.compile(r'^atom (\d+) (\d+): value (.*) status (\d+)$')
_MSG = re.compile(r'^msg (\d+): result (\d+|"(?:[^"\\]|\\.)*") status (\d+)((?: buf "(?:[^"\\]|\\.)*")*)$')
_BUF = re.compile(r' buf ("(?:[^"\\]|\\.)*")')
_ESCAPES = {"r": "\r", "n": "\n", "t": "\t", "e": "\x1b", "\\": "\\", '"': '"'}


def quote(text):
    """A text as a script line writes it: in double quotes, with the escapes
    of the script language for control characters, quotes and backslashes."""
    out = ['"']
    for c in text:
        code = ord(c)
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\r":
            out.append("\\r")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif code < 0x20 or code == 0x7F:
            out.append("\\x%02X" % code)
        elif code > 0xFF:
            raise ValueError("a script text holds bytes of the ANSI code page: %r" % c)
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def unquote(word):
    """The text of a quoted transcript word ("..." with its escapes)."""
    if len(word) < 2 or word[0] != '"' or word[-1] != '"':
        raise ValueError("not a quoted text: %r" % word)
    body, out, i = word[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
        elif body[i + 1] == "x":
            out.append(chr(int(body[i + 2:i + 4], 16)))
            i += 4
        else:
            out.append(_ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
    return "".join(out)


class FmClientError(Exception):
    """fmclient did not answer: ``transcript`` holds its lines so far,
    ``stderr`` what it wrote there, ``status`` its exit status (None while it
    runs), ``line`` the script line that was sent last."""

    def __init__(self, message, transcript, stderr="", status=None, line=None):
        super().__init__(message)
        self.transcript = list(transcript)
        self.stderr = stderr
        self.status = status
        self.line = line


class StartError(FmClientError):
    """fmclient could not be started, or ended before its first answer."""


class ScriptError(FmClientError):
    """fmclient refused a line (exit 2, "FILE:LINE: message" in stderr)."""


class Crash(FmClientError):
    """fmclient crashed: ``crash`` is its last line ("crash: line N ...")."""

    def __init__(self, message, transcript, stderr="", status=None, line=None):
        super().__init__(message, transcript, stderr, status, line)
        self.crash = transcript[-1] if transcript and transcript[-1].startswith("crash: ") else None


class Reply:
    """What the transcript says of one line: value, status, buffers, and the
    other lines that came with it."""

    def __init__(self, value=None, status=None, buffers=(), lines=(), line=None):
        self.value = value
        self.status = status
        self.buffers = list(buffers)
        self.lines = list(lines)
        self.line = line

    def __repr__(self):
        return "Reply(value=%r, status=%r, buffers=%r, lines=%r)" % (self.value, self.status, self.buffers,
                                                                     self.lines)

    def starting(self, prefix):
        """The lines that came with the reply and start with prefix."""
        return [l for l in self.lines if l.startswith(prefix)]


def _value(word):
    return unquote(word) if word.startswith('"') else int(word)


class FmClient:
    """One fmclient process, driven line by line over ``fmclient -``."""

    def __init__(self, command, drives=None, appdir=None, env=None, cwd=None, options=()):
        """command: the program and what runs it, as a list (a runner first
        for Wine); drives: {"W": "/host/folder"} for --drive; appdir: the
        client's folder (--appdir); env: variables added to the environment."""
        args = list(command)
        for letter, folder in (drives or {}).items():
            args += ["--drive", "%s=%s" % (letter, folder)]
        if appdir:
            args += ["--appdir", appdir]
        args += list(options) + ["-"]
        environment = dict(os.environ)
        environment.update(env or {})
        self.transcript = []
        self._last = None
        self._stderr = []
        try:
            self._process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                             stderr=subprocess.PIPE, env=environment, cwd=cwd,
                                             encoding="latin-1", bufsize=1)
        except OSError as e:
            raise StartError("fmclient cannot be started: %s" % e, [], str(e)) from e
        self._reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._reader.start()
        # The first answer shows that the tool was loaded and started.
        self._send(_SYNC)
        self._reply(lambda line: line == _SYNC_LINE, first=True)

    # -- the ways to start it

    @classmethod
    def native(cls, program, **kw):
        return cls([program], **kw)

    @classmethod
    def wine(cls, program, runner, prefix=None, **kw):
        env = dict(kw.pop("env", None) or {})
        if prefix:
            env["FM_WINEPREFIX"] = prefix
        return cls([runner, program], env=env, **kw)

    @classmethod
    def for_build(cls, build_dir, **kw):
        """fmclient of a build tree of the project: the native one, or
        fmclient.exe under the runner that the build's tests use."""
        native = os.path.join(build_dir, "client", "fmclient")
        exe = os.path.join(build_dir, "bin", "fmclient.exe")
        runner = _runner(build_dir)
        if os.path.exists(native):
            return cls(([runner] if runner else []) + [native], **kw)
        if os.path.exists(exe) and runner:
            return cls.wine(exe, runner, os.path.join(build_dir, "wineprefix"), **kw)
        raise StartError("no fmclient in %s" % build_dir, [])

    # -- the script's lines

    def atom(self, stream, number, operand=None, default=None, text=False):
        """Atom number on stream. operand: an int (n:), bytes (x:), a str (a
        text) or a word written as the script writes it ("n:12"), None for
        no data. text: show the value as a text where the row answers a
        text's address."""
        line = "atom %d %d" % (stream, number)
        if operand is not None:
            line += " " + _operand(operand)
        if default is not None:
            line += " default=%d" % default
        if text:
            line += " -> text"
        self._send(line)
        match = self._reply(lambda l: _ATOM.match(l) is not None and l.startswith("atom %d %d:" % (stream, number)))
        m = _ATOM.match(match.line)
        match.value, match.status = _value(m.group(3)), int(m.group(4))
        return match

    def msg(self, number, *args, text=False):
        """Tool message number. args: ints, str (a text), ``FmClient.buf()``
        or ``FmClient.buf("start")`` for a 260-byte buffer, bytes (x:)."""
        line = "msg %d" % number + "".join(" " + _argument(a) for a in args)
        if text:
            line += " -> text"
        self._send(line)
        reply = self._reply(lambda l: _MSG.match(l) is not None and l.startswith("msg %d:" % number))
        m = _MSG.match(reply.line)
        reply.value, reply.status = _value(m.group(2)), int(m.group(3))
        reply.buffers = [unquote(b) for b in _BUF.findall(m.group(4))]
        return reply

    @staticmethod
    def buf(start=None):
        return _Buffer(start)

    def answer(self, what, *how):
        """The user's answer to the next box or dialog, as the script says
        it: answer("box", "yes"), answer("save", "W:\\\\A.TXT", 2),
        answer("print", "ok", "copies=2"), answer("event", 1)."""
        words = ["answer", what]
        for h in how:
            if isinstance(h, int):
                words.append(str(h))
            elif what in ("open", "save") and h not in ("cancel", "error"):
                words.append(quote(h))
            else:
                words.append(str(h))
        return self._plain(" ".join(words))

    def press(self):
        """The print-status box's button."""
        return self._plain("press")

    def pump(self):
        """Deliver the client's posted messages: their lines come back."""
        return self._plain("pump")

    def notify(self, code, stream):
        return self._plain("notify %d %d" % (code, stream))

    def set_item(self, stream, item, value):
        """Atoms 2 and 3: item to value (an int or a text)."""
        self.atom(stream, 2, item)
        return self.atom(stream, 3, value)

    def get_item(self, stream, item, text=False):
        return self.atom(stream, 4, item, text=text).value

    def close(self):
        """Ends the script: the tool shuts down; returns the closing lines
        (heap: ...). Raises as a line does when fmclient fails there."""
        if self._process is None:
            return []  # ended: an error told why
        start = len(self.transcript)
        _close_quietly(self._process.stdin)
        for line in self._process.stdout:
            self.transcript.append(line.rstrip("\n"))
        status = self._process.wait()
        self._reader.join(5)
        self._process.stdout.close()
        self._process.stderr.close()
        self._process = None
        if status != 0:
            self._raise(status)
        return self.transcript[start:]

    def kill(self):
        if self._process is not None:
            self._process.kill()
            self._process.wait()
            self._reader.join(5)
            for stream in (self._process.stdout, self._process.stdin, self._process.stderr):
                _close_quietly(stream)
            self._process = None

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        if error is None:
            self.close()
        else:
            self.kill()
        return False

    # -- inside

    def _read_stderr(self):
        try:
            for line in self._process.stderr:
                self._stderr.append(line)
        except (OSError, ValueError, AttributeError):
            pass  # closed: the process has ended

    def _send(self, line):
        if "\n" in line or "\r" in line:
            raise ValueError("one script line at a time: %r" % line)
        if self._process is None:
            raise FmClientError("fmclient has ended", self.transcript, "".join(self._stderr), None, line)
        self._last = line
        try:
            self._process.stdin.write(line + "\n")
            self._process.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            pass  # fmclient has ended: reading tells why

    def _plain(self, line):
        self._send(line)
        self._send(_SYNC)
        reply = self._reply(lambda l: l == _SYNC_LINE)
        self.transcript.pop()  # the closing message is not part of the script
        reply.line = None
        return reply

    def _reply(self, is_last, first=False):
        lines = []
        while True:
            line = self._process.stdout.readline()
            if line == "":
                status = self._process.wait()
                self._reader.join(5)
                self._raise(status, first)
            line = line.rstrip("\n")
            self.transcript.append(line)
            if is_last(line):
                if first:
                    self.transcript.pop()
                return Reply(lines=lines, line=line)
            lines.append(line)

    def _raise(self, status, first=False):
        stderr = "".join(self._stderr)
        # fmclient has ended: close() has nothing more to tell.
        for stream in (self._process.stdin, self._process.stdout, self._process.stderr):
            _close_quietly(stream)
        self._process = None
        transcript = self.transcript
        if transcript and transcript[-1].startswith("crash: "):
            raise Crash("fmclient crashed: %s" % transcript[-1], transcript, stderr, status, self._last)
        if first:
            raise StartError("fmclient ended at start (exit %s): %s" % (status, stderr.strip()), transcript, stderr,
                             status, self._last)
        if status == 2:
            raise ScriptError("fmclient refused a line: %s" % stderr.strip(), transcript, stderr, status,
                              self._last)
        raise FmClientError("fmclient ended (exit %s): %s" % (status, stderr.strip()), transcript, stderr, status,
                            self._last)


def _close_quietly(stream):
    """Closes a pipe to or from a process that may have ended: a line still
    waiting to go to it is dropped (a broken pipe), not raised."""
    try:
        stream.close()
    except (BrokenPipeError, OSError, ValueError):
        pass


class _Buffer:
    def __init__(self, start):
        self.start = start


def _operand(operand):
    if isinstance(operand, bool) or not isinstance(operand, (int, bytes, bytearray, str)):
        raise TypeError("an operand is an int, bytes or a str: %r" % (operand,))
    if isinstance(operand, int):
        return "n:%d" % operand
    if isinstance(operand, (bytes, bytearray)):
        return "x:" + bytes(operand).hex()
    return quote(operand)


def _argument(arg):
    if isinstance(arg, _Buffer):
        return "buf" if arg.start is None else "buf:" + quote(arg.start)
    if isinstance(arg, bool):
        return str(int(arg))
    if isinstance(arg, int):
        return str(arg)
    if isinstance(arg, (bytes, bytearray)):
        return "x:" + bytes(arg).hex()
    return quote(arg)


# The runner beside each cross toolchain of the project (cmake/): Wine for
# the Windows builds, qemu-i386 where needed for the 32-bit native one.
_RUNNERS = {"mingw-x86_64.cmake": "wine64-run.sh", "mingw-i686.cmake": "wine32-run.sh",
            "linux-i686.cmake": "i386-run.sh"}


def _runner(build_dir):
    toolchain = _cache_value(build_dir, "CMAKE_TOOLCHAIN_FILE")
    name = _RUNNERS.get(os.path.basename(toolchain))
    return os.path.join(os.path.dirname(toolchain), name) if name else ""


def _cache_value(build_dir, name):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith(name + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""
