#!/usr/bin/env python3
"""The include-graph checker on small planted trees: each wrong include fails it."""

import importlib.util
import os
import sys
import tempfile
import unittest

spec = importlib.util.spec_from_file_location('include_graph', sys.argv.pop(1))
include_graph = importlib.util.module_from_spec(spec)
spec.loader.exec_module(include_graph)

# A sound tree: an engine module, two game modules, a test of one of them.
BASE = {
    'src/platform/core/core.h': '#pragma once\n#include "platform/core/object.h"\n',
    'src/platform/core/object.h': '#pragma once\n',
    'src/platform/core/object.cpp': '#include "platform/core/object.h"\n',
    'src/data/data.h': '#pragma once\n#include "platform/core/core.h"\n',
    'src/data/keys.h': '#pragma once\n',
    'src/data/db.cpp': '#include "data/data.h"\n#include "data/keys.h"\n#include <vector>\n',
    'src/flow/flow.h': '#pragma once\n#include "data/data.h"\n',
    'src/flow/manager.cpp': '#include "flow/flow.h"\n#include "manager_steps.h"\n',
    'src/flow/manager_steps.h': '#pragma once\n#include "platform/core/core.h"\n',
    'tests/data/db_test.cpp': '#include "data/keys.h"\n#include "flow/flow.h"\n',
    'tests/scenario/play_test.cpp': '#include "flow/manager_steps.h"\n',
    'app/main.cpp': '#include "flow/flow.h"\n',
}

# A header of the core that only other engine modules may include.
ENGINE_ONLY = {
    'src/platform/core/json.h': '#pragma once\n',
    'src/platform/core/PUBLIC_HEADERS': 'json.h platform  # the engine layer only\n',
}


def run(extra):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**BASE, **extra}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        return include_graph.check(root)[2]


class IncludeGraphTest(unittest.TestCase):
    def test_sound_tree_passes(self):
        self.assertEqual(run({}), [])

    def test_each_planted_include_fails(self):
        cases = [
            ('engine into game', {'src/platform/core/object.cpp': '#include "flow/flow.h"\n'},
             'src/platform/core/object.cpp:1: includes src/flow/flow.h: the platform layer'),
            ('game into app', {'src/data/db.cpp': '\n#include "app/main.cpp"\n'},
             'src/data/db.cpp:2: includes app/main.cpp: the game layer'),
            ('another module\'s internal header', {'app/main.cpp': '#include "data/keys.h"\n'},
             'app/main.cpp:1: includes src/data/keys.h: an internal header of data'),
            ('internal header from a game module',
             {'src/data/db.cpp': '#include "flow/manager_steps.h"\n'},
             'an internal header of flow'),
            ('a test of another module', {'tests/data/db_test.cpp': '#include "flow/manager_steps.h"\n'},
             'an internal header of flow'),
            ('a cycle', {'src/data/keys.h': '#pragma once\n#include "flow/flow.h"\n'},
             'a cycle between modules: data -> flow -> data'),
            ('an engine-only header from the game',
             {**ENGINE_ONLY, 'src/data/db.cpp': '#include "platform/core/json.h"\n'},
             'src/data/db.cpp:1: includes src/platform/core/json.h: a header of platform/core '
             'public to the engine layer only'),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                problems = run(extra)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_listed_public_header_may_cross(self):
        extra = {'app/main.cpp': '#include "data/keys.h"\n', 'src/data/PUBLIC_HEADERS': '# keys\nkeys.h\n'}
        self.assertEqual(run(extra), [])
        extra = {**ENGINE_ONLY, 'src/platform/render/render.cpp': '#include "platform/core/json.h"\n'}
        self.assertEqual(run(extra), [])

    def test_graph_lists_module_edges(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in BASE.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), 'w') as f:
                    f.write(text)
            modules, graph, _ = include_graph.check(root)
            out = os.path.join(root, 'graph.md')
            include_graph.write_graph(modules, graph, out)
            with open(out) as f:
                text = f.read()
        self.assertIn('| `flow` | platform/core, data |', text)
        self.assertIn('| `platform/core` | - |', text)


if __name__ == '__main__':
    unittest.main()
