// The player's saves live in /kestrumble, an IndexedDB-backed folder: loaded
// before the game starts, copied back after every change. One copy runs at a
// time; changes made during a copy are taken by one more copy after it.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/kestrumble");
  FS.mount(IDBFS, {}, "/kestrumble");
  addRunDependency("kestrumble-saves");
  FS.syncfs(true, function (err) {
    if (err) console.error("kestrumble: the saved data could not be read: " + err);
    removeRunDependency("kestrumble-saves");
  });
});

(function () {
  var copying = false;
  var again = false;
  // Only a file in an IndexedDB-backed folder needs the copy: a game given
  // another data folder (the benchmarks' match) keeps it in memory alone.
  function inSavedFolder(path) {
    try {
      return FS.lookupPath(path).node.mount.type === IDBFS;
    } catch (e) {
      return true;  // not found: copy, to be safe
    }
  }
  // path: the file that changed; without one, everything is copied.
  Module["kestrumblePersist"] = function (path) {
    if (path !== undefined && !inSavedFolder(path)) return;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error("kestrumble: the saves could not be stored: " + err);
      Module["kestrumbleSavesStored"] = (Module["kestrumbleSavesStored"] || 0) + 1;
      if (again) {
        again = false;
        Module["kestrumblePersist"]();
      }
    });
  };
  // The debug log and the device's id change without a preference; a page
  // being hidden is the last sure moment to keep them.
  if (typeof document !== "undefined") {
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden" && Module["calledRun"]) Module["kestrumblePersist"]();
    });
  }
})();
