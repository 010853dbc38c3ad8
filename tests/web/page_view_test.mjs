// The browser page's view and what its users expect, in headless chromium:
// the screen shows the canvas's own pixels at every pixel ratio and width,
// the whole map in view, zoom and scrolling, the print of the map alone, the
// offline copy after one visit over http, Random, Copy link, the room key
// beside the map, the line on what the field made, what is remembered, the
// download names, the dark theme and the touch targets.
//   node page_view_test.mjs --page DIR --driver DIR --cli PATH --work DIR
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import {
  args, check, cli, cliDigest, cliPng, downloaded, expect, finish, foreign, make, newPage, open,
  pageUrl, serve, shown, textBoxes,
} from "./harness.mjs";

// The canvas against the screen: a screenshot of the viewport in device
// pixels, cut at the canvas's device-pixel box where the area shows it, and
// the canvas's own pixels there. Also the box, which must lie on whole device
// pixels at the canvas's size.
async function screenAgainstCanvas(page) {
  const shot = await page.screenshot({ scale: "device" });
  return page.evaluate(async (base64) => {
    const r = devicePixelRatio;
    const canvas = document.getElementById("map");
    const area = document.getElementById("area").getBoundingClientRect();
    const box = canvas.getBoundingClientRect();
    const device = [box.left, box.top, box.width, box.height].map((v) => v * r);
    const whole = device.every((v) => Math.abs(v - Math.round(v)) < 0.02);
    const [x, y] = device.map(Math.round);
    // The part of the canvas the area and the viewport show.
    const x0 = Math.max(x, Math.ceil(area.left * r), 0);
    const y0 = Math.max(y, Math.ceil(area.top * r), 0);
    const x1 = Math.min(x + canvas.width, Math.floor(area.right * r), Math.floor(innerWidth * r));
    const y1 = Math.min(y + canvas.height, Math.floor(area.bottom * r), Math.floor(innerHeight * r));
    const screen = await window.testPicture(base64);
    const p = screen.getContext("2d").getImageData(x0, y0, x1 - x0, y1 - y0).data;
    const q = canvas.getContext("2d").getImageData(x0 - x, y0 - y, x1 - x0, y1 - y0).data;
    let differ = 0;
    for (let i = 0; i < p.length; i += 4) {
      differ += p[i] !== q[i] || p[i + 1] !== q[i + 1] || p[i + 2] !== q[i + 2];
    }
    return {
      differ, whole, device, shown: [x1 - x0, y1 - y0], backing: [canvas.width, canvas.height],
      inView: box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
      cssWidth: box.width,
    };
  }, shot.toString("base64"));
}
function expectSharp(seen, what) {
  expect(seen.whole, `${what}: the canvas at ${seen.device.map((v) => v.toFixed(3))} device pixels`);
  expect(Math.round(seen.device[2]) === seen.backing[0] && Math.round(seen.device[3]) === seen.backing[1],
    `${what}: backing ${seen.backing} for an element of ${seen.device.slice(2).map((v) => v.toFixed(3))}`);
  expect(seen.shown[0] > 0 && seen.shown[1] > 0, `${what}: nothing of the map on screen`);
  expect(seen.differ === 0, `${what}: ${seen.differ} of ${seen.shown[0] * seen.shown[1]} pixels differ`);
}
const drawnAnew = (page, before) =>
  page.waitForFunction((w) => document.getElementById("map").width !== w, before);

const screens = [
  [1366, 768],
  [390, 844],
];
for (const [width, height] of screens) {
  for (const ratio of [1, 1.5, 2, 2.625]) {
    await check(`${width} x ${height} at ratio ${ratio}: the screen shows the canvas's own pixels`, async () => {
      const page = await newPage({ viewport: { width, height }, deviceScaleFactor: ratio });
      await open(page, pageUrl + "#42");
      await shown(page, 42);
      const seen = await screenAgainstCanvas(page);
      expectSharp(seen, `${width} at ${ratio}`);
      expect(seen.cssWidth <= 500.01, `fitted wider than the sheet: ${seen.cssWidth} CSS px`);
      if (width === 1366) {
        expect(seen.inView, "the map is not all inside the viewport");
      }
      await page.context().close();
    });
  }
}

