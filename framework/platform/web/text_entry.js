// The hidden input that brings up a phone's keyboard for the game's text
// fields (text_entry_web.cpp is the game's side). A browser shows its
// keyboard only for an input focused within the tap itself, so the tap's own
// handler focuses it when the tap ends on a field the game published; what is
// typed is queued as text, Backspace, Enter and composition for the next
// frame. The input keeps the keys to itself, or the game would get them twice.
(function () {
  if (typeof document === "undefined") return;
  var input = null;
  var queue = [];
  var fields = [], gathering = [];
  var shadow = "";         // the input's value as the game has been told it
  var composing = false;
  var blurringOurselves = false;

  function push(kind, text) { queue.push({kind: kind, text: text || ""}); }
  // Long pastes go in pieces the game's buffer takes whole.
  function pushText(codePoints) {
    for (var i = 0; i < codePoints.length; i += 200) push(1, codePoints.slice(i, i + 200).join(""));
  }
  // What changed from the old value to the new, as Backspaces at its end and
  // text appended: an autocorrected word arrives as one replacement.
  function tellChange(from, to) {
    var a = Array.from(from), b = Array.from(to);
    var same = 0;
    while (same < a.length && same < b.length && a[same] === b[same]) same++;
    for (var i = same; i < a.length; i++) push(2);
    if (same < b.length) pushText(b.slice(same));
  }

  function create() {
    input = document.createElement("input");
    input.type = "text";
    input.id = "text-entry";
    input.setAttribute("aria-label", "Text");
    input.setAttribute("autocomplete", "off");
    input.setAttribute("autocapitalize", "off");
    input.setAttribute("autocorrect", "off");
    input.setAttribute("enterkeyhint", "done");
    input.spellcheck = false;
    // Out of sight but focusable; 16px keeps phones from zooming in on it.
    var s = input.style;
    s.position = "fixed"; s.left = "0"; s.top = "0"; s.width = "1px"; s.height = "1px";
    s.opacity = "0"; s.border = "0"; s.padding = "0"; s.fontSize = "16px"; s.pointerEvents = "none";
    document.body.appendChild(input);

    input.addEventListener("input", function (e) {
      if (composing || e.isComposing) return;
      tellChange(shadow, input.value);
      shadow = input.value;
    });
    input.addEventListener("compositionstart", function () { composing = true; });
    input.addEventListener("compositionupdate", function (e) { push(5, e.data); });
    input.addEventListener("compositionend", function () {
      composing = false;
      push(5, "");
      tellChange(shadow, input.value);
      shadow = input.value;
    });
    input.addEventListener("keydown", function (e) {
      e.stopPropagation();
      if (e.isComposing || composing) return;
      if (e.key === "Enter") {
        // A phone's Enter is its "done" key: the name is submitted and the
        // keyboard closes, leaving the field.
        e.preventDefault();
        push(3);
        input.blur();
      } else if (e.key === "Escape") {
        e.preventDefault();
        input.blur();
      }
    });
    input.addEventListener("keyup", function (e) { e.stopPropagation(); });
    input.addEventListener("keypress", function (e) { e.stopPropagation(); });
    input.addEventListener("blur", function () {
      composing = false;
      if (!blurringOurselves) push(4);
    });
  }

  function fieldAt(canvas, x, y) {
    var r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return null;
    var u = (x - r.left) / r.width, v = (y - r.top) / r.height;
    for (var i = 0; i < fields.length; i++) {
      var f = fields[i];
      if (u >= f.left && u <= f.right && v >= f.top && v <= f.bottom) return f;
    }
    return null;
  }
  function focusFor(field) {
    if (!input) return;
    if (document.activeElement !== input) {
      input.value = field.text;
      shadow = field.text;
      input.focus({preventScroll: true});
    }
  }
  function listen(canvas) {
    // touchend and mousedown carry the user's activation that lets focus()
    // open the keyboard.
    canvas.addEventListener("touchend", function (e) {
      for (var i = 0; i < e.changedTouches.length; i++) {
        var t = e.changedTouches[i];
        var f = fieldAt(canvas, t.clientX, t.clientY);
        if (f) { focusFor(f); return; }
      }
    });
    canvas.addEventListener("mousedown", function (e) {
      var f = fieldAt(canvas, e.clientX, e.clientY);
      // Left to itself the press would move the focus to the canvas: the
      // input keeps it, and the next frame lets it go if the game's field did.
      if (f || document.activeElement === input) e.preventDefault();
      if (f) focusFor(f);
    });
  }

  Module["kestrumbleEntry"] = {
    take: function () { return queue.shift(); },
    beginFields: function () { gathering = []; },
    addField: function (left, top, right, bottom, text) {
      gathering.push({left: left, top: top, right: right, bottom: bottom, text: text});
    },
    // After each frame: the fields as they are drawn now. With no field
    // focused in the game the keyboard goes away; with one, the input takes
    // the field's text once the game has taken everything typed (a full
    // field refuses letters, and Backspace must then remove the field's own).
    endFields: function (focused, text, settled) {
      fields = gathering;
      if (!input || document.activeElement !== input) return;
      if (!focused) {
        blurringOurselves = true;
        input.blur();
        blurringOurselves = false;
        return;
      }
      if (settled && queue.length === 0 && !composing && input.value !== text) {
        input.value = text;
        shadow = text;
      }
    }
  };

  function start() {
    create();
    var canvas = Module["canvas"] || document.getElementById("canvas");
    if (canvas) listen(canvas);
  }
  if (document.body) start();
  else document.addEventListener("DOMContentLoaded", start);
})();
