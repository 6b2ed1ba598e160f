#!/usr/bin/env python3
"""Checks the folder layering: who may include whom.

Reads every #include of the source folders and fails when one crosses an edge
the table below does not allow, when a platform or library header appears
outside the folders that own it, when a folder includes another's
*_internal.h, when a folder's CMake targets do not link a folder it includes,
when the folders that call each other do not build as one library, or when
the README's copy of the table is out of date.

  python3 tools/check_includes.py [--root DIR]   check the tree (exit 1 on a break)
  python3 tools/check_includes.py --table        print the table for the README

tests/, bench/ and fuzz/ are not checked: tests reach into any layer they test.
"""

import argparse
import os
import re
import sys

# Folder -> the folders it may include (besides itself). Folders are the
# top-level game folders, server/, and framework/<module>. A folder missing
# from this table may not be included at all and may include nothing.
FRAMEWORK_BASE = ["framework/runtime", "framework/scenes"]
FRAMEWORK_PORTABLE = FRAMEWORK_BASE + [
    "framework/animation", "framework/audio", "framework/device", "framework/graphics", "framework/input",
    "framework/physics", "framework/services", "framework/storage", "framework/text", "framework/ui"]
ALLOWED = {
    "framework/runtime": [],
    "framework/text": [],
    "framework/scenes": ["framework/runtime"],
    "framework/storage": ["framework/runtime"],
    "framework/device": ["framework/runtime", "framework/storage"],
    "framework/ui": FRAMEWORK_BASE,
    "framework/animation": FRAMEWORK_BASE,
    "framework/audio": FRAMEWORK_BASE,
    "framework/physics": FRAMEWORK_BASE,
    "framework/services": ["framework/runtime"],
    "framework/graphics": FRAMEWORK_BASE + ["framework/ui", "framework/animation"],
    "framework/input": FRAMEWORK_BASE + ["framework/ui", "framework/graphics", "framework/physics"],
    "framework/replay": FRAMEWORK_BASE + ["framework/input", "framework/storage"],
    "framework/platform/sdl": FRAMEWORK_BASE + ["framework/graphics", "framework/input", "framework/storage"],
    "framework/platform/openal": FRAMEWORK_BASE + ["framework/audio"],
    # The browser reuses the SDL and OpenAL backends and gives services, storage and replays their threadless halves.
    "framework/platform/web": FRAMEWORK_BASE + ["framework/graphics", "framework/input", "framework/audio",
                                                "framework/services", "framework/storage", "framework/replay",
                                                "framework/platform/sdl", "framework/platform/openal", "framework/text"],
    "match_flow": FRAMEWORK_PORTABLE,
    "match_core": FRAMEWORK_PORTABLE + ["player", "match_flow"],
    "player": FRAMEWORK_PORTABLE + ["match_core", "match_flow"],
    "localisation": FRAMEWORK_PORTABLE + ["match_core"],
    "app": FRAMEWORK_PORTABLE + [
        "framework/platform/sdl", "framework/platform/openal", "framework/platform/web", "framework/replay",
        "match_core", "player", "match_flow", "localisation", "server"],
    "server": ["framework/text"],
}
# Folders that build as one library and so may call each other both ways.
ONE_LIBRARY = {"match_core": "match", "player": "match"}

# Headers of a platform or third-party library -> the folders that may include them.
OWNED_HEADERS = [
    (r"SDL2?/|SDL(_\w+)?\.h$", "SDL", ["framework/platform/sdl"]),
    (r"fontconfig/", "fontconfig", ["framework/platform/sdl"]),
    (r"AL/", "OpenAL", ["framework/platform/openal"]),
    (r"emscripten(/|\.h$)", "emscripten", ["framework/platform/web"]),
    (r"box2d/", "Box2D", ["framework/physics"]),
    (r"httplib\.h$|boost/beast|boost/asio", "HTTP", ["framework/services", "server"]),
    (r"sqlite3\.h$|libpq-fe\.h$", "database", ["server"]),
    (r"openssl/", "OpenSSL", ["server"]),
    (r"unicode/", "ICU", ["framework/text"]),
]

CHECKED_ROOTS = ["app", "match_core", "player", "match_flow", "localisation", "framework", "server"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
README_BEGIN = "<!-- include table: begin (tools/check_includes.py --table) -->"
README_END = "<!-- include table: end -->"


def folder_of(path):
    """The table's folder for a path relative to the root, or None when outside the checked folders."""
    parts = path.split("/")
    if parts[0] == "framework":
        if len(parts) >= 4 and parts[1] == "platform":
            return "/".join(parts[:3])
        return "/".join(parts[:2]) if len(parts) >= 3 else None
    return parts[0] if parts[0] in CHECKED_ROOTS and len(parts) >= 2 else None


def node(folder):
    return ONE_LIBRARY.get(folder, folder)


def table_cycle():
    """A cycle of the allowed edges between libraries, as a list, or None."""
    edges = {}
    for source, targets in ALLOWED.items():
        edges.setdefault(node(source), set()).update(node(t) for t in targets if node(t) != node(source))
    state = {}

    def visit(n, stack):
        state[n] = "open"
        for m in sorted(edges.get(n, ())):
            if state.get(m) == "open":
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m, stack + [m])
                if found:
                    return found
        state[n] = "done"
        return None

    for n in sorted(edges):
        if n not in state:
            found = visit(n, [n])
            if found:
                return found
    return None