await check("a new pixel ratio or window size draws the map anew, sharp", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 });
  await open(page, pageUrl + "#7");
  await shown(page, 7);
  const session = await page.context().newCDPSession(page);
  const width = await page.evaluate(() => document.getElementById("map").width);
  // The browser's own zoom changes the ratio and the window's width in CSS
  // pixels together.
  await session.send("Emulation.setDeviceMetricsOverride", {
    width: 1300, height: 740, deviceScaleFactor: 2.625, mobile: false,
  });
  await drawnAnew(page, width);
  expectSharp(await screenAgainstCanvas(page), "ratio 1 to 2.625");
  const before = await page.evaluate(() => document.getElementById("map").width);
  await session.send("Emulation.setDeviceMetricsOverride", {
    width: 700, height: 500, deviceScaleFactor: 2.625, mobile: false,
  });
  await drawnAnew(page, before);
  const seen = await screenAgainstCanvas(page);
  expectSharp(seen, "a 700 x 500 window");
  expect(seen.inView, "the map does not fit the smaller window");
  await page.context().close();
});

await check("zoom in, scroll by dragging, Page Down still steps, actual size and fit", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1.5 });
  await open(page, pageUrl + "#42");
  await shown(page, 42);
  const state = () => page.evaluate(() => {
    const area = document.getElementById("area");
    return {
      width: document.getElementById("map").getBoundingClientRect().width,
      left: area.scrollLeft, top: area.scrollTop,
      scrolls: area.scrollHeight > area.clientHeight,
      zoom: document.getElementById("zoom").value,
    };
  });
  for (let i = 0; i < 3; ++i) {
    await page.click("#zoom-in");
  }
  let s = await state();
  expect(s.width > 900 && s.scrolls, `zoomed in: ${JSON.stringify(s)}`);
  expectSharp(await screenAgainstCanvas(page), "zoomed in");
  const area = await page.locator("#area").boundingBox();
  await page.mouse.move(area.x + area.width / 2, area.y + area.height / 2);
  await page.mouse.down();
  await page.mouse.move(area.x + area.width / 2 - 120, area.y + area.height / 2 - 150, { steps: 4 });
  await page.mouse.up();
  const dragged = await state();
  expect(dragged.left - s.left >= 100 && dragged.top - s.top >= 100, `dragged: ${JSON.stringify(dragged)}`);
  await page.keyboard.press("PageDown");
  await shown(page, 43);
  expect((await state()).width === s.width, "stepping lost the zoom");
  expectSharp(await screenAgainstCanvas(page), "zoomed in and stepped");
  await page.keyboard.press("0");
  s = await state();
  expect(Math.abs(s.width - 500) < 0.5 && s.zoom === "100 %", `actual size: ${JSON.stringify(s)}`);
  await page.keyboard.press("-");
  expect((await state()).width < 450, "zoomed out");
  await page.click("#fit");
  s = await state();
  expect(s.zoom.endsWith("(fit)") && !s.scrolls, `fit: ${JSON.stringify(s)}`);
  expectSharp(await screenAgainstCanvas(page), "fitted again");
  await page.context().close();
});

// The PDF drawn without smoothing at the resolution that gives the sheet
// about 1000 pixels across, the map's grey ground found in it and in
// torvane-cli's picture at scale 2, and the pixels of the two compared there.
function printedPng(pdf, name) {
  const file = path.join(args.work, name);
  fs.writeFileSync(file + ".pdf", pdf);
  const info = execFileSync("pdfinfo", [file + ".pdf"], { encoding: "utf8" });
  const text = execFileSync("pdftotext", [file + ".pdf", "-"], { encoding: "utf8" });
  execFileSync("pdftoppm", ["-r", "150", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
    file + ".pdf", file]);
  return { pages: Number(/^Pages:\s+(\d+)/m.exec(info)[1]), text, png: fs.readFileSync(file + ".png") };
}
async function printAgainst(page, printed, picture, boxes) {
  return page.evaluate(async ({ a, b, boxes }) => {
    // The box of the pixels that are not white.
    const inked = (c) => {
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const i = 4 * (y * c.width + x);
          if (d[i] < 250 || d[i + 1] < 250 || d[i + 2] < 250) {
            x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
          }
        }
      }
      return [x0, y0, x1 + 1, y1 + 1];
    };
    const [p, q] = await Promise.all([window.testPicture(a), window.testPicture(b)]);
    const [px0, py0, px1, py1] = inked(p);
    const [qx0, qy0, qx1, qy1] = inked(q);
    // The print's inked box drawn at the picture's, pixel for pixel.
    const fitted = document.createElement("canvas");
    fitted.width = qx1 - qx0;
    fitted.height = qy1 - qy0;
    const ctx = fitted.getContext("2d");
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(p, px0, py0, px1 - px0, py1 - py0, 0, 0, fitted.width, fitted.height);
    const d = ctx.getImageData(0, 0, fitted.width, fitted.height).data;
    const e = q.getContext("2d").getImageData(qx0, qy0, fitted.width, fitted.height).data;
    let same = 0, counted = 0;
    for (let y = 0; y < fitted.height; ++y) {
      for (let x = 0; x < fitted.width; ++x) {
        const sx = (x + qx0) / 2, sy = (y + qy0) / 2; // sheet units at scale 2
        if (boxes.some(([x0, y0, x1, y1]) => sx >= x0 && sx < x1 && sy >= y0 && sy < y1)) {
          continue;
        }
        const i = 4 * (y * fitted.width + x);
        ++counted;
        same += Math.abs(d[i] - e[i]) + Math.abs(d[i + 1] - e[i + 1]) + Math.abs(d[i + 2] - e[i + 2]) < 48;
      }
    }
    return { share: same / counted, print: [px1 - px0, py1 - py0], picture: [qx1 - qx0, qy1 - qy0] };
  }, { a: printed.toString("base64"), b: picture.toString("base64"), boxes });
}

