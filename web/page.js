// The page: the number field, Make, "<-" and "->" (Page Up and Page Down), the
// map on show drawn sharp at the screen's pixel ratio, "#N" in the address in
// step with it, the players' copy switches and the downloads.
"use strict";

(function () {
  const L = TorvaneList;
  const R = TorvaneReplay;
  const $ = (id) => document.getElementById(id);
  const field = $("number");
  const canvas = $("map");
  const status = $("status");
  const buttons = ["make", "prev", "next", "png", "svg", "key", "vtt"].map($);

  let module = null; // the WebAssembly generator, once loaded
  let shown = null; // { number, list } of the map on show
  let drawnRatio = 0;

  function say(text) {
    status.textContent = text;
  }

  function leaveOut() {
    return { roomNumbers: $("no-numbers").checked, gridDots: $("no-grid").checked };
  }

  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(R.sheetWidth * ratio);
    const height = Math.round(R.sheetHeight * ratio);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    drawnRatio = ratio;
    // Whole device pixels from the page's top left, or the browser would
    // resample the picture and blur it.
    const box = canvas.getBoundingClientRect();
    const shift = (v) => (Math.round(v * ratio) - v * ratio) / ratio;
    const left = box.left + window.scrollX - (parseFloat(canvas.style.left) || 0);
    const top = box.top + window.scrollY - (parseFloat(canvas.style.top) || 0);
    canvas.style.left = shift(left) + "px";
    canvas.style.top = shift(top) + "px";
    R.paint(canvas.getContext("2d"), shown.list, width / R.sheetWidth, leaveOut());
  }

  // The digest of the map on show goes on the map after its pixels: the
  // SHA-256 of its plain-text dump, with the number it belongs to.
  let published = 0;
  function publish(n, list) {
    canvas.dataset.digest = L.sha256Hex(L.dumpBytes(list));
    canvas.dataset.number = String(n);
  }

  // Makes and shows map n. `history` is "push" for a new step that back
  // should return from, "replace" to put the address in step without one.
  function show(n, history) {
    const started = performance.now();
    const view = module._torvaneMake(n);
    if (view === 0) {
      throw new Error("map " + n + " could not be made");
    }
    const list = L.readList(module, view);
    const made = performance.now();
    shown = { number: n, list };
    delete canvas.dataset.digest;
    delete canvas.dataset.number;
    draw();
    const drawn = performance.now();
    canvas.setAttribute("aria-label", "Dungeon map " + n);
    document.title = "Torvane: map " + n;
    const token = ++published;
    setTimeout(() => token === published && publish(n, list), 0);
    const hash = "#" + n;
    if (location.hash !== hash) {
      if (history === "push") {
        location.hash = hash;
      } else {
        location.replace(hash);
      }
    }
    return { make: made - started, draw: drawn - made, list };
  }

  // Every handler runs through here: whatever goes wrong is said on the page
  // and the controls stay usable.
  function guarded(action) {
    return (event) => {
      if (!module) {
        return;
      }
      try {
        say("");
        action(event);
      } catch (error) {
        say("Sorry: " + (error && error.message ? error.message : String(error)) + ".");
      }
    };
  }

  // The same for work that goes on after a handler returned.
  function guardedAsync(action) {
    return async (...values) => {
      try {
        await action(...values);
      } catch (error) {
        say("Sorry: " + (error && error.message ? error.message : String(error)) + ".");
      }
    };
  }

  const make = guarded(() => show(L.mapNumberOf(field.value), "push"));
  const previous = guarded(() => {
    field.value = String(L.previousNumber(field.value));
    show(L.mapNumberOf(field.value), "push");
  });
  const next = guarded(() => {
    field.value = String(L.nextNumber(field.value));
    show(L.mapNumberOf(field.value), "push");
  });

  // The address decides: back, forward or an edited "#N".
  const followAddress = guarded(() => {
    let text = location.hash.slice(1);
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      // A malformed escape reads as the text it is.
    }
    const n = L.mapNumberOf(text);
    if (shown && shown.number === n) {
      if (location.hash !== "#" + n) {
        location.replace("#" + n);
      }
      return;
    }
    field.value = String(n);
    show(n, "replace");
  });

  function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  const exportName = () => "kvDun" + shown.number;

  const savePng = guarded(() => {
    const cell = Number($("cell").value);
    if (!Number.isFinite(cell) || cell < 1 || cell > 400) {
      say("Pixels per cell: a number from 1 to 400.");
      return;
    }
    const scale = cell / 20;
    const picture = document.createElement("canvas");
    picture.width = Math.ceil(R.sheetWidth * scale);
    picture.height = Math.ceil(R.sheetHeight * scale);
    R.paint(picture.getContext("2d"), shown.list, scale, leaveOut());
    const name = exportName() + ".png";
    picture.toBlob((blob) => {
      if (blob) {
        download(blob, name);
      } else {
        say("Sorry: the browser could not make a picture that large.");
      }
    }, "image/png");
  });

  // A file of the map model, made in the module: kind 0 the room key,
  // 1 the Universal VTT file around `png` at `cell` pixels per cell.
  function modelFile(kind, n, png, cell) {
    if (module._torvaneMake(n) === 0) {
      throw new Error("map " + n + " could not be made");
    }
    if (png) {
      const at = module._torvaneInput(png.length);
      if (at === 0) {
        throw new Error("no room for the picture");
      }
      module.HEAPU8.set(png, at);
    }
    const at = module._torvaneFile(kind, cell);
    if (at === 0) {
      throw new Error("the file could not be made");
    }
    return module.HEAPU8.slice(at, at + module._torvaneFileSize());
  }

  const saveKey = guarded(() => {
    const text = modelFile(0, shown.number, null, 0);
    download(new Blob([text], { type: "text/markdown" }), exportName() + "-key.md");
  });

  // The picture of the map's 24 by 32 cells (the sheet from its grid's
  // corner at 10, 20), with the walls and doors in cells.
  const saveVtt = guarded(() => {
    const cell = Number($("cell").value);
    if (!Number.isInteger(cell) || cell < 10 || cell > 400) {
      say("Universal VTT: a whole number of pixels per cell from 10 to 400.");
      return;
    }
    const { number, list } = shown;
    const name = exportName() + ".dd2vtt";
    const picture = document.createElement("canvas");
    picture.width = 24 * cell;
    picture.height = 32 * cell;
    R.paint(picture.getContext("2d"), list, cell / 20, leaveOut(), { x: 10, y: 20 });
    picture.toBlob(
      guardedAsync(async (blob) => {
        if (!blob) {
          throw new Error("the browser could not make a picture that large");
        }
        const png = new Uint8Array(await blob.arrayBuffer());
        const file = modelFile(1, number, png, cell);
        download(new Blob([file], { type: "application/json" }), name);
      }),
      "image/png",
    );
  });

  const saveSvg = guarded(() => {
    const text = R.svgText(shown.list, leaveOut(), L.mapName(shown.number));
    download(new Blob([text], { type: "image/svg+xml" }), exportName() + ".svg");
  });

  const redraw = guarded(() => {
    if (shown) {
      draw();
    }
  });

  // The time from a click to the map's pixels over `count` maps from
  // `first`, and that of the digest that follows them; medians in ms.
  window.torvaneMeasure = (first, count) => {
    const runs = [];
    for (let i = 0; i < count; ++i) {
      const started = performance.now();
      const timing = show(first + i, "replace");
      canvas.getContext("2d").getImageData(0, 0, 1, 1); // waits for the pixels
      const pixels = performance.now();
      publish(first + i, timing.list);
      runs.push({ ...timing, pixels: pixels - started, digest: performance.now() - pixels });
    }
    const median = (key) => runs.map((r) => r[key]).sort((a, b) => a - b)[count >> 1];
    return {
      make: median("make"), draw: median("draw"), pixels: median("pixels"), digest: median("digest"),
      slowest: Math.max(...runs.map((r) => r.pixels)),
    };
  };

  $("make").addEventListener("click", make);
  $("prev").addEventListener("click", previous);
  $("next").addEventListener("click", next);
  $("png").addEventListener("click", savePng);
  $("svg").addEventListener("click", saveSvg);
  $("key").addEventListener("click", saveKey);
  $("vtt").addEventListener("click", saveVtt);
  $("no-numbers").addEventListener("change", redraw);
  $("no-grid").addEventListener("change", redraw);
  $("controls").addEventListener("submit", (event) => {
    event.preventDefault();
    make();
  });
  window.addEventListener("hashchange", followAddress);
  window.addEventListener("popstate", followAddress);
  window.addEventListener("resize", () => {
    if ((window.devicePixelRatio || 1) !== drawnRatio) {
      redraw();
    }
  });
  document.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
      return;
    }
    if (event.key === "PageUp" || event.key === "PageDown") {
      event.preventDefault();
      (event.key === "PageUp" ? previous : next)();
    }
  });

  createTorvane().then(
    (loaded) => {
      module = loaded;
      buttons.forEach((button) => (button.disabled = false));
      if (location.hash.length > 1) {
        followAddress();
      } else {
        guarded(() => show(L.mapNumberOf(field.value), "replace"))();
      }
      document.body.dataset.ready = "true";
    },
    (error) => say("Sorry: the map maker could not be loaded (" + error + ")."),
  );
})();
