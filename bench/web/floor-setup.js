// The floor page's arguments, outside the page so the server's policy holds.
var Module = {canvas: document.getElementById("canvas"), print: function (t) { console.log(t); },
              printErr: function (t) { console.error(t); },
              arguments: [new URLSearchParams(location.search).get("mode") || "one"]};
