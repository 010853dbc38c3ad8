// rot-js's Rogue generator on a 24 by 32 grid, the size of Torvane's cell
// grid: one map per seed, its cells stored in an array and nothing drawn.
// Prints the median time per map over several rounds, and with a file name
// as the first argument also writes it there as {"nsPerMap": <ns>}.
//   node rogue.js [FILE] [MAPS] [ROUNDS]
"use strict";
const ROT = require("rot-js");

const width = 24;
const height = 32;
const cells = new Uint8Array(width * height);
const store = (x, y, value) => {
  cells[y * width + x] = value;
};

// CPU time per map, as the benchmark programs' figures are read, so that a
// busy machine's scheduler does not count (node's few helper threads are
// counted with it).
function round(firstSeed, maps) {
  const start = process.cpuUsage();
  for (let seed = firstSeed; seed < firstSeed + maps; ++seed) {
    ROT.RNG.setSeed(seed);
    new ROT.Map.Rogue(width, height).create(store);
  }
  const used = process.cpuUsage(start);
  return ((used.user + used.system) * 1000) / maps;
}

// The generator logs a line whenever it cannot connect a room (a few maps in
// a hundred at this size); the logging is not map making, so it is muted
// while the rounds run.
const log = console.log;
console.log = () => {};
const out = process.argv[2];
const maps = Number(process.argv[3] || 20000);
const rounds = Number(process.argv[4] || 5);
round(1, maps);  // warm up the JIT
const times = [];
for (let r = 0; r < rounds; ++r) {
  times.push(round(1 + r * maps, maps));
}
console.log = log;
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`rot-js Rogue ${width}x${height}: ${median.toFixed(0)} ns per map ` +
            `(median of ${rounds} rounds of ${maps} maps)`);
if (out) {
  require("fs").writeFileSync(out, JSON.stringify({ nsPerMap: median }) + "\n");
}
