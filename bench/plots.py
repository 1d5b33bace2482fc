#!/usr/bin/python3
"""Draws the performance figures from the benchmarks' JSON output (nothing typed by hand).

    /usr/bin/python3 bench/plots.py [--scale docs/perf/scale.json] [--compare docs/perf/compare.json]
                                    [--out docs/perf] [--machine "shared 2-core VM"]

--scale: what `PIPELINE_BENCH_JSON=FILE build/bench/pipeline/pipeline_bench` writes; draws
OUT/scale.svg (CPU per GB of the store's threads and of the feeding thread against the
channel count, frames as bytes and as buffer handles, with the memcpy floor; peak memory;
write rate against the offered rate).
--compare: what `bench/compare/compare.py` writes as OUT/results.json; draws OUT/compare.svg
(store against segment files per channel count: CPU per GB, written bytes per stream byte,
files created, wall time, sync calls, and the seconds lost to a SIGKILL).
Without either option both are drawn from docs/perf/. Runs with Debian's python3 and
python3-matplotlib (scripts/setup.sh); the SVGs are reproducible for the same input.
"""
import argparse
import json
import os
import sys

try:
    import matplotlib
except ImportError:
    sys.exit("plots: matplotlib not found: run with /usr/bin/python3 (scripts/setup.sh installs python3-matplotlib)")
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FixedLocator, FuncFormatter, NullLocator  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PERF = os.path.join(REPO, "docs", "perf")

plt.rcParams.update({
    "svg.fonttype": "none",  # text stays text: smaller, searchable files
    "svg.hashsalt": "kelvar-perf",  # stable element ids: the same input gives the same file
    "font.size": 9,
    "axes.titlesize": 10,
    "axes.grid": True,
    "grid.alpha": 0.3,
    "legend.fontsize": 8,
})
COLOURS = {"bytes": "tab:blue", "handles": "tab:orange", "store": "tab:blue", "segments": "tab:red"}


def log_panel(ax, every, ylabel, title, **legend):
    """A panel against the channel count with a log scale of plain numbers."""
    ax.set_yscale("log")
    plain_log_ticks(ax.yaxis)
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    channel_axis(ax, every)
    ax.legend(**legend)


def finish(fig, path, title, note, note_y, rect):
    """Title, the note under the panels, layout, then the SVG."""
    fig.suptitle(title, fontsize=12)
    fig.text(0.5, note_y, note, ha="center", fontsize=8, style="italic")
    fig.tight_layout(rect=rect)
    save(fig, path)


def save(fig, path):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    fig.savefig(path, format="svg", metadata={"Date": None})
    plt.close(fig)
    print(f"plots: wrote {path}")


def day(stamp):
    """'2026-12-18 06:41 UTC' -> '2026-12-18'."""
    return stamp.split()[0] if stamp else "?"


def load_range(values):
    values = [v for v in values if v is not None and v >= 0]
    if not values:
        return "not recorded"
    lo, hi = min(values), max(values)
    return f"{lo:.1f}" if abs(hi - lo) < 0.05 else f"{lo:.1f}–{hi:.1f}"


def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


def fmt_num(x):
    if x >= 100:
        return f"{x:.0f}"
    if x >= 10:
        return f"{x:.1f}"
    if x >= 1:
        return f"{x:.2f}"
    return f"{x:.3f}"


# ---------------------------------------------------------------- scale series


def scale_series(doc):
    """Paced points per frame kind, in channel order: [(channels, mbit, median, min, max, runs)]."""
    series = {}
    for p in doc["points"]:
        if p["mbit_per_s"] <= 0:
            continue  # full-speed runs (PIPELINE_BENCH_FULL=1) are not part of the series
        series.setdefault(p["frames"], []).append(p)
    for v in series.values():
        v.sort(key=lambda p: p["channels"])
    return series


