// The web build in headless Chromium against a real kestrumble-server:
// the menu draws, a tap starts a match, the joystick takes a finger, the
// match ends, a typed name reaches the server's board, and a reload finds
// the credits the player had (also when it comes in the middle of a save);
// the run's replay, opened as the server's board links it, plays in the page.
// Last, with the server stopped, the page starts from its service worker's
// cache and a match still ends, the board's errors going to the log.
// Usage: node play_test.mjs BASE_URL SCREENSHOT_DIR SERVER_PID
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import {missingGlyphs} from "./font_cmap.mjs";
import {decodePng, differingShare, distinctColours} from "./png.mjs";

const [base, shots, serverPid] = process.argv.slice(2);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
}

let browser;
try {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--enable-unsafe-swiftshader",
           "--use-angle=swiftshader"],
    timeout: 60000,
  });
} catch (e) {
  console.log("skip: Chromium cannot start: " + e.message.split("\n")[0]);
  process.exit(0);
}

const page = await browser.newPage();
// A phone held sideways.
await page.setViewport({width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 1});
const lines = [];
page.on("console", m => lines.push(m.text()));
page.on("pageerror", e => lines.push("pageerror: " + e.message));
async function waitForLine(text, ms, from = 0) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(200))
    if (lines.slice(from).some(l => l.includes(text))) return true;
  return false;
}
// Where a point of the game's 960x540 layout is on the page now.
async function at(x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return [r.left + (x / 960) * r.width, r.top + (y / 540) * r.height];
}
async function tap(x, y) {
  const [px, py] = await at(x, y);
  await page.touchscreen.touchStart(px, py);
  await sleep(120);  // a finger stays down for a few frames
  await page.touchscreen.touchEnd();
}
async function shot(name) {
  const file = path.join(shots, `web-${name}.png`);
  await page.screenshot({path: file});
  return decodePng(fs.readFileSync(file));
}
async function digitOfCredits(name) {
  const [x, y] = await at(505, 328);
  const [x2, y2] = await at(538, 365);
  const file = path.join(shots, `web-credits-${name}.png`);
  await page.screenshot({path: file, clip: {x, y, width: x2 - x, height: y2 - y}});
  return decodePng(fs.readFileSync(file));
}
async function prefs() {
  return page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile("/kestrumble/prefs.json", {encoding: "utf8"})).values;
    } catch (e) {
      return {error: String(e)};
    }
  });
}
async function waitForMenu() {
  for (const end = Date.now() + 90000; Date.now() < end; await sleep(500)) {
    const ready = await page.evaluate(() => !!(window.Module && Module.calledRun));
    if (ready && distinctColours(decodePng(await page.screenshot())) > 500) return true;
  }
  return false;
}

