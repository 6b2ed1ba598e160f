#!/usr/bin/env bash
# The browser build's fonts, into build/web-fonts: Noto Sans whole (Latin,
# Cyrillic, Greek) and the three CJK faces cut down with fonttools to every
# character of the game's wordings and scenes plus the characters players
# commonly type (kana and the first level of JIS kanji, the KS X 1001
# Hangul, the first level of GB 2312 and, for Traditional Chinese, the
# frequent characters of Big5, drawn by the Chinese face). A character
# outside them draws as the font's placeholder box.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/web-fonts"
cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
latin=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
stamp="$out/.made"
if [ -f "$stamp" ] && [ "$stamp" -nt "$root/assets/wordings.json" ] && [ "$stamp" -nt "$0" ]; then exit 0; fi
mkdir -p "$out"
cp "$latin" "$out/NotoSans-Regular.ttf"
/usr/bin/python3 - "$root" "$out" <<'PY'
import pathlib, sys
root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
game = set()
for f in [root / "assets" / "wordings.json", *(root / "assets" / "scenes").glob("*.json"),
          *(root / "assets" / "templates").glob("*.json")]:
    game.update(f.read_text(encoding="utf-8"))
game.update(chr(c) for c in range(0x20, 0x7F))
game.update(chr(c) for c in range(0x3000, 0x3040))   # CJK punctuation
game.update(chr(c) for c in range(0xFF00, 0xFFF0))   # full-width forms

def decodable(codec, rows, cols=range(0xA1, 0xFF)):
    chars = set()
    for r in rows:
        for c in cols:
            try:
                chars.update(bytes([r, c]).decode(codec))
            except UnicodeDecodeError:
                pass
    return chars

kana = {chr(c) for c in range(0x3040, 0x3100)} | {chr(c) for c in range(0x31F0, 0x3200)}
jis_level1 = decodable("euc_jp", range(0xB0, 0xD0))
hangul = {ch for ch in decodable("euc_kr", range(0xB0, 0xC9)) if "\uac00" <= ch <= "\ud7a3"}
gb_level1 = decodable("gb2312", range(0xB0, 0xD8))
# Big5's frequent characters: lead bytes A4 to C6, both trail byte ranges.
big5_frequent = decodable("big5", range(0xA4, 0xC7), [*range(0x40, 0x7F), *range(0xA1, 0xFF)])
big5_frequent = {ch for ch in big5_frequent if "\u4e00" <= ch <= "\u9fff"}
sets = {"jp": game | kana | jis_level1, "kr": game | hangul, "sc": game | gb_level1 | big5_frequent}
for name, chars in sets.items():
    (out / f"{name}.txt").write_text("".join(sorted(c for c in chars if c.isprintable())), encoding="utf-8")
PY
for face in "0 jp" "1 kr" "2 sc"; do
  set -- $face
  /usr/bin/python3 -m fontTools.subset "$cjk" --font-number="$1" --text-file="$out/$2.txt" \
    --output-file="$out/NotoSansCJK$2-Subset.otf" --layout-features='*' --no-hinting --desubroutinize=false
done
rm -f "$out"/*.txt
touch "$stamp"
