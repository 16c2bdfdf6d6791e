"""cli: the command scripts/differential: a run, a replay, a finding.

main() generates COUNT scripts of SEED, plays them in batches on both
builds (player.py), compares each (compare.py), holds each build to the
invariants (invariants.py), prints the summary, and cuts down and saves one
finding per kind (reducer.py). The exit status is 0 when every divergence
is a known one and no invariant is broken, 1 otherwise (and for a setup
error, through sys.exit with its message), 2 for a usage error (argparse).
The command's options and output are a contract: scripts/test-all and the
README rely on them.
"""

import argparse
import concurrent.futures
import os
import shutil
import time

from . import invariants
from .compare import compare
from .generator import generate
from .masks import KNOWN
from .player import SOURCE, CheckingPlayer
from .reducer import minimize, same_divergence
from .script import read_case_file


# Main
# ---------------------------------------------------------------------------
def replay(player, path, show):
    case = read_case_file(path)
    keep = player.args.keep
    player.args.keep = True
    result = player.play([case])[0]
    player.args.keep = keep
    folder = "W%05d" % (player.next_folder - 1)
    if show:
        print("\n".join(result[show][0] or ["<no transcript>"]))
        return 0
    diffs, known, _ = compare(case, result)
    print("native:  %s" % " ".join(player.as_user(player.command("native", "SCRIPT"))))
    print("windows: FM_WINEPREFIX=%s %s   (M: -> %s)" % (player.prefix, " ".join(player.as_user(
        player.command("windows", "SCRIPT"))), player.roots["windows"]))
    print("folders: %s/%s and %s/%s" % (player.roots["native"], folder, player.roots["windows"], folder))
    for row in sorted(known):
        print("known difference %s: %s" % (row, KNOWN[row]))
    for d in diffs:
        print(d)
    print("divergence" if diffs else "no divergence")
    broken = invariants.check(case, result, invariants.croot_names(player))
    for _, message in broken:
        print("invariant broken: " + message)
    return 1 if diffs or broken else 0


def report(player, case, diffs, index):
    os.makedirs(os.path.join(player.work, "findings"), exist_ok=True)
    path = os.path.join(player.work, "findings", "divergence-%d.fms" % index)
    with open(path, "w", encoding="latin-1") as f:
        f.write(case.file_text())
    print("\n== divergence %d: %s" % (index, case.name))
    for d in diffs:
        print("   " + d)
    print("-- %s (the folder's entries are its '# tree:' lines)" % path)
    print(case.file_text(), end="")
    print("-- replay on both builds:  scripts/differential --replay %s" % path)
    print("-- one build's transcript: scripts/differential --replay %s --show native|windows" % path)
    print("   (native: fmclient --drive M=DIR %s; Windows: cmake/%s fmclient.exe with the prefix's M: "
          "link to DIR; DIR holds W00001 made from the tree lines)" % (
              os.path.basename(path), os.path.basename(player.runner)))


def main():
    ap = argparse.ArgumentParser(description="Plays seeded random form scripts on both builds and compares.")
    ap.add_argument("count", nargs="?", type=int, default=200)
    ap.add_argument("seed", nargs="?", default="1")
    ap.add_argument("--work", default=os.path.join(SOURCE, "build", "differential"))
    ap.add_argument("--windows", choices=["win32", "win64"])
    ap.add_argument("--batch", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--findings", type=int, default=6)
    ap.add_argument("--skip", action="append", default=[])
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--replay")
    ap.add_argument("--show", choices=["native", "windows"])
    ap.add_argument("--cases", help="play only these scripts of the seed (I,J,...)")
    ap.add_argument("--print", type=int, metavar="INDEX", help="print case INDEX of the seed and stop")
    args = ap.parse_args()

    if args.print is not None:
        print(generate(args.seed, args.print, set(args.skip)).file_text(), end="")
        return 0
    player = CheckingPlayer(args)
    player.setup()
    if args.replay:
        return replay(player, args.replay, args.show)

    findings = os.path.join(player.work, "findings")
    if os.path.isdir(findings):
        shutil.rmtree(findings)
    start = time.time()
    indices = [int(i) for i in args.cases.split(",")] if args.cases else range(args.count)
    cases = [generate(args.seed, i, set(args.skip)) for i in indices]
    batches = [cases[k:k + args.batch] for k in range(0, len(cases), args.batch)]
    divergent = []     # (case, diffs)
    broken = []        # (case, [(signature, message)]): invariants of a build
    known_counts = {}
    lines = sum(len(c.lines) for c in cases)

    def run(batch):
        return batch, player.play(batch)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        done = 0
        for batch, results in pool.map(run, batches):
            for case, result in zip(batch, results):
                diffs, known, sig = compare(case, result)
                for row in known:
                    known_counts[row] = known_counts.get(row, 0) + 1
                if diffs:
                    divergent.append((case, diffs, sig))
                found = invariants.check(case, result, invariants.croot_names(player))
                if found:
                    broken.append((case, found))
            done += len(batch)
            if not args.quiet:
                print("differential: %d/%d scripts, %d diverge" % (done, len(cases), len(divergent)), flush=True)
    elapsed = time.time() - start

    print("differential: %d scripts (%d lines), seed %s, native and %s under Wine: %.1f s, %.1f scripts/s" %
          (len(cases), lines, args.seed, player.preset, elapsed, len(cases) / elapsed))
    for row, count in sorted(known_counts.items()):
        print("  known difference %-16s in %d scripts: %s" % (row, count, KNOWN[row]))
    status = 1 if invariants.summarize(player, broken, args.findings, args.quiet) else 0
    if not divergent:
        print("differential: no divergence outside the known differences")
        return status
    print("differential: %d scripts diverge outside the known differences" % len(divergent))
    kinds = {}
    for case, diffs, sig in divergent:
        kinds.setdefault(sig, []).append((case, diffs))
    for sig, members in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        print("  %4d scripts (first %s): %s" % (len(members), members[0][0].name.split(" (")[0], sig))
    index = 0
    for sig, members in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        if index >= args.findings:
            break
        case, diffs = members[0]
        small = minimize(player, case, same_divergence(sig))
        index += 1
        diffs2, _, _ = compare(small, player.play([small])[0])
        report(player, small, diffs2 or diffs, index)
    return 1
