// browser_kit.js — what the page's tests and the web benchmarks share: a static server for
// the page's folder, headless Chromium driven through the DevTools protocol over a pipe, and
// a reader of the PNG screenshots it takes. Node's standard library only.
"use strict";

const { spawn } = require("child_process");
const zlib = require("zlib");

// Every server and browser started here ends with the process.
const children = [];
process.on("exit", () => {
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
});

const SEND_TIMEOUT_MS = 15000;  // the longest a DevTools call may take

// ---- the server -------------------------------------------------------------------------

// Serves `dir` on 127.0.0.1 with `python3 -m http.server` (as the README says); resolves
// to its port. `stop()` ends the server (the network gone).
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "0"], {
      cwd: dir,
      stdio: ["ignore", "pipe", "pipe"],
    });
    children.push(server);
    let said = "";
    const listen = (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ port: Number(port[1]), stop: () => server.kill("SIGKILL") });
    };
    server.stdout.on("data", listen);
    server.stderr.on("data", () => {});  // one line per request
    server.on("error", (error) => reject(new Error("the server did not start: " + error.message)));
    server.on("exit", (code, signal) => reject(new Error("the server ended (" + (code ?? signal) + "): " + said)));
    setTimeout(() => reject(new Error("the server named no port in 15 s: " + said)), 15000).unref();
  });
}

// ---- the browser and the DevTools protocol ------------------------------------------

// Starts headless Chromium on a fresh profile, its DevTools on file descriptors 3 and 4
// (`new DevTools(browser.stdio[3], browser.stdio[4])`). `onFailure(why)` hears a browser that
// did not start or that ended before `browser.closing` was set.
function launchChromium(profile, onFailure, extraFlags = []) {
  const flags = [
    "--headless",
    "--remote-debugging-pipe",
    "--user-data-dir=" + profile,
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--mute-audio",
    // As in every browser: no sound before the page has had a gesture.
    "--autoplay-policy=document-user-activation-required",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-domain-reliability",
    "--disable-sync",
    "--no-pings",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    ...extraFlags,
    "about:blank",
  ];
  // Chromium's sandbox needs user namespaces, which containers often lack, and refuses root;
  // this browser only ever opens the game's own page from 127.0.0.1. Only as root, where
  // it must.
  if (typeof process.getuid === "function" && process.getuid() === 0) flags.unshift("--no-sandbox");
  const browser = spawn(process.env.CHROMIUM || "chromium", flags, {
    stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
  });
  children.push(browser);
  browser.closing = false;
  let stderr = "";
  browser.stderr.on("data", (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  browser.on("error", (error) => onFailure("chromium started (" + error.message + "; $CHROMIUM names another browser)"));
  browser.on("exit", (code) => {
    if (!browser.closing) onFailure("chromium ran to the end (it ended with " + code + "): " + stderr);
  });
  return browser;
}

class DevTools {
  constructor(toBrowser, fromBrowser) {
    this.out = toBrowser;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    fromBrowser.on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) {
        this.receive(JSON.parse(buffer.subarray(0, end).toString("utf8")));
      }
    });
  }
  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject, method } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(method + ": " + message.error.message));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.out.write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(method + ": no answer in " + SEND_TIMEOUT_MS / 1000 + " s"));
      }, SEND_TIMEOUT_MS);
      const settle = (done) => (value) => {
        clearTimeout(timer);
        done(value);
      };
      this.waiting.set(id, { resolve: settle(resolve), reject: settle(reject), method });
    });
  }
  on(listener) { this.listeners.push(listener); }
}

// ---- PNG screenshots --------------------------------------------------------------------

// The RGBA pixels of an 8-bit, non-interlaced RGB or RGBA PNG (what Chromium writes).
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error("PNG kind not read");
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

// ---- checks -----------------------------------------------------------------------------

// What a test run found wrong, in order; check() prints each finding and keeps the failed ones.
const failures = [];
function check(ok, what) {
  console.log((ok ? "ok    " : "FAIL  ") + what);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The value of a page's expression (awaited when a promise), through that page's `send`.
const evaluator = (send) => async (expression) => {
  const { result, exceptionDetails } =
    await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
  if (exceptionDetails) throw new Error(expression + ": " + (exceptionDetails.exception || {}).description);
  return result.value;
};

module.exports = { children, serve, launchChromium, DevTools, decodePng, failures, check, sleep, evaluator };
