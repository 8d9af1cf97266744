#!/usr/bin/env python3
"""Lists the include arrows between the source areas (src/<area>/), the knots they tie,
and the include lines that run upward, against the layout order and against the best order.

An arrow A -> B means a file in src/A includes "B/...". An include line runs upward when the
included area stands above the including one. The best order is the one with the fewest
upward lines; it is exact (a search over the subsets of each knot)."""

import argparse
import collections
import os
import re
import sys

# The areas from the top down: app over everything, core under everything, the others in the
# reverse of the order the README's layout lists them (each builds on those listed before it).
LAYOUT_ORDER = [
    "app", "presets", "mapping", "assets", "store", "debugger", "patch", "build_run", "audio",
    "source", "code_editor", "document", "designer_controls", "modules", "components", "java",
    "host_ui", "designer_ui", "prefs", "core",
]

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"/]+)/[^"]*"')


class Line:
    def __init__(self, source, number, text, to):
        self.source, self.number, self.text, self.to = source, number, text, to
        self.area = source.split("/", 1)[0]

    def __str__(self):
        return f"{self.source}:{self.number}: {self.text}"


def include_lines(src):
    """Every quoted include in src/<area>/ that names another area's folder."""
    areas = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    found = []

    for area in areas:
        for folder, _, files in os.walk(os.path.join(src, area)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue

                path = os.path.join(folder, name)
                relative = os.path.relpath(path, src)

                with open(path, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)

                        if match and match.group(1) in areas and match.group(1) != area:
                            found.append(Line(relative, number, line.strip(), match.group(1)))

    return areas, found


def knots(areas, arrows):
    """The strongly connected sets of areas (Tarjan's algorithm), each sorted."""
    targets = collections.defaultdict(list)

    for a, b in arrows:
        targets[a].append(b)

    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)

        for w in targets[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])

        if low[v] == index[v]:
            knot = []

            while True:
                w = stack.pop()
                on_stack.discard(w)
                knot.append(w)

                if w == v:
                    break

            found.append(sorted(knot))

    sys.setrecursionlimit(max(1000, 4 * len(areas)))

    for v in areas:
        if v not in index:
            visit(v)

    return found


def best_knot_order(knot, arrows):
    """The knot's areas from the bottom up with the fewest upward lines, and that count."""
    n = len(knot)
    weight = [[arrows.get((knot[i], knot[j]), 0) for j in range(n)] for i in range(n)]
    full = (1 << n) - 1

    # cost[v][S]: the lines from the areas in S (placed below) into v (placed over them).
    cost = [[0] * (full + 1) for _ in range(n)]

    for s in range(1, full + 1):
        lowest = (s & -s).bit_length() - 1
        rest = s & (s - 1)

        for v in range(n):
            cost[v][s] = cost[v][rest] + weight[lowest][v]

    best = [None] * (full + 1)
    last = [0] * (full + 1)
    best[0] = 0

    for s in range(full + 1):
        if best[s] is None:
            continue

        for v in range(n):
            if not s >> v & 1:
                t = s | 1 << v
                total = best[s] + cost[v][s]

                if best[t] is None or total < best[t]:
                    best[t], last[t] = total, v

    order, s = [], full

    while s:
        order.append(knot[last[s]])
        s &= ~(1 << last[s])

    return list(reversed(order)), best[full]


def best_order(areas, arrows, found_knots):
    """All areas from the top down: knots in dependency order, each knot in its best order."""
    knot_of = {a: i for i, k in enumerate(found_knots) for a in k}
    below = collections.defaultdict(set)

    for a, b in arrows:
        if knot_of[a] != knot_of[b]:
            below[knot_of[a]].add(knot_of[b])

    placed, bottom_up = set(), []

    def place(k):
        if k in placed:
            return
        placed.add(k)

        for b in sorted(below[k]):
            place(b)

        knot = found_knots[k]
        bottom_up.extend(best_knot_order(knot, arrows)[0] if len(knot) > 1 else knot)

    for k in range(len(found_knots)):
        place(k)

    return list(reversed(bottom_up))


def upward(lines, order):
    rank = {a: len(order) - i for i, a in enumerate(order)}
    return [line for line in lines if rank.get(line.to, 0) > rank.get(line.area, 0)]


def report_upward(title, lines, order, show_lines):
    up = upward(lines, order)
    arrows = collections.Counter((line.area, line.to) for line in up)
    print(f"\n{title}: {len(up)} upward lines in {len(arrows)} arrows")
    print("  order, top down: " + " ".join(order))

    for (a, b), count in sorted(arrows.items()):
        print(f"  {a} -> {b}: {count}")

    if show_lines:
        for line in up:
            print(f"    {line}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--src", default=os.path.join(here, "..", "src"), help="the source tree (default: src)")
    parser.add_argument("--lines", action="store_true", help="list every upward include line")
    parser.add_argument("--summary", action="store_true", help="only the figures")
    args = parser.parse_args()

    areas, lines = include_lines(args.src)
    arrows = collections.Counter((line.area, line.to) for line in lines)
    found_knots = knots(areas, arrows)
    big = [k for k in found_knots if len(k) > 1]
    layout = [a for a in LAYOUT_ORDER if a in areas] + [a for a in areas if a not in LAYOUT_ORDER]
    best = best_order(areas, arrows, found_knots)

    if args.summary:
        print(f"areas {len(areas)}, arrows {len(arrows)}, include lines {len(lines)}, "
              f"largest knot {max((len(k) for k in big), default=0)}, "
              f"upward lines against the layout {len(upward(lines, layout))}, "
              f"against the best order {len(upward(lines, best))}")
        return

    print(f"{len(areas)} areas, {len(arrows)} arrows, {len(lines)} include lines between areas")

    for (a, b), count in sorted(arrows.items()):
        print(f"  {a} -> {b}: {count}")

    print(f"\n{len(big)} knots")

    for k in big:
        print(f"  {len(k)} areas: " + " ".join(k))

    report_upward("Against the layout order", lines, layout, args.lines)
    report_upward("Against the best order", lines, best, args.lines)


if __name__ == "__main__":
    main()
