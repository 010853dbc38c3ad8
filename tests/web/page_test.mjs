// The browser page in headless chromium, one browser for every case: its maps
// against torvane-cli's (digests and pixels), the number field's rules, the
// steps, the address and its history, the players' copy, the downloads, the
// keyboard, and that nothing is fetched from the network.
//   node page_test.mjs --page DIR --driver DIR --cli PATH --work DIR
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import {
  agreement, args, check, cli, cliDigest, cliPng, downloaded, expect, expectAgreement, finish, foreign,
  make, newPage, open, pageUrl, serve, shown, textBoxes,
} from "./harness.mjs";

const page = await newPage({ viewport: { width: 560, height: 900 }, deviceScaleFactor: 1 });
await open(page, pageUrl);

await check("the page opens on map 1 and puts #1 in the address", async () => {
  const s = await shown(page, 1);
  expect(s.hash === "#1" && s.field === "1", `field ${s.field}, address ${s.hash}`);
  expect(s.digest === cliDigest(1), "digest of map 1");
});

// The fields' ranges are set at start from the module, which takes them
// from torvane-cli export's rules (index.html and the scripts hold none).
await check("the fields' ranges and Random's title are torvane-cli's", async () => {
  const ranges = await page.evaluate(() =>
    ["cell", "vtt-cell", "level"].map((id) => [document.getElementById(id).min, document.getElementById(id).max]));
  const wanted = [["1", "400"], ["10", "400"], ["1", "10"]];
  expect(JSON.stringify(ranges) === JSON.stringify(wanted), `ranges ${JSON.stringify(ranges)}`);
  const title = await page.getAttribute("#random", "title");
  expect(title === "A map from 1 to 1000001", `Random's title ${title}`);
  const cell = await page.inputValue("#cell");
  expect(cell === "20", `a PNG image starts at ${cell} px per cell, not the sheet's natural size`);
});

for (const n of [1, 42, 1000001, 2147483647]) {
  await check(`map ${n}: digest, address and the screenshot against torvane-cli export`, async () => {
    await make(page, String(n));
    const s = await shown(page, n);
    expect(s.digest === cliDigest(n), `digest ${s.digest}`);
    expect(s.hash === `#${n}`, `address ${s.hash}`);
    const shot = await page.locator("#map").screenshot({ path: path.join(args.work, `page-${n}.png`) });
    await expectAgreement(page, shot, cliPng(n), n);
  });
}

// The field's text decides the map by the window's rules; the text stays.
const oddTexts = [
  ["  +12x", 12],
  ["abc", 1],
  ["", 1],
  ["0", 1],
  ["-5", 1],
  ["\t\u000b 7 dwarves", 7],
  ["99999999999", 1215752191],
  ["4294967338", 42],
  ["\u00a042", 1],
  ["\u0664\u0662", 1],
  ["12\u20003", 12],
];
await check("odd texts put into the field make the window's maps and stay as typed", async () => {
  for (const [text, n] of oddTexts) {
    await page.fill("#number", "999");
    await page.click("#make");
    await shown(page, 999);
    await page.fill("#number", text);
    await page.click("#make");
    const s = await shown(page, n);
    expect(s.field === text, `${JSON.stringify(text)}: the field became ${JSON.stringify(s.field)}`);
    expect(s.digest === cliDigest(n), `${JSON.stringify(text)}: not the digest of map ${n}`);
    expect(s.hash === `#${n}` && s.status === "", `${JSON.stringify(text)}: ${s.hash} ${s.status}`);
  }
});

// The field's rules worked out a second way, in exact integers: leading
// white space, one sign, digits while they come, the value modulo 2^32 read
// as a signed 32-bit number.
function referenceNumber(text) {
  const match = /^[\t\n\v\f\r ]*([+-]?)([0-9]*)/.exec(text);
  let value = BigInt.asIntN(32, BigInt(match[2] === "" ? "0" : match[2]));
  if (match[1] === "-") value = BigInt.asIntN(32, -value);
  return Number(value);
}
await check("random texts read as the same numbers as exact arithmetic gives", async () => {
  const pool = [" ", "\t", "\u000b", "\r", "+", "-", "x", "\u00a0", "\u0663", "\ud83d\ude00",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "9", "9"];
  let seed = 12345;
  const texts = [];
  for (let i = 0; i < 2000; ++i) {
    let text = "";
    const length = i % 30;
    for (let k = 0; k < length; ++k) {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      text += pool[(seed >>> 8) % pool.length];
    }
    texts.push(text);
  }
  // A module of its own, so that the page's map on show stays as it is.
  const read = await page.evaluate(async (all) => {
    const module = await createTorvane();
    return all.map((t) => [-1, 0, 1].map((step) => TorvaneMaker.number(module, t, step)));
  }, texts);
  texts.forEach((text, i) => {
    // The steps clamp in exact arithmetic, as the window's do: one less, not
    // below 1; one more, not above 1000001.
    const n = referenceNumber(text);
    const expected = [Math.max(n - 1, 1), Math.max(n, 1), Math.min(n + 1, 1000001)];
    expect(read[i].join() === expected.join(), `${JSON.stringify(text)}: ${read[i]}, not ${expected}`);
  });
});