await check("printing gives one page with the map alone, the map on show", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 });
  await open(page, pageUrl + "#42");
  await shown(page, 42);
  await page.click("#zoom-in"); // the print fits the page whatever the zoom
  const printed = printedPng(await page.pdf(), "print-42");
  expect(printed.pages === 1, `${printed.pages} pages`);
  expect(!/Make|Download|Room key/.test(printed.text), `the print holds the controls: ${printed.text.slice(0, 80)}`);
  // The map shows the name its exports carry.
  expect(printed.text.includes("kvDun42") && !printed.text.includes("kvDun42.gif"),
    "the map's name is not printed as text");
  const boxes = textBoxes(42);
  const result = await printAgainst(page, printed.png, cliPng(42, "--scale", "2"), boxes);
  expect(result.share >= 0.95, `only ${(100 * result.share).toFixed(2)} % alike (${JSON.stringify(result)})`);
  const other = await printAgainst(page, printed.png, cliPng(43, "--scale", "2"), boxes);
  console.log(`# the print against map 42: ${(100 * result.share).toFixed(2)} % alike, against map 43: ${(100 * other.share).toFixed(2)} %`);
  expect(other.share < result.share - 0.05, `map 43 looks as alike: ${(100 * other.share).toFixed(2)} %`);
  // The players' copy prints as it is shown.
  await page.check("#no-numbers");
  const players = printedPng(await page.pdf(), "print-42-players");
  expect(!/\b17\b/.test(players.text) && players.text.includes("kvDun42"), "the players' print");
  await page.context().close();
});

await check("after one visit over http the page works offline: a reload shows a map and Make works", async () => {
  const server = await serve();
  const page = await newPage({ viewport: { width: 1366, height: 768 } });
  const context = page.context();
  try {
    await open(page, `${server.url}index.html#42`);
    await shown(page, 42);
    await page.waitForSelector("body[data-offline=true]");
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      return link && (await (await fetch(link.href)).json());
    });
    expect(manifest && manifest.name === "Torvane" && manifest.icons.length > 0, "no manifest with icons");
    server.close();
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector("body[data-ready=true]");
    let s = await shown(page, 42);
    expect(s.digest === cliDigest(42), "offline: the digest of map 42");
    await make(page, "77");
    s = await shown(page, 77);
    expect(s.digest === cliDigest(77), "offline: the digest of map 77");
    expect(await page.evaluate(() => document.getElementById("room-key").textContent.includes("Room 1")),
      "offline: no room key");
  } finally {
    server.close();
    await context.close();
  }
});

