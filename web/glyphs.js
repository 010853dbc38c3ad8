// The pixels of a map's texts in the browser's own font, for the renderer
// compiled into the page (browser_glyphs.cpp): a text drawn at the sheet
// font's size and ascent times the scale, its top-left point `phaseX`,
// `phaseY` into the pixel it falls in, and each pixel all text or none, as
// the desktop sets texts. Classic script; everything lives on
// `TorvaneGlyphs`.
"use strict";

var TorvaneGlyphs = (function () {
  let scratch = null;
  let last = new Int32Array(0);

  // Stamps `text` and keeps its runs for runs(): x, y and length of each row
  // of covered pixels, from the pixel that holds the top-left point. Returns
  // how many numbers that is (three a run).
  function stamp(family, pixelSize, ascent, scale, phaseX, phaseY, text) {
    scratch = scratch || document.createElement("canvas");
    const ctx = scratch.getContext("2d", { willReadFrequently: true });
    const font = `${pixelSize * scale}px "${family}", sans-serif`;
    ctx.font = font;
    const pad = Math.ceil(2 * scale) + 2;
    const width = Math.ceil(ctx.measureText(text).width) + 2 * pad + 1;
    const height = Math.ceil(1.5 * pixelSize * scale) + 2 * pad + 1;
    if (scratch.width < width || scratch.height < height) {
      scratch.width = Math.max(scratch.width, width);
      scratch.height = Math.max(scratch.height, height);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, width, height);
    ctx.font = font;
    ctx.textBaseline = "alphabetic";
    ctx.fillStyle = "#000000";
    ctx.fillText(text, pad + phaseX, pad + phaseY + ascent * scale);
    const rgba = ctx.getImageData(0, 0, width, height).data;
    const runs = [];
    for (let y = 0; y < height; ++y) {
      let from = -1;
      for (let x = 0; x <= width; ++x) {
        const covered = x < width && rgba[4 * (y * width + x) + 3] >= 128;
        if (covered && from < 0) {
          from = x;
        } else if (!covered && from >= 0) {
          runs.push(from - pad, y - pad, x - from);
          from = -1;
        }
      }
    }
    last = Int32Array.from(runs);
    return last.length;
  }

  return { stamp, runs: () => last };
})();
