// What the page keeps: the autoplaying player's outcomes, the saved level across reloads and
// browser restarts, and one tab at a time writing it.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launch, openPage, serve } from "./harness.mjs";

const STOPPED = /^Fizz: stopped after \d+ frames, (\d+) level outcomes \((\d+) won, (\d+) lost\)/;
const LEVEL_STARTED = /"call":"addProgressionEvent","args":\{"status":"start","names":\["(Level_\d+)"\]/;

// The saved record as the page's storage holds it, whatever store path names it.
const savedRecord = (page) =>
  page.evaluate(() => {
    const key = Object.keys(localStorage).find((k) => k.endsWith(":Save"));
    return key === undefined ? null : localStorage.getItem(key);
  });

describe("progress in the browser", () => {
  let server;
  before(async () => {
    server = await serve();
  });
  after(() => server.close());

  test("?autoplay&levels=3 plays three levels to their outcomes", async () => {
    const b = await launch();
    try {
      const p = await openPage(b.browser, server.url + "?autoplay&levels=3");
      const [, outcomes, won] = (await p.waitFor(STOPPED, 120)).match(STOPPED);
      assert.equal(outcomes, "3");
      assert.equal(won, "3", "the aiming player wins every level");
      assert.equal(p.count(/^Level Completed with 3 Stars$/), 3);
      assert.deepEqual(p.lines.filter((l) => LEVEL_STARTED.test(l)).map((l) => l.match(LEVEL_STARTED)[1]),
                       ["Level_0", "Level_1", "Level_2"]);
    } finally {
      await b.close();
    }
  });

  test("the level reached is kept across a reload and a browser restart", async () => {
    let b = await launch();
    const profile = b.profile;
    try {
      let p = await openPage(b.browser, server.url + "?autoplay&levels=1");
      await p.waitFor(STOPPED, 60);
      assert.equal(JSON.parse(await savedRecord(p.page)).level, 1);

      const from = p.lines.length;
      await p.page.reload();
      await p.waitFor(STOPPED, 60, from);
      assert.deepEqual(p.lines.slice(from).filter((l) => LEVEL_STARTED.test(l)).map((l) => l.match(LEVEL_STARTED)[1]),
                       ["Level_1"]);
      await b.browser.close();

      b = await launch(profile);
      p = await openPage(b.browser, server.url + "?autoplay&levels=1");
      await p.waitFor(STOPPED, 60);
      assert.ok(p.has(/"names":\["Level_2"\]/), "the restarted browser goes on at the third level");
      assert.equal(JSON.parse(await savedRecord(p.page)).level, 3);
    } finally {
      await b.close();
    }
  });

  test("a second tab says the game is open elsewhere and writes nothing", async () => {
    const b = await launch();
    try {
      const first = await openPage(b.browser, server.url);
      await first.waitFor("Starting", 60);
      const saved = await savedRecord(first.page);

      const second = await openPage(b.browser, server.url + "?autoplay&levels=1");
      await second.waitFor("Fizz is already open in another tab", 30);
      const message = await second.page.$eval("#message", (box) => (box.hidden ? "" : box.textContent));
      assert.match(message, /already open in another tab/);
      assert.ok(!second.has("Loading"), "the second tab plays nothing");
      // The first tab goes on writing its own reports (its pause, as the second one hid it); every
      // line stored is its session's, and the saved record is as it was.
      const sessions = await first.page.evaluate(() =>
        [...new Set(Object.values(localStorage).flatMap((v) => [...v.matchAll(/"session":"(\w+)"/g)].map((m) => m[1])))]);
      assert.deepEqual(sessions, [first.lines.find((l) => l.includes('"session"')).match(/"session":"(\w+)"/)[1]]);
      assert.equal(await savedRecord(first.page), saved);
    } finally {
      await b.close();
    }
  });
});
