#!/usr/bin/env python3
"""CPU of `kelvar record` against ffmpeg writing segment files, with the reading floor.

    python3 bench/compare/record_cpu.py [--out DIR] [--channels 8] [--seconds 40] [--rounds 2]
                                        [--build build] [--before KELVAR] [--json FILE]

One 1080p H.264 + G.711 A-law file of about 4.2 Mbit/s (made here with ffmpeg, 10 s,
looped) is recorded on CHANNELS channels in real time for SECONDS:
  store     `kelvar record IMG --channel N=FILE ... --loop --duration S` (one process)
  segments  CHANNELS x `ffmpeg -re -stream_loop -1 -i FILE -c copy -f segment
            -segment_time 10` writing Matroska segments (one process per channel)
  floor     `record_read_floor FILE CHANNELS S`: the same inputs read through the
            reader `kelvar record` uses, as fast as it goes, no store (what demuxing
            alone costs)
With --before, another `kelvar` binary (an older build, say) records the same way in
each round ("store-before"). Runs alternate store / segments / floor ROUNDS times; CPU is each run's children
rusage (user + system). Prints a table and writes JSON when --json is given.
"""
import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def children_cpu():
    ru = resource.getrusage(resource.RUSAGE_CHILDREN)
    return ru.ru_utime, ru.ru_stime


def timed(fn):
    u0, s0 = children_cpu()
    w0 = time.monotonic()
    fn()
    u1, s1 = children_cpu()
    return {"user_s": u1 - u0, "sys_s": s1 - s0, "cpu_s": (u1 - u0) + (s1 - s0), "wall_s": time.monotonic() - w0}


def make_source(path, seconds=10):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000", "-t", str(seconds),
                    "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "4M", "-maxrate", "4.2M", "-bufsize", "8M",
                    "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "pcm_alaw", "-ar", "8000", "-ac", "1",
                    "-f", "matroska", path], check=True)


def stream_bytes_per_second(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "packet=size", "-of", "csv=p=0", path],
                         capture_output=True, text=True, check=True).stdout
    total = sum(int(x) for x in out.split() if x.strip().isdigit())
    dur = float(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                               capture_output=True, text=True, check=True).stdout.strip())
    return total / dur


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", help="run folder (default: a new folder under /var/tmp)")
    ap.add_argument("--channels", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=40)
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--before", help="another kelvar binary to run beside this build's")
    ap.add_argument("--json")
    args = ap.parse_args()
    kelvar = os.path.join(args.build, "tools/kelvar/kelvar")
    floor = os.path.join(args.build, "bench/record/record_read_floor")
    for exe in (kelvar, floor):
        if not os.access(exe, os.X_OK):
            sys.exit(f"record_cpu: {exe} is missing: build the project first")
    out = args.out or tempfile.mkdtemp(prefix="record_cpu_", dir="/var/tmp")
    os.makedirs(out, exist_ok=True)
    src = os.path.join(out, "src.mkv")
    make_source(src)
    rate = stream_bytes_per_second(src)
    gb = rate * args.channels * args.seconds / 1e9
    img = os.path.join(out, "disk.img")
    seg = os.path.join(out, "segments")
    runs = {"store": [], "segments": [], "floor": []}
    if args.before:
        runs["store-before"] = []

    def store(exe=kelvar):
        if os.path.exists(img):
            os.remove(img)
        subprocess.run([exe, "format", img, "--capacity", str(12 << 30)], check=True, capture_output=True)
        cmd = [exe, "record", img, "--loop", "--duration", str(args.seconds)]
        for c in range(args.channels):
            cmd += ["--channel", f"{c}={src}"]
        r = timed(lambda: subprocess.run(cmd, check=True, capture_output=True))
        os.remove(img)
        return r

    def segments():
        shutil.rmtree(seg, ignore_errors=True)
        os.makedirs(seg)

        def go():
            procs = [subprocess.Popen(["ffmpeg", "-loglevel", "error", "-nostdin", "-re", "-stream_loop", "-1", "-i", src,
                                       "-t", str(args.seconds), "-map", "0", "-c", "copy", "-f", "segment",
                                       "-segment_time", "10", "-segment_format", "matroska",
                                       os.path.join(seg, f"ch{c:03d}_%03d.mkv")]) for c in range(args.channels)]
            for p in procs:
                if p.wait() != 0:
                    sys.exit("record_cpu: ffmpeg failed")
        r = timed(go)
        shutil.rmtree(seg, ignore_errors=True)
        return r

    def read_floor():
        res = {}

        def go():
            res["out"] = subprocess.run([floor, src, str(args.channels), str(args.seconds)], check=True,
                                        capture_output=True, text=True).stdout
        r = timed(go)
        r["reader"] = json.loads(res["out"])
        return r

    for rnd in range(args.rounds):
        order = [("store", store), ("segments", segments), ("floor", read_floor)]
        if args.before:
            order.insert(1, ("store-before", lambda: store(args.before)))
        for name, fn in order:
            r = fn()
            runs[name].append(r)
            print(f"record_cpu: round {rnd + 1} {name}: {r['cpu_s']:.2f} CPU s "
                  f"({r['user_s']:.2f} user, {r['sys_s']:.2f} system), {r['wall_s']:.1f} s wall", file=sys.stderr)

    def med(xs):
        xs = sorted(xs)
        n = len(xs)
        return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2

    summary = {}
    for name, rs in runs.items():
        summary[name] = {"cpu_s": med([r["cpu_s"] for r in rs]), "user_s": med([r["user_s"] for r in rs]),
                         "sys_s": med([r["sys_s"] for r in rs]), "cpu_s_per_gb": med([r["cpu_s"] for r in rs]) / gb}
    seg_cpu = summary["segments"]["cpu_s"]
    with open("/proc/loadavg") as f:
        load = f.read().split()[:3]
    print(f"\n{args.channels} channels x {rate * 8 / 1e6:.2f} Mbit/s, {args.seconds:g} s ({gb:.3f} GB of stream), "
          f"{args.rounds} rounds, medians; load average {' '.join(load)}\n")
    print("| Run | CPU s (user + system) | CPU s per GB | Against the segment processes |")
    print("|---|---|---|---|")
    names = {"store": "`kelvar record` (one process)", "segments": f"{args.channels} × `ffmpeg -f segment` (Matroska)",
             "floor": "reading alone (`record_read_floor`, no store)", "store-before": "`kelvar record`, --before build"}
    for name in runs:
        s = summary[name]
        print(f"| {names[name]} | {s['cpu_s']:.2f} ({s['user_s']:.2f} + {s['sys_s']:.2f}) | {s['cpu_s_per_gb']:.2f} | "
              f"{s['cpu_s'] / seg_cpu:.2f}× |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"channels": args.channels, "seconds": args.seconds, "stream_bytes_per_s": rate, "gb": gb,
                       "load_average": load, "runs": runs, "summary": summary}, f, indent=1)
    if not args.out:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
