"""The include checker on tiny fake trees: a clean tree passes, and each kind
of break the layering forbids is caught and named."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_includes.py")
sys.path.insert(0, os.path.dirname(TOOL))
import check_includes  # noqa: E402

# The smallest tree that follows the rules: each folder with a source and a
# CMakeLists.txt linking what it includes, and the README's table.
CLEAN = {
    "framework/runtime/CMakeLists.txt": "add_library(fw_runtime STATIC engine.cpp)\n",
    "framework/runtime/engine.h": "#pragma once\n#include <vector>\n",
    "framework/runtime/engine.cpp": '#include "framework/runtime/engine.h"\n',
    "framework/graphics/CMakeLists.txt": "add_library(fw_graphics STATIC draw.cpp)\n"
                                         "target_link_libraries(fw_graphics PUBLIC fw_runtime)\n",
    "framework/graphics/draw.cpp": '#include "framework/runtime/engine.h"\n',
    "framework/platform/sdl/CMakeLists.txt": "add_library(fw_sdl STATIC window.cpp)\n"
                                             "target_link_libraries(fw_sdl PUBLIC fw_graphics PRIVATE SDL2)\n",
    "framework/platform/sdl/window.cpp": '#include <SDL.h>\n#include "framework/graphics/draw.h"\n',
    "framework/physics/CMakeLists.txt": "add_library(fw_physics STATIC world.cpp)\n",
    "framework/physics/world.cpp": "#include <box2d/box2d.h>\n",
    "framework/physics/box2d_internal.h": "#pragma once\n",
    "match_flow/CMakeLists.txt": "add_library(match_flow STATIC gestorGameOver.cpp)\n"
                                 "target_link_libraries(match_flow PUBLIC fw_runtime)\n",
    "match_flow/gestorGameOver.cpp": '#include "framework/runtime/engine.h"\n',
    "match_core/CMakeLists.txt": "# both halves\nadd_library(match STATIC caca.cpp)\n"
                                 "target_link_libraries(match PUBLIC match_flow fw_runtime)\n",
    "match_core/caca.cpp": '#include "player/livesManager.h"\n#include "framework/runtime/engine.h"\n',
    "player/CMakeLists.txt": "target_sources(match PRIVATE livesManager.cpp)\n",
    "player/livesManager.cpp": '#include "match_core/caca.h"\n#include "match_flow/gestorGameOver.h"\n',
    "server/CMakeLists.txt": "add_library(server_core STATIC store.cpp)\n",
    "server/store.cpp": "#include <sqlite3.h>\n",
    "app/CMakeLists.txt": "add_library(kestrumble_game STATIC wiring.cpp)\n"
                          "target_link_libraries(kestrumble_game PUBLIC match fw_sdl PRIVATE server_core)\n",
    "app/wiring.cpp": '#include "framework/platform/sdl/window.h"\n#include "match_core/caca.h"\n'
                      '#include "server/store.h"\n',
    "tests/anything_test.cpp": '#include <SDL.h>\n#include "server/store.h"\n#include "player/livesManager.h"\n',
}


def readme():
    return ("# Fake\n\n" + check_includes.README_BEGIN + "\n" + check_includes.markdown_table() + "\n" +
            check_includes.README_END + "\n")


class CheckIncludesTest(unittest.TestCase):
    def run_tool(self, changes):
        """Writes the clean tree with `changes` (path -> text, None removes) and runs the tool on it."""
        with tempfile.TemporaryDirectory() as root:
            files = dict(CLEAN, **{"README.md": readme()})
            files.update(changes)
            for path, text in files.items():
                if text is None:
                    continue
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, TOOL, "--root", root], capture_output=True, text=True, timeout=60)
            return done.returncode, done.stderr

    def test_clean_tree_passes_and_tests_are_not_checked(self):
        code, err = self.run_tool({})
        self.assertEqual((code, err), (0, ""))

    def test_each_kind_of_break_is_caught(self):
        cases = [
            ("a game folder includes one the table leaves out",
             {"match_flow/extra.cpp": '#include "player/livesManager.h"\n'},
             'match_flow/extra.cpp:1: match_flow/ may not include player/'),
            ("the framework includes a game folder",
             {"framework/graphics/extra.cpp": '#include "match_core/caca.h"\n'},
             'framework/graphics/extra.cpp:1: framework/graphics/ may not include match_core/'),
            ("the framework includes the server",
             {"framework/runtime/extra.cpp": '#include "server/store.h"\n'},
             'framework/runtime/extra.cpp:1: framework/runtime/ may not include server/'),
            ("a portable module includes its platform backend",
             {"framework/graphics/extra.cpp": '#include "framework/platform/sdl/window.h"\n'},
             'framework/graphics/ may not include framework/platform/sdl/'),
            ("the server includes the game",
             {"server/extra.cpp": '#include "match_flow/gestorGameOver.h"\n'},
             'server/extra.cpp:1: server/ may not include match_flow/'),
            ("a break written relative to the including file",
             {"framework/runtime/extra.cpp": '#include "../../server/store.cpp"\n'},
             'framework/runtime/extra.cpp:1: framework/runtime/ may not include server/'),
            ("a platform header outside its backend folder",
             {"framework/graphics/extra.cpp": "#include <SDL_ttf.h>\n"},
             'framework/graphics/extra.cpp:1: SDL header <SDL_ttf.h> outside framework/platform/sdl'),
            ("a platform header in a game folder",
             {"player/extra.cpp": "#include <AL/al.h>\n"},
             'player/extra.cpp:1: OpenAL header <AL/al.h> outside framework/platform/openal'),
            ("a library header in a game folder",
             {"match_core/extra.cpp": "#include <box2d/box2d.h>\n"},
             'match_core/extra.cpp:1: Box2D header <box2d/box2d.h> outside framework/physics'),
            ("another folder's internal header",
             {"match_core/extra.cpp": '#include "framework/physics/box2d_internal.h"\n'},
             'framework/physics/box2d_internal.h is private to framework/physics/'),
            ("a folder that includes another without linking it",
             {"framework/graphics/CMakeLists.txt": "add_library(fw_graphics STATIC draw.cpp)\n"},
             'framework/graphics/draw.cpp:1: framework/graphics/CMakeLists.txt links none of fw_runtime'),
            ("a link only named in a comment does not count",
             {"match_flow/CMakeLists.txt": "add_library(match_flow STATIC gestorGameOver.cpp)\n"
                                           "# target_link_libraries(match_flow PUBLIC fw_runtime)\n"},
             'match_flow/CMakeLists.txt links none of fw_runtime'),
            ("the two halves of the match built as two libraries",
             {"player/CMakeLists.txt": "add_library(player STATIC livesManager.cpp)\n"
                                       "target_link_libraries(player PUBLIC match match_flow)\n"},
             'match_core/ and player/ include each other and must build as one library'),
            ("a folder the table does not know",
             {"framework/newthing/a.cpp": '#include "framework/runtime/engine.h"\n'},
             'framework/newthing/a.cpp:1: framework/newthing/ is not in the include table'),
            ("the README's table is stale",
             {"README.md": readme().replace("| `framework/runtime/` | nothing else |", "| `framework/runtime/` | anything |")},
             "README.md: the include table differs"),
            ("the README has no table",
             {"README.md": "# Fake\n"},
             "README.md: no include table between the markers"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                code, err = self.run_tool(changes)
                self.assertEqual(code, 1, err)
                self.assertIn(expected, err)
                self.assertEqual(err.count("\n"), 2, "exactly the one break and the summary:\n" + err)

    def test_table_is_acyclic_apart_from_the_one_library(self):
        self.assertIsNone(check_includes.table_cycle())
        original = check_includes.ALLOWED["match_flow"]
        try:
            check_includes.ALLOWED["match_flow"] = original + ["localisation"]
            self.assertIn("match_flow", check_includes.table_cycle())
        finally:
            check_includes.ALLOWED["match_flow"] = original


if __name__ == "__main__":
    unittest.main()
