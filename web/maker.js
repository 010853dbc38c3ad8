// The page's calls into the WebAssembly module (torvane_web.cpp), which holds
// every rule of a map: the number field's reading and steps, the map on show
// and its players' copy, its plain-text dump and every download's bytes.
// Texts go in through the module's input buffer; answers come out of its
// output buffer. Classic script (file:// pages cannot load modules);
// everything lives on the one global `TorvaneMaker`.
"use strict";

var TorvaneMaker = (function () {
  const fileKinds = { roomKey: 0, universalVtt: 1, mapData: 2, png: 3, svg: 4 };

  // The bytes handed in: a text as UTF-8.
  function hand(module, bytes) {
    const at = module._torvaneInput(bytes.length);
    if (at === 0 && bytes.length > 0) {
      throw new Error("there is no room for what the page hands in");
    }
    module.HEAPU8.set(bytes, at);
    return bytes.length;
  }

  function output(module, at, what) {
    if (at === 0) {
      throw new Error(what + " could not be made");
    }
    return module.HEAPU8.slice(at, at + module._torvaneOutputSize());
  }

  // The map that Make makes for the field's text (step 0), or the number
  // that "<-" (-1) or "->" (+1) writes into the field.
  function number(module, text, step = 0) {
    return module._torvaneNumber(hand(module, new TextEncoder().encode(String(text))), step);
  }

  // Makes map n for showing without what `leaveOut` names; returns the
  // address of its list's view for the painter.
  const bits = (leaveOut) => (leaveOut.roomNumbers ? 1 : 0) | (leaveOut.gridDots ? 2 : 0);
  function make(module, n, leaveOut) {
    const view = module._torvaneMake(n, bits(leaveOut));
    if (view === 0) {
      throw new Error("map " + n + " could not be made");
    }
    return view;
  }

  // The name that the downloads of the map on show (made last by `make`)
  // carry before their extension, as the window proposes it: "kvDun12",
  // "kvDun12-players".
  function name(module) {
    return new TextDecoder().decode(output(module, module._torvaneName(), "the name"));
  }

  // The SHA-256 of map n's plain-text dump, in lower-case hex, by the
  // browser's own digest.
  async function digest(module, n) {
    const dump = output(module, module._torvaneDump(n), "the dump of map " + n);
    const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", dump));
    return Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // The bytes of a file of the map on show (made last by `make`), at `cell`
  // pixels per grid cell where it holds a picture.
  function file(module, kind, cell = 0) {
    return output(module, module._torvaneFile(fileKinds[kind], cell), "the file");
  }

  // The sheet's size in sheet units, and a grid cell's side.
  const sheet = (module) => ({
    width: module._torvaneSheet(0), height: module._torvaneSheet(1), unitsPerCell: module._torvaneSheet(2),
  });

  // The map on show (made last by `make`) rendered at `scale` pixels a sheet
  // unit onto `width` by `height` pixels, as an ImageData.
  function pixels(module, scale, width, height) {
    const at = module._torvaneRender(scale, width, height);
    if (at === 0) {
      throw new Error("the map could not be drawn at " + width + " by " + height + " pixels");
    }
    return new ImageData(new Uint8ClampedArray(module.HEAPU8.subarray(at, at + 4 * width * height)), width, height);
  }

  // The range of a field, as torvane-cli export takes it: `field` is
  // "pngCell" (pixels per cell of a PNG image), "vttCell" (of a Universal
  // VTT file) or "level"; { lowest, highest }.
  const fieldKinds = { pngCell: 0, vttCell: 1, level: 2 };
  function range(module, field) {
    return { lowest: module._torvaneRange(fieldKinds[field], 0), highest: module._torvaneRange(fieldKinds[field], 1) };
  }

  // Stocks the room key and the map data for dungeon level `n`, within
  // range(module, "level").
  function level(module, n) {
    if (module._torvaneSetLevel(n) !== 1) {
      const { lowest, highest } = range(module, "level");
      throw new Error(`the level must be a whole number from ${lowest} to ${highest}`);
    }
  }

  // The highest number that "->" writes, and Random makes.
  const highestStep = (module) => module._torvaneHighestStep();

  return { number, highestStep, make, name, digest, file, sheet, pixels, range, level };
})();