await check("Random makes a map from 1 to 1000001, Copy link copies its address and says so", async () => {
  const server = await serve();
  const page = await newPage({ viewport: { width: 1366, height: 768 } });
  try {
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await open(page, `${server.url}index.html#5`);
    await shown(page, 5);
    const seen = new Set();
    for (let i = 0; i < 5; ++i) {
      await page.click("#random");
      await page.waitForFunction(() => document.getElementById("map").dataset.number === location.hash.slice(1));
      const n = Number(await page.inputValue("#number"));
      expect(Number.isInteger(n) && n >= 1 && n <= 1000001, `Random gave ${n}`);
      const s = await shown(page, n);
      expect(s.hash === `#${n}` && s.digest === cliDigest(n), `Random: map ${n}`);
      seen.add(n);
    }
    expect(seen.size >= 4, `Random gave ${[...seen]}`);
    await make(page, "99999999999"); // the field keeps the text; the link is the map's
    await shown(page, 1215752191);
    await page.click("#copy");
    await page.waitForFunction(() => document.getElementById("copied").textContent !== "");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied === `${server.url}index.html#1215752191`, `copied ${copied}`);
    const said = await page.textContent("#copied");
    expect(said.includes("copied") && (await page.isVisible("#copied")), `the confirmation: ${said}`);
  } finally {
    server.close();
    await page.context().close();
  }
});

await check("the room key is beside the map as text, and a line says which map the field's text made", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 } });
  await open(page, pageUrl + "#42");
  await shown(page, 42);
  await page.waitForFunction(() => document.querySelectorAll("#room-key h4").length > 0);
  const key = await page.evaluate(() => ({
    // The rooms' headings; the stocked key's corridors and wandering table follow them.
    rooms: [...document.querySelectorAll("#room-key h4")].map((h) => h.textContent)
      .filter((text) => /^Rooms? \d/.test(text)),
    title: document.querySelector("#room-key h3").textContent,
    exits: document.querySelectorAll("#room-key li").length,
    beside: document.getElementById("key-panel").getBoundingClientRect().left >=
      document.getElementById("map").getBoundingClientRect().right,
  }));
  const rooms = cli("dump", "42").split("\n").filter((line) => line.startsWith("text ")).length - 2;
  // One heading per area of rooms that share floor: "Room 3", "Rooms 26 and 27".
  const numbers = key.rooms.flatMap((h) => (h.match(/\d+/g) || []).map(Number));
  expect(key.title === "kvDun42" && numbers.length === rooms && /^Rooms? 1\b/.test(key.rooms[0]),
    `key: ${key.title}, ${numbers.length} rooms`);
  expect(key.exits >= key.rooms.length && key.beside, `exits ${key.exits}, beside ${key.beside}`);
  // [the field's text, the map made, the line, as a person reads it]
  const lines = [
    ["42", 42, ""],
    ["99999999999", 1215752191, "\u201c99999999999\u201d made map 1215752191."],
    ["  +12x", 12, "\u201c  +12x\u201d made map 12."],
    ["\t7\u0007 dwarves", 7, "\u201c\\t7\\x07 dwarves\u201d made map 7."],
    ["abc", 1, "\u201cabc\u201d made map 1."],
  ];
  for (const [text, n, line] of lines) {
    await make(page, "999");
    await shown(page, 999);
    await make(page, text);
    await shown(page, n);
    const said = await page.textContent("#made");
    expect(said === line, `${JSON.stringify(text)}: ${JSON.stringify(said)}`);
  }
  await page.context().close();
});

await check("the last map, the options and the zoom are there at the next visit", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 } });
  await open(page, pageUrl);
  await shown(page, 1);
  await make(page, "314");
  await shown(page, 314);
  await page.check("#no-grid");
  await page.fill("#cell", "40");
  await page.dispatchEvent("#cell", "change");
  await page.click("#zoom-in");
  const zoom = await page.textContent("#zoom");
  const again = await page.context().newPage();
  await open(again, pageUrl);
  const s = await shown(again, 314);
  expect(s.field === "314" && s.hash === "#314", `field ${s.field}, address ${s.hash}`);
  const options = await again.evaluate(() => [document.getElementById("no-grid").checked,
    document.getElementById("no-numbers").checked, document.getElementById("cell").value,
    document.getElementById("zoom").value]);
  expect(options.join() === `true,false,40,${zoom}`, `options ${options}`);
  // An address still wins over what was remembered.
  await open(again, pageUrl + "#9");
  await shown(again, 9);
  await page.context().close();
});

