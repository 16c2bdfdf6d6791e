"""player: the two builds play a batch of scripts.

Player plays cases on both builds at once, each in its own identical copy
of its prepared folder (natively through --drive M=DIR, under Wine through
the prefix's link M:), many scripts to an fmclient run, and answers per
case {side: (transcript or None, tree)}. A run that crashes, hangs or
leaves something outside its folders is played again one script at a time.
CheckingPlayer adds what the invariants need: the native build with
--failed-calls, what a run touched on drive C:, and the twin of each
script with empty operands, played beside it.

Run as root, both builds play as the user "nobody" (setpriv), in folders
and a Wine prefix that user owns: Wine run as the superuser writes through
a read-only file.
"""

import fcntl
import hashlib
import os
import pwd
import shutil
import subprocess
import sys
import threading
import time

from .invariants import APPDIR, OWN_FOLDERS, take_failed, twin_lines
from .script import FOLDER_RE, LETTER, SEPARATOR_STREAM, Case, host_name
from .trees import read_tree

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def reachable(path, uid):
    """Whether the user can reach path: every folder above it lets others
    through or is the user's."""
    path = os.path.dirname(os.path.abspath(path))
    while True:
        if not os.path.exists(path):
            path = os.path.dirname(path)
            continue
        st = os.stat(path)
        if not st.st_mode & 0o001 and st.st_uid != uid:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


# ---------------------------------------------------------------------------
# The Windows side: per preset, the script that runs fmclient.exe and the
# scripts of cmake/ it needs (copied beside the programs as these names).
# win32 is the product, the i686 DLL: Wine's 32-bit loader, natively or,
# where the machine cannot execute 32-bit code, under qemu-i386-static
# (wine32-run.sh keeps its loader folder beside the prefix). win64 is the
# same sources built for x86-64, under 64-bit Wine.
# ---------------------------------------------------------------------------
WINDOWS_RUNNERS = {
    "win32": ("wine32-run.sh", [("wine32-run.sh", "wine32-run.sh"), ("wine-run.sh", "wine-run.sh")]),
    "win64": ("wine64-run.sh", [("wine-run.sh", "wine64-run.sh")]),
}


def default_windows():
    """The product where it can run and is built: win32 where 32-bit Wine
    runs natively or under qemu-i386-static; else win64."""
    built = os.path.exists(os.path.join(SOURCE, "build/win32/bin/fmclient.exe"))
    if built and (Player.runs_32bit() or shutil.which("qemu-i386-static")):
        return "win32"
    return "win64"


