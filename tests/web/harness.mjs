// What the browser page's test programs share: their arguments, torvane-cli
// and its maps, one headless chromium, pages that may fetch only the page's
// own files, the cases' runner, picture comparison, downloads and a local
// HTTP server for the page's folder.
//   node TEST.mjs --page DIR --driver DIR --cli PATH --work DIR
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { pathToFileURL } from "node:url";

export const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
}
for (const name of ["page", "driver", "cli", "work"]) {
  if (!args[name]) {
    console.error(`${path.basename(process.argv[1])}: --${name} is missing`);
    process.exit(2);
  }
}
const { chromium } = createRequire(path.join(args.driver, "package.json"))("playwright-core");
export const pageUrl = pathToFileURL(path.join(args.page, "index.html")).href;
fs.mkdirSync(args.work, { recursive: true });

export const cli = (...cliArgs) => execFileSync(args.cli, cliArgs, { encoding: "latin1" });
export const cliDigest = (n) => cli("dump", "--digest", "--from", String(n), "--to", String(n)).split(" ")[1].trim();
export function cliPng(n, ...options) {
  const file = path.join(args.work, `cli-${n}-${options.join("").replace(/[^a-z0-9]/gi, "")}.png`);
  cli("export", String(n), file, "--force", ...options);
  return fs.readFileSync(file);
}
// The boxes of the texts (sheet units), where fonts may differ: a generous
// box from each text command's top-left point.
export function textBoxes(n) {
  return cli("dump", String(n))
    .split("\n")
    .filter((line) => line.startsWith("text "))
    .map((line) => {
      const [, x, y, , , ...words] = line.split(" ");
      const length = words.join(" ").length;
      return [Number(x) - 2, Number(y) - 2, Number(x) + 8 * length + 4, Number(y) + 18];
    });
}

let passed = 0;
let failed = 0;
export async function check(name, body) {
  const started = Date.now();
  const took = () => `(${((Date.now() - started) / 1000).toFixed(1)} s)`;
  let timer;
  // A case that hangs fails on its own instead of stopping the whole run.
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error("no answer within 120 s")), 120000);
  });
  try {
    await Promise.race([body(), limit]);
    ++passed;
    console.log(`ok - ${name} ${took()}`);
  } catch (error) {
    ++failed;
    console.log(`not ok - ${name}: ${error && error.message ? error.message : error} ${took()}`);
  } finally {
    clearTimeout(timer);
  }
}
export function expect(condition, what) {
  if (!condition) {
    throw new Error(what);
  }
}

const sandbox = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
let executablePath = "";
try {
  executablePath = execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
} catch (error) {
  console.error("page_test: chromium is not installed (bash scripts/deps.sh test installs it)");
  process.exit(1);
}
export const browser = await chromium.launch({ executablePath, args: sandbox, headless: true });

// Every request that is not for the page's own folder is refused and noted.
export const foreign = [];
export async function newPage(options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith(pathToFileURL(args.page).href) || url.startsWith("http://127.0.0.1:")) {
      return route.continue();
    }
    foreign.push(url);
    return route.abort();
  });
  // The tests' own helper in every page: a base64 PNG decoded by the
  // browser into a canvas of its size.
  await context.addInitScript(() => {
    window.testPicture = async (base64) => {
      const image = new Image();
      image.src = "data:image/png;base64," + base64;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.getContext("2d").drawImage(image, 0, 0);
      return canvas;
    };
  });
  const page = await context.newPage();
  page.on("pageerror", (error) => foreign.push("page error: " + error.message));
  return page;
}

export async function open(page, url) {
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]");
}
// Waits until the map on show is map n and returns what the page shows.
export async function shown(page, n) {
  await page.waitForFunction((m) => document.getElementById("map").dataset.number === String(m), n);
  return page.evaluate(() => ({
    digest: document.getElementById("map").dataset.digest,
    field: document.getElementById("number").value,
    hash: location.hash,
    status: document.getElementById("status").textContent,
  }));
}
export async function make(page, text) {
  await page.fill("#number", text);
  await page.click("#make");
}

// The share of pixels outside the text boxes that are equal in two PNG
// pictures of one size, decoded by the browser.
export async function agreement(page, pngA, pngB, boxes, scale, textShare = 0.2) {
  return page.evaluate(
    async ({ a, b, boxes, scale, textShare }) => {
      const pixels = async (base64) => {
        const c = await window.testPicture(base64);
        return c.getContext("2d").getImageData(0, 0, c.width, c.height);
      };
      const [p, q] = await Promise.all([pixels(a), pixels(b)]);
      if (p.width !== q.width || p.height !== q.height) {
        return { share: 0, why: `sizes ${p.width}x${p.height} and ${q.width}x${q.height}` };
      }
      const skip = new Uint8Array(p.width * p.height);
      for (const [x0, y0, x1, y1] of boxes) {
        for (let y = Math.max(Math.floor(y0 * scale), 0); y < Math.min(Math.ceil(y1 * scale), p.height); ++y) {
          skip.fill(1, y * p.width + Math.max(Math.floor(x0 * scale), 0), y * p.width + Math.min(Math.ceil(x1 * scale), p.width));
        }
      }
      let same = 0, counted = 0;
      for (let y = 0; y < p.height; ++y) {
        for (let x = 0; x < p.width; ++x) {
          if (skip[y * p.width + x]) {
            continue;
          }
          const i = 4 * (y * p.width + x);
          ++counted;
          same += p.data[i] === q.data[i] && p.data[i + 1] === q.data[i + 1] && p.data[i + 2] === q.data[i + 2];
        }
      }
      // Inside the text boxes the fonts differ, but each colour that covers
      // twenty pixels there in the second picture has at least textShare as
      // many in the first: the texts are there, in their colours.
      const inBoxes = (data) => {
        const counts = new Map();
        for (let i = 0; i < skip.length; ++i) {
          if (skip[i]) {
            const key = data[4 * i] + "," + data[4 * i + 1] + "," + data[4 * i + 2];
            counts.set(key, (counts.get(key) || 0) + 1);
          }
        }
        return counts;
      };
      const theirs = inBoxes(q.data), ours = inBoxes(p.data);
      for (const [colour, count] of theirs) {
        if (count >= 20 && (ours.get(colour) || 0) < count * textShare) {
          return { share: 0, why: `the texts' colour ${colour}: ${ours.get(colour) || 0} pixels, not ${count}` };
        }
      }
      return { share: same / counted, why: `${counted - same} of ${counted} pixels differ` };
    },
    { a: pngA.toString("base64"), b: pngB.toString("base64"), boxes, scale, textShare },
  );
}
export async function expectAgreement(page, pngA, pngB, n, scale = 1, textShare = 0.2) {
  const result = await agreement(page, pngA, pngB, textBoxes(n), scale, textShare);
  expect(result.share >= 0.99, `only ${(100 * result.share).toFixed(2)} % equal (${result.why})`);
  return result;
}
export async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return { name: download.suggestedFilename(), data: fs.readFileSync(await download.path()) };
}


// Serves the page's folder on 127.0.0.1 at a port of its own; `close()`
// stops it and drops every connection, as a network gone away would.
export async function serve() {
  const types = {
    ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
    ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
  };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
    const file = path.join(args.page, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

// Closes the browser and says how the cases went; the exit status with it.
export async function finish() {
  await browser.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}
