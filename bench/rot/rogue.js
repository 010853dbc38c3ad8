// rot-js's Rogue generator on a 24 by 32 grid, the size of Torvane's cell
// grid: one map per seed, its cells stored in an array and nothing drawn.
// Prints the median time per map over several rounds, and with a file name
// as the first argument also writes it there as {"nsPerMap": <ns>}.
//   node rogue.js [FILE] [MAPS] [ROUNDS] [--paired PROGRAM]
// With --paired, PROGRAM is bench_generator: its BM_MakeDungeon and this
// generator are then also timed in turns, a short stretch of each, and the
// file gets "paired" with the median of the ratios of those turns (see
// pairedRatio below).
"use strict";
const { execFileSync } = require("child_process");
const ROT = require("rot-js");
const cpuNs = require("../cpu_time.js");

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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// BM_MakeDungeon's CPU time per map in nanoseconds, from one short run of
// the benchmark program (after Google Benchmark's own calibration).
function makeDungeonOnce(program) {
  const output = execFileSync(
    program,
    ["--benchmark_filter=^BM_MakeDungeon$", "--benchmark_min_time=0.05", "--benchmark_format=json"],
    { stdio: ["ignore", "pipe", "ignore"] }
  );
  return cpuNs(JSON.parse(output).benchmarks[0]);
}

// The speed of this virtual machine's processors moves by up to a factor of
// two within a second, for both programs alike (turns of 40 ms read 17 to
// 38 us a map here and 10 to 17 us for BM_MakeDungeon), so the ratio of two
// figures measured a few seconds apart reads 0.5 to 0.85 for the same
// binaries. Taken in turns of some 50 ms, the two sides see the same
// machine: each turn gives a ratio, and their median holds within a few
// hundredths from run to run. The turns alternate which side goes first, so
// that a machine speeding up or slowing down favours neither. The seeds run
// on from the rounds', as BM_MakeDungeon's numbers run on.
function pairedRatio(program, firstSeed, turns, maps) {
  const rot = [];
  const make = [];
  let seed = firstSeed;
  const rotTurn = () => {
    rot.push(round(seed, maps));
    seed += maps;
  };
  for (let t = 0; t < turns; ++t) {
    if (t % 2 === 0) {
      rotTurn();
      make.push(makeDungeonOnce(program));
    } else {
      make.push(makeDungeonOnce(program));
      rotTurn();
    }
  }
  return {
    turns,
    mapsPerTurn: maps,
    ratio: median(make.map((ns, i) => ns / rot[i])),
    makeDungeonNsPerMap: median(make),
    rotNsPerMap: median(rot),
  };
}

const args = process.argv.slice(2);
const pairedAt = args.indexOf("--paired");
const program = pairedAt >= 0 ? args[pairedAt + 1] : undefined;
if (pairedAt >= 0) {
  if (program === undefined) {
    console.error("rogue.js: --paired needs the path of bench_generator");
    process.exit(2);
  }
  args.splice(pairedAt, 2);
}
const out = args[0];
const maps = Number(args[1] || 20000);
const rounds = Number(args[2] || 5);

// The generator logs a line whenever it cannot connect a room (a few maps in
// a hundred at this size); the logging is not map making, so it is muted
// while the rounds run.
const log = console.log;
console.log = () => {};
round(1, maps);  // warm up the JIT
const times = [];
for (let r = 0; r < rounds; ++r) {
  times.push(round(1 + r * maps, maps));
}
let paired;
let pairedError;
if (program !== undefined) {
  try {
    paired = pairedRatio(program, 1 + rounds * maps, 24, 2000);
  } catch (error) {
    pairedError = error.message.split("\n")[0];
  }
}
console.log = log;
const nsPerMap = median(times);
console.log(`rot-js Rogue ${width}x${height}: ${nsPerMap.toFixed(0)} ns per map ` +
            `(median of ${rounds} rounds of ${maps} maps)`);
if (paired !== undefined) {
  console.log(`in ${paired.turns} turns of ${paired.mapsPerTurn} maps beside ${program}: ` +
              `rot-js ${paired.rotNsPerMap.toFixed(0)} ns, BM_MakeDungeon ` +
              `${paired.makeDungeonNsPerMap.toFixed(0)} ns per map (medians), ` +
              `median ratio ${paired.ratio.toFixed(3)}`);
}
if (pairedError !== undefined) {
  console.error(`rogue.js: no paired turns, ${program} did not run: ${pairedError}`);
}
if (out) {
  const result = paired === undefined ? { nsPerMap } : { nsPerMap, paired };
  require("fs").writeFileSync(out, JSON.stringify(result) + "\n");
}
