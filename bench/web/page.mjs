// The page as a phone's player gets it, in headless Chromium on this machine: what it downloads
// (gzipped, as a static host sends it), how long until its first frame, and what a drawn frame
// costs, beside a drawn frame of the native build at the same size.
//   node bench/web/page.mjs            (after make web and make check-levels)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { PHONE, ROOT, WEB_DIR, launch, openPage, serve } from "../../tests/web/harness.mjs";

const NATIVE = process.env.FIZZ_NATIVE || join(ROOT, "build/release-test/app/fizz");
const FIRST = /^Fizz: first frame at ([\d.]+) ms/;
const FRAMES = /^Fizz: (\d+) frames took ([\d.]+) ms of work, ([\d.]+) ms a frame/;
const RUNS = 3;

let bytes = 0;
for (const name of readdirSync(WEB_DIR)) bytes += gzipSync(readFileSync(join(WEB_DIR, name)), { level: 9 }).length;

const server = await serve();
const firsts = [];
let frame;
try {
  for (let i = 0; i < RUNS; ++i) {
    const b = await launch();  // a fresh profile: nothing cached, no service worker yet
    try {
      const p = await openPage(b.browser, server.url + (i === 0 ? "?autoplay&levels=1" : ""));
      firsts.push(+(await p.waitFor(FIRST, 60)).match(FIRST)[1]);
      if (i === 0) frame = (await p.waitFor(FRAMES, 120)).match(FRAMES);
    } finally {
      await b.close();
    }
  }
} finally {
  server.close();
}

// The native build drawing the same level at the page's pixel size, headless (Mesa's llvmpipe).
const [width, height] = [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor];
const work = mkdtempSync(join(tmpdir(), "fizz-bench-page-"));
let native;
try {
  const start = performance.now();
  const out = execFileSync(NATIVE, ["--headless", "--mute", "--autoplay", "--levels", "1", "--window", `${width}x${height}`,
                                    "--data-dir", join(work, "data"), "--screenshot", join(work, "last.png")],
                           { env: { ...process.env, SDL_VIDEODRIVER: "offscreen" }, encoding: "utf8",
                             stdio: ["ignore", "pipe", "ignore"] });
  const frames = +out.match(/Fizz: stopped after (\d+) frames/)[1];
  native = { frames, ms: (performance.now() - start) / frames };
} finally {
  rmSync(work, { recursive: true, force: true });
}

console.log(`page on localhost, headless Chromium, ${PHONE.width}x${PHONE.height} at ${PHONE.deviceScaleFactor}x:`);
console.log(`  download: ${bytes.toLocaleString("en")} bytes gzipped (budget 6,000,000)`);
console.log(`  first frame: ${firsts.map((f) => f.toFixed(0)).join(", ")} ms after navigation (goal: under 2000)`);
console.log(`  a drawn frame: ${frame[3]} ms of work in the page (${frame[1]} frames of Level 1, SwiftShader), ` +
            `${native.ms.toFixed(1)} ms in the native build (${native.frames} frames at ${width}x${height}, llvmpipe, start included)`);
