// The CPU time of one run in a Google Benchmark JSON file, in nanoseconds,
// whatever unit the program reported it in.
"use strict";
const toNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
module.exports = (run) => run.cpu_time * toNs[run.time_unit || "ns"];
