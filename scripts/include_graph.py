#!/usr/bin/env python3
"""Counts the include edges between the folders of each program and fails on a circle.

For every program folder (packlauncher/, portraitdesk/), each line
    #include "<program>/<folder>/..."
in a file of <program>/<other>/ is an edge other -> folder. The script prints the
edges per pair and exits 1 when the folders of a program form a circle.

    python3 scripts/include_graph.py            # every program
    python3 scripts/include_graph.py --quiet    # only circles and the verdict
"""
import os
import re
import sys
from collections import defaultdict

PROGRAMS = ("packlauncher", "portraitdesk")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl", ".rc")


def edges_of(root, program):
    base = os.path.join(root, program)
    edges = defaultdict(int)
    folders = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(base, folder)):
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    parts = target.split("/")
                    if len(parts) >= 3 and parts[0] == program and parts[1] != folder:
                        edges[(folder, parts[1])] += 1
    return folders, edges


def strongly_connected(folders, edges):
    """Tarjan's algorithm; returns the components of more than one folder."""
    graph = defaultdict(list)
    for (a, b) in edges:
        graph[a].append(b)
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                out.append(sorted(component))

    for v in folders:
        if v not in index:
            visit(v)
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    quiet = "--quiet" in sys.argv
    failed = False
    for program in PROGRAMS:
        folders, edges = edges_of(root, program)
        if not quiet:
            print(f"{program}: {len(edges)} folder pairs, {sum(edges.values())} include lines")
            for (a, b), n in sorted(edges.items()):
                print(f"  {a:<12} -> {b:<12} {n}")
        for component in strongly_connected(folders, edges):
            failed = True
            print(f"{program}: circle through {', '.join(component)}")
            for (a, b), n in sorted(edges.items()):
                if a in component and b in component:
                    print(f"  {a} -> {b} ({n})")
    print("include graph: " + ("CIRCLES FOUND" if failed else "no circles"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
