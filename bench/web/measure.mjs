// The web figures, each beside its floor in the same browser: compressed
// bytes before the first menu frame, the first frame against a bare SDL2
// page's, and a busy match's frame rate against the bare page drawing as
// many sprites and texts, and the page's cost of the headless bot match
// against the native game's, with both traces' digests. Pages and floors
// load alternately, so both meet the same load on the machine; each figure
// is a median. Prints key=value lines.
// Usage: node measure.mjs BASE_URL NATIVE_GAME WORK_DIR
import {spawnSync} from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [base, nativeGame, work] = process.argv.slice(2);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: "new",
  args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader"]});

// Loads url in a fresh context (nothing cached), waits for the console line
// `marker` and sums the encoded bytes of the requests the page sent before
// that frame (what it fetches after the frame, it did not need for it). A
// request's send time is taken on the page's clock, like the frame's, since
// the browser may report a late font's bytes before the frame's line.
async function firstFrame(url, marker) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 960, height: 540});
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
  const requests = new Map();  // id -> {sent: epoch ms, bytes}
  cdp.on("Network.requestWillBeSent", e => { requests.set(e.requestId, {sent: e.wallTime * 1000, bytes: 0}); });
  cdp.on("Network.loadingFinished", e => { if (requests.has(e.requestId)) requests.get(e.requestId).bytes = e.encodedDataLength; });
  let ms = null;
  page.on("console", m => {
    const hit = m.text().match(new RegExp(marker + " ([0-9.]+) ms"));
    if (hit && ms === null) ms = Number(hit[1]);
  });
  await page.goto(url);
  for (const end = Date.now() + 60000; ms === null && Date.now() < end;) await sleep(50);
  let bytes = null;
  if (ms !== null) {
    await sleep(500);  // the last of the frame's responses reported
    const origin = await page.evaluate(() => performance.timeOrigin);
    bytes = 0;
    for (const r of requests.values()) if (r.sent - origin <= ms) bytes += r.bytes;
  }
  await page.close();  // before its context, or closing a context mid-install of the service worker fails
  await context.close();
  return {ms, bytes};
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
// Frame rates: three rounds of the game then the floor.
const fps = [], floorFps = [];
for (let i = 0; i < 3; i++) {
  fps.push({v: await frameRate(base + "/play/?scene=Juego&bot=1&seed=1", 5, 10)});
  floorFps.push({v: await frameRate(base + "/play/floor/page.html?mode=busy", 5, 10)});
}
console.log(`web.match_fps=${median(fps, "v").toFixed(2)}`);
console.log(`web.floor_fps=${median(floorFps, "v").toFixed(2)}`);

// The trace's digest leaves out the board's log lines: the page's board never answers.
function simulationDigest(bytes) {
  const lines = bytes.toString("utf8").split("\n").filter(l => l && !l.includes('"ev":"log"'));
  return crypto.createHash("sha256").update(lines.join("\n")).digest("hex");
}

// The CPU time (ms) a renderer's main thread has run: the page's own work,
// not its compiler's or collector's helper threads, nor time other programs
// took the core for.
function mainThreadMs(pid) {
  try {
    return Number(fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ")[0]) / 1e6;
  } catch {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
    return (Number(fields[11]) + Number(fields[12])) * 10;  // clock ticks of 10 ms
  }
}
// The renderer processes under the browser now.
function renderers() {
  const pids = new Set();
  const children = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const ppid = fs.readFileSync(`/proc/${name}/stat`, "utf8").split(") ")[1].split(" ")[1];
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(name);
    } catch { /* gone */ }
  }
  const walk = pid => {
    for (const child of children.get(pid) || []) {
      try {
        if (fs.readFileSync(`/proc/${child}/cmdline`, "utf8").includes("--type=renderer")) pids.add(child);
      } catch { /* gone */ }
      walk(child);
    }
  };
  walk(String(browser.process().pid));
  return pids;
}

