#!/usr/bin/env python3
"""Pairs each benchmark figure with its peer or floor from the same run and prints one table.

Benchmarks are named "FIGURE:ROLE"; ROLE "ours" is our code, any other role is the peer or floor it is
compared with. Each input is Google Benchmark's JSON output (or the Wine timers', in the same form)
with one entry per repetition. A figure's time is the minimum and the median over its repetitions;
its ratio is taken from the minima and from the medians. A decoding figure also gets a row for the
fastest of its peers (by median), and one for the fastest of them on huge pages where they were timed
so (roles ending in ", huge pages"): the goals are set on those rows. The peers on huge pages are set
beside "ours, huge pages", our figure timed in the same process as they were. A figure with an
"instructions" counter is a count (callgrind's), compared as times are; one with
"above_baseline_bytes" is a peak of memory, set beside its "buffer_bytes" (a pixel buffer, or the
input file's size), with a peer measured in the same way beside it where there is one.

Usage: report.py OUT.md RESULTS.json...
"""
import json
import re
import statistics
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
MIB = 1024.0 * 1024.0


def machine(paths):
    """One line on the machine and its load, from the first input that tells them."""
    for path in paths:
        with open(path) as f:
            ctx = json.load(f).get("context", {})
        if "num_cpus" in ctx:
            load = ", ".join("%.1f" % v for v in ctx.get("load_avg", []))
            return "%s: %d processors at %d MHz, load average %s when the run began." % (
                ctx.get("date", "?"), ctx["num_cpus"], ctx.get("mhz_per_cpu", 0), load)
    return ""


def read(paths):
    runs = {}  # name -> list of values (ns, or bytes for memory figures)
    order = []  # (input, registration index, name): the order in which each program registered them
    for index, path in enumerate(paths):
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration":
                continue
            name = re.sub(r"/(iterations|repeats|min_time|real_time|manual_time):?[^/]*", "", b["run_name"])
            if "instructions" in b:
                value = b["instructions"]
            elif "above_baseline_bytes" in b:
                value = b["above_baseline_bytes"]
                runs.setdefault(name + "/buffer", []).append(b["buffer_bytes"])
            else:
                value = b["real_time"] * UNIT_NS[b["time_unit"]]
            if name not in runs:
                order.append((index, b.get("family_index", len(order)), name))
            runs.setdefault(name, []).append(value)
    return runs, [name for _, _, name in sorted(order)]


def summary(values):
    return min(values), statistics.median(values)


def fmt_count(n):
    return "{:,.0f}".format(n)


