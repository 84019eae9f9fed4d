#!/usr/bin/env node
// web_first_frame.js — how long the web page takes from the navigation to its first drawn
// frame, in headless Chromium, on a phone's network and on loopback, first from nothing and
// then again from what the browser kept.
//
//   node bench/web_first_frame.js [PAGE_DIR] [--runs N] [--cpu X] [--plain]
//
// PAGE_DIR defaults to build-web/page. The page is served by a small static server that
// compresses what it sends with gzip, as a web host does (`--plain`: sent as it is, like
// `python3 -m http.server`), with ETags and "no-cache" (the browser asks again and hears
// "not modified"). Each run opens a fresh browser context (no cache, storage or service
// worker), loads the page once ("first visit"), waits until the page's files are kept
// (the content that comes after the first frame has come, and its service worker, once it
// has one, is active), and loads it again ("again"). Times are read from the page's own
// clock: navigation start to the first contentful paint (the loading screen), to the
// performance mark the game sets when it shows its first frame, and to the one it sets when
// the rest of its content (the battle's pictures, the sounds) has come.
// The phone's network is DevTools' emulation: 1.6 Mbit/s down, 750 kbit/s up, 150 ms
// round trip; `--cpu X` also slows the CPU X times. Prints the median of N runs (default 3)
// of each case and the bytes each load took from the network, and the bytes of each file of
// the first visit on the phone's network.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const crypto = require("crypto");
const { launchChromium, DevTools, sleep } = require("../tests/web/browser_kit.js");

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = args[at + 1];
  args.splice(at, 2);
  return value;
};
const runs = Number(option("--runs", 3));
const cpu = Number(option("--cpu", 1));
const plain = args.includes("--plain");
const pageDir = path.resolve(args.find((a) => !a.startsWith("--")) || path.join(__dirname, "..", "build-web", "page"));

const PHONE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const LOOPBACK = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".json": "application/json",
                ".webmanifest": "application/manifest+json", ".png": "image/png", ".webp": "image/webp",
                ".ttf": "font/ttf", ".svg": "image/svg+xml" };

// ---- the server ---------------------------------------------------------------------

function serve(dir) {
  const kept = new Map();  // path → { body, gzipped, etag }
  const read = (file) => {
    const stat = fs.statSync(file);
    let entry = kept.get(file);
    if (!entry || entry.mtime !== stat.mtimeMs) {
      const body = fs.readFileSync(file);
      entry = { body, gzipped: zlib.gzipSync(body, { level: 9 }), mtime: stat.mtimeMs,
                etag: '"' + crypto.createHash("sha1").update(body).digest("hex").slice(0, 16) + '"' };
      kept.set(file, entry);
    }
    return entry;
  };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/\/$/, "/index.html");
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const entry = read(file);
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", ETag: entry.etag,
                      "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
    if (request.headers["if-none-match"] === entry.etag) {
      response.writeHead(304, headers).end();
      return;
    }
    const gzip = !plain && /\bgzip\b/.test(request.headers["accept-encoding"] || "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    const body = gzip ? entry.gzipped : entry.body;
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, port: server.address().port })));
}

// ---- one load -----------------------------------------------------------------------