// The renderer that runs the page's script: of the browser's renderers
// (another may hold a worker, the browser's own interface, or wait as a
// spare), the one whose main thread runs a short busy loop
// evaluated in the page, twice in a row (another renderer may happen to be
// busy during one loop, hardly during two).
async function pageRenderer(page) {
  const candidates = [...renderers()];
  const ms = pid => { try { return mainThreadMs(pid); } catch { return 0; } };  // a spare may be gone
  const busiest = async () => {
    const start = new Map(candidates.map(pid => [pid, ms(pid)]));
    await page.evaluate(() => { const end = performance.now() + 50; while (performance.now() < end); });
    const ran = candidates.map(pid => ({pid, ms: ms(pid) - start.get(pid)})).sort((a, b) => b.ms - a.ms);
    // Half the loop at least: the cores may be shared.
    return ran.length && ran[0].ms >= 25 ? ran[0].pid : null;
  };
  let last = null;
  for (let attempt = 0; attempt < 6; attempt++) {
    const pid = await busiest();
    if (pid !== null && pid === last) return pid;
    last = pid;
  }
  return null;
}

// The page's bot match, in a context of its own (so a renderer of its own):
// the page holds the game until told, so the main thread's CPU time from
// there to the match's end is the game's start, its match and its teardown.
async function headlessMatch(seed, dt) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  let ready = false, over = null;
  page.on("console", m => {
    if (m.text().includes("kestrumble: bench ready")) ready = true;
    const hit = m.text().match(/headless match over: (\d+) frames, ([0-9.]+) ms busy/);
    if (hit) over = hit;
  });
  await page.goto(`${base}/play/?bench=match&hold=1&seed=${seed}&dt=${dt}`);
  for (const end = Date.now() + 60000; !ready && Date.now() < end;) await sleep(50);
  const renderer = ready ? await pageRenderer(page) : null;
  let result = {cpu: null, busy: null, frames: null, digest: null};
  if (renderer) {
    const start = mainThreadMs(renderer);
    await page.evaluate(() => window.kestrumbleBenchGo());
    for (const end = Date.now() + 600000; !over && Date.now() < end;) await sleep(20);
    if (over) {
      result = {cpu: mainThreadMs(renderer) - start, busy: Number(over[2]), frames: Number(over[1]),
        digest: simulationDigest(Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile("/bench-trace.jsonl")))))};
    }
  } else {
    console.error(`measure: the match page ${ready ? "has no renderer found to run its script" : "never got ready"}`);
  }
  await page.close();
  await context.close();
  return result;
}

// The same match natively: its user + system CPU time and its trace's digest.
const rusage = "import resource, subprocess, sys\n" +
  "subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)\n" +
  "u = resource.getrusage(resource.RUSAGE_CHILDREN)\n" +
  "print((u.ru_utime + u.ru_stime) * 1000)\n";
function nativeMatch(seed, dt, round) {
  const trace = path.join(work, `native-trace-${round}.jsonl`);
  const data = path.join(work, `native-data-${round}`);
  fs.rmSync(data, {recursive: true, force: true});  // a stored score would carry on into the match
  const run = spawnSync("/usr/bin/python3", ["-c", rusage, nativeGame, "--headless", "--scene", "Juego", "--seconds",
    "480", "--dt", String(dt), "--seed", String(seed), "--bot", "--offline", "--data-dir", data,
    "--trace", trace, "--snapshot-every", "5"], {encoding: "utf8"});
  if (run.status !== 0) {
    console.error(`measure: the native match failed: ${run.stderr}`);
    return {cpu: null, digest: null};
  }
  return {cpu: Number(run.stdout.trim()), digest: simulationDigest(fs.readFileSync(trace))};
}

const pageRuns = [], native = [];
for (let round = 0; round < 3; round++) {
  pageRuns.push(await headlessMatch(1, 0.02));
  native.push(nativeMatch(1, 0.02, round));
}
const same = list => list.every(r => r.digest && r.digest === list[0].digest) ? list[0].digest : null;
const fixed = v => (v === null ? "" : v.toFixed(1));
console.log(`web.headless_match_ms=${fixed(median(pageRuns, "cpu"))}`);
console.log(`web.headless_match_busy_ms=${fixed(median(pageRuns, "busy"))}`);
console.log(`web.headless_match_frames=${median(pageRuns, "frames") ?? ""}`);
console.log(`web.headless_match_digest=${same(pageRuns) ?? ""}`);
console.log(`web.native_match_ms=${fixed(median(native, "cpu"))}`);
console.log(`web.native_match_digest=${same(native) ?? ""}`);
await browser.close();
