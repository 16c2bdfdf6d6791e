#!/usr/bin/env python3
"""profile_soak.py: a long run of writers of one profile, then a count of
what was lost.

Two fmclient processes write keys of their own into one profile,
SHARED.INI, for SECONDS (default 600): each run of fmclient writes 200 new
keys (W<writer>_<run>_<n>) into section [W<writer>] through atom 35, and
a run counts only when every write answered 1. Meanwhile another program
saves the same profile the usual safe way, as an editor or a settings
library does: it reads the file, sets counter=N in its section [Other]
(51 keys), writes a temporary file and renames it over the profile,
holding the advisory lock (flock) on the file it read, as every writer of
the tool does.

At the end every key of every counted run must be there, and [Other] must
hold the counter of the other program's last save: a key or a save that
is missing was lost. Prints the counts and exits 1 when anything was lost.

  bench/profile_soak.py [SECONDS] [FMCLIENT]

FMCLIENT defaults to build/native/client/fmclient of this tree. Not part
of the test command: run it by hand.
"""
import fcntl
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

KEYS_PER_RUN = 200


def script(writer, run):
    lines = ['atom 1 0', 'atom 1 2 n:34', 'atom 1 3 "SHARED.INI"', 'atom 1 2 n:35',
             'atom 1 3 "W%d"' % writer, 'atom 1 2 n:36']
    for n in range(KEYS_PER_RUN):
        lines.append('atom 1 3 "W%d_%d_%d"' % (writer, run, n))
        lines.append('atom 1 35 "%d"' % n)
    lines.append('atom 1 1')
    return '\n'.join(lines) + '\n'


def writer_loop(writer, fmclient, drive, deadline, counted, failures):
    run = 0
    while time.monotonic() < deadline:
        done = subprocess.run([fmclient, '--drive', 'C=' + drive, '-'], input=script(writer, run),
                              capture_output=True, text=True)
        answers = re.findall(r'^atom 1 35: value (\d+)', done.stdout, re.M)
        if done.returncode == 0 and len(answers) == KEYS_PER_RUN and all(a == '1' for a in answers):
            counted.append(run)
        else:
            failures.append(run)
        run += 1


def read_sections(path):
    sections, current = {}, None
    try:
        with open(path, 'rb') as f:
            text = f.read().decode('latin-1')
    except FileNotFoundError:
        return sections
    for line in re.split(r'\r\n|\r|\n', text):
        line = line.strip()
        if line.startswith('[') and ']' in line:
            current = sections.setdefault(line[1:line.rindex(']')].strip().upper(), {})
        elif '=' in line and current is not None:
            key, value = line.split('=', 1)
            current.setdefault(key.strip().upper(), value.strip())
    return sections


def other_program(profile, deadline, saves):
    """Reads the profile, sets its counter, saves it whole through a
    temporary file renamed over it, holding the lock on what it read."""
    folder = os.path.dirname(profile)
    n = 0
    while time.monotonic() < deadline:
        n += 1
        try:
            fd = os.open(profile, os.O_RDWR)
        except FileNotFoundError:
            fd = None
        if fd is not None:
            fcntl.flock(fd, fcntl.LOCK_EX)
            if os.fstat(fd).st_ino != os.stat(profile).st_ino:
                os.close(fd)  # replaced while we waited: read the new one
                continue
            text = os.pread(fd, os.fstat(fd).st_size, 0).decode('latin-1')
        else:
            text = ''
        text = re.sub(r'\[Other\]\r\n(?:[^\[\r\n][^\r\n]*\r\n)*', '', text)
        other = '[Other]\r\ncounter=%d\r\n' % n + ''.join('key%d=value\r\n' % i for i in range(50))
        temporary = tempfile.NamedTemporaryFile('wb', dir=folder, prefix='save-', delete=False)
        temporary.write((text + other).encode('latin-1'))
        temporary.flush()
        os.fsync(temporary.fileno())
        temporary.close()
        os.rename(temporary.name, profile)
        if fd is not None:
            os.close(fd)
        saves.append(n)
        time.sleep(0.002)


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 600
    here = os.path.dirname(os.path.abspath(__file__))
    fmclient = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', 'build', 'native', 'client',
                                                                    'fmclient')
    drive = tempfile.mkdtemp(prefix='fm_soak_')
    os.makedirs(os.path.join(drive, 'VANTREL'))
    profile = os.path.join(drive, 'VANTREL', 'SHARED.INI')
    deadline = time.monotonic() + seconds
    counted, failures, saves = {0: [], 1: []}, {0: [], 1: []}, []
    threads = [threading.Thread(target=writer_loop, args=(w, fmclient, drive, deadline, counted[w], failures[w]))
               for w in (0, 1)]
    threads.append(threading.Thread(target=other_program, args=(profile, deadline, saves)))
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    sections = read_sections(profile)
    lost = 0
    for w in (0, 1):
        keys = sections.get('W%d' % w, {})
        for run in counted[w]:
            for n in range(KEYS_PER_RUN):
                if keys.get(('W%d_%d_%d' % (w, run, n)).upper()) != str(n):
                    lost += 1
    other = sections.get('OTHER', {})
    last_save = saves[-1] if saves else 0
    save_lost = other.get('COUNTER') != str(last_save)
    leftovers = [name for name in os.listdir(os.path.dirname(profile)) if name != 'SHARED.INI']
    print('profile soak: %.0f s; writer 0: %d runs counted, %d not; writer 1: %d runs counted, %d not; '
          'other program: %d saves' % (seconds, len(counted[0]), len(failures[0]), len(counted[1]),
                                       len(failures[1]), len(saves)))
    print('keys written and answered 1: %d; lost: %d; the other program\'s last save (counter=%d) %s; '
          'files left beside the profile: %s' % (KEYS_PER_RUN * (len(counted[0]) + len(counted[1])), lost,
                                                last_save, 'lost' if save_lost else 'kept',
                                                ', '.join(leftovers) or 'none'))
    ok = lost == 0 and not save_lost and not failures[0] and not failures[1] and not leftovers
    print('nothing lost' if ok else 'LOST OR FAILED')
    if ok:
        subprocess.run(['rm', '-rf', drive])
    else:
        print('the folder is kept: %s' % drive)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
