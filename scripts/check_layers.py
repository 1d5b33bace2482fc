#!/usr/bin/env python3
"""Checks the store's include structure (Kelvar/src).

- Every quoted include of a store header names it from the one include root, src/
  ("HDDManager/HDDManager.h"); other quoted includes must be the public headers
  (include/), the shared code of Common/ or the platform layer.
- The folders stack as layers and every include points down (or stays in its layer):
      exports and manager   KelvarSDK, KelvarManager
      StoreManager/         recording pipeline, status, the writer
      PictureStore/,        still pictures and face data kept beside the recordings
      FaceStore/            (files, their tasks, searches; the two never include each other)
      TaskManager/          searches, playback, frame mergers, write tasks
      FileRW/               record files: writer, readers, repair, clear
      BlockManager/         write and read blocks and their pools
      HDDManager/           disks, section table, index logs, section handles
      Format/               on-disk structures and their validation
      KelvarHead, Base/     page buffers, reference pointers, annotated locks (leaves
                            over the platform layer)
- No include loop between modules (a module is a header and its source file).

Exit status 0 when all holds; otherwise each violation is printed and the status is 1.
Usage: check_layers.py [REPO_ROOT]
"""
import os
import re
import sys

LAYERS = [
    ("exports and manager", ("KelvarSDK", "KelvarManager")),
    ("StoreManager", ("StoreManager/",)),
    ("PictureStore, FaceStore", ("PictureStore/", "FaceStore/")),
    ("TaskManager", ("TaskManager/",)),
    ("FileRW", ("FileRW/",)),
    ("BlockManager", ("BlockManager/",)),
    ("HDDManager", ("HDDManager/",)),
    ("Format", ("Format/",)),
    ("base", ("KelvarHead", "Base/")),
]
SIBLINGS = ("PictureStore/", "FaceStore/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(rel):
    for rank, (_, prefixes) in enumerate(LAYERS):
        for p in prefixes:
            if rel.startswith(p):
                return rank
    return None


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    src = os.path.join(repo, "Kelvar", "src")
    outside_roots = [os.path.join(repo, "include"), os.path.join(repo, "Common"), os.path.join(repo, "Grindel", "include")]
    files = []
    for d, _, names in os.walk(src):
        for n in names:
            if n.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(d, n), src))
    files.sort()
    problems = []
    edges = {}  # module -> set of modules
    for rel in files:
        rank = layer_of(rel)
        if rank is None:
            problems.append(f"{rel}: in no layer (add its folder to scripts/check_layers.py)")
            continue
        module = os.path.splitext(rel)[0]
        edges.setdefault(module, set())
        with open(os.path.join(src, rel), encoding="utf-8") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            if os.path.isfile(os.path.join(src, inc)):
                target_rank = layer_of(inc)
                if target_rank is None:
                    problems.append(f"{rel}: includes {inc}, which is in no layer")
                elif target_rank < rank:
                    problems.append(f"{rel}: includes {inc} upwards ({LAYERS[rank][0]} -> {LAYERS[target_rank][0]})")
                elif target_rank == rank and rel.split("/")[0] != inc.split("/")[0] and rel.startswith(SIBLINGS) \
                        and inc.startswith(SIBLINGS):
                    problems.append(f"{rel}: includes {inc} (the picture and face stores stay apart)")
                target = os.path.splitext(inc)[0]
                if target != module:
                    edges[module].add(target)
            elif any(os.path.isfile(os.path.join(r, inc)) for r in outside_roots):
                continue
            else:
                problems.append(f'{rel}: #include "{inc}" is not named from the include root src/')
    # Include loops between modules (depth-first search, each loop reported once).
    state = {}
    stack = []
    loops = set()

    def visit(m):
        state[m] = 1
        stack.append(m)
        for t in sorted(edges.get(m, ())):
            if state.get(t) == 1:
                loop = stack[stack.index(t):]
                k = min(range(len(loop)), key=lambda i: loop[i])
                loops.add(tuple(loop[k:] + loop[:k]))
            elif t in edges and state.get(t) is None:
                visit(t)
        stack.pop()
        state[m] = 2

    sys.setrecursionlimit(10000)
    for m in sorted(edges):
        if state.get(m) is None:
            visit(m)
    for loop in sorted(loops):
        problems.append("include loop: " + " -> ".join(loop + (loop[0],)))
    for p in problems:
        print(p)
    print(f"check_layers: {len(files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
