#!/usr/bin/env python3
"""The last step of make web: copies the built page into build/web, naming
the big files after their content, so
the server may let browsers keep them for a year, writes files.js (the map
the page and the service worker read), and puts precompressed copies
(.br, .gz) beside everything the server compresses."""
import gzip
import hashlib
import json
import pathlib
import shutil
import sys

try:
    import brotli  # Debian's python3-brotli
except ImportError:
    brotli = None

built, web = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
web.mkdir(parents=True, exist_ok=True)
for old in web.iterdir():
    if old.is_file():
        old.unlink()  # an earlier build's files
names = {}
for path in built.iterdir():
    if not path.is_file():
        continue
    if path.name in ("kestrumble.js", "kestrumble.wasm", "kestrumble.data") or path.suffix == ".otf":
        digest = hashlib.sha256(path.read_bytes()).hexdigest()[:16]
        stem, ext = path.name.split(".", 1)
        names[path.name] = f"{stem}.{digest}.{ext}"
        shutil.copyfile(path, web / names[path.name])
    else:
        shutil.copyfile(path, web / path.name)
(web / "files.js").write_text(
    "// Written by make web: the content-named files of this build.\n"
    f"self.kestrumbleFiles = {json.dumps(names, sort_keys=True)};\n", encoding="utf-8")

for path in sorted(web.iterdir()):
    if path.suffix not in (".html", ".js", ".css", ".wasm", ".data", ".svg", ".webmanifest", ".json", ".otf"):
        continue
    data = path.read_bytes()
    (web / (path.name + ".gz")).write_bytes(gzip.compress(data, 9, mtime=0))
    if brotli is not None:
        (web / (path.name + ".br")).write_bytes(brotli.compress(data, quality=11))
print("web: " + ", ".join(f"{k} -> {v}" for k, v in names.items()))
