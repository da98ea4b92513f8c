// The page draws what the desktop draws: the same seeded frame from both builds, compared pixel
// by pixel. WebGL's rasteriser and Mesa's round edges differently; the scene itself must agree.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { PNG } from "pngjs";
import { ROOT, launch, openPage, serve } from "./harness.mjs";

const DESKTOP = process.env.FIZZ_DESKTOP || join(ROOT, "build/release-test/app/fizz");
// Mid-turn, before the first piece leaves the tube: a frame whose physics the two builds share.
const RUN = { seed: 3, frames: 100 };

// Shares of the pixels whose largest channel difference passes `step` (of 255).
function differences(a, b, steps) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  const counts = steps.map(() => 0);
  for (let i = 0; i < a.data.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
    steps.forEach((step, k) => { if (d > step) ++counts[k]; });
  }
  return counts.map((n) => n / (a.width * a.height));
}

test("a seeded frame in the page is the desktop's frame, up to the rasterisers' rounding", async () => {
  assert.ok(existsSync(DESKTOP), `no desktop build at ${DESKTOP}: make check-levels builds it (or set FIZZ_DESKTOP)`);
  const work = mkdtempSync(join(tmpdir(), "fizz-picture-"));
  const server = await serve();
  const b = await launch();
  try {
    execFileSync(DESKTOP, ["--headless", "--autoplay", "--seed", `${RUN.seed}`, "--frames", `${RUN.frames}`,
                           "--window", "540x960", "--data-dir", join(work, "data"), "--screenshot", join(work, "desktop.png")],
                 { env: { ...process.env, SDL_VIDEODRIVER: "offscreen" }, stdio: "ignore" });
    const desktop = PNG.sync.read(readFileSync(join(work, "desktop.png")));

    const p = await openPage(b.browser, `${server.url}?headless&autoplay&seed=${RUN.seed}&frames=${RUN.frames}&screenshot`,
                             { width: 540, height: 960, deviceScaleFactor: 1 });
    await p.waitFor(/^Fizz: stopped after/, 60);
    const bytes = await p.page.evaluate(() => Array.from(Module.FS.readFile("/screenshot.png")));
    const page = PNG.sync.read(Buffer.from(bytes));

    const [any, visible, far] = differences(desktop, page, [0, 8, 64]);
    assert.ok(any < 0.25, `${(any * 100).toFixed(2)} % of the pixels differ at all`);
    assert.ok(visible < 0.005, `${(visible * 100).toFixed(2)} % of the pixels differ by more than 8 of 255`);
    assert.ok(far < 0.001, `${(far * 100).toFixed(3)} % of the pixels differ by more than 64 of 255: the scenes differ`);
  } finally {
    await b.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
});
