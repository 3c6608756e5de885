#!/usr/bin/env python3
"""Pictures of text art: the CPU time (user + sys, median of paired runs) and
peak memory (max RSS) of `vorlan-render --rows 4000 --out` on generated
pieces of about 150, 45 and 20 KB, next to ansilove's time on the same
pieces when `ansilove` is on PATH (an optional peer: its lines are left out
without it) and next to the goals, after the time it takes to start at all
(`--help`). Then 200 files drawn by one `--out-dir` run against 200 separate
runs. Figures only; nothing here passes or fails.

usage: bench/render_bench.py [VORLAN_RENDER] [--runs N]
  VORLAN_RENDER defaults to build/tools/vorlan-render beside this folder.

The pieces are made here with a fixed seed, in the manner of scene art:
80-column lines with a colour change every few cells, shade and block
characters, words, cursor moves; the 150 KB one is mostly words, as a long
tutorial is. ansilove draws them in its default 8-dot font, a smaller
picture than our 9-dot one.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ESC = "\x1b"
BLOCKS = "░▒▓█▄▀▌▐"
WORDS = ("the art pack scene colour block shade line draw font group member greets "
         "release issue logo ansi ascii text cursor escape sequence").split()


def make_art(size, seed, wordy):
    rng = random.Random(seed)
    out = []
    total = 0
    while total < size:
        col = 0
        line = ""
        if rng.random() < 0.1:
            n = rng.randint(1, 8)
            line += f"{ESC}[{n}C"
            col += n
        while col < 79:
            pick = rng.random()
            if pick < 0.25:
                line += f"{ESC}[{rng.randint(0, 1)};{rng.randint(30, 37)};{rng.randint(40, 47)}m"
            elif pick < (0.8 if wordy else 0.45):
                word = rng.choice(WORDS)[: 79 - col]
                line += word + " "
                col += len(word) + 1
            else:
                n = min(rng.randint(1, 6), 79 - col)
                line += rng.choice(BLOCKS) * n
                col += n
        line += f"{ESC}[0m\r\n"
        data = line.encode("cp437")
        out.append(data)
        total += len(data)
    return b"".join(out) + b"\x1a"


def peak_kb(argv):
    """Peak memory (max RSS) of one run in KB, measured by /usr/bin/time: the
    resource usage this script gets back for its own children counts the
    memory of the Python process they were forked from."""
    if not os.access("/usr/bin/time", os.X_OK):
        return None
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(out.read().split()[-1])


def run(argv):
    """CPU seconds (user + sys) and wall seconds of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({proc.returncode}): {err}")
    return usage.ru_utime + usage.ru_stime, time.perf_counter() - start


def startup_bench(tool, runs):
    """What starting costs before any art is read: `--help`, run many times."""
    cpu, wall = [], []
    for _ in range(runs * 20):
        c, w = run([tool, "--help"])
        cpu.append(c)
        wall.append(w)
    print(f"vorlan-render --help, median of {runs * 20} runs: "
          f"{statistics.median(cpu) * 1000:.2f} ms CPU (user+sys), "
          f"{statistics.median(wall) * 1000:.2f} ms wall\n")


def pieces_bench(tool, work, runs):
    ansilove = shutil.which("ansilove")
    print(f"vorlan-render --rows 4000 --out, CPU time (user+sys), median of {runs} paired runs")
    header = f"{'piece':<10}{'KB':>5}{'vorlan ms':>11}"
    if ansilove:
        header += f"{'ansilove ms':>13}{'ratio':>8}  goal"
    header += f"{'peak MB':>10}  goal"
    print(header)
    for name, size, seed, wordy in (("tutorial", 150_000, 1, True), ("piece", 45_000, 2, False),
                                    ("small", 20_000, 3, False)):
        art = os.path.join(work, f"{name}.ans")
        with open(art, "wb") as f:
            f.write(make_art(size, seed, wordy))
        ours, theirs = [], []
        ours_argv = [tool, "--rows", "4000", "--out", os.path.join(work, "v.png"), art]
        for i in range(runs):
            # Paired runs in turn, so that both see the same state of the machine.
            ours.append(run(ours_argv)[0])
            if ansilove:
                theirs.append(run([ansilove, "-q", "-o", os.path.join(work, "a.png"), art])[0])
        line = f"{name:<10}{os.path.getsize(art) // 1000:>5}{statistics.median(ours) * 1000:>11.1f}"
        if ansilove:
            a = statistics.median(theirs)
            line += f"{a * 1000:>13.1f}{statistics.median(ours) / a:>7.2f}x  0.25x"
        peak = peak_kb(ours_argv)
        line += f"{peak / 1024:>10.1f}  16" if peak else f"{'?':>10}  16"
        print(line)


def many_files_bench(tool, work, runs):
    with open(os.devnull, "w") as null:
        helped = subprocess.run([tool, "--help"], stdout=subprocess.PIPE, stderr=null).stdout
    out_dir = b"--out-dir" in helped
    folder = os.path.join(work, "many")
    os.makedirs(folder)
    rng = random.Random(200)
    files = []
    for i in range(200):
        path = os.path.join(folder, f"ART{i:03}.ANS")
        with open(path, "wb") as f:
            f.write(make_art(rng.randint(2_000, 20_000), 1000 + i, rng.random() < 0.3))
        files.append(path)
    pictures = os.path.join(work, "pictures")
    os.makedirs(pictures)
    one_cpu, one_wall, sep_cpu, sep_wall = [], [], [], []
    for _ in range(max(1, runs // 3)):
        if out_dir:
            cpu, wall = run([tool, "--rows", "4000", "--out-dir", pictures] + files)
            one_cpu.append(cpu)
            one_wall.append(wall)
        cpu = wall = 0.0
        for path in files:
            c, w = run([tool, "--rows", "4000", "--out", os.path.join(pictures, "one.png"), path])
            cpu += c
            wall += w
        sep_cpu.append(cpu)
        sep_wall.append(wall)
    print("\n200 files of 2-20 KB, --rows 4000, one after another on one core (median)")
    print(f"{'':<22}{'CPU s':>8}{'wall s':>8}")
    if out_dir:
        print(f"{'one --out-dir run':<22}{statistics.median(one_cpu):>8.2f}"
              f"{statistics.median(one_wall):>8.2f}")
    else:
        print("(this vorlan-render has no --out-dir)")
    print(f"{'200 separate runs':<22}{statistics.median(sep_cpu):>8.2f}"
          f"{statistics.median(sep_wall):>8.2f}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    runs = 11
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    tool = os.path.abspath(args[0] if args else os.path.join(here, "..", "build", "tools",
                                                             "vorlan-render"))
    if not os.access(tool, os.X_OK):
        sys.exit(f"no vorlan-render at {tool}")
    with tempfile.TemporaryDirectory(prefix="vorlan-render-bench-") as work:
        startup_bench(tool, runs)
        pieces_bench(tool, work, runs)
        many_files_bench(tool, work, runs)


if __name__ == "__main__":
    main()