// [field text, control, field afterwards, map made], as the window steps.
const steps = [
  ["5000000", "#next", "1000001", 1000001],
  ["5000000", "#prev", "4999999", 4999999],
  ["1", "#prev", "1", 1],
  ["1000001", "#next", "1000001", 1000001],
  ["-5", "#next", "-4", 1],
  ["-5", "#prev", "1", 1],
  ["2147483647", "#next", "1000001", 1000001],
  ["-2147483648", "#prev", "1", 1],
  ["2147483647", "#prev", "2147483646", 2147483646],
  ["41", "PageDown", "42", 42],
  ["43", "PageUp", "42", 42],
  [" 8 x", "#next", "9", 9],
];
await check("<-, ->, Page Up and Page Down step and clamp as the window does", async () => {
  for (const [text, control, after, n] of steps) {
    await make(page, "999");
    await shown(page, 999);
    await page.fill("#number", text);
    if (control.startsWith("#")) {
      await page.click(control);
    } else {
      await page.keyboard.press(control);
    }
    const s = await shown(page, n);
    expect(s.field === after, `${text} ${control}: field ${s.field}, not ${after}`);
    expect(s.hash === `#${n}` && s.digest === cliDigest(n), `${text} ${control}: ${s.hash}`);
  }
});

await check("back and forward step through the maps made", async () => {
  await make(page, "100");
  await shown(page, 100);
  await page.click("#next");
  await shown(page, 101);
  await page.keyboard.press("PageDown");
  await shown(page, 102);
  await page.goBack();
  let s = await shown(page, 101);
  expect(s.field === "101" && s.hash === "#101", `back: ${s.field} ${s.hash}`);
  await page.goBack();
  s = await shown(page, 100);
  expect(s.field === "100", `back again: ${s.field}`);
  await page.goForward();
  s = await shown(page, 101);
  expect(s.digest === cliDigest(101), "forward: digest");
});

await check("an address #N opens map N, a bad one map 1", async () => {
  const other = await newPage();
  await open(other, pageUrl + "#77");
  let s = await shown(other, 77);
  expect(s.field === "77" && s.digest === cliDigest(77), `#77: ${s.field}`);
  await other.evaluate(() => (location.hash = "#abc"));
  s = await shown(other, 1);
  expect(s.hash === "#1" && s.field === "1", `#abc: ${s.hash} ${s.field}`);
  await other.evaluate(() => (location.hash = "#%E0%A4%A"));
  s = await shown(other, 1);
  await other.evaluate(() => (location.hash = "#2147483648"));
  s = await shown(other, 1);
  await other.context().close();
});

await check("keyboard alone: Tab reaches the field, Enter and the buttons make maps", async () => {
  const keys = await newPage();
  await open(keys, pageUrl);
  await shown(keys, 1);
  await keys.keyboard.press("Tab");
  expect(await keys.evaluate(() => document.activeElement.id) === "number", "first Tab stop");
  await keys.keyboard.press("Control+A");
  await keys.keyboard.type("314");
  await keys.keyboard.press("Enter");
  await shown(keys, 314);
  await keys.keyboard.press("Tab"); // Make
  await keys.keyboard.press("Tab"); // <-
  await keys.keyboard.press("Space");
  await shown(keys, 313);
  await keys.keyboard.press("Tab"); // ->
  await keys.keyboard.press("Enter");
  let s = await shown(keys, 314);
  expect(s.field === "314", `field ${s.field}`);
  await keys.keyboard.press("Shift+Tab");
  await keys.keyboard.press("Shift+Tab");
  await keys.keyboard.press("Shift+Tab"); // the field again
  await keys.keyboard.press("Control+A");
  await keys.keyboard.type("9");
  await keys.keyboard.press("Tab");
  await keys.keyboard.press("Enter"); // Make
  s = await shown(keys, 9);
  await keys.context().close();
});

await check("the players' copy and its PNG match torvane-cli's --no-numbers --no-grid", async () => {
  await make(page, "42");
  await shown(page, 42);
  await page.check("#no-numbers");
  await page.check("#no-grid");
  try {
  const shot = await page.locator("#map").screenshot();
  const players = cliPng(42, "--no-numbers", "--no-grid");
  await expectAgreement(page, shot, players, 42);
  const full = await agreement(page, shot, cliPng(42), [], 1);
  expect(full.share < 0.99, "the players' copy looks like the full map");
  const png = await downloaded(page, "#png");
  expect(png.name === "kvDun42-players-no-grid.png", `name ${png.name}`);
  await expectAgreement(page, png.data, players, 42);
  const s = await shown(page, 42);
  expect(s.digest === cliDigest(42), "the digest is the map's, whatever is left out");
  } finally {
    await page.uncheck("#no-numbers");
    await page.uncheck("#no-grid");
  }
});

