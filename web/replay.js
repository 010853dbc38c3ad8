// Plays a drawing list as the desktop renderer does, onto a Canvas 2D context
// at any scale: one walk over the commands turns each into filled boxes, pen
// strokes and texts. Classic script; everything lives on `TorvaneReplay`.
"use strict";

var TorvaneReplay = (function () {
  const L = { codeLine: 1, codeBox: 5, codePixel: 6, codeTextBase: 32000 };
  const maxColors = 256, maxCommands = 32000, maxTexts = 200;
  const sheetWidth = 500, sheetHeight = 680;
  // The renderer's font height of 14 is the character cell; the system's
  // sans-serif of 12 pixels fills it, its baseline 11 below the top.
  const fontSize = 12, fontAscent = 11;


  const clamp = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);

  // A copy of the list whose view the module returned (see torvane_web.cpp).
  function readList(module, viewAddress) {
    const words = module.HEAPU32;
    const w = viewAddress >>> 2;
    const signed = (k) => words[w + k] | 0;
    const colorCount = clamp(signed(0), 0, maxColors);
    const commandCount = clamp(signed(4), 0, maxCommands);
    const int32s = (k, n) => module.HEAP32.slice(words[w + k] >>> 2, (words[w + k] >>> 2) + n);
    const int16s = (k, n) => module.HEAP16.slice(words[w + k] >>> 1, (words[w + k] >>> 1) + n);
    const textCount = clamp(signed(10), 0, maxTexts);
    const bytes = module.HEAPU8;
    const texts = [];
    for (let k = 0; k < textCount; ++k) {
      const address = words[(words[w + 11] >>> 2) + k];
      if (address === 0) {
        texts.push(null);
        continue;
      }
      let end = address;
      while (bytes[end] !== 0) {
        ++end;
      }
      let text = "";
      for (let b = address; b < end; ++b) {
        text += String.fromCharCode(bytes[b]);
      }
      texts.push(text);
    }
    return {
      colorCount,
      red: int32s(1, colorCount),
      green: int32s(2, colorCount),
      blue: int32s(3, colorCount),
      commandCount,
      code: int16s(5, commandCount),
      x: int16s(6, commandCount),
      y: int16s(7, commandCount),
      color: int16s(8, commandCount),
      width: int16s(9, commandCount),
      textCount,
      texts,
    };
  }

  // The colour value of a slot as red, green and blue bytes: red + 256 green +
  // 65536 blue in 32-bit arithmetic, a slot outside the table reading as 0.
  function colourOfSlot(list, slot) {
    if (slot < 0 || slot >= list.colorCount) {
      return "#000000";
    }
    const value = (list.red[slot] + 256 * list.green[slot] + 65536 * list.blue[slot]) >>> 0;
    return "#" + (value & 0xff).toString(16).padStart(2, "0") +
      ((value >>> 8) & 0xff).toString(16).padStart(2, "0") +
      ((value >>> 16) & 0xff).toString(16).padStart(2, "0");
  }

  // Calls sink.box(x0, y0, x1, y1, colour, slot) for each filled box
  // (half-open, in sheet units), sink.stroke(x0, y0, x1, y1, width, colour) for a slanted pen
  // line and sink.text(x, y, text, colour) for a text, in painting order.
  function walk(list, sink) {
    const n = list.commandCount;
    const slots = [];
    for (let slot = 0; slot < list.colorCount; ++slot) {
      slots.push(colourOfSlot(list, slot));
    }
    const colourOf = (list, slot) => (slot >= 0 && slot < slots.length ? slots[slot] : "#000000");
    for (let i = 0; i < n; ++i) {
      const c = list.code[i];
      // A dropped command still gives its point to the line or box after it.
      const px = i > 0 ? list.x[i - 1] : 0;
      const py = i > 0 ? list.y[i - 1] : 0;
      const cx = list.x[i], cy = list.y[i];
      if (c === L.codeLine) {
        const w = list.width[i];
        const colour = colourOf(list, list.color[i]);
        if (w <= 3 || (cx !== px && cy !== py)) {
          const pen = w < 1 ? 1 : w;
          if (cx !== px && cy !== py) {
            sink.stroke(px, py, cx, cy, pen, colour);
          } else {
            // A pen line through the centres of its end units, its ends
            // reaching half the pen past them.
            const lo = (v) => v + 0.5 - pen / 2;
            const hi = (v) => v + 0.5 + pen / 2;
            sink.box(lo(Math.min(px, cx)), lo(Math.min(py, cy)), hi(Math.max(px, cx)),
              hi(Math.max(py, cy)), colour, list.color[i]);
          }
        } else {
          // A wide axis-aligned line: a filled rectangle reaching h past both
          // ends and h to each side.
          const h = (w + 1) >> 1;
          sink.box(Math.min(px, cx) - h, Math.min(py, cy) - h, Math.max(px, cx) + h,
            Math.max(py, cy) + h, colour, list.color[i]);
        }
      } else if (c === L.codeBox) {
        sink.box(Math.min(px, cx + 1), Math.min(py, cy + 1), Math.max(px, cx + 1),
          Math.max(py, cy + 1), colourOf(list, list.color[i]), list.color[i]);
      } else if (c === L.codePixel) {
        sink.box(cx, cy, cx + 1, cy + 1, colourOf(list, list.color[i]), list.color[i]);
      } else if (c >= L.codeTextBase) {
        const k = c - L.codeTextBase;
        if (k < list.textCount && list.texts[k] !== null) {
          sink.text(cx, cy, list.texts[k], colourOf(list, list.color[i]), list.color[i]);
        }
      }
      // Moves only set the point; any other code draws nothing.
    }
  }

  // The pixels of the last picture painted on each context, kept for the next.
  const images = new WeakMap();

  function drawText(ctx, scale, x, y, text, colour) {
    ctx.fillStyle = colour;
    ctx.font = fontSize * scale + "px sans-serif";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(text, x * scale, (y + fontAscent) * scale);
  }

  // Paints the sheet on a white ground, one sheet unit `scale` device pixels
  // wide, the sheet point `origin` (default 0, 0) at the canvas's top left.
  // Box edges are rounded to whole device pixels, so the map stays sharp at
  // any scale.
  function paint(ctx, list, scale, origin = { x: 0, y: 0 }) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    const width = ctx.canvas.width, height = ctx.canvas.height;
    let slanted = false;
    walk(list, { box() {}, stroke() { slanted = true; }, text() {} });
    if (slanted || width * height > 1 << 23) {
      paintThroughContext(ctx, list, scale, origin);
    } else {
      paintPixels(ctx, list, scale, origin);
    }
  }

  // Every primitive through the context: pen strokes need its line drawing,
  // and a huge picture is not worth a copy of its pixels.
  function paintThroughContext(ctx, list, scale, origin) {
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    const atX = (v) => Math.round((v - origin.x) * scale);
    const atY = (v) => Math.round((v - origin.y) * scale);
    walk(list, {
      box(x0, y0, x1, y1, colour) {
        const X0 = atX(x0), Y0 = atY(y0), X1 = atX(x1), Y1 = atY(y1);
        if (X1 > X0 && Y1 > Y0) {
          ctx.fillStyle = colour;
          ctx.fillRect(X0, Y0, X1 - X0, Y1 - Y0);
        }
      },
      stroke(x0, y0, x1, y1, pen, colour) {
        ctx.beginPath();
        ctx.strokeStyle = colour;
        ctx.lineWidth = pen * scale;
        ctx.lineCap = pen > 1 ? "round" : "square";
        ctx.moveTo((x0 - origin.x + 0.5) * scale, (y0 - origin.y + 0.5) * scale);
        ctx.lineTo((x1 - origin.x + 0.5) * scale, (y1 - origin.y + 0.5) * scale);
        ctx.stroke();
      },
      text(x, y, text, colour) {
        drawText(ctx, scale, x - origin.x, y - origin.y, text, colour);
      },
    });
  }

  // The pixels of one text drawn by the context at a scale, made once: the
  // alpha values (0 or 255) of a box whose top left lies `pad` device pixels above and
  // to the left of the text's own top left.
  const masks = new Map();
  let scratch = null;
  function textMask(text, scale) {
    const key = scale + "\n" + text;
    let mask = masks.get(key);
    if (mask) {
      return mask;
    }
    if (masks.size > 500) {
      masks.clear();
    }
    scratch = scratch || document.createElement("canvas");
    const ctx = scratch.getContext("2d", { willReadFrequently: true });
    ctx.font = fontSize * scale + "px sans-serif";
    const pad = Math.ceil(2 * scale) + 2;
    const width = Math.ceil(ctx.measureText(text).width) + 2 * pad;
    const height = Math.ceil(1.5 * fontSize * scale) + 2 * pad;
    if (scratch.width < width || scratch.height < height) {
      scratch.width = Math.max(scratch.width, width);
      scratch.height = Math.max(scratch.height, height);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, width, height);
    ctx.font = fontSize * scale + "px sans-serif";
    ctx.textBaseline = "alphabetic";
    ctx.fillStyle = "#000000";
    ctx.fillText(text, pad, pad + fontAscent * scale);
    const rgba = ctx.getImageData(0, 0, width, height).data;
    const alpha = new Uint8Array(width * height);
    // Each pixel all text or none, as the desktop draws texts.
    for (let i = 0; i < alpha.length; ++i) {
      alpha[i] = rgba[4 * i + 3] >= 128 ? 255 : 0;
    }
    mask = { alpha, width, height, pad };
    masks.set(key, mask);
    return mask;
  }

  // Every primitive straight into a copy of the pixels, in painting order,
  // the texts blended in from their coverage; then one copy onto the canvas.
  function paintPixels(ctx, list, scale, origin) {
    const width = ctx.canvas.width, height = ctx.canvas.height;
    let image = images.get(ctx);
    if (!image || image.width !== width || image.height !== height) {
      image = ctx.createImageData(width, height);
      images.set(ctx, image);
    }
    const pixels = new Uint32Array(image.data.buffer);
    pixels.fill(0xffffffff);
    const abgr = new Uint32Array(list.colorCount + 1);
    for (let slot = 0; slot < list.colorCount; ++slot) {
      const v = (list.red[slot] + 256 * list.green[slot] + 65536 * list.blue[slot]) >>> 0;
      // Red in the low byte, as the canvas keeps its bytes: red, green, blue, alpha.
      abgr[slot] = (0xff000000 | (v & 0xffffff)) >>> 0;
    }
    abgr[list.colorCount] = 0xff000000; // a slot outside the table: black
    const valueOf = (slot) => abgr[slot >= 0 && slot < list.colorCount ? slot : list.colorCount];
    walk(list, {
      box(bx0, by0, bx1, by1, colour, slot) {
        const x0 = Math.max(Math.round((bx0 - origin.x) * scale), 0);
        const x1 = Math.min(Math.round((bx1 - origin.x) * scale), width);
        const y0 = Math.max(Math.round((by0 - origin.y) * scale), 0);
        const y1 = Math.min(Math.round((by1 - origin.y) * scale), height);
        if (x0 >= x1 || y0 >= y1) return;
        const value = valueOf(slot);
        for (let y = y0; y < y1; ++y) {
          const row = y * width;
          if (x1 - x0 > 8) {
            pixels.fill(value, row + x0, row + x1);
          } else {
            for (let x = x0; x < x1; ++x) pixels[row + x] = value;
          }
        }
      },
      stroke() {},
      text(x, y, text, colour, slot) {
        const mask = textMask(text, scale);
        const value = valueOf(slot);
        const r = value & 0xff, g = (value >>> 8) & 0xff, b = (value >>> 16) & 0xff;
        const left = Math.round((x - origin.x) * scale) - mask.pad;
        const top = Math.round((y - origin.y) * scale) - mask.pad;
        for (let my = 0; my < mask.height; ++my) {
          const py = top + my;
          if (py < 0 || py >= height) continue;
          for (let mx = 0; mx < mask.width; ++mx) {
            const a = mask.alpha[my * mask.width + mx];
            const px = left + mx;
            if (a === 0 || px < 0 || px >= width) continue;
            const i = py * width + px;
            const under = pixels[i];
            const mix = (top8, low8) => (top8 * a + low8 * (255 - a) + 127) / 255 | 0;
            pixels[i] = (0xff000000 | (mix(b, (under >>> 16) & 0xff) << 16) |
              (mix(g, (under >>> 8) & 0xff) << 8) | mix(r, under & 0xff)) >>> 0;
          }
        }
      },
    });
    ctx.putImageData(image, 0, 0);
  }

  return { sheetWidth, sheetHeight, readList, paint };
})();