await check("downloads are named as the window names them; .dd2vtt at 100 px a cell; the map data", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 } });
  await open(page, pageUrl + "#12");
  await shown(page, 12);
  // [no room numbers, no grid dots, button, name]
  const names = [
    [false, false, "#png", "kvDun12.png"],
    [true, false, "#png", "kvDun12-players.png"],
    [false, true, "#svg", "kvDun12-no-grid.svg"],
    [true, true, "#key", "kvDun12-players-no-grid.md"],
    [false, false, "#json", "kvDun12.json"],
  ];
  for (const [numbers, grid, button, name] of names) {
    await page.setChecked("#no-numbers", numbers);
    await page.setChecked("#no-grid", grid);
    const file = await downloaded(page, button);
    expect(file.name === name, `${button}: ${file.name}, not ${name}`);
  }
  await page.setChecked("#no-numbers", false);
  await page.setChecked("#no-grid", false);
  const vtt = await downloaded(page, "#vtt");
  const file = JSON.parse(vtt.data.toString("utf8"));
  expect(vtt.name === "kvDun12.dd2vtt" && file.resolution.pixels_per_grid === 100, `${vtt.name}: ${JSON.stringify(file.resolution)}`);
  const json = await downloaded(page, "#json");
  const theirs = path.join(args.work, "cli-12.json");
  cli("export", "12", theirs, "--force");
  expect(json.data.equals(fs.readFileSync(theirs)), "the map data differ from torvane-cli export's");
  // Stocked for another level, the key and the map data are torvane-cli's at that level.
  await page.fill("#level", "7");
  await page.dispatchEvent("#level", "change");
  for (const [button, extension] of [["#key", ".md"], ["#json", ".json"]]) {
    const stocked = await downloaded(page, button);
    const cliLevel = path.join(args.work, `cli-12-level7${extension}`);
    cli("export", "12", cliLevel, "--force", "--level", "7");
    expect(stocked.data.equals(fs.readFileSync(cliLevel)), `${extension} at level 7 differs from torvane-cli export's`);
    expect(!stocked.data.equals(extension === ".md" ? fs.readFileSync(path.join(args.work, "cli-12.json")) : json.data),
      `${extension} at level 7 is the level 1 file`);
  }
  expect((await page.textContent("#room-key")).includes(", level 7."), "the key beside the map is stocked for level 7");
  await page.fill("#level", "1");
  await page.dispatchEvent("#level", "change");
  await page.context().close();
});

await check("a phone: every control is at least 44 CSS pixels either way", async () => {
  const page = await newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true });
  await open(page, pageUrl + "#42");
  await shown(page, 42);
  const small = await page.evaluate(() => [...document.querySelectorAll("button, input")].map((control) => {
    const target = control.type === "checkbox" ? control.closest("label") : control;
    const box = target.getBoundingClientRect();
    return [control.id, Math.round(box.width), Math.round(box.height)];
  }).filter(([, w, h]) => w < 44 || h < 44));
  expect(small.length === 0, `too small: ${JSON.stringify(small)}`);
  await page.context().close();
});

await check("the dark theme darkens the page and leaves the map as it is", async () => {
  const pixels = async (colorScheme) => {
    const page = await newPage({ viewport: { width: 1366, height: 768 }, colorScheme });
    await open(page, pageUrl + "#42");
    await shown(page, 42);
    const seen = await page.evaluate(() => ({
      ground: getComputedStyle(document.documentElement).backgroundColor,
      map: document.getElementById("map").toDataURL(),
    }));
    await page.context().close();
    return seen;
  };
  const [light, dark] = [await pixels("light"), await pixels("dark")];
  const level = (colour) => colour.match(/\d+/g).slice(0, 3).reduce((sum, v) => sum + Number(v), 0) / 3;
  expect(level(light.ground) > 200 && level(dark.ground) < 60, `grounds ${light.ground} and ${dark.ground}`);
  expect(light.map === dark.map, "the map differs in the dark theme");
});

await check("the page has a favicon and a description, and at 1366 x 768 as the README shows it", async () => {
  const page = await newPage({ viewport: { width: 1366, height: 768 } });
  await open(page, pageUrl + "#42");
  await shown(page, 42);
  const head = await page.evaluate(() => ({
    icon: document.querySelector("link[rel=icon]").getAttribute("href"),
    description: document.querySelector("meta[name=description]").content,
  }));
  expect(fs.existsSync(path.join(args.page, head.icon)) && head.description.length > 40, JSON.stringify(head));
  await page.waitForFunction(() => document.querySelectorAll("#room-key h4").length > 0);
  await page.screenshot({ path: path.join(args.work, "page-1366x768.png") });
  await page.context().close();
  expect(foreign.length === 0, `requests or errors: ${foreign.join(", ")}`);
});

await finish();
