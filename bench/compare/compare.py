#!/usr/bin/env python3
"""Side-by-side: the store (`kelvar record`) against segment files (`ffmpeg -f segment`).

    python3 bench/compare/compare.py [--out DIR] [--channels 4 64] [--seconds 20]
                                     [--kelvar build/tools/kelvar/kelvar] [--no-fsync] [--no-kill]

Both recorders get the same H.264 + AAC stream (made here with ffmpeg, ~3 Mbit/s 720p with
a clock drawn in), each channel fed from the file in a loop and paced in real time
(`kelvar record --loop`, `ffmpeg -re -stream_loop -1`), one ffmpeg process per channel
writing 10 s MP4 segments, both onto the file system of --out (default /var/tmp/...,
never the repository). Add 256 to --channels for the large case (slow on a small machine).

Figures per channel count: CPU seconds per GB of stream (utime+stime of kelvar, or the
sum over the ffmpeg processes), bytes the processes wrote to the block layer per stream
byte (/proc/PID/io write_bytes), the device's written bytes over the run (/proc/diskstats,
includes metadata and journal, and whatever else the machine wrote meanwhile), files
created. Separate short runs: fsync-type calls under strace, and a SIGKILL of both at a
random moment (seconds per channel that cannot be played back afterwards). Last, finding
and exporting one channel's whole recorded span: `kelvar list` + `kelvar export` against
listing the segment files + `ffmpeg -f concat -c copy`, over one hour of one channel
(--export-seconds) that each recorder makes from the looped stream as fast as it goes
(`kelvar record --fast`, whose clock follows the frames; ffmpeg without -re); with
--export-seconds 0, over channel 0 of the first channel count's run instead.

Writes the tables to stdout and OUT/results.md, and every figure of them to OUT/results.json
(bench/plots.py draws it).
"""
import argparse
import glob
import json
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLK_TCK = os.sysconf("SC_CLK_TCK")
SEGMENT_SECONDS = 10


def log(msg):
    print(f"compare: {msg}", file=sys.stderr, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


# ---------------------------------------------------------------- measuring

def proc_io_and_cpu(pid):
    """write_bytes and CPU seconds (/proc) of an exited, not yet reaped process (whole thread group)."""
    io = {}
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            k, v = line.split(":")
            io[k] = int(v)
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # after ")": state is field 3; utime 14, stime 15, cutime 16, cstime 17
    cpu = sum(int(x) for x in fields[11:15]) / CLK_TCK
    return io.get("write_bytes", 0), cpu


def wait_measured(procs):
    """Waits for each process without reaping it, reads its write_bytes, then reaps it (CPU from its rusage)."""
    wb = cpu = 0.0
    for p in procs:
        os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)
        w, c = proc_io_and_cpu(p.pid)
        _, status, ru = os.wait4(p.pid, 0)  # rusage of the whole process, all its threads
        p.returncode = os.waitstatus_to_exitcode(status)
        wb += w
        cpu += ru.ru_utime + ru.ru_stime
    return wb, cpu


def device_of(path):
    st = os.stat(path)
    major, minor = os.major(st.st_dev), os.minor(st.st_dev)
    return f"{major}:{minor}"


def disk_written(dev):
    """Sectors written by the device holding the output folder (bytes), or None."""
    major, minor = dev.split(":")
    try:
        with open("/proc/diskstats") as f:
            for line in f:
                x = line.split()
                if x[0] == major and x[1] == minor:
                    return int(x[9]) * 512
    except OSError:
        pass
    return None


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def loadavg_values():
    """The 1-, 5- and 15-minute load averages as numbers."""
    return [float(x) for x in loadavg().split()]


# ---------------------------------------------------------------- sources