def rates_label(points):
    """'channels (4 Mbit/s each; 1024 at 2 Mbit/s)' from the points' rates."""
    rates = {}
    for p in points:
        rates.setdefault(p["mbit_per_s"], []).append(p["channels"])
    common = max(rates, key=lambda r: len(rates[r]))
    others = "; ".join(f"{', '.join(str(c) for c in cs)} at {r} Mbit/s" for r, cs in sorted(rates.items())
                       if r != common)
    return f"channels ({common} Mbit/s each" + (f"; {others}" if others else "") + ", log scale)"


def plain_log_ticks(axis):
    axis.set_major_formatter(FuncFormatter(lambda v, _: f"{v:g}"))
    axis.set_minor_formatter(FuncFormatter(lambda v, _: ""))


def channel_axis(ax, points):
    """Log channel axis whose ticks are the measured points."""
    ax.set_xscale("log", base=2)
    ticks = [p["channels"] for p in points]
    ax.xaxis.set_major_locator(FixedLocator(ticks))
    ax.xaxis.set_minor_locator(NullLocator())
    ax.xaxis.set_major_formatter(FuncFormatter(lambda x, _: f"{x:g}"))
    ax.set_xlim(min(ticks) / 1.6, max(ticks) * 1.6)
    ax.set_xlabel(rates_label(points))


def errorbar(ax, points, key, **kw):
    x = [p["channels"] for p in points]
    med = [p["median"][key] for p in points]
    lo = [p["median"][key] - p["min"][key] for p in points]
    hi = [p["max"][key] - p["median"][key] for p in points]
    ax.errorbar(x, med, yerr=[lo, hi], capsize=3, marker="o", markersize=4, **kw)
    return x, med


def plot_scale(doc, out, machine):
    series = scale_series(doc)
    if not series:
        raise SystemExit("plots: no paced points in the scale series")
    kinds = [k for k in ("bytes", "handles") if k in series]
    every = sorted({p["channels"]: p for k in kinds for p in series[k]}.values(), key=lambda p: p["channels"])
    fig, axes = plt.subplots(1, 3, figsize=(15, 5.2), gridspec_kw={"width_ratios": [1.4, 1, 1]})

    ax = axes[0]
    store = {}
    for k in kinds:
        x, med = errorbar(ax, series[k], "store_cpu_s_per_GB", color=COLOURS[k], label=f"store's threads, {k}")
        store[k] = dict(zip(x, med))
        errorbar(ax, series[k], "feeder_cpu_s_per_GB", color=COLOURS[k], linestyle="--", alpha=0.7,
                 label=f"feeding thread, {k}")
    for c in {c for v in store.values() for c in v}:  # each store median labelled, the higher one above
        here = sorted((v[c], k) for k, v in store.items() if c in v)
        for i, (y, k) in enumerate(here):
            above = i == len(here) - 1
            ax.annotate(fmt_num(y), (c, y), textcoords="offset points", xytext=(0, 7 if above else -12),
                        ha="center", fontsize=7, color=COLOURS[k])
    floor = [(c, median([r["memcpy_s_per_GB"] for k in kinds for p in series[k] if p["channels"] == c
                         for r in p["runs"]])) for c in (p["channels"] for p in every)]
    ax.plot([c for c, _ in floor], [f for _, f in floor], color="grey", linestyle=":", marker="s", markersize=4,
            label="memcpy of the same frames (floor)")
    log_panel(ax, every, "CPU seconds per GB recorded (log)", "CPU per GB (median, bars: min–max over the rounds)",
              loc="lower left", bbox_to_anchor=(0, 0.08), fontsize=7)  # the legend between the floor and the curves

    ax = axes[1]
    for k in kinds:
        errorbar(ax, series[k], "peak_rss_MiB", color=COLOURS[k], label=f"peak RSS, {k}")
    log_panel(ax, every, "peak resident memory of the run (MiB, log)", "Peak memory (each point in a fresh process)",
              loc="upper left")

    ax = axes[2]
    offered = [(p["channels"], p["channels"] * p["mbit_per_s"] / 8) for p in every]
    ax.plot([c for c, _ in offered], [r for _, r in offered], color="grey", linestyle=":", marker="s", markersize=4,
            label="offered: channels × Mbit/s ÷ 8")
    for k in kinds:
        errorbar(ax, series[k], "disk_MBps", color=COLOURS[k], label=f"written while fed, {k}")
    log_panel(ax, every, "write rate (MB/s, log)", "Write rate after the warm-up", loc="upper left")

    loads = [r.get("load_average_1min") for k in kinds for p in series[k] for r in p["runs"]]
    refused = [f"{p['channels']} × {p['mbit_per_s']} Mbit/s {k}: up to {p['max']['refused']:.0f} in a run"
               for k in kinds for p in series[k] if p["max"]["refused"] > 0]
    finish(fig, os.path.join(out, "scale.svg"),
           f"Recording paced in real time (pipeline_bench), run of {day(doc.get('started'))}: one run on the {machine}",
           f"{doc['rounds']} round(s) of {doc['seconds_per_run']:g} s per point, {doc['cores']} cores; "
           f"1-minute load average after the runs {load_range(loads)}; "
           f"frames refused: {'; '.join(refused) if refused else 'none'}.\nStore = CPU of the store's own threads; "
           f"feeding thread = the caller's intake work and the pacing loop.", 0.015, (0, 0.06, 1, 0.95))