try {
  // The autopilot plays beside the touches, so the match ends in a minute or
  // two with a score the server has to reproduce from the replay.
  await page.goto(base + "/play/?bot=1&bot-skill=0.45", {waitUntil: "load"});
  check(await waitForMenu(), "the menu is drawn");
  const menu = await shot("menu");
  check(distinctColours(menu) > 500, `the menu has many colours (${distinctColours(menu)})`);
  const creditsBefore = await digitOfCredits("first");

  // The CJK faces come after the first frame; the game takes them up (it
  // clears the page's flag), and the Chinese one draws Traditional names too.
  const lateFont = "/fonts/NotoSansCJKsc-Subset.otf";
  let taken = false;
  for (const end = Date.now() + 30000; !taken && Date.now() < end; await sleep(200)) {
    taken = await page.evaluate(f => Module.FS.analyzePath(f).exists && Module.kestrumbleFontsArrived === false,
                                lateFont);
  }
  check(taken, "the CJK fonts arrive after the menu and the game takes them up");
  if (taken) {
    const font = Uint8Array.from(await page.evaluate(f => Array.from(Module.FS.readFile(f)), lateFont));
    const traditional = "臺灣龍鳳學習體驗";
    const lost = missingGlyphs(font, traditional + "简体中文");
    check(lost.length === 0, `a Traditional and a Simplified Chinese name have real glyphs (missing: ${lost.join("")})`);
    check(missingGlyphs(font, "龘").length === 1, "a rare character stays outside the cut-down font");
  }

  // A rewarded video earns a credit: the count the reload must find.
  let playing = false;
  for (let i = 0; i < 15 && !playing; i++) {
    const from = lines.length;
    await tap(480, 387);
    await sleep(1500);
    playing = !lines.slice(from).some(l => l.includes("no está listo"));
  }
  check(playing, "the video starts");
  await sleep(13500);
  await shot("video");
  await tap(855, 47);  // close, at the end
  await sleep(1500);
  const earned = (await prefs())._credits;
  check(earned === 2, `the video's credit is saved (credits ${earned})`);

  const matchFrom = lines.length;
  await tap(480, 218);  // Play
  check(await waitForLine("Login validado", 30000, matchFrom), "a tap on Play starts a match that logs in to the board");
  // The joystick, bottom left: a thumb pushing it left and right for a few seconds.
  const [jx, jy] = await at(150, 400);
  await page.touchscreen.touchStart(jx, jy);
  for (let i = 0; i < 24; i++) {
    await page.touchscreen.touchMove(jx + (i % 2 ? 50 : -50), jy);
    await sleep(125);
  }
  await page.touchscreen.touchEnd();
  await shot("match");
  // Then the thumb lets go and the droppings are missed until the match ends.
  check(await waitForLine("Leaderboard se ha enviado", 300000, matchFrom), "the match ends and sends its score");
  await sleep(1500);
  await shot("gameover");

  // The name field opens the phone's keyboard: a tap on it focuses the
  // page's hidden input, and what the keyboard types there reaches the field
  // (a letter outside ASCII, a mistake taken back with Backspace, Enter to save).
  // Its last letter is outside the page's cut-down CJK font: a placeholder box, never a failure.
  const name = "Wé龘" + String(Date.now() % 100000);
  // The name panel opens once the game over has played out: tap its field until it is there.
  const typing = () => page.evaluate(() => !!document.activeElement && document.activeElement.id === "text-entry");
  let focused = false;
  for (let i = 0; i < 40 && !focused; i++) {
    await tap(625, 101);  // the name field
    await sleep(500);
    focused = await typing();
  }
  check(focused, "a tap on the name field focuses the input that brings up the keyboard");
  await page.keyboard.type("W", {delay: 60});
  await page.keyboard.sendCharacter("é");
  await page.keyboard.sendCharacter("龘");
  await page.keyboard.type(name.slice(3) + "x", {delay: 60});
  await page.keyboard.press("Backspace");
  await sleep(300);
  const nameFrom = lines.length;
  await page.keyboard.press("Enter");
  check(await waitForLine("Nombre en el display actualizado", 20000, nameFrom), "Enter saves the name on the server");
  await sleep(500);
  check(await page.evaluate(() => document.activeElement === null || document.activeElement.id !== "text-entry"),
        "the keyboard goes away once the name is saved");
  // The server stores a score only once its own native simulation, playing
  // the replay the page sent, reaches the same score: a browser's run must
  // replay identically on the server's machine.
  let entry = null;
  for (const end = Date.now() + 20000; !entry && Date.now() < end; await sleep(500)) {
    const board = await (await fetch(base + "/v1/public/leaderboard")).json();
    entry = board.entries.find(e => e.display_name === name) || null;
  }
  check(entry !== null,
        `the server verified the page's replay and its board lists ${name} (${entry && entry.value} points)`);
  check(!lines.slice(matchFrom).some(l => l.includes("UpdateStatistics failed")), "no score upload was refused");

  await page.reload({waitUntil: "load"});
  check(await waitForMenu(), "the menu is drawn again after a reload");
  const reloaded = (await prefs())._credits;
  check(reloaded === 2, `the reload finds the credits (${reloaded})`);
  await shot("menu-reloaded");
  // "Credits: 1" before the video, "Credits: 2" now: the digit's pixels differ.
  check(differingShare(creditsBefore, await digitOfCredits("reloaded")) > 0.05, "the menu shows them");

  // A save cut short by a reload leaves the old or the new file, whole.
  await tap(795, 480);  // the music toggle: one preference written
  await page.reload({waitUntil: "load"});
  check(await waitForMenu(), "the menu is drawn after a reload during a save");
  const after = await prefs();
  check(!after.error && after._credits === 2, `a reload during a save keeps every value (${JSON.stringify(after)})`);

  // A row's replay as the server's public page links it: the game fetches it
  // through its own leaderboard client, plays it, and offers its menu after.
  check(entry !== null && typeof entry.replay_id === "string", "the board keeps the run's replay");
  if (entry && entry.replay_id) {
    const watchFrom = lines.length;
    await page.goto(base + "/play/?replay=" + entry.replay_id, {waitUntil: "load"});
    check(await waitForLine("kestrumble: watching the board's replay", 60000, watchFrom),
          "the page fetches the board's replay and plays it");
    await sleep(1500);
    check(distinctColours(await shot("replay")) > 500, "the replay is drawn");
    check(!lines.slice(watchFrom).some(l => l.includes("cannot watch")), "the page's run replays without diverging");
  }
  const missingFrom = lines.length;
  await page.goto(base + "/play/?replay=0123456789abcdef", {waitUntil: "load"});
  check(await waitForLine("the board's replay cannot be watched", 60000, missingFrom),
        "a replay the board does not keep is reported");
  check(await waitForMenu(), "and the game's menu is there instead");

  // No server: the cached page still plays, and the board fails through its error handler.
  process.kill(Number(serverPid), "SIGTERM");
  let down = false;
  for (const end = Date.now() + 20000; !down && Date.now() < end; await sleep(200)) {
    try { await fetch(base + "/healthz"); } catch (e) { down = true; }
  }
  check(down, "the server is stopped");
  const offlineFrom = lines.length;
  await page.goto(base + "/play/?scene=Juego", {waitUntil: "load"});
  check(await waitForMenu(), "with no server the page starts from its cache");
  check(await waitForLine("LoginWithCustomId failed: no answer from the leaderboard service", 30000, offlineFrom),
        "the failed login reaches the error handler");
  check(await waitForLine("UpdateStatistics failed", 150000, offlineFrom),
        "the match still ends, and the unsent score is reported");
  await shot("offline-gameover");

  // Held upright, a phone shows the hint instead of a tiny game.
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1});
  await sleep(500);
  check(await page.evaluate(() => !document.getElementById("turn").hidden), "a portrait phone sees the turn hint");
  await shot("portrait");
} catch (e) {
  check(false, "the run went through: " + e.message);
} finally {
  await browser.close();
}
if (failures.length) {
  console.log("--- the page's console:\n" + lines.slice(-60).join("\n"));
  process.exit(1);
}
console.log("web: every check passed");
