// Prints the goals as ratios of figures measured in one run of
// scripts/bench.sh: the JSON files of the benchmark programs and rot-js's
// time per map, all in the folder given as the argument.
//   node bench/report.js build/default/bench-results
"use strict";
const fs = require("fs");
const path = require("path");
const cpuNs = require("./cpu_time.js");

const folder = process.argv[2];
// CPU time per iteration in nanoseconds, by benchmark name (the median when
// the run repeated them), from every program's file. CPU time and not real
// time, so that the time a busy machine's scheduler takes the program off
// its core does not count (the programs are single-threaded).
const times = new Map();
// The same by program, so that a stage is compared with the memcpy measured
// in its own program (bench_pictures and bench_window both measure one).
const timesOf = new Map();
// A benchmark that several programs measure (BM_MakeDungeon, the memcpy) is
// taken, where a stage's own program does not measure it, from the first
// program that does, the generator's program first: its home.
const home = "bench_generator.json";
const files = fs
  .readdirSync(folder)
  .filter((f) => f.endsWith(".json"))
  .sort((a, b) => (b === home) - (a === home) || a.localeCompare(b));
for (const file of files) {
  // A program that ran no benchmark (its filter matched none) leaves an
  // empty file: it measured nothing, so it is passed over.
  const text = fs.readFileSync(path.join(folder, file), "utf8");
  if (text.trim() === "") continue;
  const data = JSON.parse(text);
  const own = new Map();
  for (const b of data.benchmarks || []) {
    const repeated = b.run_type === "aggregate";
    if (repeated && b.aggregate_name !== "median") continue;
    if (!repeated && own.has(b.run_name) && b.repetitions > 1) continue;
    own.set(b.run_name, cpuNs(b));
  }
  timesOf.set(file, own);
  for (const [name, ns] of own) {
    if (!times.has(name)) times.set(name, ns);
  }
}
// The base of a stage: from the stage's own program when it measures it.
const baseOf = (stage, base) => {
  for (const own of timesOf.values()) {
    if (own.has(stage) && own.has(base)) return own.get(base);
  }
  return times.get(base);
};
const rotFile = path.join(folder, "rot-js.json");
// rot-js's figure, and when bench/rot/rogue.js also timed the two generators
// in turns, the median of the turns' ratios.
let paired;
if (fs.existsSync(rotFile)) {
  const rot = JSON.parse(fs.readFileSync(rotFile, "utf8"));
  times.set("rot-js Rogue", rot.nsPerMap);
  paired = rot.paired;
}

const goals = [
  ["BM_MakeDungeon", "rot-js Rogue", 0.7],
  ["BM_NumberToPixels", "BM_MemsetOneImage", 2],
  ["BM_NumberToPng", "BM_MemcpyOneImage", 30],
  ["BM_NumberToSvg", "BM_MemcpyOneImage", 60],
  ["BM_DumpDigest", "BM_MakeDungeon", 25],
  ["BM_StockMap", "BM_MakeDungeon", 1],
  ["BM_MapModel", "BM_MakeDungeon", 3],
  ["BM_UniversalVttFile", "BM_MemcpyOneImage", 130],
];
// A ratio and whether it meets its goal.
const verdict = (ratio, limit) =>
  `${ratio.toFixed(2).padStart(6)} x  (goal <= ${limit}: ${ratio <= limit ? "met" : "NOT met"})`;
const us = (ns) => (ns / 1000).toFixed(1).padStart(9) + " us";
console.log("== goals (ratios of figures from this run)");
// The goal of BM_MakeDungeon against rot-js also read from the two
// generators timed in turns, where the machine's changes of speed fall on
// both alike (bench/rot/rogue.js, pairedRatio).
const printPaired = (stage, base, limit) => {
  const ratio = paired.ratio;
  console.log(
    `${stage.padEnd(18)} ${us(paired.makeDungeonNsPerMap)} / ${base.padEnd(18)} ` +
      `${us(paired.rotNsPerMap)} in ${paired.turns} turns, median ratio ` +
      verdict(ratio, limit)
  );
};
for (const [stage, base, limit] of goals) {
  const a = times.get(stage);
  const b = baseOf(stage, base);
  if (a === undefined || b === undefined) {
    console.log(`${stage} / ${base}: not measured in this run`);
  } else {
    const ratio = a / b;
    console.log(
      `${stage.padEnd(18)} ${us(a)} / ${base.padEnd(18)} ${us(b)} = ` +
        verdict(ratio, limit)
    );
  }
  if (base === "rot-js Rogue" && paired !== undefined) {
    printPaired(stage, base, limit);
  }
}
const windowMake = times.get("BM_WindowMake");
if (windowMake !== undefined) {
  console.log(
    `BM_WindowMake      ${us(windowMake)}  (goal <= 300 us: ${windowMake <= 300e3 ? "met" : "NOT met"})`
  );
}
