// What the browser tests share: the built page served on this machine, and headless Chromium (the
// one on PATH, or FIZZ_CHROMIUM) driven by puppeteer-core, with a phone's viewport and touch.
import { spawn } from "node:child_process";
import { accessSync, constants, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join, resolve } from "node:path";
import puppeteer from "puppeteer-core";

export const ROOT = resolve(import.meta.dirname, "../..");
export const WEB_DIR = process.env.FIZZ_WEB_DIR || join(ROOT, "build/web");
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function findChromium() {
  if (process.env.FIZZ_CHROMIUM) return process.env.FIZZ_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome", "google-chrome-stable"]) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error("no Chromium found: put chromium on PATH or set FIZZ_CHROMIUM to its path");
}

// tools/web/serve.py on a port the system picks; resolves to the page's address.
export async function serve() {
  const server = spawn("python3", [join(ROOT, "tools/web/serve.py"), WEB_DIR, "--port", "0"], {
    env: { ...process.env, FIZZ_SERVE_QUIET: "1" },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((ok, fail) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) ok(m[0]);
    });
    server.on("exit", (code) => fail(new Error(`serve.py ended (${code}) before serving: ${text}`)));
  });
  return { url, close: () => server.kill() };
}

// A fresh browser profile each time, unless `profile` is given (a reload across restarts).
export async function launch(profile) {
  const userData = profile || mkdtempSync(join(tmpdir(), "fizz-web-"));
  const args = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--autoplay-policy=no-user-gesture-required", `--user-data-dir=${userData}`,
  ];
  // Chromium's sandbox refuses root; the players' browsers keep it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true });
  return {
    browser,
    profile: userData,
    async close(keepProfile = false) {
      await browser.close();
      if (!keepProfile && !profile) rmSync(userData, { recursive: true, force: true });
    },
  };
}

// A page on a phone's viewport whose console lines are kept, in order; `waitFor` resolves once a
// line matches (or rejects, naming the last lines, after `seconds`).
export async function openPage(browser, url, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  const waiters = [];
  const note = (text) => {
    lines.push(text);
    for (const w of [...waiters]) if (w.match(text)) w.done(text);
  };
  page.on("console", (m) => note(m.text()));
  page.on("pageerror", (e) => note(`pageerror: ${e.message}`));
  await page.goto(url);
  return {
    page,
    lines,
    has: (pattern) => lines.some((l) => (typeof pattern === "string" ? l.includes(pattern) : pattern.test(l))),
    count: (pattern) => lines.filter((l) => (typeof pattern === "string" ? l.includes(pattern) : pattern.test(l))).length,
    waitFor(pattern, seconds = 60, from = 0) {
      const match = (l) => (typeof pattern === "string" ? l.includes(pattern) : pattern.test(l));
      const seen = lines.slice(from).find(match);
      if (seen) return Promise.resolve(seen);
      return new Promise((ok, fail) => {
        const w = { match, done: (l) => { clearTimeout(timer); waiters.splice(waiters.indexOf(w), 1); ok(l); } };
        const timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          fail(new Error(`no console line ${pattern} within ${seconds} s; the last ones:\n` + lines.slice(-25).join("\n")));
        }, seconds * 1000);
        waiters.push(w);
      });
    },
  };
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A person's tap: down, a moment, up, at one spot (CSS pixels).
export async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await page.touchscreen.touchEnd();
}
