// The page played as a phone's player plays it: real touch events through the DevTools protocol on
// a 390×844 viewport, the game's log lines read from the console.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { PHONE, launch, openPage, serve, sleep, tap } from "./harness.mjs";

// Where Level 1's pieces stand on the phone's viewport, in CSS pixels: the start button, the
// tube the finger circles and the cup the taps shake.
const START_BUTTON = [195, 798];
const TUBE = [178, 380];
const CUP = [285, 540];
const CIRCLE_RADIUS = 110;

// Presses below the tube and circles it clockwise, tipping its mouth over the cup: further once
// the first star is in, and held from the third on; lets go when the level moves to its taps.
// `midPour` runs once, with the finger still down, after the first star.
// A finger on a phone, or the mouse's left button on a desktop browser: the game takes either.
const fingers = {
  touch: (page) => ({ down: (x, y) => page.touchscreen.touchStart(x, y), move: (x, y) => page.touchscreen.touchMove(x, y),
                      up: () => page.touchscreen.touchEnd(), tap: (x, y) => tap(page, x, y) }),
  mouse: (page) => ({ down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
                      move: (x, y) => page.mouse.move(x, y), up: () => page.mouse.up(),
                      tap: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); await sleep(60); await page.mouse.up(); } }),
};
const DESKTOP_WINDOW = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

async function pour(p, midPour, finger = fingers.touch(p.page)) {
  const at = (degrees) => [
    TUBE[0] + CIRCLE_RADIUS * Math.cos((degrees * Math.PI) / 180),
    TUBE[1] - CIRCLE_RADIUS * Math.sin((degrees * Math.PI) / 180),
  ];
  const from = p.lines.length;
  const seen = (line) => p.lines.slice(from).some((l) => l.includes(line));
  let angle = 0;
  let interrupted = false;
  await finger.down(...at(angle));
  const until = Date.now() + 40000;
  while (!seen("Enter Tapping")) {
    assert.ok(Date.now() < until, "the pour never ended:\n" + p.lines.slice(-20).join("\n"));
    if (midPour && !interrupted && seen("Reached First Start!")) {
      interrupted = true;
      await midPour();
    }
    const goal = seen("Reached Third Start!") ? angle : seen("Reached First Start!") ? -150 : -110;
    if (angle > goal) {
      angle -= 3;
      await finger.move(...at(angle));
    }
    await sleep(16);
  }
  await finger.up();
}

// Taps the cup until the level has an outcome; returns the outcome's line.
async function shake(p, finger = fingers.touch(p.page)) {
  const outcome = /^Level (Completed|Failed)/;
  const until = Date.now() + 20000;
  while (!p.has(outcome)) {
    assert.ok(Date.now() < until, "the taps never brought an outcome");
    await finger.tap(...CUP);
    await sleep(80);
  }
  return p.lines.find((l) => outcome.test(l));
}

async function startLevel(p, finger = fingers.touch(p.page)) {
  await p.waitFor("Starting", 60);
  await sleep(1500);  // the tube slides in
  await finger.tap(...START_BUTTON);
  await p.waitFor("Playing", 10);
  await sleep(800);
}

describe("the page in headless Chromium", () => {
  let server;
  before(async () => {
    server = await serve();
  });
  after(() => server.close());

  for (const [how, viewport] of [["touch", undefined], ["mouse", DESKTOP_WINDOW]]) {
    test(`Level 1 played by ${how} earns three stars`, async () => {
      const b = await launch();
      try {
        const p = await openPage(b.browser, server.url, viewport);
        const finger = fingers[how](p.page);
        await startLevel(p, finger);
        await pour(p, undefined, finger);
        assert.equal(await shake(p, finger), "Level Completed with 3 Stars");
      } finally {
        await b.close();
      }
    });
  }

  test("the canvas fills the page at the device's pixel ratio, through a turn of the phone", async () => {
    const b = await launch();
    try {
      const p = await openPage(b.browser, server.url);
      await p.waitFor("Starting", 60);
      const size = () => p.page.evaluate(() => {
        const c = document.getElementById("canvas");
        return [c.width, c.height, Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)];
      });
      const [w, h, pageW, pageH] = await size();
      assert.deepEqual([w, h], [pageW, pageH]);
      assert.deepEqual([w, h], [1170, 2532]);
      await p.page.setViewport({ ...PHONE, width: 844, height: 390 });
      await p.page.waitForFunction(() => document.getElementById("canvas").width === 844 * 3, { timeout: 10000 });
      assert.deepEqual(await size(), [2532, 1170, 2532, 1170]);
      const from = p.lines.length;
      await sleep(500);  // frames drawn at the new size, with no error
      assert.ok(!p.lines.slice(from).some((l) => /error|pageerror/i.test(l)), p.lines.slice(from).join("\n"));
    } finally {
      await b.close();
    }
  });

  test("a page hidden mid-pour pauses, and the level goes on when it shows again", async () => {
    const b = await launch();
    try {
      const p = await openPage(b.browser, server.url);
      await startLevel(p);
      await pour(p, async () => {
        const from = p.lines.length;
        // The browser's window minimised hides the page, as a phone's home button does.
        const cdp = await p.page.createCDPSession();
        const { windowId } = await cdp.send("Browser.getWindowForTarget");
        const windowState = (state) => cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: state } });
        await windowState("minimized");
        await p.waitFor("Paused", 10, from);
        assert.equal(await p.page.evaluate(() => document.visibilityState), "hidden");
        await sleep(500);
        await windowState("normal");
        await p.waitFor("Playing", 10, from);
      });
      assert.equal(await shake(p), "Level Completed with 3 Stars");
    } finally {
      await b.close();
    }
  });
});
