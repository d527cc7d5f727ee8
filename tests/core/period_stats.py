# The figures of a period, computed with numpy straight from their
# definition, as an independent check of the program's own computation.
# Reads a JSON list of cases ({"time": [days], "value": [...], "high": x or
# null, "low": x or null}) from the file named first and prints a JSON list
# of results, one per case.
import json
import sys

import numpy as np

SECONDS_PER_DAY = 86400.0
MIN_GAP_SECONDS = 2.0
GAP_SPACINGS = 10.0


def time_beyond(t, v, limit, above, usable):
    # Straight lines between neighbouring points: a stretch entirely beyond
    # the limit counts whole, one that crosses it from the crossing point.
    a = (v[:-1] - limit) if above else (limit - v[:-1])
    b = (v[1:] - limit) if above else (limit - v[1:])
    dt = np.diff(t) * SECONDS_PER_DAY
    with np.errstate(divide="ignore", invalid="ignore"):
        part = np.where((a > 0) & (b > 0), 1.0,
               np.where((a <= 0) & (b <= 0), 0.0,
               np.where(a > 0, a / (a - b), b / (b - a))))
    return float(np.sum(np.where(usable, dt * part, 0.0)))


def figures(case):
    t = np.array(case["time"], dtype=float)
    v = np.array(case["value"], dtype=float)
    out = {"count": int(v.size)}
    if v.size == 0:
        out.update({"above": 0.0 if case["high"] is not None else None,
                    "below": 0.0 if case["low"] is not None else None,
                    "covered": 0.0, "gaps": 0, "gap_seconds": 0.0})
        return out
    out["min"] = float(v.min())
    out["min_time"] = float(t[int(np.argmin(v))])
    out["max"] = float(v.max())
    out["max_time"] = float(t[int(np.argmax(v))])
    out["mean"] = float(np.mean(v))
    out["std"] = float(np.std(v))
    dt = np.diff(t) * SECONDS_PER_DAY
    positive = dt[dt > 0]
    threshold = MIN_GAP_SECONDS
    if positive.size:
        threshold = max(GAP_SPACINGS * float(np.median(positive)), MIN_GAP_SECONDS)
    gap = dt > threshold
    usable = (dt > 0) & ~gap
    out["gaps"] = int(np.count_nonzero(gap))
    out["gap_seconds"] = float(np.sum(dt[gap]))
    out["covered"] = float(np.sum(dt[usable]))
    out["above"] = time_beyond(t, v, case["high"], True, usable) if case["high"] is not None else None
    out["below"] = time_beyond(t, v, case["low"], False, usable) if case["low"] is not None else None
    return out


with open(sys.argv[1], encoding="utf-8") as f:
    cases = json.load(f)
print(json.dumps([figures(c) for c in cases]))
