// Which characters an OpenType font maps to a glyph, read from its cmap
// (format 4 for the basic plane, format 12 beyond it), so a test can tell a
// real glyph from the placeholder box without drawing anything.
function table(view, tag) {
  const count = view.getUint16(4);
  for (let i = 0; i < count; i++) {
    const at = 12 + 16 * i;
    const name = String.fromCharCode(...[0, 1, 2, 3].map(k => view.getUint8(at + k)));
    if (name === tag) return view.getUint32(at + 8);
  }
  throw new Error("the font has no " + tag + " table");
}

function format4(view, at, cp) {
  if (cp > 0xffff) return 0;
  const segs = view.getUint16(at + 6) / 2;
  const ends = at + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, offsets = deltas + 2 * segs;
  for (let i = 0; i < segs; i++) {
    if (cp > view.getUint16(ends + 2 * i)) continue;
    const start = view.getUint16(starts + 2 * i);
    if (cp < start) return 0;
    const delta = view.getUint16(deltas + 2 * i), offset = view.getUint16(offsets + 2 * i);
    if (offset === 0) return (cp + delta) & 0xffff;
    const glyph = view.getUint16(offsets + 2 * i + offset + 2 * (cp - start));
    return glyph === 0 ? 0 : (glyph + delta) & 0xffff;
  }
  return 0;
}

function format12(view, at, cp) {
  const groups = view.getUint32(at + 12);
  for (let i = 0; i < groups; i++) {
    const g = at + 16 + 12 * i;
    const start = view.getUint32(g), end = view.getUint32(g + 4);
    if (cp >= start && cp <= end) return view.getUint32(g + 8) + (cp - start);
  }
  return 0;
}

/// The characters of `text` the font (bytes) has no glyph for.
export function missingGlyphs(bytes, text) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const cmap = table(view, "cmap");
  const subtables = [];
  for (let i = 0; i < view.getUint16(cmap + 2); i++) {
    const at = cmap + 4 + 8 * i;
    const sub = cmap + view.getUint32(at + 4);
    if (view.getUint16(at) === 3 || view.getUint16(at) === 0) subtables.push([view.getUint16(sub), sub]);
  }
  const lookup = cp => subtables.some(([format, at]) =>
    (format === 4 ? format4(view, at, cp) : format === 12 ? format12(view, at, cp) : 0) !== 0);
  return [...text].filter(ch => !lookup(ch.codePointAt(0)));
}
