// The simulation without drawing, on the WebAssembly build in Node against the native build: the
// same seeded autoplay levels, CPU time per game second of each, and their ratio.
//   node --no-experimental-fetch bench/web/simulation.mjs [--levels N] [--long-levels N] [--seed N] [--runs N]
// Each build plays N levels and then more; the difference of the two is the levels' own cost,
// without the start.
// Node's loader takes fetch when it exists, and fetch cannot read a file path: hence the flag.
// FIZZ_WEB_DIR (build/web) and FIZZ_NATIVE (build/release-test/app/fizz) name the two builds.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { runInThisContext } from "node:vm";

const ROOT = resolve(import.meta.dirname, "../..");
const WEB_DIR = resolve(process.env.FIZZ_WEB_DIR || join(ROOT, "build/web"));
const NATIVE = resolve(process.env.FIZZ_NATIVE || join(ROOT, "build/release-test/app/fizz"));
const STOPPED = /Fizz: stopped after (\d+) frames, (\d+) level outcomes/;
const FRAME_SECONDS = 1 / 60;  // a headless run's fixed frame

const { values } = parseArgs({
  options: { levels: { type: "string", default: "3" }, "long-levels": { type: "string", default: "12" }, seed: { type: "string", default: "1" },
             runs: { type: "string", default: "3" }, wasm: { type: "boolean", default: false } },
});

// One run of the module in this process; prints its CPU seconds and its log's last line.
async function wasmRun() {
  const items = new Map();
  // The page's storage, for the store; nothing of it outlives the run.
  globalThis.localStorage = {
    getItem: (k) => (items.has(k) ? items.get(k) : null), setItem: (k, v) => items.set(k, String(v)),
    removeItem: (k) => items.delete(k), keys: () => [...items.keys()] };
  const lines = [];
  const done = new Promise((ok) => {
    globalThis.Module = {
      fizzQuery: `?headless&mute&autoplay&levels=${values.levels}&seed=${values.seed}`,
      fizzTabLock: true,
      print: (l) => lines.push(l), printErr: (l) => lines.push(l),
      locateFile: (name) => join(WEB_DIR, name),
      onAbort: (what) => { throw new Error(`the module stopped: ${what}`); },
      onRuntimeInitialized: () => {
        const start = process.cpuUsage();
        globalThis.Module.callMain([]);
        const used = process.cpuUsage(start);
        ok((used.user + used.system) / 1e6);
      },
    };
  });
  // Run as the page runs it, a script whose `var Module` is the global one (a CommonJS module's
  // would be its own); the loader reads its files through Node's require and __dirname.
  globalThis.require = createRequire(join(WEB_DIR, "fizz.js"));
  globalThis.__dirname = WEB_DIR;
  runInThisContext(readFileSync(join(WEB_DIR, "fizz.js"), "utf8"), { filename: join(WEB_DIR, "fizz.js") });
  const seconds = await done;
  const stopped = lines.find((l) => STOPPED.test(l));
  if (!stopped) throw new Error("the module did not finish its levels:\n" + lines.slice(-10).join("\n"));
  console.log(JSON.stringify({ seconds, stopped }));
}

// CPU seconds of a child process (user and system, as the shell's `times` reports them) and its output.
function timed(command, args, env = {}) {
  const script = '"$@" > "$FIZZ_OUT" 2>&1; s=$?; times; exit $s';
  const work = mkdtempSync(join(tmpdir(), "fizz-bench-"));
  try {
    const out = join(work, "out");
    const text = execFileSync("bash", ["-c", script, "_", command, ...args],
                              { env: { ...process.env, ...env, FIZZ_OUT: out }, encoding: "utf8" });
    const children = text.trim().split("\n").pop().match(/(\d+)m([\d.]+)s (\d+)m([\d.]+)s/);
    const seconds = +children[1] * 60 + +children[2] + +children[3] * 60 + +children[4];
    return { seconds, output: execFileSync("cat", [out], { encoding: "utf8" }), work };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

function perGameSecond(seconds, stoppedLine, levels) {
  const [, frames, outcomes] = stoppedLine.match(STOPPED);
  if (+outcomes !== +levels) throw new Error(`${outcomes} outcomes of ${levels} levels: ${stoppedLine}`);
  return { cpu: seconds, gameSeconds: frames * FRAME_SECONDS, perGameSecond: seconds / (frames * FRAME_SECONDS) };
}

// The best of `runs` runs of `levels` levels on each build.
function measure(levels) {
  const best = (xs) => xs.reduce((a, b) => (a.perGameSecond <= b.perGameSecond ? a : b));
  const wasm = [], native = [];
  for (let i = 0; i < +values.runs; ++i) {
    const w = execFileSync(process.execPath, ["--no-experimental-fetch", import.meta.filename, "--wasm",
                                              "--levels", levels, "--seed", values.seed], { encoding: "utf8" });
    const r = JSON.parse(w.trim().split("\n").pop());
    wasm.push(perGameSecond(r.seconds, r.stopped, levels));
    const data = mkdtempSync(join(tmpdir(), "fizz-bench-data-"));
    try {
      const n = timed(NATIVE, ["--headless", "--mute", "--autoplay", "--levels", levels, "--seed", values.seed,
                               "--data-dir", data]);
      const stopped = n.output.split("\n").find((l) => STOPPED.test(l));
      if (!stopped) throw new Error("the native build did not finish its levels:\n" + n.output.slice(-800));
      native.push(perGameSecond(n.seconds, stopped, levels));
    } finally {
      rmSync(data, { recursive: true, force: true });
    }
  }
  return { wasm: best(wasm), native: best(native) };
}

if (values.wasm) {
  await wasmRun();
} else {
  for (const [what, path] of [["the browser build", join(WEB_DIR, "fizz.js")], ["the native build", NATIVE]])
    if (!existsSync(path)) throw new Error(`${what} is missing at ${path} (make web; make check-levels)`);
  const ms = (x) => (x.perGameSecond * 1000).toFixed(2);
  const short = measure(values.levels), long = measure(values["long-levels"]);
  console.log(`simulation, autoplayed levels from seed ${values.seed}, best of ${values.runs} runs, CPU time per game second:`);
  for (const [levels, m] of [[values.levels, short], [values["long-levels"], long]]) {
    console.log(`  ${levels} levels: wasm in Node ${process.version} ${ms(m.wasm)} ms (${m.wasm.cpu.toFixed(2)} s for ` +
                `${m.wasm.gameSeconds.toFixed(1)} s), native ${ms(m.native)} ms (${m.native.cpu.toFixed(2)} s for ` +
                `${m.native.gameSeconds.toFixed(1)} s): ${(m.wasm.perGameSecond / m.native.perGameSecond).toFixed(2)}x`);
  }
  // The start (compiling the module, reading the content) drops out of the difference of the two.
  const steady = (a, b) => (b.cpu - a.cpu) / (b.gameSeconds - a.gameSeconds);
  const w = steady(short.wasm, long.wasm), n = steady(short.native, long.native);
  console.log(`  the levels alone (the difference of the two): wasm ${(w * 1000).toFixed(2)} ms, native ` +
              `${(n * 1000).toFixed(2)} ms: ${(w / n).toFixed(2)}x (goal: at most 1.5x)`);
}
