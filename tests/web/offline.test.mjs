// The page as an installed app: its manifest and icons, and a second visit with no network.
import assert from "node:assert/strict";
import { test } from "node:test";
import { launch, openPage, serve } from "./harness.mjs";

test("after the first visit the game starts with no network, and its manifest names icons that load", async () => {
  const server = await serve();
  const b = await launch();
  try {
    const p = await openPage(b.browser, server.url);
    await p.waitFor("Starting", 60);
    const manifest = await p.page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const icons = await Promise.all(m.icons.map(async (i) => {
        const r = await fetch(new URL(i.src, link.href));
        return { sizes: i.sizes, type: r.headers.get("content-type"), ok: r.ok };
      }));
      return { name: m.name, start: m.start_url, display: m.display, icons };
    });
    assert.equal(manifest.name, "Fizz");
    assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.type, i.ok]),
                     [["192x192", "image/png", true], ["512x512", "image/png", true]]);
    // The worker has every file once it controls the page.
    await p.page.evaluate(() => navigator.serviceWorker.ready);
    await p.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });

    await p.page.setOfflineMode(true);
    server.close();
    const from = p.lines.length;
    await p.page.reload();
    await p.waitFor("Starting", 60, from);
    assert.ok(!p.lines.slice(from).some((l) => /pageerror|Failed to load|net::ERR/.test(l)),
              p.lines.slice(from).join("\n"));
  } finally {
    await b.close();
    server.close();
  }
});