class Player:
    def __init__(self, args):
        self.args = args
        self.user = None
        if os.geteuid() == 0:
            self.user = pwd.getpwnam("nobody")
        self.work = os.path.abspath(args.work)
        if self.user and not reachable(self.work + "/x", self.user.pw_uid):
            # A tree the user cannot reach (under /root, say): work in /tmp.
            self.work = "/tmp/fm-differential-" + hashlib.sha1(self.work.encode()).hexdigest()[:8]
        preset = args.windows or default_windows()
        self.preset = preset
        built = {"native": os.path.join(SOURCE, "build/native/client/fmclient"),
                 "windows": os.path.join(SOURCE, "build", preset, "bin/fmclient.exe")}
        for exe in built.values():
            if not os.path.exists(exe):
                sys.exit("differential: %s is missing: build the native and %s presets first" % (exe, preset))
        # The programs are played from copies in the work folder, which the
        # user that plays them can reach wherever the tree is.
        runner, runners = WINDOWS_RUNNERS[preset]
        self.sources = [(built["native"], "bin-native/fmclient")] + \
            [(os.path.join(SOURCE, "cmake", source), "bin-%s/%s" % (preset, copy)) for source, copy in runners] + \
            [(os.path.join(os.path.dirname(built["windows"]), n), "bin-%s/%s" % (preset, n))
             for n in os.listdir(os.path.dirname(built["windows"])) if n.lower().endswith((".exe", ".dll"))]
        self.native = os.path.join(self.work, "bin-native/fmclient")
        self.windows = os.path.join(self.work, "bin-%s/fmclient.exe" % preset)
        self.runner = os.path.join(self.work, "bin-%s/%s" % (preset, runner))
        self.prefix = os.path.join(self.work, "wineprefix-" + preset)
        self.roots = {"native": os.path.join(self.work, "native"), "windows": os.path.join(self.work, "windows")}
        # The current folder of each run is the root of its drive C:: natively
        # ./drive_c of the run's folder, under Wine the prefix's drive_c. What
        # a script leaves there (a refused path works in the current folder)
        # is compared as left outside its folder.
        self.cwd = {"native": os.path.join(self.work, "native-cwd"),
                    "windows": os.path.join(self.prefix, "drive_c")}
        self.croot = {"native": os.path.join(self.cwd["native"], "drive_c"), "windows": self.cwd["windows"]}
        self.next_folder = 1
        self.lock = threading.Lock()
        self.plays = 0

    @staticmethod
    def runs_32bit():
        try:
            return subprocess.run(["/usr/lib/wine/wine", "--version"], capture_output=True,
                                  timeout=60).returncode == 0
        except (OSError, subprocess.TimeoutExpired):
            return False

    def own(self, path):
        if self.user:
            os.chown(path, self.user.pw_uid, self.user.pw_gid, follow_symlinks=False)

    def as_user(self, cmd):
        if not self.user:
            return cmd
        return ["setpriv", "--reuid", str(self.user.pw_uid), "--regid", str(self.user.pw_gid),
                "--clear-groups"] + cmd

    def env(self):
        env = dict(os.environ)
        env.update({"FM_WINEPREFIX": self.prefix, "WINEPREFIX": self.prefix, "HOME": self.work,
                    "WINEDEBUG": "-all"})
        env.pop("DISPLAY", None)
        return env

    def setup(self):
        os.makedirs(self.work, exist_ok=True)
        self.own(self.work)
        # One run at a time in a work folder: a second would end this one's
        # Wine server and share its folders.
        self.lock_file = open(os.path.join(self.work, "lock"), "w")
        try:
            fcntl.flock(self.lock_file, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            sys.exit("differential: another run uses %s; give this one --work DIR" % self.work)
        for source, copy in self.sources:
            copy = os.path.join(self.work, copy)
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            self.own(os.path.dirname(copy))
            st = os.stat(source)
            if not os.path.exists(copy) or os.stat(copy).st_mtime != st.st_mtime or os.stat(copy).st_size != st.st_size:
                shutil.copy2(source, copy)
        for root in self.roots.values():
            if os.path.exists(root):
                shutil.rmtree(root)
            os.makedirs(root)
            self.own(root)
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            print("differential: making the Wine prefix %s" % self.prefix, flush=True)
            os.makedirs(self.prefix, exist_ok=True)
            self.own(self.prefix)
            subprocess.run(self.as_user([self.runner, "wineboot", "--init"]), env=self.env(),
                           cwd=self.work, capture_output=True, timeout=600)
        os.makedirs(self.croot["native"], exist_ok=True)
        self.own(self.cwd["native"])
        self.own(self.croot["native"])
        # The native C: holds the names Wine's has (empty), so that a search
        # of the current folder finds the same on both.
        for name in os.listdir(self.croot["windows"]):
            path = os.path.join(self.croot["native"], name)
            if not os.path.lexists(path):
                if os.path.isdir(os.path.join(self.croot["windows"], name)):
                    os.makedirs(path)
                else:
                    open(path, "w").close()
                self.own(path)
        self.c_before = {side: set(os.listdir(self.croot[side])) for side in self.croot}
        link = os.path.join(self.prefix, "dosdevices", LETTER.lower() + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(self.roots["windows"], link)
        self.own(link)
        # One Wine server for the whole run, and with it Wine's services: they
        # take seconds to start. A server that a single program started ends
        # with it and does not take -p, so it is ended first (this prefix is
        # the comparison's own); the new one ends 30 s after its last client.
        # (No pipes: the server outlives the call and would hold them open.)
        server = "/usr/lib/wine/wineserver" if os.path.exists("/usr/lib/wine/wineserver") else "wineserver"
        for flag in ("-k", "-w", "-p30"):
            subprocess.run(self.as_user([server, flag]), env=self.env(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Wine's services start with the first program: an empty script.
        subprocess.run(self.as_user(self.command("windows", "-")), env=self.env(), cwd=self.cwd["windows"],
                       input=b"", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def folder(self):
        with self.lock:
            f = "W%05d" % self.next_folder
            self.next_folder = self.next_folder % 99999 + 1
        return f

    def make_tree(self, side, folder, tree):
        base = os.path.join(self.roots[side], folder)
        if os.path.exists(base):
            shutil.rmtree(base)
        os.makedirs(base)
        self.own(base)
        for kind, rel, data, ro in tree:
            path = os.path.join(base, *host_name(rel).split("\\"))
            if kind == "d":
                os.makedirs(path, exist_ok=True)
            else:
                with open(path, "wb") as f:
                    f.write(data)
                if ro:
                    os.chmod(path, 0o444)
            self.own(path)

    def command(self, side, script):
        if side == "native":
            return [self.native, "--drive", "%s=%s" % (LETTER, self.roots["native"]), script]
        return [self.runner, self.windows, script]

    def play(self, cases, timeout=300):
        """Plays the cases, each in a folder of its own, one fmclient run
        per side. Returns per case {side: (transcript or None, tree)}."""
        folders = [self.folder() for _ in cases]
        for side in self.roots:
            for case, folder in zip(cases, folders):
                self.make_tree(side, folder, case.tree)
        text = ""
        for k, (case, folder) in enumerate(zip(cases, folders)):
            text += case.text(folder) + "atom %d 31\n" % (SEPARATOR_STREAM + k)
        script = os.path.join(self.work, "batch-%s.fms" % folders[0])
        with open(script, "w", encoding="latin-1") as f:
            f.write(text)
        self.own(script)
        # Output goes to files, not pipes: Wine's services, when a run starts
        # them, inherit its output and outlive it.
        procs, files = {}, {}
        for side in self.roots:
            files[side] = open(script + "." + side, "w+b")
            procs[side] = subprocess.Popen(self.as_user(self.command(side, script)), env=self.env(),
                                           cwd=self.cwd[side], stdin=subprocess.DEVNULL, stdout=files[side],
                                           stderr=subprocess.DEVNULL, start_new_session=True)
        outputs = {}
        for side, proc in procs.items():
            try:
                proc.wait(timeout=timeout)
                files[side].seek(0)
                out = files[side].read()
                outputs[side] = (proc.returncode, out.decode("latin-1").replace("\r\n", "\n"))
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, 9)
                proc.wait()
                outputs[side] = (None, "")
            files[side].close()
            os.remove(script + "." + side)
        self.plays += 1
        os.remove(script)
        results = []
        pieces = {side: self.split(outputs[side][1], len(cases)) for side in self.roots}
        trees = {side: [read_tree(os.path.join(self.roots[side], f)) for f in folders] for side in self.roots}
        # The Wine server closes a program's handles after the program has
        # gone (a file deleted while open goes then): read until it settles.
        for _ in range(20):
            time.sleep(0.02)
            again = [read_tree(os.path.join(self.roots["windows"], f)) for f in folders]
            if again == trees["windows"]:
                break
            trees["windows"] = again
        for k, (case, folder) in enumerate(zip(cases, folders)):
            r = {}
            for side in self.roots:
                r[side] = (pieces[side][k], trees[side][k])
                if not self.args.keep:
                    shutil.rmtree(os.path.join(self.roots[side], folder), ignore_errors=True)
            results.append(r)
        whole = all(outputs[s][0] == 0 for s in self.roots) and \
            all(p is not None for s in self.roots for p in pieces[s])
        heap = {s: [l for l in outputs[s][1].split("\n") if l.startswith("heap:")] for s in self.roots}
        stray = {s: self.stray(s) for s in self.roots}
        if len(cases) > 1 and (not whole or heap["native"] != heap["windows"] or stray["native"] or stray["windows"]):
            # Something went wrong for the run as a whole: one at a time.
            if not self.args.quiet:
                why = "exit %s/%s" % (outputs["native"][0], outputs["windows"][0]) if not whole else \
                    "heap %s/%s" % (heap["native"], heap["windows"]) if heap["native"] != heap["windows"] else \
                    "left outside its folders: %s/%s" % (stray["native"], stray["windows"])
                print("differential: a run of %d scripts went wrong (%s): one at a time" % (len(cases), why),
                      flush=True)
            self.clear_stray()
            return [self.play([c], timeout=60)[0] for c in cases]
        if len(cases) == 1:
            for side in self.roots:
                rc, out = outputs[side]
                if rc != 0:
                    r = results[0][side]
                    results[0][side] = ((r[0] or []) + ["<fmclient exit %s>" % rc], r[1])
                results[0][side] = (results[0][side][0], dict(results[0][side][1],
                                                            **{"<outside> " + n: ("f", 0, "", False) for n in stray[side]}))
                if results[0][side][0] is not None:
                    results[0][side][0].extend(heap[side])
            self.clear_stray()
        return results

    def stray(self, side):
        """What runs left outside the scripts' folders: in M:\\ and in C:\\."""
        return sorted(["M:\\" + n for n in os.listdir(self.roots[side]) if not FOLDER_RE.fullmatch(n)] +
                      ["C:\\" + n for n in os.listdir(self.croot[side]) if n not in self.c_before[side]])

    def clear_stray(self):
        for side in self.roots:
            for name in self.stray(side):
                p = os.path.join(self.roots[side] if name[0] == "M" else self.croot[side], name[3:])
                if os.path.isdir(p) and not os.path.islink(p):
                    shutil.rmtree(p, ignore_errors=True)
                else:
                    os.remove(p)

    @staticmethod
    def split(output, count):
        """The transcript of each case, cut at the separator lines."""
        lines = output.split("\n")
        pieces, cur = [], []
        k = 0
        for line in lines:
            if k < count and line.startswith("atom %d 31:" % (SEPARATOR_STREAM + k)):
                # the two log lines of the missing context belong to the separator
                while cur and cur[-1].startswith("log:") and str(SEPARATOR_STREAM + k) in cur[-1]:
                    cur.pop()
                pieces.append(cur)
                cur = []
                k += 1
            else:
                cur.append(line)
        while len(pieces) < count:
            pieces.append(None)
        return pieces


# ---------------------------------------------------------------------------


# ---------------------------------------------------------------------------
# For the invariants: failed calls, touches outside, twins
# ---------------------------------------------------------------------------
def snapshot(folder):
    """{relative path: (size, mtime)} of drive C:'s tree, OWN_FOLDERS
    aside."""
    out = {}
    if not os.path.isdir(folder):
        return out
    for base, dirs, files in os.walk(folder):
        if base == folder:
            dirs[:] = [d for d in dirs if d.lower() not in OWN_FOLDERS]
        for name in dirs + files:
            path = os.path.join(base, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            out[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns if not os.path.isdir(path) else 0)
    return out


def restore(folder, before):
    """Removes what a run made in drive C:'s tree (what it changed or
    removed stays as it is: the check has named it)."""
    for rel in sorted(set(snapshot(folder)) - set(before), reverse=True):
        path = os.path.join(folder, rel)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        elif os.path.lexists(path):
            os.remove(path)


class CheckingPlayer(Player):
    """The differential's player, natively with --failed-calls, that
    also notes what a run touched outside its scripts' folders and
    plays the twin of each script with empty operands."""

    def setup(self):
        super().setup()
        # The client's folder exists, as on the client's machine: what
        # atom 36 makes in it is no stray entry of drive C:.
        for side in self.roots:
            path = os.path.join(self.croot[side], APPDIR[3:])
            os.makedirs(path, exist_ok=True)
            self.own(path)
            self.c_before[side].add(APPDIR[3:])

    def command(self, side, script):
        cmd = super().command(side, script)
        if side == "native":
            cmd = cmd[:1] + ["--failed-calls"] + cmd[1:]
        return cmd

    def play(self, cases, timeout=300):
        twins = [twin_lines(c.lines) for c in cases]
        before = {s: snapshot(self.croot[s]) for s in self.roots}
        results = super().play(cases, timeout)
        # The twins play in a run of their own, each where its script
        # stood (the others as they are), so that each starts from the
        # same state of what a run shares (the type registry).
        mirror = None
        if any(t is not None for t in twins) and len(results) == len(cases):
            mirror = super().play([Case(c.name + ", twin", t if t is not None else c.lines, c.tree)
                                   for c, t in zip(cases, twins)], timeout)
        after = {s: snapshot(self.croot[s]) for s in self.roots}
        touched = {s: sorted(k for k in set(before[s]) | set(after[s])
                             if before[s].get(k) != after[s].get(k)) for s in self.roots}
        if any(touched.values()) and len(cases) > 1:
            # Which script: one at a time.
            for s in self.roots:
                restore(self.croot[s], before[s])
            return [self.play([c], timeout=60)[0] for c in cases]
        for r in results + (mirror or []):
            take_failed(r)
        for i, t in enumerate(twins):
            if t is not None and mirror:
                results[i]["twin"] = mirror[i]
        if len(cases) == 1:
            results[0]["touched"] = touched
            for s in self.roots:
                restore(self.croot[s], before[s])
        return results