def markdown_table():
    lines = ["| folder | may include |", "|---|---|"]
    for source in ALLOWED:
        targets = ALLOWED[source]
        shown = []
        if all(t in targets for t in FRAMEWORK_PORTABLE) and source not in FRAMEWORK_PORTABLE:
            shown.append("the portable framework")
            targets = [t for t in targets if t not in FRAMEWORK_PORTABLE]
        shown += ["`%s/`" % t for t in targets]
        lines.append("| `%s/` | %s |" % (source, ", ".join(shown) if shown else "nothing else"))
    lines.append("")
    lines.append("| headers of | only in |")
    lines.append("|---|---|")
    for _, name, owners in OWNED_HEADERS:
        lines.append("| %s | %s |" % (name, ", ".join("`%s/`" % o for o in owners)))
    return "\n".join(lines)


def source_files(root):
    for top in CHECKED_ROOTS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def cmake_targets(root):
    """folder -> (targets it defines or adds sources to, what those targets link)."""
    defined, links = {}, {}
    for folder in ALLOWED:
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        names = set(re.findall(r"\badd_library\s*\(\s*([\w-]+)", text))
        names |= set(re.findall(r"\btarget_sources\s*\(\s*([\w-]+)", text))
        defined[folder] = names
        for target, args in re.findall(r"\btarget_link_libraries\s*\(\s*([\w-]+)([^)]*)\)", text):
            links.setdefault(target, set()).update(
                a for a in args.split() if a not in ("PUBLIC", "PRIVATE", "INTERFACE"))
    # A folder that adds its sources to another folder's library links what that library links.
    return {folder: (names, set().union(*(links.get(n, set()) for n in names)))
            for folder, names in defined.items()}


def check(root):
    problems = []
    cycle = table_cycle()
    if cycle:
        problems.append("the table itself has a cycle: " + " -> ".join(cycle))

    used = {}  # folder -> {included folder: first "file:line"}
    for path in source_files(root):
        own = folder_of(path)
        if own is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(2)
                where = "%s:%d" % (path, number)
                for pattern, name, owners in OWNED_HEADERS:
                    if re.match(pattern, header) and own not in owners:
                        problems.append("%s: %s header <%s> outside %s" % (where, name, header, ", ".join(owners)))
                target = None
                if m.group(1) == '"':
                    # Root-relative as the tree writes them, or relative to the including file.
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), header)).replace(os.sep, "/")
                    if os.path.exists(os.path.join(root, beside)):
                        header = beside
                    target = folder_of(header)
                if target is None or target == own:
                    continue
                if header.endswith("_internal.h"):
                    problems.append("%s: %s is private to %s/" % (where, header, target))
                    continue
                if own not in ALLOWED:
                    problems.append("%s: %s/ is not in the include table" % (where, own))
                elif target not in ALLOWED[own]:
                    problems.append("%s: %s/ may not include %s (\"%s\")" % (where, own, target + "/", header))
                else:
                    used.setdefault(own, {}).setdefault(target, where)

    targets = cmake_targets(root)
    for own, included in sorted(used.items()):
        if own not in targets:
            continue
        defined, links = targets[own]
        for target, where in sorted(included.items()):
            if target not in targets or node(target) == node(own):
                continue  # one library's halves: checked below
            theirs = targets[target][0]
            if theirs & defined or theirs & links:
                continue
            problems.append("%s: %s/CMakeLists.txt links none of %s but includes %s/" %
                            (where, own, ", ".join(sorted(theirs)), target))

    groups = {}
    for folder, library in ONE_LIBRARY.items():
        groups.setdefault(library, []).append(folder)
    for library, folders in sorted(groups.items()):
        built = [targets.get(f, (set(), set()))[0] for f in folders if f in targets]
        if len(built) == len(folders) and not set.intersection(*built):
            problems.append("%s include each other and must build as one library (%s)" %
                            (" and ".join(f + "/" for f in folders), library))

    readme = os.path.join(root, "README.md")
    if os.path.exists(readme):
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        begin, end = text.find(README_BEGIN), text.find(README_END)
        if begin < 0 or end < begin:
            problems.append("README.md: no include table between the markers")
        elif text[begin + len(README_BEGIN):end].strip() != markdown_table():
            problems.append("README.md: the include table differs from tools/check_includes.py "
                            "(paste the output of --table)")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--table", action="store_true", help="print the table in the README's form")
    args = parser.parse_args()
    if args.table:
        print(markdown_table())
        return 0
    problems = check(os.path.abspath(args.root))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("check_includes: %d break(s) of the layering; the table is in tools/check_includes.py and README.md"
              % len(problems), file=sys.stderr)
        return 1
    print("check_includes: every include follows the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
