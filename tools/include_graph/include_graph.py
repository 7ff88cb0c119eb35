#!/usr/bin/env python3
"""Reads the include graph of the checkout by folder and checks the module boundaries.

A module is a folder: src/platform/<m> (the engine layer) or src/<m> (the game). Its public
header is the one named after it (platform/physics/physics.h, data/data.h); a module may name
further public headers in a file PUBLIC_HEADERS in its folder (one file name a line; a name
followed by "platform" is public to the engine layer only). Fails on:
  - an include from the engine layer into the game (or from either into app, tools, tests);
  - a cycle between modules;
  - an include of another module's internal header. Tests, benchmarks and fuzz targets of a
    module (tests/<m>, bench/<m>, fuzz) may include its internals; app and tools may not.
Also writes the module graph (--graph FILE) as a Markdown list for docs/architecture.md.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inl')
TOP_FOLDERS = ('src', 'app', 'tools', 'tests', 'bench', 'fuzz')


class Module:
    def __init__(self, name, layer, folder):
        self.name = name        # "platform/physics", "data", "app", "tests/flow"
        self.layer = layer      # "platform", "game", "app", "tools", "tests"
        self.folder = folder    # path relative to the root
        self.public = set()     # public headers, paths relative to the root
        self.engine_only = set()  # of those, the ones only the engine layer may include


def module_of(rel):
    """The module a file (path relative to the root, '/'-separated) belongs to."""
    parts = rel.split('/')
    top = parts[0]
    if top == 'src' and len(parts) >= 3:
        if parts[1] == 'platform' and len(parts) >= 4:
            return 'platform/' + parts[2], 'platform', '/'.join(parts[:3])
        if parts[1] != 'platform':
            return parts[1], 'game', '/'.join(parts[:2])
    if top in ('tests', 'bench', 'tools') and len(parts) >= 3:
        return top + '/' + parts[1], 'tools' if top == 'tools' else 'tests', '/'.join(parts[:2])
    if top in ('app', 'fuzz', 'tests', 'bench', 'tools'):
        return top, 'tools' if top in ('tools', 'app') else 'tests', top
    return None


# Test folders that play the whole game and look into any module.
WHOLE_GAME_TESTS = {'tests/scenario', 'fuzz'}


def friend_of(module):
    """The module whose internals a test, benchmark or fuzz folder may include."""
    if module.layer != 'tests':
        return None
    if module.name in WHOLE_GAME_TESTS:
        return '*'
    return module.name.split('/', 1)[1] if '/' in module.name else None


def scan(root):
    files = []
    for top in TOP_FOLDERS:
        base = os.path.join(root, top)
        for d, dirs, names in os.walk(base):
            dirs[:] = sorted(x for x in dirs if not x.startswith('.') and x != 'build')
            for n in sorted(names):
                if n.endswith(SOURCE_EXT):
                    files.append(os.path.relpath(os.path.join(d, n), root).replace(os.sep, '/'))
    return files


def resolve(root, rel, inc):
    """The include as a path relative to the root, or None for a header from outside."""
    here = os.path.dirname(rel)
    for base in (here, 'src', ''):
        cand = os.path.normpath(os.path.join(base, inc)).replace(os.sep, '/')
        if not cand.startswith('..') and os.path.isfile(os.path.join(root, cand)):
            return cand
    return None


def load(root):
    modules = {}
    files = scan(root)
    owner = {}
    for rel in files:
        m = module_of(rel)
        if not m:
            continue
        name, layer, folder = m
        mod = modules.setdefault(name, Module(name, layer, folder))
        owner[rel] = mod
    for mod in modules.values():
        if mod.layer in ('platform', 'game'):
            base = os.path.basename(mod.folder)
            mod.public.add(mod.folder + '/' + base + '.h')
            listed = os.path.join(root, mod.folder, 'PUBLIC_HEADERS')
            if os.path.isfile(listed):
                with open(listed, encoding='utf-8') as f:
                    for line in f:
                        words = line.split('#', 1)[0].split()
                        if words:
                            mod.public.add(mod.folder + '/' + words[0])
                        if words[1:] == ['platform']:
                            mod.engine_only.add(mod.folder + '/' + words[0])
    edges = []  # (file, line, included path, from module, to module)
    for rel, mod in owner.items():
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = resolve(root, rel, match.group(1))
            if not target or target not in owner:
                continue
            line = text.count('\n', 0, match.start()) + 1
            edges.append((rel, line, target, mod, owner[target]))
    return modules, edges


LAYER_MAY_INCLUDE = {
    'platform': {'platform'},
    'game': {'platform', 'game'},
    'tools': {'platform', 'game', 'tools'},
    'tests': {'platform', 'game', 'tools', 'tests'},
}


def cycles(graph):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def check(root):
    modules, edges = load(root)
    problems = []
    graph = {}
    for rel, line, target, src, dst in edges:
        if src is dst:
            continue
        where = f'{rel}:{line}: includes {target}'
        if dst.layer not in LAYER_MAY_INCLUDE[src.layer]:
            problems.append(f'{where}: the {src.layer} layer ({src.name}) may not include '
                            f'the {dst.layer} layer ({dst.name})')
            continue
        if src.layer in ('platform', 'game') and dst.layer in ('platform', 'game'):
            graph.setdefault(src.name, set()).add(dst.name)
        friend = friend_of(src)
        if dst.layer in ('platform', 'game') and target not in dst.public and \
                friend not in ('*', dst.name, os.path.basename(dst.folder)):
            problems.append(f'{where}: an internal header of {dst.name} (public: '
                            f'{", ".join(sorted(dst.public - dst.engine_only))})')
        elif target in dst.engine_only and src.layer != 'platform' and \
                friend not in ('*', dst.name, os.path.basename(dst.folder)):
            problems.append(f'{where}: a header of {dst.name} public to the engine layer only')
    for comp in cycles(graph):
        problems.append('a cycle between modules: ' + ' -> '.join(comp + comp[:1]))
    return modules, graph, problems


def write_graph(modules, graph, path):
    order = sorted((m for m in modules.values() if m.layer in ('platform', 'game')),
                   key=lambda m: (m.layer != 'platform', m.name))
    lines = ['<!-- Written by tools/include_graph/include_graph.py --graph; do not edit. -->',
             '', '| module | includes |', '|---|---|']
    for m in order:
        deps = sorted(graph.get(m.name, ()), key=lambda n: (not n.startswith('platform/'), n))
        lines.append(f'| `{m.name}` | {", ".join(deps) if deps else "-"} |')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    p.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'),
                   help='the checkout to read (default: this one)')
    p.add_argument('--graph', metavar='FILE', help='write the module graph as Markdown')
    args = p.parse_args()
    root = os.path.abspath(args.root)
    modules, graph, problems = check(root)
    if args.graph:
        write_graph(modules, graph, args.graph)
    for line in problems:
        print('include graph: ' + line)
    print(f'include graph: {len(modules)} modules, '
          f'{sum(len(v) for v in graph.values())} module edges, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
