// The page: the number field, Make, "<-" and "->" (Page Up and Page Down),
// Random and Copy link, the map on show in its view (view.js), "#N" in the
// address in step with it, the players' copy switches, the downloads, the
// room key beside the map, the print of the map alone, what the page
// remembers between visits, and the offline copy kept by sw.js.
"use strict";

(function () {
  const M = TorvaneMaker;
  const $ = (id) => document.getElementById(id);
  const field = $("number");
  const canvas = $("map");
  const status = $("status");
  const buttons = ["make", "prev", "next", "random", "copy", "png", "svg", "key", "vtt", "json"].map($);

  let module = null; // the WebAssembly generator, once loaded
  let shown = null; // { number } of the map on show
  let view = null; // the map's view, once the module says the sheet's size

  function say(text) {
    status.textContent = text;
  }

  function leaveOut() {
    return { roomNumbers: $("no-numbers").checked, gridDots: $("no-grid").checked };
  }

  // The one place where the map on show becomes pixels: rendered by the
  // module at `scale` device pixels a sheet unit onto the whole of `target`,
  // on a white sheet (the map on show is made without what the players' copy
  // leaves out).
  function paintMap(target, scale) {
    if (shown) {
      target.getContext("2d").putImageData(M.pixels(module, scale, target.width, target.height), 0, 0);
    }
  }

  // Makes map n for showing, as the switches say.
  function remake(n) {
    M.make(module, n, leaveOut());
    shown = { number: n };
  }

  // The map as an SVG document, for its download and for printing.
  function svgOf() {
    return new TextDecoder().decode(M.file(module, "svg"));
  }

  const zoomText = $("zoom");
  function createView() {
    view = TorvaneView.create({
      area: $("area"),
      canvas,
      sheet: M.sheet(module),
      paint: paintMap,
      changed: ({ zoom, fitted }) => {
        zoomText.value = Math.round(zoom * 100) + " %" + (fitted ? " (fit)" : "");
        remember();
      },
    });
  }
  const draw = () => view.draw();

  // The digest of the map on show goes on the map after its pixels: the
  // SHA-256 of its plain-text dump, with the number it belongs to.
  let published = 0;
  async function publish(n, token) {
    const digest = await M.digest(module, n);
    if (token === published) {
      canvas.dataset.digest = digest;
      canvas.dataset.number = String(n);
    }
  }

  // Makes and shows map n. `history` is "push" for a new step that back
  // should return from, "replace" to put the address in step without one.
  function show(n, history) {
    const started = performance.now();
    remake(n);
    const made = performance.now();
    delete canvas.dataset.digest;
    delete canvas.dataset.number;
    draw();
    const drawn = performance.now();
    canvas.setAttribute("aria-label", "Dungeon map " + n);
    document.title = "Torvane: map " + n;
    tellMade(n);
    const token = ++published;
    setTimeout(() => {
      if (token === published) {
        guardedAsync(publish)(n, token);
        try {
          showKey();
        } catch (error) {
          $("room-key").textContent = "The room key could not be made.";
        }
        printed = false;
        remember();
      }
    }, 0);
    const hash = "#" + n;
    if (location.hash !== hash) {
      if (history === "push") {
        location.hash = hash;
      } else {
        location.replace(hash);
      }
    }
    return { make: made - started, draw: drawn - made };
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

  const make = guarded(() => show(M.number(module, field.value), "push"));
  const previous = guarded(() => {
    field.value = String(M.number(module, field.value, -1));
    show(M.number(module, field.value), "push");
  });
  const next = guarded(() => {
    field.value = String(M.number(module, field.value, +1));
    show(M.number(module, field.value), "push");
  });
  const random = guarded(() => {
    const draw = new Uint32Array(1);
    crypto.getRandomValues(draw);
    field.value = String(1 + (draw[0] % M.highestStep(module)));
    show(M.number(module, field.value), "push");
  });

  // A NUL-terminated text in the module's memory.
  function textAt(address) {
    const end = module.HEAPU8.indexOf(0, address);
    return new TextDecoder().decode(module.HEAPU8.subarray(address, end));
  }

  // The field's text as the window echoes typed text: its control
  // characters escaped, so that the line stays one line.
  function echoed(text) {
    const bytes = new TextEncoder().encode(text);
    const at = module._torvaneInput(bytes.length);
    if (at === 0) {
      return "";
    }
    module.HEAPU8.set(bytes, at);
    return textAt(module._torvaneEscaped(bytes.length));
  }

  // Which map the field's text made, when the text is not that number.
  function tellMade(n) {
    const text = field.value;
    $("made").textContent = text === String(n) ? "" : `\u201c${echoed(text)}\u201d made map ${n}.`;
  }

  // The address decides: back, forward or an edited "#N".
  const followAddress = guarded(() => {
    let text = location.hash.slice(1);
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      // A malformed escape reads as the text it is.
    }
    const n = M.number(module, text);
    if (shown && shown.number === n) {
      if (location.hash !== "#" + n) {
        location.replace("#" + n);
      }
      return;
    }
    field.value = String(n);
    show(n, "replace");
  });

  // The address of the map on show, to the clipboard, and a word that it went.
  let copiedTimer = 0;
  const copyLink = guarded(() => {
    const link = location.href.split("#")[0] + "#" + shown.number;
    const done = (ok) => {
      $("copied").textContent = ok ? "Link to map " + shown.number + " copied: " + link
        : "The browser did not let the page copy; the link is " + link;
      $("copy").textContent = ok ? "Copied" : "Copy link";
      clearTimeout(copiedTimer);
      copiedTimer = setTimeout(() => {
        $("copied").textContent = "";
        $("copy").textContent = "Copy link";
      }, 4000);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(() => done(true), () => done(false));
    } else {
      done(false);
    }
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

  // The name that the window's save proposes for the copy on show, with
  // `extension`: "kvDun12.png", "kvDun12-players.png", "kvDun12-no-grid.svg".
  function fileName(extension) {
    const { roomNumbers, gridDots } = leaveOut();
    return textAt(module._torvaneFileName(shown.number, (roomNumbers ? 1 : 0) | (gridDots ? 2 : 0))) + extension;
  }

  // The fields' ranges come from the module, which takes them from the
  // exports' own rules; each field is given its range at start.
  const ranges = {};
  function setRanges() {
    for (const [id, field] of [["cell", "pngCell"], ["vtt-cell", "vttCell"], ["level", "level"]]) {
      ranges[id] = M.range(module, field);
      $(id).min = String(ranges[id].lowest);
      $(id).max = String(ranges[id].highest);
    }
    $("random").title = `A map from 1 to ${M.highestStep(module)}`;
    // A PNG image starts at the sheet's natural size: a pixel a sheet unit.
    $("cell").value = String(M.sheet(module).unitsPerCell);
  }
  const inRange = (id, n) => n >= ranges[id].lowest && n <= ranges[id].highest;

  const savePng = guarded(() => {
    const cell = Number($("cell").value);
    if (!Number.isFinite(cell) || !inRange("cell", cell)) {
      say(`Pixels per cell: a number from ${ranges.cell.lowest} to ${ranges.cell.highest}.`);
      return;
    }
    const png = M.file(module, "png", cell);
    download(new Blob([png], { type: "image/png" }), fileName(".png"));
  });

  const saveKey = guarded(() => {
    const text = M.file(module, "roomKey");
    download(new Blob([text], { type: "text/markdown" }), fileName(".md"));
  });

  const saveJson = guarded(() => {
    const text = M.file(module, "mapData");
    download(new Blob([text], { type: "application/json" }), fileName(".json"));
  });

  // The map's grid cells at `cell` pixels a cell, with the walls and doors
  // in cells.
  const saveVtt = guarded(() => {
    const cell = Number($("vtt-cell").value);
    if (!Number.isInteger(cell) || !inRange("vtt-cell", cell)) {
      const { lowest, highest } = ranges["vtt-cell"];
      say(`Universal VTT: a whole number of pixels per cell from ${lowest} to ${highest}.`);
      return;
    }
    const file = M.file(module, "universalVtt", cell);
    download(new Blob([file], { type: "application/json" }), fileName(".dd2vtt"));
  });

  const saveSvg = guarded(() => {
    download(new Blob([svgOf()], { type: "image/svg+xml" }), fileName(".svg"));
  });

  // The room key of the map on show beside the map, as text: its Markdown's
  // headings, paragraphs and lists as the page's own.
  function showKey() {
    const panel = $("room-key");
    const lines = new TextDecoder().decode(M.file(module, "roomKey")).split("\n");
    const parts = [];
    let list = null;
    for (const line of lines) {
      if (line.startsWith("- ")) {
        if (!list) {
          list = document.createElement("ul");
          parts.push(list);
        }
        const item = document.createElement("li");
        item.textContent = line.slice(2);
        list.append(item);
        continue;
      }
      list = null;
      if (line === "") {
        continue;
      }
      const heading = /^(#+) (.*)$/.exec(line);
      const part = document.createElement(heading ? (heading[1].length === 1 ? "h3" : "h4") : "p");
      part.textContent = heading ? heading[2] : line;
      parts.push(part);
    }
    panel.replaceChildren(...parts);
  }

  // The print holds the map alone, as its SVG drawing, made when the
  // browser is about to print.
  const print = document.createElement("div");
  print.id = "print-map";
  document.querySelector("main").append(print);
  let printed = false;
  window.addEventListener("beforeprint", guarded(() => {
    if (shown && !printed) {
      print.innerHTML = svgOf().replace(/^<\?xml[^>]*>\s*/, "");
      printed = true;
    }
  }));

  // The last map, the options and the zoom, for the next visit.
  const remembered = "torvane.page";
  function remember() {
    if (!module || !shown || !view) {
      return;
    }
    try {
      localStorage.setItem(remembered, JSON.stringify({
        number: shown.number,
        field: field.value,
        noNumbers: $("no-numbers").checked,
        noGrid: $("no-grid").checked,
        cell: $("cell").value,
        vttCell: $("vtt-cell").value,
        zoom: view.chosen,
      }));
    } catch (error) {
      // Storage may be off or full: the page works without it.
    }
  }
  function recall() {
    try {
      const stored = JSON.parse(localStorage.getItem(remembered) || "null");
      if (!stored || typeof stored !== "object") {
        return;
      }
      if (typeof stored.field === "string") {
        field.value = stored.field;
      }
      $("no-numbers").checked = stored.noNumbers === true;
      $("no-grid").checked = stored.noGrid === true;
      for (const [id, key] of [["cell", "cell"], ["vtt-cell", "vttCell"]]) {
        if (typeof stored[key] === "string" && /^[0-9]{1,3}$/.test(stored[key])) {
          $(id).value = stored[key];
        }
      }
      view.chosen = Number(stored.zoom);
    } catch (error) {
      // Nothing usable remembered.
    }
  }

  const redraw = guarded(() => {
    if (shown) {
      draw();
      printed = false;
      remember();
    }
  });
  // A switch of the players' copy makes the map on show again without what
  // it leaves out.
  const leaveOutChanged = guarded(() => {
    if (shown) {
      remake(shown.number);
      showKey();
      redraw();
    }
  });

  // The time from a click to the map's pixels over `count` maps from
  // `first`, and that of the digest that follows them; medians in ms.
  window.torvaneMeasure = async (first, count) => {
    const runs = [];
    for (let i = 0; i < count; ++i) {
      const started = performance.now();
      const timing = show(first + i, "replace");
      canvas.getContext("2d").getImageData(0, 0, 1, 1); // waits for the pixels
      const pixels = performance.now();
      await publish(first + i, ++published);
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
  $("random").addEventListener("click", random);
  $("copy").addEventListener("click", copyLink);
  $("png").addEventListener("click", savePng);
  $("svg").addEventListener("click", saveSvg);
  $("key").addEventListener("click", saveKey);
  $("vtt").addEventListener("click", saveVtt);
  $("json").addEventListener("click", saveJson);
  // The room key and the map data are stocked for the level chosen.
  $("level").addEventListener("change", guarded(() => {
    const n = Number($("level").value);
    if (!Number.isInteger(n) || !inRange("level", n)) {
      say(`Level: a whole number from ${ranges.level.lowest} to ${ranges.level.highest}.`);
      return;
    }
    M.level(module, n);
    if (shown) {
      showKey();
    }
  }));
  $("no-numbers").addEventListener("change", leaveOutChanged);
  $("no-grid").addEventListener("change", leaveOutChanged);
  $("cell").addEventListener("change", remember);
  $("vtt-cell").addEventListener("change", remember);
  const zoomButtons = { "zoom-in": "zoomIn", "zoom-out": "zoomOut", actual: "actualSize", fit: "fit" };
  for (const [id, action] of Object.entries(zoomButtons)) {
    $(id).addEventListener("click", () => view && view[action]());
  }
  $("controls").addEventListener("submit", (event) => {
    event.preventDefault();
    make();
  });
  window.addEventListener("hashchange", followAddress);
  window.addEventListener("popstate", followAddress);
  // Text around the map that changes its height moves the map: it is put
  // back on whole device pixels.
  new ResizeObserver(() => requestAnimationFrame(() => view && view.layout())).observe($("side"));

  // Page Up and Page Down step as in the window, wherever the focus is; the
  // zoom keys work where they type nothing.
  const zoomKeys = { "+": "zoomIn", "=": "zoomIn", "-": "zoomOut", "0": "actualSize", "9": "fit" };
  document.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    if (!event.shiftKey && (event.key === "PageUp" || event.key === "PageDown")) {
      event.preventDefault();
      (event.key === "PageUp" ? previous : next)();
      return;
    }
    const typing = event.target instanceof HTMLInputElement && event.target.type !== "checkbox";
    if (!typing && zoomKeys[event.key] && view) {
      event.preventDefault();
      view[zoomKeys[event.key]]();
    }
  });

  // The module: from the disk the script that holds its WebAssembly, over
  // http the script beside its .wasm file, which travels compressed.
  const served = location.protocol === "http:" || location.protocol === "https:";
  function loadModule() {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = served ? "torvane-net.js" : "torvane.js";
      script.onload = () => createTorvane().then(resolve, reject);
      script.onerror = () => reject(new Error(script.src + " did not load"));
      document.head.append(script);
    });
  }

  loadModule().then(
    (loaded) => {
      module = loaded;
      setRanges();
      createView();
      recall();
      view.layout();
      buttons.forEach((button) => (button.disabled = false));
      if (location.hash.length > 1) {
        followAddress();
      } else {
        guarded(() => show(M.number(module, field.value), "replace"))();
      }
      document.body.dataset.ready = "true";
    },
    (error) => say("Sorry: the map maker could not be loaded (" + error + ")."),
  );

  // Served over http, the page keeps an offline copy of itself and can be
  // installed; from the disk it needs neither.
  if (served) {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    if ("serviceWorker" in navigator) {
      navigator.serviceWorker.register("sw.js").then(
        () => navigator.serviceWorker.ready.then(() => (document.body.dataset.offline = "true")),
        () => {}, // the page works online without it
      );
    }
  }
})();
