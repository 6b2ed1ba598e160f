// The web figures, each beside its floor in the same browser: compressed
// bytes before the first menu frame, the first frame against a bare SDL2
// page's, and a busy match's frame rate against the bare page drawing as
// many sprites and texts, and the page's cost of the headless bot match
// (the time its slices took) with its trace's digest, for web.sh to set
// beside the native run's. Prints key=value lines.
// Usage: node measure.mjs BASE_URL
import crypto from "node:crypto";
import puppeteer from "puppeteer-core";

const base = process.argv[2];
const sleep = ms => new Promise(r => setTimeout(r, ms));
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: "new",
  args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader"]});

// Loads url in a fresh context (nothing cached) and waits for the console line `marker`.
async function firstFrame(url, marker) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 960, height: 540});
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
  let bytes = 0;
  cdp.on("Network.loadingFinished", e => { bytes += e.encodedDataLength; });
  let ms = null;
  let bytesAtFrame = null;
  page.on("console", m => {
    const hit = m.text().match(new RegExp(marker + " ([0-9.]+) ms"));
    if (hit && ms === null) { ms = Number(hit[1]); bytesAtFrame = bytes; }
  });
  await page.goto(url);
  for (const end = Date.now() + 60000; ms === null && Date.now() < end;) await sleep(50);
  await context.close();
  return {ms, bytes: bytesAtFrame};
}

// Frames the page shows per second over `seconds`, after `warm` seconds.
async function frameRate(url, warm, seconds) {
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 540});
  await page.evaluateOnNewDocument(() => {
    window.shownFrames = 0;
    const tick = () => { window.shownFrames++; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await page.goto(url);
  await sleep(warm * 1000);
  const a = await page.evaluate(() => [window.shownFrames, performance.now()]);
  await sleep(seconds * 1000);
  const b = await page.evaluate(() => [window.shownFrames, performance.now()]);
  await page.close();
  return (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
}

function median(list, key) {
  const v = list.map(r => r[key]).filter(x => x !== null).sort((a, b) => a - b);
  if (!v.length) return null;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}
// Alternating loads, so both pages meet the same load on the machine.
const game = [], floor = [];
for (let i = 0; i < 5; i++) {
  floor.push(await firstFrame(base + "/play/floor/page.html?mode=one", "floor: first frame at"));
  game.push(await firstFrame(base + "/play/", "kestrumble: first frame at"));
}
console.log(`web.download_bytes=${median(game, "bytes")}`);
console.log(`web.first_frame_ms=${median(game, "ms")}`);
console.log(`web.floor_first_frame_ms=${median(floor, "ms")}`);
console.log(`web.match_fps=${(await frameRate(base + "/play/?scene=Juego&bot=1&seed=1", 5, 10)).toFixed(2)}`);
console.log(`web.floor_fps=${(await frameRate(base + "/play/floor/page.html?mode=busy", 5, 10)).toFixed(2)}`);
// The trace's digest leaves out the board's log lines: the page's board never answers.
function simulationDigest(bytes) {
  const lines = bytes.toString("utf8").split("\n").filter(l => l && !l.includes('"ev":"log"'));
  return crypto.createHash("sha256").update(lines.join("\n")).digest("hex");
}
async function headlessMatch(seed, dt) {
  const page = await browser.newPage();
  let over = null;
  page.on("console", m => {
    const hit = m.text().match(/headless match over: (\d+) frames, ([0-9.]+) ms busy/);
    if (hit) over = hit;
  });
  await page.goto(`${base}/play/?bench=match&seed=${seed}&dt=${dt}`);
  for (const end = Date.now() + 600000; !over && Date.now() < end;) await sleep(100);
  let digest = null;
  if (over) digest = simulationDigest(Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile("/bench-trace.jsonl")))));
  await page.close();
  return {ms: over ? Number(over[2]) : null, frames: over ? Number(over[1]) : null, digest};
}
const match = await headlessMatch(1, 0.02);
console.log(`web.headless_match_ms=${match.ms}`);
console.log(`web.headless_match_frames=${match.frames}`);
console.log(`web.headless_match_digest=${match.digest}`);
await browser.close();