await check("PNG at 40 px per cell matches torvane-cli export --cell 40", async () => {
  await make(page, "1000001");
  await shown(page, 1000001);
  await page.fill("#cell", "40");
  const png = await downloaded(page, "#png");
  await expectAgreement(page, png.data, cliPng(1000001, "--cell", "40"), 1000001, 2);
  await page.fill("#cell", "0");
  await page.click("#png");
  const status = await page.textContent("#status");
  expect(status.includes("1 to 400"), `a bad cell size says ${status}`);
  await page.fill("#cell", "20");
});

await check("the SVG download shows the map that torvane-cli exports", async () => {
  await make(page, "42");
  await shown(page, 42);
  const svg = await downloaded(page, "#svg");
  expect(svg.name === "kvDun42.svg", `name ${svg.name}`);
  const picture = await page.evaluate(async (text) => {
    const image = new Image();
    image.src = "data:image/svg+xml;base64," + btoa(text);
    await image.decode();
    const c = document.createElement("canvas");
    c.width = 500;
    c.height = 680;
    c.getContext("2d").drawImage(image, 0, 0);
    return c.toDataURL("image/png").split(",")[1];
  }, svg.data.toString("latin1"));
  // The browser smooths the SVG's texts: fewer of their pixels are pure.
  await expectAgreement(page, Buffer.from(picture, "base64"), cliPng(42), 42, 1, 0.1);
});

await check("the room key lists every numbered room of the map", async () => {
  await make(page, "42");
  await shown(page, 42);
  const key = await downloaded(page, "#key");
  expect(key.name === "kvDun42.md", `name ${key.name}`);
  const text = key.data.toString("latin1");
  const rooms = cli("dump", "42").split("\n").filter((line) => line.startsWith("text ")).length - 2;
  // One section per area: "## Room 3", "## Rooms 26 and 27".
  const numbers = (text.match(/^## Rooms? [0-9, and]+$/gm) || []).flatMap((h) => h.match(/\d+/g).map(Number));
  numbers.sort((a, b) => a - b);
  expect(text.startsWith("# kvDun42\n\nDungeon number 42, " + rooms + " rooms"), text.slice(0, 80));
  expect(numbers.length === rooms && numbers.every((n, i) => n === i + 1), `${numbers.length} rooms in the sections`);
});

await check("the .dd2vtt file holds the map's cells as torvane-cli draws them, with walls and doors", async () => {
  await make(page, "1000001");
  await shown(page, 1000001);
  await page.fill("#vtt-cell", "50");
  const vtt = await downloaded(page, "#vtt");
  expect(vtt.name === "kvDun1000001.dd2vtt", `name ${vtt.name}`);
  const file = JSON.parse(vtt.data.toString("utf8"));
  expect(file.format === 0.3 && file.resolution.pixels_per_grid === 50, JSON.stringify(file.resolution));
  expect(file.resolution.map_size.x === 24 && file.resolution.map_size.y === 32, "map size");
  expect(file.line_of_sight.length > 0 && file.portals.length > 0, "walls and doors");
  // The sheet at 50 px per cell from the grid's corner (10, 20): 1200 by 1600.
  const cells = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    return [image.width, image.height];
  }, file.image);
  expect(cells[0] === 1200 && cells[1] === 1600, `picture ${cells}`);
  const sheet = cliPng(1000001, "--cell", "50");
  const cropped = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = 1200;
    c.height = 1600;
    c.getContext("2d").drawImage(image, -25, -50);
    return c.toDataURL("image/png").split(",")[1];
  }, sheet.toString("base64"));
  // Texts and all: both are set from the same embedded font.
  const result = await agreement(page, Buffer.from(file.image, "base64"), Buffer.from(cropped, "base64"), [], 2.5, 0);
  expect(result.share === 1, `only ${(100 * result.share).toFixed(2)} % equal (${result.why})`);
  await page.fill("#vtt-cell", "5");
  await page.click("#vtt");
  const status = await page.textContent("#status");
  expect(status.includes("10 to 400"), `a bad cell size says ${status}`);
  await page.fill("#vtt-cell", "100");
});

