// The map's drawing list on the page's side: the dungeon number rules of the
// window, the list read out of the WebAssembly memory, its plain-text dump and
// the SHA-256 of that dump. Classic script (file:// pages cannot load modules);
// everything lives on the one global `TorvaneList`.
"use strict";

var TorvaneList = (function () {
  const lastNumber = 1000001; // "->" stops here
  const codeMove = 0, codeLine = 1, codeBox = 5, codePixel = 6, codeTextBase = 32000;
  const maxColors = 256, maxCommands = 32000;

  // The field's text as a 32-bit number: leading white space (codes 9 to 13
  // and 32), one optional sign, then decimal digits while they come, wrapping
  // on overflow. Text without digits gives 0; the rest of the text is ignored.
  // Characters beyond one byte are neither white space nor digits.
  function readDungeonNumber(text) {
    const s = String(text);
    let i = 0;
    const n = s.length;
    const at = (k) => s.charCodeAt(k);
    while (i < n && (at(i) === 32 || (at(i) >= 9 && at(i) <= 13))) {
      ++i;
    }
    let negative = false;
    if (i < n && (at(i) === 43 || at(i) === 45)) {
      negative = at(i) === 45;
      ++i;
    }
    let value = 0;
    while (i < n && at(i) >= 48 && at(i) <= 57) {
      value = (Math.imul(value, 10) + (at(i) - 48)) | 0;
      ++i;
    }
    return negative ? -value | 0 : value;
  }

  // What Make uses: values below 1 become 1; no upper limit.
  function mapNumberOf(text) {
    const n = readDungeonNumber(text);
    return n < 1 ? 1 : n;
  }

  // What "<-" and "->" write into the field: one less, not below 1; one more,
  // not above 1000001; both in 32-bit arithmetic that wraps.
  function previousNumber(text) {
    const n = (readDungeonNumber(text) - 1) | 0;
    return n < 1 ? 1 : n;
  }
  function nextNumber(text) {
    const n = (readDungeonNumber(text) + 1) | 0;
    return n > lastNumber ? lastNumber : n;
  }

  function mapName(number) {
    return "kvDun" + number + ".gif";
  }

  const clamp = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);

  // A copy of the list whose view the module returned (see torvane_web.cpp):
  // the page keeps it while the module makes the next map.
  function readList(module, viewAddress) {
    const words = module.HEAPU32;
    const w = viewAddress >>> 2;
    const signed = (k) => words[w + k] | 0;
    const colorCount = clamp(signed(0), 0, maxColors);
    const commandCount = clamp(signed(4), 0, maxCommands);
    const int32s = (k, n) => module.HEAP32.slice(words[w + k] >>> 2, (words[w + k] >>> 2) + n);
    const int16s = (k, n) => module.HEAP16.slice(words[w + k] >>> 1, (words[w + k] >>> 1) + n);
    const textCount = clamp(signed(10), 0, 200);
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
      // One character per byte, as the dump writes the bytes.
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
      draws: words[w + 12] + words[w + 13] * 4294967296,
    };
  }

  // The plain-text dump of the list, exactly as `torvane-cli dump N` prints
  // it, as bytes (texts are one byte a character).
  function dumpBytes(list) {
    // No line is longer than 40 bytes but for the text a text line ends with.
    let textBytes = 0;
    for (let i = 0; i < list.commandCount; ++i) {
      const k = list.code[i] - codeTextBase;
      if (k >= 0 && k < list.textCount && list.texts[k] !== null) {
        textBytes += list.texts[k].length;
      }
    }
    const bytes = new Uint8Array(64 + 40 * (list.colorCount + list.commandCount + 1) + textBytes);
    let n = 0;
    const word = (w) => {
      for (let i = 0; i < w.length; ++i) {
        bytes[n++] = w.charCodeAt(i) & 0xff;
      }
    };
    const digits = new Uint8Array(24);
    const number = (value) => {
      bytes[n++] = 32;
      let v = value;
      if (v < 0) {
        bytes[n++] = 45;
        v = -v;
      }
      let k = 0;
      do {
        digits[k++] = 48 + (v % 10);
        v = Math.floor(v / 10);
      } while (v > 0);
      while (k > 0) {
        bytes[n++] = digits[--k];
      }
    };
    const end = () => {
      bytes[n++] = 10;
    };
    for (let i = 0; i < list.colorCount; ++i) {
      word("color");
      number(i);
      number(list.red[i]);
      number(list.green[i]);
      number(list.blue[i]);
      end();
    }
    for (let i = 0; i < list.commandCount; ++i) {
      const c = list.code[i];
      if (c === codeMove || c === codeLine || c === codeBox || c === codePixel || c >= codeTextBase) {
        word(c === codeMove ? "move" : c === codeLine ? "line" : c === codeBox ? "box" :
          c === codePixel ? "pixel" : "text");
        number(list.x[i]);
        number(list.y[i]);
        number(list.color[i]);
        if (c === codeLine) {
          number(list.width[i]);
        } else if (c >= codeTextBase) {
          const k = c - codeTextBase;
          number(k);
          word(" ");
          if (k < list.textCount && list.texts[k] !== null) {
            word(list.texts[k]);
          }
        }
      } else {
        word("code");
        number(c);
        number(list.x[i]);
        number(list.y[i]);
        number(list.color[i]);
      }
      end();
    }
    word("draws");
    number(list.draws);
    end();
    return bytes.subarray(0, n);
  }

  // SHA-256 of bytes, as lower-case hex.
  const roundConstants = new Int32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
  ]);

  function sha256Hex(data) {
    const length = data.length;
    const padded = (((length + 8) >> 6) + 1) << 6;
    const bytes = new Uint8Array(padded);
    bytes.set(data);
    bytes[length] = 0x80;
    const bits = length * 8;
    for (let i = 0; i < 8; ++i) {
      bytes[padded - 1 - i] = Math.floor(bits / 2 ** (8 * i)) & 0xff;
    }
    const h = new Int32Array([
      0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
    ]);
    const m = new Int32Array(64);
    const K = roundConstants;
    for (let block = 0; block < padded; block += 64) {
      for (let t = 0, p = block; t < 16; ++t, p += 4) {
        m[t] = (bytes[p] << 24) | (bytes[p + 1] << 16) | (bytes[p + 2] << 8) | bytes[p + 3];
      }
      for (let t = 16; t < 64; ++t) {
        const x = m[t - 15], y = m[t - 2];
        const s0 = ((x >>> 7) | (x << 25)) ^ ((x >>> 18) | (x << 14)) ^ (x >>> 3);
        const s1 = ((y >>> 17) | (y << 15)) ^ ((y >>> 19) | (y << 13)) ^ (y >>> 10);
        m[t] = (m[t - 16] + s0 + m[t - 7] + s1) | 0;
      }
      let a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
      for (let t = 0; t < 64; ++t) {
        const S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
        const t1 = (k + S1 + ((e & f) ^ (~e & g)) + K[t] + m[t]) | 0;
        const S0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
        const t2 = (S0 + ((a & b) ^ (a & c) ^ (b & c))) | 0;
        k = g;
        g = f;
        f = e;
        e = (d + t1) | 0;
        d = c;
        c = b;
        b = a;
        a = (t1 + t2) | 0;
      }
      h[0] += a; h[1] += b; h[2] += c; h[3] += d;
      h[4] += e; h[5] += f; h[6] += g; h[7] += k;
    }
    let hex = "";
    for (const word of h) {
      hex += (word >>> 0).toString(16).padStart(8, "0");
    }
    return hex;
  }

  return {
    lastNumber, codeMove, codeLine, codeBox, codePixel, codeTextBase,
    readDungeonNumber, mapNumberOf, previousNumber, nextNumber, mapName,
    readList, dumpBytes, sha256Hex,
  };
})();