def fmt_time(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    return "%.1f µs" % (ns / 1e3)


HUGE = ", huge pages"
FASTEST = "fastest peer"

# The share of the memcpy floor's throughput each kind of decoding must reach.
FLOOR_GOALS = [(r"decode (24-bit|32-bit) ", 0.6), (r"decode (8|4|1)-bit palette ", 0.4),
               (r"decode 16-bit 565 ", 0.3), (r"decode RLE", 0.2)]


def goal_for(figure, role):
    """(kind, bound): kind 'speed' is reference time / our time (at least bound), 'time' is our time /
    reference time (at most bound), 'extra' is our time - reference time in ns (at most bound)."""
    if role.startswith(FASTEST):
        return ("speed", 2.0)
    if role == "stbi_load":
        return ("speed", 1.5)
    if role == "LoadImage+GetDIBits":
        return ("speed", 2.0)
    if role == "memcpy":
        for pattern, bound in FLOOR_GOALS:
            if re.match(pattern, figure):
                return ("speed", bound)
        return ("speed", None)
    if figure.startswith("decode "):
        return ("speed", None)
    if figure.startswith(INSTRUCTIONS):
        return ("time", 1.08)
    if figure.startswith("package lifecycle"):
        return ("time", 1.25)
    if figure.startswith("Edit to ShowModal"):
        return ("extra", 0.5e6)
    if figure.startswith("edit --form"):
        return ("extra", 30e6)
    if figure.startswith("form text to binary") and role == "Free Pascal's converter":
        return ("time", 0.7)
    return ("time", None)


INSTRUCTIONS = "package lifecycle instructions"

# Peak memory above the baseline, against what it is set beside: (figure prefix, that reference, bound).
MEMORY_GOALS = [("peak memory form", "the file's size", 3.0), ("peak memory", "one 32-bit buffer", 1.1)]


def main():
    out_path, paths = sys.argv[1], sys.argv[2:]
    runs, order = read(paths)
    rows = []
    met = failed = 0
    for name in order:
        figure, _, role = name.rpartition(":")
        if role != "ours":
            continue
        ours = runs[name]
        if figure.startswith("peak memory"):
            reference, bound = next((r, b) for prefix, r, b in MEMORY_GOALS if figure.startswith(prefix))
            buffer = runs[name + "/buffer"][0]
            omin, omed = summary(ours)
            rmin, rmed = omin / buffer, omed / buffer
            ok = rmed <= bound
            met, failed = met + ok, failed + (not ok)
            rows.append([figure, "%.1f MiB" % (omin / MIB), "%.1f MiB" % (omed / MIB),
                         reference, "%.1f MiB" % (buffer / MIB), "",
                         "%.2f" % rmin, "%.2f" % rmed, "≤ %g × %s" % (bound, reference), "yes" if ok else "NO"])
            # A peer measured in the same way stands beside it, without a goal.
            for other in order:
                f2, _, r2 = other.rpartition(":")
                if f2 == figure and r2 != "ours":
                    pmin, pmed = summary(runs[other])
                    rows.append([figure, "%.1f MiB" % (omin / MIB), "%.1f MiB" % (omed / MIB), r2,
                                 "%.1f MiB" % (pmin / MIB), "%.1f MiB" % (pmed / MIB),
                                 "%.2f× memory" % (omin / max(pmin, 1.0)), "%.2f× memory" % (omed / max(pmed, 1.0)),
                                 "", ""])
            continue
        others = [o for o in order if o.rpartition(":")[0] == figure and not o.endswith(":ours")
                  and not o.endswith(":ours" + HUGE)]
        ours_huge = runs.get(name + HUGE, ours)
        if figure.startswith("decode "):
            # The fastest of the peers, and of the peers on huge pages, by median.
            peers = [o for o in others if not o.endswith(":memcpy")]
            for label, group in ((FASTEST, [o for o in peers if not o.endswith(HUGE)]),
                                 (FASTEST + HUGE, [o for o in peers if o.endswith(HUGE)])):
                if group:
                    best = min(group, key=lambda o: summary(runs[o])[1])
                    name = "%s:%s (%s)" % (figure, label, best.rpartition(":")[2].replace(HUGE, ""))
                    runs[name] = runs[best]
                    others.append(name)
        for other in others:
            f2, _, r2 = other.rpartition(":")
            omin, omed = summary(ours_huge if HUGE in r2 else ours)
            pmin, pmed = summary(runs[other])
            kind, bound = goal_for(figure, r2)
            if kind == "speed":
                qmin, qmed = pmin / omin, pmed / omed
                ratio = ("%.2f× speed" % qmin, "%.2f× speed" % qmed)
                verdict = None if bound is None else qmed >= bound
                goal = "" if bound is None else "≥ %.2f× speed" % bound
            elif kind == "extra":
                qmin, qmed = omin - pmin, omed - pmed
                ratio = ("%+.2f ms (%.2f×)" % (qmin / 1e6, omin / pmin), "%+.2f ms (%.2f×)" % (qmed / 1e6, omed / pmed))
                verdict = qmed <= bound
                goal = "≤ +%.1f ms" % (bound / 1e6)
            else:
                qmin, qmed = omin / pmin, omed / pmed
                ratio = ("%.2f× time" % qmin, "%.2f× time" % qmed)
                verdict = None if bound is None else qmed <= bound
                goal = "" if bound is None else "≤ %.2f× time" % bound
            if verdict is not None:
                met, failed = met + verdict, failed + (not verdict)
            fmt = fmt_count if figure.startswith(INSTRUCTIONS) else fmt_time
            rows.append([figure, fmt(omin), fmt(omed), r2, fmt(pmin), fmt(pmed),
                         ratio[0], ratio[1], goal, "" if verdict is None else ("yes" if verdict else "NO")])
    header = ["figure", "ours min", "ours median", "peer or floor", "its min", "its median",
              "ratio (min)", "ratio (median)", "goal (median)", "met"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(r) + " |" for r in rows]
    lines.append("")
    lines.append(machine(paths))
    lines.append("")
    lines.append("Goals met: %d of %d. Speed is the reference's time over ours (above 1: ours is faster); "
                 "time is ours over the reference's." % (met, met + failed))
    text = "\n".join(lines) + "\n"
    with open(out_path, "w") as f:
        f.write(text)
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