// Every download of the page against torvane-cli export with the same
// options, byte for byte: both are made by the same C++ writers, and the
// pictures' texts are set from the same embedded font.
function cliFile(n, extension, options) {
  const file = path.join(args.work, `cli-${n}${options.join("")}${extension}`);
  cli("export", String(n), file, "--force", ...options);
  return fs.readFileSync(file);
}
const copies = [
  { name: "", options: [], switches: [] },
  { name: "-players-no-grid", options: ["--no-numbers", "--no-grid"], switches: ["#no-numbers", "#no-grid"] },
];
// [button, extension, the field of its pixels per cell and their number, or null]
const downloads = [
  ["#png", ".png", "#cell", 20], ["#png", ".png", "#cell", 40], ["#png", ".png", "#cell", 70],
  ["#vtt", ".dd2vtt", "#vtt-cell", 20], ["#vtt", ".dd2vtt", "#vtt-cell", 70], ["#svg", ".svg", null, null],
  ["#key", ".md", null, null],
  ["#json", ".json", null, null],
];
for (const n of [1, 42, 2147483647]) {
  await check(`map ${n}: every download, players' copy too, is torvane-cli export's file`, async () => {
    await make(page, String(n));
    await shown(page, n);
    try {
      for (const copy of copies) {
        for (const box of copy.switches) {
          await page.check(box);
        }
        for (const [button, extension, cellField, cell] of downloads) {
          const options = [...(cell === null ? [] : ["--cell", String(cell)]), ...copy.options];
          if (cell !== null) {
            await page.fill(cellField, String(cell));
          }
          const file = await downloaded(page, button);
          const what = `${extension} ${options.join(" ")}`;
          expect(file.name === `kvDun${n}${copy.name}${extension}`, `${what}: named ${file.name}`);
          const theirs = cliFile(n, extension, options);
          let why = "";
          if (!file.data.equals(theirs) && extension === ".png") {
            why = ` (${(await agreement(page, file.data, theirs, [], cell / 20, 0)).why})`;
          }
          expect(file.data.equals(theirs), `${what}: ${file.data.length} bytes, not torvane-cli's ${theirs.length}${why}`);
        }
        for (const box of copy.switches) {
          await page.uncheck(box);
        }
      }
    } finally {
      await page.fill("#cell", "20");
      await page.fill("#vtt-cell", "100");
      await page.uncheck("#no-numbers");
      await page.uncheck("#no-grid");
    }
  });
}

await check("at a device pixel ratio of 2 the map is drawn at twice the pixels", async () => {
  const sharp = await newPage({ viewport: { width: 560, height: 900 }, deviceScaleFactor: 2 });
  await open(sharp, pageUrl + "#42");
  await shown(sharp, 42);
  const size = await sharp.evaluate(() => [document.getElementById("map").width, document.getElementById("map").height]);
  expect(size[0] === 1000 && size[1] === 1360, `canvas ${size}`);
  const shot = await sharp.locator("#map").screenshot({ scale: "device" });
  await expectAgreement(sharp, shot, cliPng(42, "--scale", "2"), 42, 2);
  await sharp.context().close();
});

await check("served over HTTP the page shows the same map", async () => {
  const server = await serve();
  try {
    const served = await newPage();
    await open(served, `${server.url}index.html#1000001`);
    const s = await shown(served, 1000001);
    expect(s.digest === cliDigest(1000001), "digest over HTTP");
    await served.context().close();
  } finally {
    server.close();
  }
});

await check("the page as a whole, for the README", async () => {
  await make(page, "42");
  await shown(page, 42);
  await page.screenshot({ path: path.join(args.work, "page.png"), fullPage: true });
});

// A first visit over http loads every file the offline copy keeps, and the
// worker that keeps them: their brotli sizes at the best quality, added up.
await check("the page weighs at most 120 KB brotli and nothing came from the network", async () => {
  const worker = fs.readFileSync(path.join(args.page, "sw.js"), "utf8");
  const kept = JSON.parse(/const files = (\[[^\]]*\]);/.exec(worker)[1]);
  expect(kept.includes("index.html") && kept.includes("torvane-net.wasm"), `the offline copy keeps ${kept}`);
  let bytes = 0;
  let brotli = 0;
  for (const name of ["sw.js", ...kept]) {
    const data = fs.readFileSync(path.join(args.page, name));
    bytes += data.length;
    brotli += zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  console.log(`# the page's files: ${bytes} bytes, ${brotli} bytes brotli`);
  expect(brotli <= 120 * 1024, `${brotli} bytes brotli`);
  expect(foreign.length === 0, `requests or errors: ${foreign.join(", ")}`);
});

// Measured, not judged: the time from a click to the map's pixels.
const timing = await page.evaluate(async () => await window.torvaneMeasure(1, 100));
console.log(`# click to pixels over 100 maps, medians: ${timing.pixels.toFixed(2)} ms in all ` +
  `(making ${timing.make.toFixed(2)} ms, drawing ${timing.draw.toFixed(2)} ms), ` +
  `slowest ${timing.slowest.toFixed(2)} ms; the digest after them ${timing.digest.toFixed(2)} ms`);

await finish();