# ---------------------------------------------------------------- store against segment files


def bars(ax, labels, store, segs, fmt=fmt_num, log=False, room=0.15):
    """Store and segments side by side per group, each bar labelled with its value."""
    width = 0.38
    xs = range(len(labels))
    for off, vals, key, name in ((-width / 2, store, "store", "store (kelvar record)"),
                                 (width / 2, segs, "segments", "segment files (ffmpeg)")):
        b = ax.bar([x + off for x in xs], vals, width, color=COLOURS[key], label=name)
        ax.bar_label(b, labels=[fmt(v) for v in vals], fontsize=7, padding=2)
    ax.set_xticks(list(xs))
    ax.set_xticklabels(labels)
    if log:
        ax.set_yscale("log")
        plain_log_ticks(ax.yaxis)
        ax.set_ylim(0.5, max(store + segs) * 4)
    else:
        ax.margins(y=room)


def plot_compare(doc, out, machine):
    recs = sorted(doc["recordings"], key=lambda r: r["channels"])
    if not recs:
        raise SystemExit("plots: no recordings in the comparison")
    labels = [str(r["channels"]) for r in recs]
    fig, axes = plt.subplots(2, 3, figsize=(15, 8.5))

    ax = axes[0][0]
    bars(ax, labels, [r["store"]["cpu_s_per_GB"] for r in recs], [r["segments"]["cpu_s_per_GB"] for r in recs])
    ax.set_title("CPU per GB of stream")
    ax.set_xlabel("channels")
    ax.set_ylabel("CPU seconds (user + system) per GB")

    ax = axes[0][1]
    bars(ax, labels, [r["store"]["written_per_stream_byte"] for r in recs],
         [r["segments"]["written_per_stream_byte"] for r in recs], fmt=lambda v: f"{v:.3f}")
    ax.axhline(1.0, color="grey", linestyle=":", linewidth=1)
    ax.set_title("Bytes written per stream byte (/proc/PID/io)")
    ax.set_xlabel("channels")
    ax.set_ylabel("written bytes ÷ stream bytes")

    ax = axes[0][2]
    bars(ax, labels, [r["store"]["files"] for r in recs], [r["segments"]["files"] for r in recs],
         fmt=lambda v: f"{v:.0f}", log=True)
    ax.set_title("Files created")
    ax.set_xlabel("channels")
    ax.set_ylabel("files (log)")

    ax = axes[1][0]
    bars(ax, labels, [r["store"]["wall_s"] for r in recs], [r["segments"]["wall_s"] for r in recs],
         fmt=lambda v: f"{v:.1f}", room=0.35)
    line = ax.axhline(doc["seconds"], color="grey", linestyle=":", linewidth=1)
    ax.legend([line], [f"{doc['seconds']} s of stream recorded: real time"], loc="upper left")
    ax.set_title("Wall time of the recording (longer: behind real time)")
    ax.set_xlabel("channels")
    ax.set_ylabel("seconds")

    ax = axes[1][1]
    k = doc.get("sigkill")
    if k:
        n = k["channels"]
        for i, (key, lost) in enumerate((("store", k["store_lost_s"]), ("segments", k["segments_lost_s"]))):
            mean = sum(lost) / len(lost)
            b = ax.bar([i], [mean], 0.6, color=COLOURS[key], alpha=0.8)
            ax.bar_label(b, labels=[f"mean {mean:.2f} s\nmax {max(lost):.2f} s"], fontsize=7, padding=8)
            spread = [i + 0.4 * (j / max(1, len(lost) - 1) - 0.5) for j in range(len(lost))]
            ax.plot(spread, lost, "k.", markersize=4)
        ax.set_xticks([0, 1])
        ax.set_xticklabels(["store (after kelvar repair)", "segment files"])
        ax.margins(y=0.25)
        ax.set_title(f"SIGKILL after {k['killed_after_s']:.1f} s, {n} channels: seconds lost\n"
                     f"(dots: each channel; {k['unplayable_segments']} segment file(s) did not play)")
        ax.set_ylabel("seconds that cannot be played back, per channel")
    else:
        ax.set_axis_off()
        ax.text(0.5, 0.5, "SIGKILL run skipped", ha="center", va="center")

    ax = axes[1][2]
    s = doc.get("sync_calls")
    if s:
        b = ax.bar([0, 1], [s["store"], s["segments"]], 0.6, color=[COLOURS["store"], COLOURS["segments"]])
        ax.bar_label(b, labels=[str(s["store"]), str(s["segments"])], fontsize=8, padding=2)
        ax.set_xticks([0, 1])
        ax.set_xticklabels(["store", "segment files"])
        ax.margins(y=0.15)
        ax.set_title(f"Sync calls, {s['channels']} channels, {s['seconds']} s (strace -f -c)\n"
                     "fsync + fdatasync + sync_file_range + syncfs + msync")
        ax.set_ylabel("calls")
    else:
        ax.set_axis_off()
        ax.text(0.5, 0.5, "sync run skipped", ha="center", va="center")

    before = [r[key]["load_average_before"][0] for r in recs for key in ("store", "segments")]
    after = [r[key]["load_average_after"][0] for r in recs for key in ("store", "segments")]
    store_patch, seg_patch = (plt.Rectangle((0, 0), 1, 1, color=COLOURS[k]) for k in ("store", "segments"))
    fig.legend([store_patch, seg_patch], ["store (kelvar record, one process)",
                                          "segment files (ffmpeg -f segment, one process per channel)"],
               loc="upper center", ncol=2, bbox_to_anchor=(0.5, 0.955), frameon=False, fontsize=9)
    finish(fig, os.path.join(out, "compare.svg"),
           f"Store against segment files (bench/compare/compare.py), run of {day(doc.get('started'))}: "
           f"one run on the {machine}",
           f"{doc['seconds']} s per recording, {doc['stream_mbit_per_s']:.2f} Mbit/s per channel (720p H.264 + AAC, "
           f"looped and paced in real time), {doc['cores']} cores; 1-minute load average "
           f"before the recordings {load_range(before)}, after them {load_range(after)} (their own processes "
           f"included).", 0.012, (0, 0.03, 1, 0.93))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--scale", help="pipeline_bench's JSON (PIPELINE_BENCH_JSON)")
    ap.add_argument("--compare", help="compare.py's results.json")
    ap.add_argument("--out", default=PERF, help="folder for the SVGs (default docs/perf)")
    ap.add_argument("--machine", help='where it ran, for the titles (default "shared N-core VM")')
    args = ap.parse_args()
    if not args.scale and not args.compare:
        args.scale = os.path.join(PERF, "scale.json")
        args.compare = os.path.join(PERF, "compare.json")
    for path, draw in ((args.scale, plot_scale), (args.compare, plot_compare)):
        if not path:
            continue
        with open(path) as f:
            doc = json.load(f)
        draw(doc, args.out, args.machine or f"shared {doc.get('cores', '?')}-core VM")


if __name__ == "__main__":
    main()