def make_source(out):
    src = os.path.join(out, "src.mkv")
    if os.path.exists(src):
        return src
    overlay = ",drawtext=text='%{pts\\:hms}':x=16:y=16:fontsize=32:fontcolor=white:box=1:boxcolor=black@0.6"
    if subprocess.run(["ffmpeg", "-v", "quiet", "-f", "lavfi", "-i",
                       "testsrc2=size=64x64:rate=1:duration=1" + overlay.replace("32", "12"), "-f", "null", "-"],
                      stdin=subprocess.DEVNULL).returncode != 0:
        overlay = ""
    log("making the source stream (20 s of 720p H.264 at 3 Mbit/s + AAC)")
    run(["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", f"testsrc2=size=1280x720:rate=25:duration=20{overlay}",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=20",
         "-map", "0", "-map", "1",
         "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-bf", "0", "-g", "50",
         "-keyint_min", "50", "-sc_threshold", "0", "-b:v", "3M", "-maxrate", "3M", "-bufsize", "3M",
         "-threads", "1", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k", "-ac", "1", src + ".tmp.mkv"])
    os.rename(src + ".tmp.mkv", src)
    return src


def stream_bytes_per_second(src):
    """Payload bytes per second of all packets of the source (what a recorder has to keep)."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "packet=size", "-of", "csv=p=0", src],
                         check=True, capture_output=True, text=True).stdout
    total = sum(int(x) for x in out.split() if x.strip().isdigit())
    return total / probe_duration(src)


def probe_duration(path):
    r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                       capture_output=True, text=True)
    try:
        return float(r.stdout.strip())
    except ValueError:
        return 0.0  # no moov / unreadable: nothing plays


# ---------------------------------------------------------------- the two recorders

def store_cmd(kelvar, img, src, channels, seconds):
    cmd = [kelvar, "record", img, "--loop", "--duration", str(seconds)]
    for c in range(channels):
        cmd += ["--channel", f"{c}={src}"]
    return cmd


def segment_cmd(src, chdir, seconds):
    cmd = ["ffmpeg", "-nostdin", "-v", "error", "-re", "-stream_loop", "-1", "-i", src]
    if seconds:
        cmd += ["-t", str(seconds)]
    return cmd + ["-map", "0", "-c", "copy", "-f", "segment", "-segment_time", str(SEGMENT_SECONDS),
                  "-segment_format", "mp4", "-reset_timestamps", "1", "-strftime", "1",
                  os.path.join(chdir, "%Y%m%d-%H%M%S.mp4")]


def format_image(kelvar, img, channels, seconds, rate):
    need = int(channels * seconds * rate * 1.5) + (4 << 30)
    capacity = max(8 << 30, need)
    run([kelvar, "format", img, "--capacity", str(capacity)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def segment_dirs(base, channels):
    dirs = []
    for c in range(channels):
        d = os.path.join(base, f"ch{c:03d}")
        os.makedirs(d, exist_ok=True)
        dirs.append(d)
    return dirs


def count_files(path):
    return sum(len(files) for _, _, files in os.walk(path))


def record_store(args, src, rate, n, work):
    img = os.path.join(work, "store.img")
    format_image(args.kelvar, img, n, args.seconds, rate)
    os.sync()
    dev = device_of(work)
    d0 = disk_written(dev)
    t0 = time.monotonic()
    p = subprocess.Popen(store_cmd(args.kelvar, img, src, n, args.seconds),
                         stdout=open(os.path.join(work, "..", f"store{n}.log"), "w"), stderr=subprocess.STDOUT)
    wb, cpu = wait_measured([p])
    wall = time.monotonic() - t0
    os.sync()
    d1 = disk_written(dev)
    if p.returncode != 0:
        raise SystemExit(f"compare: kelvar record failed, see {os.path.dirname(work)}/store{n}.log")
    return dict(cpu=cpu, write=wb, disk=None if d0 is None else d1 - d0, wall=wall,
                files=count_files(work), img=img)


def record_segments(args, src, n, work):
    base = os.path.join(work, "segments")
    dirs = segment_dirs(base, n)
    os.sync()
    dev = device_of(work)
    d0 = disk_written(dev)
    t0 = time.monotonic()
    procs = [subprocess.Popen(segment_cmd(src, d, args.seconds), stdout=subprocess.DEVNULL) for d in dirs]
    wb, cpu = wait_measured(procs)
    wall = time.monotonic() - t0
    os.sync()
    d1 = disk_written(dev)
    bad = [p.returncode for p in procs if p.returncode != 0]
    if bad:
        raise SystemExit(f"compare: {len(bad)} ffmpeg processes failed")
    return dict(cpu=cpu, write=wb, disk=None if d0 is None else d1 - d0, wall=wall,
                files=count_files(base), base=base)


# ---------------------------------------------------------------- fsync calls

def strace_counts(path):
    calls = 0
    with open(path) as f:
        for line in f:
            x = line.split()
            if len(x) >= 5 and x[-1] in ("fsync", "fdatasync", "sync_file_range", "syncfs", "msync"):
                calls += int(x[3])
    return calls


def fsync_run(args, src, rate, n, seconds, work):
    trace = "trace=fsync,fdatasync,sync_file_range,syncfs,msync"
    img = os.path.join(work, "fsync.img")
    format_image(args.kelvar, img, n, seconds, rate)
    out_s = os.path.join(work, "strace-store.txt")
    run(["strace", "-f", "-c", "-o", out_s, "-e", trace] + store_cmd(args.kelvar, img, src, n, seconds),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.unlink(img)
    dirs = segment_dirs(os.path.join(work, "fsync-segments"), n)
    outs = []
    procs = []
    for i, d in enumerate(dirs):
        o = os.path.join(work, f"strace-ffmpeg{i}.txt")
        outs.append(o)
        procs.append(subprocess.Popen(["strace", "-f", "-c", "-o", o, "-e", trace] + segment_cmd(src, d, seconds),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    for p in procs:
        p.wait()
    shutil.rmtree(os.path.join(work, "fsync-segments"))
    return strace_counts(out_s), sum(strace_counts(o) for o in outs)


# ---------------------------------------------------------------- SIGKILL

def birth_time(path):
    """Creation time of a file (statx birth time through stat(1)), or None."""
    r = subprocess.run(["stat", "-c", "%W.%w", path], capture_output=True, text=True)
    m = re.match(r"(\d+)\.\S+ \S+:\S+\.(\d+)", r.stdout.strip())
    if not m or m.group(1) == "0":
        return None
    return int(m.group(1)) + float("0." + m.group(2))


def kill_run(args, src, rate, n, seconds, work):
    """Starts both, SIGKILLs both at one random moment, measures what cannot be played back."""
    img = os.path.join(work, "kill.img")
    format_image(args.kelvar, img, n, seconds, rate)
    dirs = segment_dirs(os.path.join(work, "kill-segments"), n)
    seg_start = []
    procs = []
    for d in dirs:
        seg_start.append(time.time())
        procs.append(subprocess.Popen(segment_cmd(src, d, None), stdout=subprocess.DEVNULL))
    sp = subprocess.Popen(store_cmd(args.kelvar, img, src, n, seconds * 4),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    at = random.uniform(0.4, 0.8) * seconds
    try:
        time.sleep(at)
    finally:  # also on Ctrl-C: leave no recorder running
        kill_time = time.time()
        for p in procs + [sp]:
            p.send_signal(signal.SIGKILL)
        for p in procs + [sp]:
            p.wait()
    rep = subprocess.run([args.kelvar, "repair", img], capture_output=True, text=True)
    listed = json.loads(subprocess.run([args.kelvar, "list", img, "--json"], capture_output=True, text=True,
                                       check=True).stdout or "[]")
    ends = {}
    for period in listed:
        if period.get("stream", "main") == "main":
            ends[period["channel"]] = max(ends.get(period["channel"], 0), period["end"])
    store_lost = [max(0.0, kill_time - ends.get(c, 0)) if c in ends else kill_time - seg_start[0] for c in range(n)]
    seg_lost = []
    unplayable = 0
    for c, d in enumerate(dirs):
        segs = sorted(glob.glob(os.path.join(d, "*.mp4")))
        start = birth_time(segs[0]) if segs else None
        if start is None:
            start = seg_start[c]
        played = 0.0
        for s in segs:
            dur = probe_duration(s)
            if dur <= 0:
                unplayable += 1
            played += dur
        seg_lost.append(max(0.0, kill_time - start - played))
    shutil.rmtree(os.path.join(work, "kill-segments"))
    os.unlink(img)
    return dict(at=at, store=store_lost, seg=seg_lost, unplayable=unplayable, repair_rc=rep.returncode)


# ---------------------------------------------------------------- finding and exporting

def timed(cmd, **kw):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    r = subprocess.run(cmd, check=True, **kw)
    wall = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r, wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def export_store(args, img, work):
    r, w1, c1 = timed([args.kelvar, "list", img, "--channel", "0", "--json"], capture_output=True, text=True)
    periods = json.loads(r.stdout)
    start, end = min(p["start"] for p in periods), max(p["end"] for p in periods)
    out = os.path.join(work, "export-store.mp4")
    _, w2, c2 = timed([args.kelvar, "export", img, "--channel", "0", "--from", str(start), "--to", str(end),
                       "-o", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return dict(wall=w1 + w2, cpu=c1 + c2, dur=probe_duration(out), size=os.path.getsize(out), span=end - start)


def export_hour_run(args, src, rate, work):
    """One channel of args.export_seconds made as fast as it goes by both, then found and exported."""
    secs = args.export_seconds
    img = os.path.join(work, "hour.img")
    format_image(args.kelvar, img, 1, secs, rate)
    _, ws, cs = timed([args.kelvar, "record", img, "--fast", "--loop", "--duration", str(secs), "--channel",
                       f"0={src}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = os.path.join(work, "hour-segments")
    d = segment_dirs(base, 1)[0]
    _, wg, cg = timed(["ffmpeg", "-nostdin", "-v", "error", "-stream_loop", "-1", "-i", src, "-t", str(secs),
                       "-map", "0", "-c", "copy", "-f", "segment", "-segment_time", str(SEGMENT_SECONDS),
                       "-segment_format", "mp4", "-reset_timestamps", "1", os.path.join(d, "%05d.mp4")])
    e = export_store(args, img, work)
    f = export_segments(base, work)
    e["made"] = dict(wall_s=ws, cpu_s=cs)
    f["made"] = dict(wall_s=wg, cpu_s=cg)
    os.unlink(img)
    shutil.rmtree(base)
    for name in ("export-store.mp4", "export-segments.mp4"):
        os.unlink(os.path.join(work, name))
    return e, f


def export_segments(base, work):
    t0 = time.monotonic()
    c0 = time.process_time()
    segs = sorted(glob.glob(os.path.join(base, "ch000", "*.mp4")))  # names carry the start time: sorted = in order
    lst = os.path.join(work, "concat.txt")
    with open(lst, "w") as f:
        for s in segs:
            f.write(f"file '{s}'\n")
    own_wall, own_cpu = time.monotonic() - t0, time.process_time() - c0
    out = os.path.join(work, "export-segments.mp4")
    _, w, c = timed(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", lst,
                     "-map", "0", "-c", "copy", out])
    return dict(wall=own_wall + w, cpu=own_cpu + c, dur=probe_duration(out), size=os.path.getsize(out),
                segments=len(segs))


# ---------------------------------------------------------------- tables

def fmt(x, digits=2):
    return "—" if x is None else f"{x:.{digits}f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="run folder (default: a new folder under /var/tmp)")
    ap.add_argument("--channels", type=int, nargs="+", default=[4, 64], help="channel counts (add 256 for the large case)")
    ap.add_argument("--seconds", type=int, default=20, help="recording time per run (default 20)")
    ap.add_argument("--kelvar", default=os.path.join(REPO, "build/tools/kelvar/kelvar"))
    ap.add_argument("--fsync-channels", type=int, default=4)
    ap.add_argument("--kill-channels", type=int, default=4)
    ap.add_argument("--no-fsync", action="store_true", help="skip the strace run")
    ap.add_argument("--no-kill", action="store_true", help="skip the SIGKILL run")
    ap.add_argument("--export-seconds", type=int, default=3600,
                    help="length of the one-channel recording found and exported (default 3600; "
                         "0: channel 0 of the first run)")
    args = ap.parse_args()

    for tool in ("ffmpeg", "ffprobe") + (() if args.no_fsync else ("strace",)):
        if not shutil.which(tool):
            raise SystemExit(f"compare: {tool} not found (scripts/setup.sh installs it)")
    if not os.access(args.kelvar, os.X_OK):
        raise SystemExit(f"compare: {args.kelvar} not found: build the kelvar_cli target first")
    out = args.out or tempfile.mkdtemp(prefix="kelvar-compare-", dir="/var/tmp")
    out = os.path.abspath(out)
    if out == REPO or out.startswith(REPO + os.sep):
        raise SystemExit("compare: the run folder must be outside the repository")
    os.makedirs(out, exist_ok=True)

    src = make_source(out)
    rate = stream_bytes_per_second(src)
    log(f"run folder {out}; stream {rate * 8 / 1e6:.2f} Mbit/s of payload; load {loadavg()}")
    started = time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())
    load0 = loadavg()
    lines = [f"Run of {started}: {args.seconds} s per recording, "
             f"stream {rate * 8 / 1e6:.2f} Mbit/s (720p H.264 + AAC) per channel, {os.cpu_count()} cores, "
             f"load average at start {load0}, file system of {out} (device {device_of(out)}).", ""]
    # Every figure of the tables, unrounded, for bench/plots.py.
    results = dict(benchmark="compare", started=started, seconds=args.seconds, stream_bytes_per_s=rate,
                   stream_mbit_per_s=rate * 8 / 1e6, segment_seconds=SEGMENT_SECONDS, cores=os.cpu_count(),
                   load_average_start=[float(x) for x in load0.split()], device=device_of(out), recordings=[])
    lines += ["| Channels | Recorder | CPU s per GB | Written / stream bytes (process) | Written / stream bytes (device) | Files created | Wall s |",
              "|---|---|---|---|---|---|---|"]
    exports = None
    for n in args.channels:
        work = os.path.join(out, f"ch{n}")
        os.makedirs(work, exist_ok=True)
        stream = rate * n * args.seconds
        log(f"{n} channels: the store")
        s = dict(load_average_before=loadavg_values())
        s.update(record_store(args, src, rate, n, work))
        s["load_average_after"] = loadavg_values()
        log(f"{n} channels: segment files")
        g = dict(load_average_before=loadavg_values())
        g.update(record_segments(args, src, n, work))
        g["load_average_after"] = loadavg_values()
        entry = dict(channels=n, stream_bytes=stream)
        for key, name, r in (("store", "store (`kelvar record`)", s), ("segments", "segments (`ffmpeg -f segment`)", g)):
            disk = None if r["disk"] is None else r["disk"] / stream
            lines.append(f"| {n} | {name} | {fmt(r['cpu'] / (stream / 1e9))} | {fmt(r['write'] / stream, 3)} | "
                         f"{fmt(disk, 3)} | {r['files']} | {fmt(r['wall'], 1)} |")
            entry[key] = dict(cpu_s=r["cpu"], cpu_s_per_GB=r["cpu"] / (stream / 1e9), written_bytes=r["write"],
                              written_per_stream_byte=r["write"] / stream, device_bytes=r["disk"],
                              device_per_stream_byte=disk, files=r["files"], wall_s=r["wall"],
                              load_average_before=r["load_average_before"],
                              load_average_after=r["load_average_after"])
        results["recordings"].append(entry)
        if exports is None and args.export_seconds <= 0:
            log(f"{n} channels: finding and exporting channel 0")
            exports = (n, export_store(args, s["img"], work), export_segments(g["base"], work))
        os.unlink(s["img"])
        shutil.rmtree(g["base"])
        print("\n".join(lines[-2:]), flush=True)
    lines += ["", "Process: `/proc/PID/io` write_bytes of kelvar / the sum of the ffmpeg processes. Device: "
              "`/proc/diskstats` sectors written between a `sync` before and after the run (data, metadata and "
              "journal, plus whatever else the shared machine wrote meanwhile). Stream bytes: the source's packet "
              "payload × channels × seconds. Files created: the store's one image (made by `kelvar format`) "
              "against the segment files."]

    if not args.no_fsync:
        n = args.fsync_channels
        secs = max(10, min(args.seconds, 20))
        log(f"fsync calls under strace: {n} channels, {secs} s")
        st, sg = fsync_run(args, src, rate, n, secs, os.path.join(out, f"ch{args.channels[0]}"))
        lines += ["", f"| Sync calls ({n} channels, {secs} s, under `strace -f -c`) | Store | Segments |", "|---|---|---|",
                  f"| fsync + fdatasync + sync_file_range + syncfs + msync | {st} | {sg} |"]
        results["sync_calls"] = dict(channels=n, seconds=secs, store=st, segments=sg)

    if not args.no_kill:
        n = args.kill_channels
        secs = max(args.seconds, 25)
        log(f"SIGKILL: {n} channels, killed between {0.4 * secs:.0f} and {0.8 * secs:.0f} s")
        k = kill_run(args, src, rate, n, secs, os.path.join(out, f"ch{args.channels[0]}"))
        lines += ["", f"| SIGKILL after {k['at']:.1f} s, {n} channels | Store (after `kelvar repair`) | Segments |",
                  "|---|---|---|",
                  f"| Seconds that cannot be played back, per channel (max / mean) | {max(k['store']):.2f} / "
                  f"{sum(k['store']) / n:.2f} | {max(k['seg']):.2f} / {sum(k['seg']) / n:.2f} |",
                  f"| Segment files that do not play | — | {k['unplayable']} |",
                  "", "Store: kill time minus the end of the channel's last period in `kelvar list` "
                  f"(whole seconds; `kelvar repair` exit {k['repair_rc']}). Segments: kill time minus the first "
                  "segment's creation time and the playable duration (ffprobe) of every segment; a segment "
                  "without its index (moov) plays nothing."]
        results["sigkill"] = dict(channels=n, seconds=secs, killed_after_s=k["at"],
                                  store_lost_s=k["store"], segments_lost_s=k["seg"],
                                  store_lost_max_s=max(k["store"]), store_lost_mean_s=sum(k["store"]) / n,
                                  segments_lost_max_s=max(k["seg"]), segments_lost_mean_s=sum(k["seg"]) / n,
                                  unplayable_segments=k["unplayable"], repair_exit=k["repair_rc"])

    if args.export_seconds > 0:
        log(f"finding and exporting {args.export_seconds} s of one channel, made as fast as it goes")
        work = os.path.join(out, "export")
        os.makedirs(work, exist_ok=True)
        e, f = export_hour_run(args, src, rate, work)
        exports = (1, e, f)
    if exports:
        n, e, f = exports
        lines += ["", f"| Find and export channel 0's whole span ({n}-channel recording, {e['span']} s) | Wall s | CPU s | "
                  "Exported s (ffprobe) | Bytes |", "|---|---|---|---|---|",
                  f"| Store: `kelvar list` + `kelvar export` (.mp4) | {e['wall']:.2f} | {e['cpu']:.2f} | "
                  f"{e['dur']:.1f} | {e['size']} |",
                  f"| Segments: list {f['segments']} files + `ffmpeg -f concat -c copy` | {f['wall']:.2f} | "
                  f"{f['cpu']:.2f} | {f['dur']:.1f} | {f['size']} |"]
        if "made" in e:
            lines += ["", f"Made as fast as it goes from the looped stream: the store (`kelvar record --fast`) in "
                      f"{e['made']['wall_s']:.1f} s ({e['made']['cpu_s']:.1f} CPU s), the segments (ffmpeg without "
                      f"-re) in {f['made']['wall_s']:.1f} s ({f['made']['cpu_s']:.1f} CPU s)."]
        results["export"] = dict(channels=n, span_s=e["span"],
                                 store=dict(wall_s=e["wall"], cpu_s=e["cpu"], exported_s=e["dur"], bytes=e["size"]),
                                 segments=dict(wall_s=f["wall"], cpu_s=f["cpu"], exported_s=f["dur"],
                                               bytes=f["size"], files=f["segments"]))
        for key, r in (("store", e), ("segments", f)):
            if "made" in r:
                results["export"][key]["made"] = r["made"]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out, "results.md"), "w") as fh:
        fh.write(text)
    results["finished"] = time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())
    results["load_average_end"] = loadavg_values()
    with open(os.path.join(out, "results.json"), "w") as fh:
        json.dump(results, fh, indent=1)
        fh.write("\n")
    print("\n" + text)
    log(f"tables in {out}/results.md")
    log(f"figures in {out}/results.json")


if __name__ == "__main__":
    main()