async function load(devtools, browserContextId, url, network) {
  const { targetId } = await devtools.send("Target.createTarget", { url: "about:blank", browserContextId });
  const { sessionId } = await devtools.send("Target.attachToTarget", { targetId, flatten: true });
  const send = (method, params) => devtools.send(method, params, sessionId);
  let bytes = 0;
  const urls = {}, files = {};
  devtools.on((message) => {
    if (message.sessionId !== sessionId) return;
    if (message.method === "Network.requestWillBeSent") urls[message.params.requestId] = message.params.request.url;
    if (message.method === "Network.loadingFinished") {
      bytes += message.params.encodedDataLength;
      const name = (urls[message.params.requestId] || "?").replace(/^.*\//, "");
      files[name] = (files[name] || 0) + message.params.encodedDataLength;
    }
  });
  await send("Network.enable");
  await send("Network.emulateNetworkConditions", network);
  if (cpu > 1) await send("Emulation.setCPUThrottlingRate", { rate: cpu });
  await send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await send("Page.navigate", { url });
  const evaluate = async (expression) =>
    (await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true })).result.value;
  let times = null;
  for (const until = Date.now() + 120000; !times && Date.now() < until; await sleep(50)) {
    times = await evaluate(`(() => {
      const frame = performance.getEntriesByName("searchlight-first-frame")[0];
      const paint = performance.getEntriesByName("first-contentful-paint")[0];
      return frame ? { frame: frame.startTime, paint: paint ? paint.startTime : null } : null;
    })()`).catch(() => null);
  }
  if (!times) throw new Error("no first frame in 120 s at " + url);
  // The rest of the content, where the page brings some after its first frame.
  times.content = await evaluate(`(async () => {
    if (!document.querySelector("script[src='searchlight.js']")) return null;
    for (let i = 0; i < 1200; ++i) {
      const mark = performance.getEntriesByName("searchlight-content-arrived")[0];
      if (mark) return mark.startTime;
      await new Promise((r) => setTimeout(r, 100));
    }
    return null;
  })()`).catch(() => null);
  // What the page keeps for next time is kept by then: its service worker active, if any.
  await evaluate(`(async () => {
    if (!navigator.serviceWorker) return;
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return;
    for (let i = 0; i < 600 && !registration.active; ++i) await new Promise((r) => setTimeout(r, 100));
  })()`);
  await sleep(300);  // the last bytes counted
  await devtools.send("Target.closeTarget", { targetId });
  return { ...times, bytes, files };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function main() {
  const { server, port } = await serve(pageDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sl-bench-"));
  const browser = launchChromium(profile, (why) => {
    console.error(why);
    process.exit(1);
  });
  const devtools = new DevTools(browser.stdio[3], browser.stdio[4]);
  const url = `http://127.0.0.1:${port}/index.html`;
  console.log(`${pageDir}, ${plain ? "sent as it is" : "gzip"}, CPU ${cpu > 1 ? "÷ " + cpu : "as it is"}, ${runs} run(s)`);
  for (const [name, network] of [["phone network", PHONE], ["loopback", LOOPBACK]]) {
    const first = [], again = [];
    for (let run = 0; run < runs; ++run) {
      const { browserContextId } = await devtools.send("Target.createBrowserContext");
      first.push(await load(devtools, browserContextId, url, network));
      again.push(await load(devtools, browserContextId, url, network));
      await devtools.send("Target.disposeBrowserContext", { browserContextId });
    }
    for (const [what, results] of [["first visit", first], ["again", again]]) {
      const ms = (key) => {
        const values = results.map((r) => r[key]).filter((v) => v !== null);
        return values.length ? median(values).toFixed(0).padStart(6) + " ms" : "     -   ";
      };
      console.log(`${name.padEnd(14)} ${what.padEnd(12)} first paint ${ms("paint")}   first frame ${ms("frame")}` +
                  `   all content ${ms("content")}` +
                  `   from the network ${(median(results.map((r) => r.bytes)) / 1024).toFixed(0).padStart(5)} KB`);
    }
    if (network === PHONE) {
      const files = Object.entries(first[0].files).sort((a, b) => b[1] - a[1]);
      console.log("  first visit, bytes by file: " + files.map(([f, b]) => `${f} ${(b / 1024).toFixed(1)} KB`).join(", "));
    }
  }
  browser.closing = true;
  const closed = new Promise((resolve) => browser.on("exit", resolve));
  await devtools.send("Browser.close").catch(() => {});
  await Promise.race([closed, sleep(5000)]);
  server.close();
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  process.exit(0);
}

main().catch((error) => {
  console.error(error.stack);
  process.exit(1);
});
