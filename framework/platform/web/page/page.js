// The page around the game: its arguments, the portrait hint, fullscreen
// and the offline cache. Kept free of inline script, so the server's
// Content-Security-Policy can forbid inline code.
"use strict";
(function () {
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var turn = document.getElementById("turn");

  // Only these query parameters reach the game, each as its own flag.
  var params = new URLSearchParams(location.search);
  var args = ["--data-dir", "/kestrumble", "--leaderboard", location.origin];
  ["language", "seed", "bot-skill", "seconds", "scene"].forEach(function (name) {
    var v = params.get(name);
    if (v !== null && /^[\w.\-]{1,32}$/.test(v)) args.push("--" + name, v);
  });
  if (params.get("bot") === "1") args.push("--bot");
  // ?bench=match: the benchmarks' headless bot match, in slices between
  // frames, with no saves and a board that never answers; it prints its cost.
  if (params.get("bench") === "match") {
    args = ["--headless", "--scene", "Juego", "--bot", "--offline", "--data-dir", "/bench", "--trace", "/bench-trace.jsonl",
            "--snapshot-every", "5"];
    [["seed", "1"], ["dt", "0.02"], ["seconds", "480"]].forEach(function (p) {
      var v = params.get(p[0]);
      args.push("--" + p[0], v !== null && /^[0-9.]{1,24}$/.test(v) ? v : p[1]);
    });
  }
  // ?replay=ID watches a run the board keeps: the game fetches it through
  // its leaderboard client and watches it, then offers its menu.
  var replayId = params.get("replay");
  if (replayId !== null && /^[0-9a-f]{16}$/.test(replayId)) args.push("--watch", replayId);

  // The canvas keeps the game's drawing size; the style sheet scales it to
  // the screen, letterboxed. A phone held upright gets a hint instead.
  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    turn.hidden = !(h > w && Math.min(w, h) < 900 && ("ontouchstart" in window));
  }
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  layout();

  // Sound: the toolchain's OpenAL resumes its audio context on the first
  // tap or key, as browsers require.

  document.getElementById("fullscreen").addEventListener("click", function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
    try { screen.orientation.lock("landscape").catch(function () {}); } catch (e) {}
  });

  // make web names the big files after their content (files.js maps them).
  var files = self.kestrumbleFiles || {};
  function located(name) { return files[name] || name; }

  // The CJK faces are most of the download: the page fetches them after the
  // game's first frame, or before the game starts when the player's language
  // needs them at once. The game picks them up when they are written.
  // A headless match draws no text: it needs none of them.
  var headless = params.get("bench") === "match";
  var lateFonts = headless ? [] : Object.keys(files).filter(function (name) { return /\.otf$/.test(name); });
  var wanted = params.get("language") || (navigator.languages && navigator.languages[0]) || navigator.language || "";
  var fontsFirst = /^(ja|ko|zh|japanese|korean|chinese)/i.test(wanted);
  function fetchFonts() {
    return Promise.all(lateFonts.map(function (name) {
      return fetch(located(name)).then(function (r) {
        return r.ok ? r.arrayBuffer() : Promise.reject(new Error("the font " + name + " did not load"));
      }).then(function (bytes) { return [name, new Uint8Array(bytes)]; });
    }));
  }
  function writeFonts(list) {
    list.forEach(function (f) { window.Module.FS.writeFile("/fonts/" + f[0], f[1]); });
    window.Module.kestrumbleFontsArrived = true;
  }
  function reportError(e) { console.error("kestrumble: " + String(e.message || e)); }

  // The drawing context takes a tenth of a second or more to make; made
  // now, it is made while the code downloads, and the runtime's own request
  // for it (the same kind, with these attributes) gets this one.
  try { canvas.getContext("webgl2", {alpha: false, depth: true, stencil: false, antialias: false}); } catch (e) {}

  // The two big files are asked for now, not once the game's script has
  // arrived and run: the code compiles while it downloads and reaches the
  // runtime through instantiateWasm, the data package through
  // getPreloadedPackage. The runtime takes the package only whole, so the
  // script runs once it is in; without it (a failed fetch) the runtime
  // fetches the package itself and reports what goes wrong.
  var wasmResponse = fetch(located("kestrumble.wasm"), {credentials: "same-origin"});
  var dataBytes = null;
  var dataArrived = fetch(located("kestrumble.data"), {credentials: "same-origin"}).then(function (r) {
    return r.ok ? r.arrayBuffer() : Promise.reject(new Error("the game's data did not load (" + r.status + ")"));
  }).then(function (bytes) { dataBytes = bytes; }, reportError);
  function instantiate(imports, receive) {
    wasmResponse.then(function (r) {
      if (!r.ok) throw new Error("the game's code did not load (" + r.status + ")");
      // A host that does not send application/wasm gets it compiled once it is all in.
      var streams = WebAssembly.instantiateStreaming && /^application\/wasm/.test(r.headers.get("Content-Type") || "");
      return streams ? WebAssembly.instantiateStreaming(r, imports)
                     : r.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    }).then(function (result) { receive(result.instance, result.module); }, function (e) {
      status.textContent = "The game could not start: " + String(e.message || e);
      status.hidden = false;
    });
    return {};
  }

  window.Module = {
    canvas: canvas,
    locateFile: function (path) { return located(path); },
    arguments: args,
    preRun: [],
    print: function (t) { console.log(t); },
    printErr: function (t) { console.error(t); },
    setStatus: function (t) { status.textContent = t; status.hidden = !t; },
    instantiateWasm: instantiate,
    getPreloadedPackage: function () { var bytes = dataBytes; dataBytes = null; return bytes; },
    kestrumbleFirstFrame: function () {
      if (!fontsFirst) fetchFonts().then(writeFonts).catch(reportError);
    },
    onRuntimeInitialized: function () {
      status.hidden = true;
      // ?bench=match&hold=1: the match waits for kestrumbleBenchGo(), so the
      // benchmark can take the page's CPU time from the game's start alone.
      if (params.get("bench") === "match" && params.get("hold") === "1") {
        window.kestrumbleBenchGo = function () { Module.callMain(args); };
        console.log("kestrumble: bench ready");
        return;
      }
      Module.callMain(args);
    }
  };

  function start() {
    dataArrived.then(function () {
      var script = document.createElement("script");
      script.src = located("kestrumble.js");
      script.async = true;
      document.body.appendChild(script);
    });
  }
  function startGame() {
    if (!fontsFirst) return start();
    fetchFonts().then(function (list) {
      window.Module.preRun.push(function () { writeFonts(list); });
    }).catch(reportError).then(start);
  }
  startGame();

  // The benchmarks' match page is no player's: its cache's filling would
  // share the cores with the match it measures.
  if (!headless && "serviceWorker" in navigator && (location.protocol === "https:" || location.hostname === "localhost" ||
                                       location.hostname === "127.0.0.1")) {
    navigator.serviceWorker.register("service-worker.js").catch(function () {});
  }
})();
