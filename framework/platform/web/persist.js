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
  Module["kestrumblePersist"] = function () {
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
