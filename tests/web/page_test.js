#!/usr/bin/env node
// page_test.js — plays the web build's page in headless Chromium as a phone would.
//
//   node page_test.js PAGE_DIR OUT_DIR
//
// Serves PAGE_DIR on 127.0.0.1 with `python3 -m http.server` (as the README says), opens it
// in headless Chromium (WebGL on SwiftShader) at a phone's size, 390 × 844 CSS pixels at a
// device pixel ratio of 2, and plays it with touches sent through the DevTools protocol: Play
// tapped by its tag's position, the tutorial dismissed when it shows, a drag of the
// searchlight. It checks the page (its canvas's pixels, no scrolling, zooming or selecting),
// the log (the launch, no errors), the saves and analytics kept in the browser's storage, the
// sound (silent until the first gesture, as browsers keep it, then effects playing) and
// screenshots (the circle where the finger is, at both ends of the drag); the phone is
// turned on its side and back (the game keeps its shape between bars), and the page is
// hidden and shown (the battle stands still, silent, and comes back to the foreground). At a
// desktop's size it plays with the mouse, the game at 3:4 between bars, and survives a lost
// WebGL context; a browser without WebGL is told the game cannot run there, and a save made
// just before a tab crashes is kept. It leaves the log and the screenshots in OUT_DIR.
// Node's standard library only: DevTools through --remote-debugging-pipe, PNGs read with
// zlib. Exits 0 when every check passed; every wait has a limit, and the whole run is
// stopped after WATCHDOG_MS.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launchChromium, DevTools, decodePng, failures, check, sleep, evaluator } = require("./browser_kit.js");

const TIMEOUT_MS = 30000;  // the longest wait for one thing the page should do
const WATCHDOG_MS = 240000;  // the whole run, well inside CTest's limit

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error("usage: page_test.js PAGE_DIR OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// The centre, in CSS pixels, of the brightest pixels of the game's sky (the searchlight's
// circle: stars are specks, the beam dimmer), between the HUD and the town; null when none.
// `game` is the canvas's box in CSS pixels, `ratio` the image's pixels per CSS pixel.
function brightCentre(image, game, ratio) {
  let sx = 0, sy = 0, n = 0;
  const left = Math.round(game.left * ratio), right = Math.round((game.left + game.width) * ratio);
  for (let y = Math.round((game.top + game.height * 0.08) * ratio); y < (game.top + game.height * 0.75) * ratio; ++y) {
    for (let x = left; x < right; ++x) {
      const i = (y * image.width + x) * 4;
      if (0.299 * image.rgba[i] + 0.587 * image.rgba[i + 1] + 0.114 * image.rgba[i + 2] > 215) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  return n > 200 ? { x: sx / n / ratio, y: sy / n / ratio } : null;
}

// Where the line through a and b meets the line through c and d; null when they are parallel.
function meet(a, b, c, d) {
  const r = { x: b.x - a.x, y: b.y - a.y }, s = { x: d.x - c.x, y: d.y - c.y };
  const cross = r.x * s.y - r.y * s.x;
  if (Math.abs(cross) < 1e-6) return null;
  const t = ((c.x - a.x) * s.y - (c.y - a.y) * s.x) / cross;
  return { x: a.x + t * r.x, y: a.y + t * r.y };
}

// ---- the test ---------------------------------------------------------------------------

let browser = null;  // set once started; its `closing` is set when the test closes it
const log = [];  // the page's console, line by line, of every session
let playsStored = 0;  // the battles the sessions so far started, as the saves count them

// The two ways the page is played: a phone held upright, with touches, filling its screen;
// a landscape desktop window with the mouse, where the game stands at 3:4 between bars.
const DEVICES = [
  { name: "phone", width: 390, height: 844, ratio: 2, mobile: true, points: "768x1662",
    game: { left: 0, top: 0, width: 390, height: 844 } },
  { name: "desktop", width: 1280, height: 800, ratio: 1, mobile: false, points: "768x1024",
    game: { left: 340, top: 0, width: 600, height: 800 } },
];

async function main() {
  const { port } = await serve(pageDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sl-chromium-"));
  browser = launchChromium(profile, (why) => {
    check(false, why);
    finish();
  });
  const devtools = new DevTools(browser.stdio[3], browser.stdio[4]);
  // $SL_WEB_TEST_ONLY=NAME,... runs only those parts (while working on one of them).
  const only = process.env.SL_WEB_TEST_ONLY ? process.env.SL_WEB_TEST_ONLY.split(",") : null;
  const part = (name) => !only || only.includes(name);
  for (const device of DEVICES) if (part(device.name)) await play(devtools, port, device);
  if (part("nowebgl")) await withoutWebGL(devtools, port);
  if (part("crash")) await crashedAfterASave(devtools, port);
  if (part("notch")) await notchedPhone(devtools, port);
  if (part("loading")) await loadingScreen(devtools, port);
  if (part("later")) await battleBeforeItsPictures(devtools, port);
  if (part("share")) await sharedThroughTheSheet(devtools, port);
  if (part("fullscreen")) await uprightInFullScreen(devtools, port);
  if (part("offline")) await keptOffline(devtools);
  if (part("closed")) await closedDuringABattle(devtools, port);
  if (part("pad")) await playedWithAPadAndHeard(devtools, port);
  const closed = new Promise((resolve) => browser.on("exit", resolve));
  browser.closing = true;
  await devtools.send("Browser.close").catch(() => {});
  await Promise.race([closed, sleep(5000)]);
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}

async function play(devtools, port, device) {
  console.log(`-- ${device.name}: ${device.width}x${device.height} CSS pixels at ${device.ratio}, ` +
              (device.mobile ? "touches" : "the mouse"));
  const { targetId } = await devtools.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await devtools.send("Target.attachToTarget", { targetId, flatten: true });
  const send = (method, params) => devtools.send(method, params, sessionId);
  const seen = [];  // this session's lines
  devtools.on((message) => {
    if (message.sessionId !== sessionId) return;
    let line = null;
    if (message.method === "Runtime.consoleAPICalled") {
      line = message.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    } else if (message.method === "Runtime.exceptionThrown") {
      const d = message.params.exceptionDetails;
      line = "exception: " + ((d.exception && d.exception.description) || d.text);
    }
    if (line === null) return;
    seen.push(line);
    log.push(device.name + ": " + line);
  });
  const evaluate = evaluator(send);
  const waitFor = async (what, expression, timeout = TIMEOUT_MS) => {
    for (const until = Date.now() + timeout; Date.now() < until; await sleep(50)) {
      const value = await evaluate(expression);
      if (value) return value;
    }
    check(false, what + " (waited " + timeout / 1000 + " s)");
    return null;
  };
  const waitForLog = async (what, pattern) => {
    for (const until = Date.now() + TIMEOUT_MS; Date.now() < until; await sleep(50)) {
      if (seen.some((line) => pattern.test(line))) return check(true, what);
    }
    return check(false, what + " (not in the log)");
  };
  // A finger (or the mouse's left button) going down, moving and coming up.
  const press = (p) =>
    device.mobile
      ? send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y, id: 0 }] })
      : send("Input.dispatchMouseEvent", { type: "mousePressed", x: p.x, y: p.y, button: "left", buttons: 1, clickCount: 1 });
  const move = (p) =>
    device.mobile
      ? send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: p.x, y: p.y, id: 0 }] })
      : send("Input.dispatchMouseEvent", { type: "mouseMoved", x: p.x, y: p.y, button: "left", buttons: 1 });
  const release = (p) =>
    device.mobile
      ? send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] })
      : send("Input.dispatchMouseEvent", { type: "mouseReleased", x: p.x, y: p.y, button: "left", buttons: 0, clickCount: 1 });
  const tap = async (p) => {
    await press(p);
    await sleep(60);
    await release(p);
  };
  const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
  const tagBox = (tag) => `Module.searchlight && Module.searchlight.tagBox(${JSON.stringify(tag)})`;
  const screenshot = async (name) => {
    const { data } = await send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(data, "base64");
    fs.writeFileSync(path.join(outDir, `${device.name}-${name}`), png);
    return decodePng(png);
  };
  const game = device.game;
  const inGame = (fx, fy) => ({ x: game.left + game.width * fx, y: game.top + game.height * fy });

  await send("Runtime.enable");
  await send("Page.enable");
  await send("Emulation.setDeviceMetricsOverride", {
    width: device.width, height: device.height, deviceScaleFactor: device.ratio, mobile: device.mobile,
  });
  await send("Emulation.setTouchEmulationEnabled", { enabled: device.mobile, maxTouchPoints: 5 });
  // The player lets the page keep the screen on, as a phone's browser does without asking.
  await devtools.send("Browser.setPermission", { permission: { name: "screen-wake-lock" }, setting: "granted",
                                                origin: `http://127.0.0.1:${port}` });
  await send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });

  // The launch, at the device's size and density.
  await waitForLog("the game launched", /^main: launched$/);
  const layout = await evaluate(`(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect(), d = document.documentElement;
    return { width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height,
             ratio: devicePixelRatio, scrollWidth: d.scrollWidth, scrollHeight: d.scrollHeight,
             innerWidth, innerHeight };
  })()`);
  check(layout.ratio === device.ratio, `device pixel ratio ${layout.ratio}`);
  check(layout.cssWidth === game.width && layout.cssHeight === game.height && layout.left === game.left &&
          layout.top === game.top,
        `the canvas is ${layout.cssWidth}x${layout.cssHeight} CSS pixels at ${layout.left},${layout.top}` +
          (device.mobile ? " (the whole screen)" : " (3:4 between bars)"));
  check(layout.width === game.width * device.ratio && layout.height === game.height * device.ratio,
        `the canvas has ${layout.width}x${layout.height} pixels (CSS size × ${device.ratio})`);
  check(layout.scrollWidth <= layout.innerWidth && layout.scrollHeight <= layout.innerHeight,
        `nothing to scroll (${layout.scrollWidth}x${layout.scrollHeight} in ${layout.innerWidth}x${layout.innerHeight})`);
  await waitForLog("the log names the canvas's pixels",
                   new RegExp(`^web: canvas of ${game.width * device.ratio}x${game.height * device.ratio} pixels`));
  await waitForLog(`the game sees ${device.points} points`, new RegExp(`^web: the game sees ${device.points} points$`));

  const page = await evaluate(`(() => {
    const style = getComputedStyle(document.body), canvasStyle = getComputedStyle(document.getElementById("canvas"));
    return { select: style.userSelect || style.webkitUserSelect, touch: canvasStyle.touchAction,
             viewport: document.querySelector('meta[name="viewport"]').content,
             manifest: document.querySelector('link[rel="manifest"]').href };
  })()`);
  check(page.select === "none" && page.touch === "none" && /user-scalable=no/.test(page.viewport),
        `no selecting, no browser gestures, no zoom (user-select ${page.select}, touch-action ${page.touch})`);
  const manifest = await evaluate(`fetch(${JSON.stringify(page.manifest)}).then((r) => r.json()).then((m) =>
    fetch(new URL(m.icons[0].src, ${JSON.stringify(page.manifest)})).then((r) => ({ display: m.display,
      orientation: m.orientation, icon: r.ok && r.headers.get("content-type") })))`);
  check(manifest.display === "fullscreen" && manifest.orientation === "portrait" && manifest.icon === "image/png",
        `the manifest asks for a full screen in portrait, and its icon is there (${JSON.stringify(manifest)})`);

  // Play, tapped (clicked) where its tag is.
  const playButton = await waitFor("the main menu shows Play", tagBox("startBtn"));
  const screenKept = `!!(Module.slScreen && Module.slScreen.lock && !Module.slScreen.lock.released)`;
  check(!(await evaluate(screenKept)), "the main menu lets the screen dim");
  check(await evaluate(`!(Module.slAudio && Module.slAudio.context && Module.slAudio.context.state === "running")`),
        "no sound before the first gesture");
  // The whole menu, once the battle's pictures (the town under it) have come after the first frame.
  check(await waitFor("the rest of the content comes", `performance.getEntriesByName("searchlight-content-arrived").length === 1`),
        "the battle's pictures and the sounds come after the first frame");
  await screenshot("menu.png");
  // The saves are the browser's: a page finds what the pages before it stored, and a
  // setting is stored by the time the game goes on (Play counts the battles started).
  const storedPlays = `(() => {
    const items = Object.keys(localStorage).filter((name) => name.endsWith("vCountSession"));
    return items.length === 1 ? Number(localStorage.getItem(items[0])) : items.length ? -1 : 0;
  })()`;
  const playsBefore = await evaluate(storedPlays);
  check(playsBefore === playsStored, `the saves of the pages before are there (battles started: ${playsBefore})`);
  if (playButton) {
    await tap(centre(playButton));
    await waitFor("the main menu goes", `!(${tagBox("startBtn")})`);
    check(await waitFor("Play's count is stored", `${storedPlays} === ${playsBefore + 1}`, 5000),
          `Play's count is stored (${playsBefore + 1})`);
    ++playsStored;
  }
  // A first battle starts with the tutorial; a touch dismisses it.
  let hud = null;
  for (const until = Date.now() + TIMEOUT_MS; !hud && Date.now() < until; await sleep(100)) {
    hud = await evaluate(tagBox("pauseBtn"));
    if (!hud) await tap(inGame(0.5, 0.45));
  }
  check(hud !== null, "the battle runs under the HUD (its pause button shows)");
  check(await waitFor("the battle keeps the screen on", screenKept, 5000), "the battle keeps the screen on (a wake lock)");
  // The touches were gestures: the page's sound has started, and the battle is heard.
  const sound = await waitFor("the sound started after the first touch",
    `(() => { const a = Module.slAudio; return a && a.context && a.context.state === "running" && a.plays.size > 0 &&
              { effects: a.buffers.length - 1, playing: a.plays.size }; })()`, 10000);
  if (sound) check(true, `the sound runs: ${sound.effects} effects decoded, ${sound.playing} playing`);
  // The mix's last stage, built as the game builds it but on an offline context: a quiet
  // sound comes out at the master gain (half), eight loud ones at once stay under -1 dBFS.
  const mix = await evaluate(`(async () => {
    const peakOf = async (sounds, level) => {
      const context = new OfflineAudioContext(2, 24000, 48000);
      const master = Module.slAudioMasterStage(context);
      const limited = await master.ready;
      for (let i = 0; i < sounds; ++i) {
        const tone = context.createOscillator(), gain = context.createGain();
        tone.frequency.value = 220 * (i + 1);
        gain.gain.value = level;
        tone.connect(gain);
        gain.connect(master);
        tone.start();
      }
      const rendered = await context.startRendering();
      let peak = 0;
      for (let c = 0; c < 2; ++c) for (const x of rendered.getChannelData(c)) peak = Math.max(peak, Math.abs(x));
      return { limited, peak };
    };
    return { quiet: await peakOf(1, 0.2), loud: await peakOf(8, 1) };
  })()`);
  check(mix.quiet.limited && Math.abs(mix.quiet.peak - 0.1) < 0.002 && mix.loud.peak <= 0.8915,
        `the mix's last stage: a quiet sound at half (${mix.quiet.peak.toFixed(3)}), eight loud ones under ` +
          `-1 dBFS (${mix.loud.peak.toFixed(3)}, limiter ${mix.loud.limited ? "on" : "missing"})`);
  const records = await evaluate("Module.searchlight.analytics()");
  check(records.some((r) => r.endsWith("\tlogViewShowed\tmainView")) && records.some((r) => r.endsWith("\tlogViewShowed\tgame")),
        `analytics kept the menu's and the game's views in the browser's storage (${records.length} records)`);

  // The searchlight follows a finger dragged across the sky.
  const from = inGame(0.25, 0.3), to = inGame(0.75, 0.42);
  await press(from);
  await sleep(800);
  const atStart = await screenshot("drag-start.png");
  for (let step = 1; step <= 12; ++step) {
    const t = step / 12;
    await move({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    await sleep(40);
  }
  await sleep(800);
  const atEnd = await screenshot("drag-end.png");
  await release(to);
  // The circle is where the beam points: on the line from the searchlight's head towards
  // the finger (how far along depends on the drag). So the lines from each finger through
  // its circle meet at the head, at the station in the middle of the bottom of the game.
  const c0 = brightCentre(atStart, game, device.ratio), c1 = brightCentre(atEnd, game, device.ratio);
  const head = c0 && c1 && meet(c0, from, c1, to);
  const at = (p) => (p ? `${p.x.toFixed(0)},${p.y.toFixed(0)}` : "nowhere");
  check(c0 && c1 && c1.x - c0.x > game.width * 0.15, `the circle went right with the finger (from ${at(c0)} to ${at(c1)})`);
  check(head && Math.abs(head.x - (game.left + game.width / 2)) < game.width * 0.1 &&
          head.y > game.top + game.height * 0.8 && head.y < game.top + game.height,
        `the circle stays on the beam towards the finger (the lines through it meet at ${at(head)})`);
  check(await evaluate(tagBox("pauseBtn")) !== null, "the HUD is still up after the drag");

  const canvasBox = () => evaluate(`(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height };
  })()`);
  if (device.mobile) {
    // On its side the phone shows the game at the shape it started with, between bars, as
    // sharp as the pixels allow; upright again it fills the screen as before. The game's
    // points never change (its screens are laid out once).
    const turn = (width, height, type, angle) => send("Emulation.setDeviceMetricsOverride", {
      width, height, deviceScaleFactor: device.ratio, mobile: true, screenOrientation: { type, angle } });
    await turn(device.height, device.width, "landscapePrimary", 90);
    const sideways = await waitFor("the canvas fits the sideways screen", `(() => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      return Math.abs(r.height - ${device.width}) < 1 && Math.abs(c.height - r.height * ${device.ratio}) <= 1 &&
        { width: c.width, height: c.height, left: r.left, cssWidth: r.width, cssHeight: r.height };
    })()`, 10000);
    if (sideways) {
      const expectedWidth = device.width * game.width / game.height;
      check(Math.abs(sideways.cssWidth - expectedWidth) < 1 &&
              Math.abs(sideways.left - (device.height - expectedWidth) / 2) < 1 &&
              Math.abs(sideways.width - sideways.cssWidth * device.ratio) <= 1,
            `on its side: the game at its shape, ${sideways.cssWidth.toFixed(1)}x${sideways.cssHeight} CSS pixels ` +
              `centred at ${sideways.left.toFixed(1)}, ${sideways.width}x${sideways.height} pixels`);
      await screenshot("sideways.png");
    }
    await turn(device.width, device.height, "portraitPrimary", 0);
    const upright = await waitFor("the canvas fills the upright screen again", `(() => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      return r.width === ${game.width} && r.height === ${game.height} && c.width === ${game.width * device.ratio} &&
        c.height === ${game.height * device.ratio};
    })()`, 10000);
    check(upright && !seen.some((line) => /^web: the game sees/.test(line) && !line.endsWith(` ${device.points} points`)),
          `upright again: the whole screen, and the game still sees ${device.points} points`);
    const pause = await evaluate(tagBox("pauseBtn"));
    check(pause && pause.x + pause.width <= game.left + game.width + 1 && pause.y >= game.top - 1,
          "the pause button is where the screen shows it");
  }

  // A hidden page (another tab, the phone's home screen) is the game in the background: the
  // battle stands still and is silent; shown again, it comes back to the foreground. The
  // page's visibility is set as the browser would set it.
  const activations = async () =>
    (await evaluate("Module.searchlight.analytics()")).filter((r) => r.endsWith("\tdidBecomeActive")).length;
  const setHidden = (hidden) => evaluate(`(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? "hidden" : "visible"}" });
    document.dispatchEvent(new Event("visibilitychange"));
    return true;
  })()`);
  const shownBefore = await activations();
  await setHidden(true);
  await waitFor("the page's sound stops while it is hidden", `Module.slAudio.context.state === "suspended"`, 5000);
  check(!(await evaluate(screenKept)), "the hidden page lets the screen go");
  await sleep(300);
  const still0 = await screenshot("hidden.png");
  await sleep(700);
  const still1 = await screenshot("hidden-later.png");
  check(still0.rgba.equals(still1.rgba), "the battle stands still while the page is hidden");
  await setHidden(false);
  await waitFor("the game comes back to the foreground when the page shows again",
                `Module.searchlight.analytics().filter((r) => r.endsWith("\\tdidBecomeActive")).length === ${shownBefore + 1}`,
                5000);
  await waitFor("the sound resumes when the page shows again", `Module.slAudio.context.state === "running"`, 5000);
  check(await waitFor("the screen is kept on again when the page shows", screenKept, 5000),
        "shown again, the battle keeps the screen on again");
  await sleep(500);
  const moving = await screenshot("shown.png");
  check(!moving.rgba.equals(still1.rgba), "the battle goes on when the page shows again");
  // A browser that keeps the page silent on its way back until a gesture (phones do): the
  // first touch or click after it brings the sound back.
  await evaluate(`Module.slAudio.context.suspend().then(() => true)`);
  await waitFor("the sound waits for a gesture", `Module.slAudio.context.state === "suspended"`, 5000);
  await tap(inGame(0.5, 0.3));
  check(await waitFor("the sound resumes at the first gesture", `Module.slAudio.context.state === "running"`, 5000),
        "the first gesture after the page came back resumes the sound");

  if (!device.mobile) {
    // A lost WebGL context (a phone drops it under memory pressure) comes back drawn.
    const lose = `document.getElementById("canvas").getContext("webgl").getExtension("WEBGL_lose_context")`;
    const activeBefore = await activations();
    await evaluate(`(window.slLose = ${lose}).loseContext(), true`);
    await waitForLog("the game heard that the WebGL context was lost", /^web: the WebGL context was lost/);
    await sleep(300);
    await evaluate("window.slLose.restoreContext(), true");
    await waitForLog("the game has its WebGL context back", /^web: the WebGL context is back$/);
    await sleep(800);
    const again = await screenshot("after-lost-context.png");
    check(brightCentre(again, game, device.ratio) !== null && (await evaluate(tagBox("pauseBtn"))) !== null,
          "the battle and the HUD are drawn again after the lost context");
    // As on a phone's return from the background: the game was told it is active again (and
    // so built its own shader programs anew).
    check((await activations()) === activeBefore + 1, "the game came back to the foreground once");
  }

  // Nothing went wrong on the way.
  const trouble = seen.filter((line) => /^exception|Aborted|can't load|cannot find|not found|failed/i.test(line));
  check(trouble.length === 0, "no errors in the log" + (trouble.length ? ": " + trouble.slice(0, 5).join(" | ") : ""));
  await devtools.send("Target.closeTarget", { targetId });
}

// A browser that gives the page no WebGL: the page says why the game cannot run, and keeps
// saying it.
async function withoutWebGL(devtools, port) {
  console.log("-- a browser without WebGL");
  const { targetId } = await devtools.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await devtools.send("Target.attachToTarget", { targetId, flatten: true });
  const send = (method, params) => devtools.send(method, params, sessionId);
  await send("Page.enable");
  await send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  })()` });
  await send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  const expected = "Searchlight cannot run here: the browser gives no WebGL context for #canvas";
  let status = null;
  for (const until = Date.now() + TIMEOUT_MS; Date.now() < until && status !== expected; await sleep(100)) {
    const { result } = await send("Runtime.evaluate", {
      expression: `document.getElementById("status").textContent`, returnByValue: true });
    status = result.value;
  }
  await sleep(500);  // past the loader's last words
  const { result } = await send("Runtime.evaluate", {
    expression: `document.getElementById("status").textContent`, returnByValue: true });
  check(result.value === expected, `the page says "${result.value}"`);
  await devtools.send("Target.closeTarget", { targetId });
}

// A page whose tab crashes right after the game saved keeps the save: Play is clicked, the
// tab is crashed as soon as its count is stored, and a new page finds it.
async function crashedAfterASave(devtools, port) {
  console.log("-- a page crashed right after a save");
  const open = async () => {
    const { targetId } = await devtools.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await devtools.send("Target.attachToTarget", { targetId, flatten: true });
    const send = (method, params) => devtools.send(method, params, sessionId);
    const evaluate = async (expression) =>
      (await send("Runtime.evaluate", { expression, returnByValue: true })).result.value;
    await send("Emulation.setDeviceMetricsOverride", { width: 600, height: 800, deviceScaleFactor: 1, mobile: false });
    await send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
    let play = null;
    for (const until = Date.now() + TIMEOUT_MS; !play && Date.now() < until; await sleep(50)) {
      play = await evaluate(`Module.searchlight && Module.searchlight.tagBox("startBtn")`);
    }
    return { targetId, send, evaluate, play };
  };
  const plays = `(() => {
    const item = Object.keys(localStorage).find((name) => name.endsWith("vCountSession"));
    return item ? Number(localStorage.getItem(item)) : 0;
  })()`;
  const first = await open();
  if (!check(first.play !== null, "the page shows Play")) return;
  const before = await first.evaluate(plays);
  const at = { x: first.play.x + first.play.width / 2, y: first.play.y + first.play.height / 2 };
  await first.send("Input.dispatchMouseEvent", { type: "mousePressed", ...at, button: "left", buttons: 1, clickCount: 1 });
  await first.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...at, button: "left", buttons: 0, clickCount: 1 });
  let stored = before;
  for (const until = Date.now() + TIMEOUT_MS; stored === before && Date.now() < until;) stored = await first.evaluate(plays);
  first.send("Page.crash").catch(() => {});  // answers nothing: the tab is gone
  await sleep(300);
  await devtools.send("Target.closeTarget", { targetId: first.targetId }).catch(() => {});
  const second = await open();
  const after = await second.evaluate(plays);
  check(stored === before + 1 && after === stored,
        `the save made just before the crash is kept (battles started: ${before}, then ${stored}, after the crash ${after})`);
  await devtools.send("Target.closeTarget", { targetId: second.targetId });
}

// A page of its own in `browserContextId` (the browser's default context when undefined: the
// other sessions' storage), its DevTools calls, and waits with a limit.
async function openPage(devtools, name, browserContextId) {
  const { targetId } = await devtools.send("Target.createTarget", { url: "about:blank", browserContextId });
  const { sessionId } = await devtools.send("Target.attachToTarget", { targetId, flatten: true });
  const send = (method, params) => devtools.send(method, params, sessionId);
  const seen = [];
  devtools.on((message) => {
    if (message.sessionId !== sessionId || message.method !== "Runtime.consoleAPICalled") return;
    const line = message.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    seen.push(line);
    log.push(name + ": " + line);
  });
  await send("Runtime.enable");
  await send("Page.enable");
  const evaluate = evaluator(send);
  const waitFor = async (what, expression, timeout = TIMEOUT_MS) => {
    for (const until = Date.now() + timeout; Date.now() < until; await sleep(50)) {
      const value = await evaluate(expression).catch(() => null);  // a page on its way gives no answer
      if (value) return value;
    }
    check(false, what + " (waited " + timeout / 1000 + " s)");
    return null;
  };
  const screenshot = async (file) => {
    const { data } = await send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(data, "base64");
    fs.writeFileSync(path.join(outDir, file), png);
    return decodePng(png);
  };
  const tagBox = (tag) => `Module.searchlight && Module.searchlight.tagBox(${JSON.stringify(tag)})`;
  const tap = async (p) => {
    await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y, id: 0 }] });
    await sleep(60);
    await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
  // Play tapped, the tutorial (if any) dismissed: the battle's HUD box, or null.
  const startBattle = async () => {
    const play = await waitFor("the main menu shows Play", tagBox("startBtn"));
    if (!play) return null;
    await tap(centre(play));
    let hud = null;
    for (const until = Date.now() + TIMEOUT_MS; !hud && Date.now() < until; await sleep(100)) {
      hud = await evaluate(tagBox("pauseBtn"));
      if (!hud && !(await evaluate(tagBox("startBtn")))) await tap({ x: 195, y: 380 });
    }
    return hud;
  };
  const close = () => devtools.send("Target.closeTarget", { targetId });
  return { targetId, send, evaluate, waitFor, screenshot, tagBox, tap, centre, startBattle, close, seen };
}

// The number of rows of the image, from `top` to `bottom` (CSS pixels at `ratio`), that hold
// anything brighter than the black of the page's bars.
function litRows(image, top, bottom, ratio) {
  let lit = 0;
  for (let y = Math.round(top * ratio); y < Math.round(bottom * ratio); ++y) {
    for (let x = 0; x < image.width; x += 3) {
      const i = (y * image.width + x) * 4;
      if (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] > 24) {
        ++lit;
        break;
      }
    }
  }
  return lit;
}

// A phone with a notch and a home indicator (its safe area emulated): the game stands inside
// the safe area, so the HUD and the dialogs are whole and nothing of the game is under the
// notch or the indicator.
async function notchedPhone(devtools, port) {
  const inset = { top: 47, bottom: 34, left: 0, right: 0 }, width = 390, height = 844, ratio = 2;
  console.log(`-- a phone with a notch: ${width}x${height} at ${ratio}, safe area ${inset.top} above, ${inset.bottom} below`);
  const page = await openPage(devtools, "notch");
  // The phone's vibration, heard on its way.
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
    window.slBuzzes = [];
    const vibrate = navigator.vibrate ? navigator.vibrate.bind(navigator) : () => false;
    navigator.vibrate = (pattern) => { window.slBuzzes.push(pattern); return vibrate(pattern); };
  })()` });
  await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: ratio, mobile: true });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.send("Emulation.setSafeAreaInsetsOverride", { insets: inset });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  const safe = { top: inset.top, bottom: height - inset.bottom };
  const inside = (box) => box && box.y >= safe.top - 0.5 && box.y + box.height <= safe.bottom + 0.5 &&
                          box.x >= -0.5 && box.x + box.width <= width + 0.5;
  const at = (box) => (box ? `${box.x.toFixed(0)},${box.y.toFixed(0)} ${box.width.toFixed(0)}x${box.height.toFixed(0)}` : "none");
  if (!(await page.waitFor("the main menu shows Play", page.tagBox("startBtn")))) return page.close();
  await page.waitFor("the loading screen has gone", `document.getElementById("loading").hidden`, 5000);
  const box = await page.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
                                            return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
  check(Math.abs(box.y - safe.top) < 0.5 && Math.abs(box.y + box.height - safe.bottom) < 0.5 && box.width === width,
        `the game fills the safe area (${at(box)})`);
  const menu = await page.screenshot("notch-menu.png");
  check(litRows(menu, 0, safe.top, ratio) === 0 && litRows(menu, safe.bottom, height, ratio) === 0 &&
          litRows(menu, safe.top, safe.bottom, ratio) > 0.9 * (safe.bottom - safe.top) * ratio,
        "nothing of the game under the notch or the home indicator, the game everywhere between");
  const menuTags = ["startBtn", "recordScore", "topBtn", "settingsBtn", "soundBtn"];
  const menuBoxes = await Promise.all(menuTags.map((tag) => page.evaluate(page.tagBox(tag))));
  check(menuBoxes.every(inside), "the main menu is whole: " + menuTags.map((t, i) => `${t} ${at(menuBoxes[i])}`).join(", "));
  const hud = await page.startBattle();
  const scores = await page.evaluate(page.tagBox("scores"));
  check(inside(hud) && inside(scores), `the HUD is whole: pause ${at(hud)}, score ${at(scores)}`);
  await sleep(500);
  await page.screenshot("notch-battle.png");
  if (hud) {
    await page.tap(page.centre(hud));
    const dialogTags = ["restartBtn", "closeBtn", "menuBtn", "soundBtn"];
    await page.waitFor("the pause dialog opens", page.tagBox("closeBtn"), 5000);
    const dialog = await Promise.all(dialogTags.map((tag) => page.evaluate(page.tagBox(tag))));
    check(dialog.every(inside), "the pause dialog is whole: " + dialogTags.map((t, i) => `${t} ${at(dialog[i])}`).join(", "));
    await sleep(400);
    await page.screenshot("notch-pause.png");
    // Back to the battle, left to the bombers: every floor that falls buzzes the phone.
    await page.tap(page.centre(await page.evaluate(page.tagBox("closeBtn"))));
    const t0 = Date.now();
    const buzzes = await page.waitFor("a floor falls and the phone buzzes", "window.slBuzzes.length > 0 && window.slBuzzes", 60000);
    console.log(`       (the first floor fell after ${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    check(buzzes && buzzes.every((b) => b === 60), `a falling floor buzzes the phone (${JSON.stringify(buzzes)})`);
  }
  await page.close();
}

// The game's own loading screen shows while the content comes (a slow network makes it last):
// its title and a brass-framed bar that fills, from the page alone (a few kilobytes), until
// the first frame.
async function loadingScreen(devtools, port) {
  console.log("-- the loading screen, on a slow network");
  const { browserContextId } = await devtools.send("Target.createBrowserContext");
  const page = await openPage(devtools, "loading", browserContextId);
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send("Network.enable");
  await page.send("Network.emulateNetworkConditions",
                  { offline: false, latency: 40, downloadThroughput: 3e6 / 8, uploadThroughput: 1e6 / 8 });
  const sizes = {};
  devtools.on((message) => {
    if (message.method === "Network.responseReceived") sizes[message.params.requestId] = message.params.response.url;
    if (message.method === "Network.loadingFinished" && /index\.html$/.test(sizes[message.params.requestId] || "")) {
      sizes.page = message.params.encodedDataLength;
    }
  });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  const shown = `(() => { const l = document.getElementById("loading"), p = document.getElementById("progress");
    return !l.hidden && getComputedStyle(l).opacity === "1" && document.querySelector("#loading h1").textContent === "Searchlight" &&
           { progress: parseFloat(p.style.width) || 0 }; })()`;
  const first = await page.waitFor("the loading screen shows", shown, 10000);
  let filling = null;
  for (const until = Date.now() + 30000; Date.now() < until; await sleep(100)) {
    const now = await page.evaluate(shown).catch(() => null);
    if (!now) break;
    if (now.progress > 0 && now.progress < 100 && !filling) {
      filling = now;
      const picture = await page.screenshot("loading.png");
      // The title's brass letters and the bar's frame, on the night sky.
      let brass = 0;
      for (let i = 0; i < picture.rgba.length; i += 4) {
        const [r, g, b] = [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]];
        if (r > 180 && g > 140 && b < 170 && r > b + 40) ++brass;
      }
      check(brass > 2000, `the loading screen draws its title and bar (${brass} brass pixels)`);
    }
  }
  check(first && filling, `the bar fills while the content comes (${filling ? filling.progress : "-"} % seen)`);
  await page.waitFor("the first frame takes the loading screen away",
                     `document.getElementById("loading").hidden && performance.getEntriesByName("searchlight-first-frame").length === 1`);
  check(sizes.page > 0 && sizes.page < 10240, `the loading screen comes with the page itself (${sizes.page} bytes)`);
  await page.close();
  await devtools.send("Target.disposeBrowserContext", { browserContextId });
}

// The battle's pictures and the sounds come after the first frame, in a pack of their own. On
// a slow network a player may press Play before it has come: the start button spins, and the
// battle starts once the pictures are there. The pack is held back here until the test lets
// it go, on a network slowed as the loading screen's test slows it.
async function battleBeforeItsPictures(devtools, port) {
  console.log("-- Play before the battle's pictures came");
  const { browserContextId } = await devtools.send("Target.createBrowserContext");
  const page = await openPage(devtools, "later", browserContextId);
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.send("Network.enable");
  await page.send("Network.emulateNetworkConditions",
                  { offline: false, latency: 40, downloadThroughput: 12e6 / 8, uploadThroughput: 2e6 / 8 });
  const held = [];
  let firstFrameWhenAsked = null;
  devtools.on((message) => {
    if (message.method !== "Fetch.requestPaused") return;
    held.push(message.params.requestId);
    page.evaluate(`performance.getEntriesByName("searchlight-first-frame").length`).then((n) => { firstFrameWhenAsked = n; });
  });
  await page.send("Fetch.enable", { patterns: [{ urlPattern: "*searchlight-later.data*" }] });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  await page.waitFor("the first frame", `performance.getEntriesByName("searchlight-first-frame").length === 1`);
  const play = await page.waitFor("the main menu shows Play", page.tagBox("startBtn"));
  for (const until = Date.now() + 10000; (!held.length || firstFrameWhenAsked === null) && Date.now() < until;) {
    await sleep(50);
  }
  check(held.length === 1 && firstFrameWhenAsked === 1,
        `the rest of the content is asked for after the first frame (${held.length} request(s))`);
  if (!play || !held.length) {
    await page.close();
    await devtools.send("Target.disposeBrowserContext", { browserContextId });
    return;
  }
  const inside = (image, box, ratio) => {  // the pixels of the box, as one string
    const out = [];
    for (let y = Math.round(box.y * ratio); y < Math.round((box.y + box.height) * ratio); ++y)
      for (let x = Math.round(box.x * ratio); x < Math.round((box.x + box.width) * ratio); ++x)
        out.push(image.rgba.subarray((y * image.width + x) * 4, (y * image.width + x) * 4 + 3).join(","));
    return out;
  };
  await page.waitFor("the loading screen goes", `document.getElementById("loading").hidden`);
  const before = await page.screenshot("later-menu.png");
  await page.tap(page.centre(play));
  await sleep(1500);
  const waiting = await page.screenshot("later-waiting.png");
  check(!(await page.evaluate(page.tagBox("pauseBtn"))) && (await page.evaluate(page.tagBox("startBtn"))),
        "Play waits: the menu stays, no battle yet");
  const a = inside(before, play, 2), b = inside(waiting, play, 2);
  const changed = a.filter((p, i) => p !== b[i]).length;
  check(changed > a.length / 50, `the start button spins while it waits (${changed} of ${a.length} pixels changed)`);
  check(await page.evaluate(`performance.getEntriesByName("searchlight-content-arrived").length === 0`),
        "the battle's pictures have not come yet");

  await page.send("Fetch.continueRequest", { requestId: held[0] });
  await page.send("Fetch.disable");
  const hud = await page.startBattle();
  check(!!hud, "the battle starts once its pictures have come");
  check(page.seen.some((line) => /^content: \d+ files came after the first frame/.test(line)),
        "the log says the rest of the content came");
  check(!page.seen.some((line) => /can't find|cannot find|not a PNG/.test(line)),
        "no picture or sound was missing on the way");
  if (hud) await page.screenshot("later-battle.png");
  await page.close();
  await devtools.send("Target.disposeBrowserContext", { browserContextId });
}

// A browser with a share sheet (a phone's): VK's button hands the post's text and link to the
// sheet instead of opening VK's share page, and the game hears the outcome through its
// callbacks as before: a post shared completes, a sheet closed unshared fails.
async function sharedThroughTheSheet(devtools, port) {
  console.log("-- sharing through the browser's share sheet");
  const page = await openPage(devtools, "share");
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  // The sheet as a phone's browser gives it; `slSheetAnswer` says how the player closes it.
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
    window.slShared = [];
    window.slSheetAnswer = "share";
    navigator.share = (data) => {
      window.slShared.push(data);
      return window.slSheetAnswer === "share" ? Promise.resolve()
                                              : Promise.reject(new DOMException("closed", "AbortError"));
    };
    navigator.canShare = () => true;
    window.open = (...args) => { (window.slTabs = window.slTabs || []).push(args[0]); return null; };
  })()` });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  const vk = await page.waitFor("the main menu shows VK's button", page.tagBox("vkBtn"));
  if (!vk) return page.close();
  const posted = `Module.searchlight.analytics().filter((r) => r.endsWith("\\tlogEvent\\tMarcketing\\tpostVKComplited")).length`;
  const before = await page.evaluate(posted);
  await page.tap(page.centre(vk));
  const shared = await page.waitFor("the share sheet was offered the post", "window.slShared.length === 1 && window.slShared[0]", 10000);
  check(shared && /Searchlight/i.test(shared.text) && /^https:\/\//.test(shared.url || ""),
        `the sheet has the post's text and the game's link (${JSON.stringify(shared)})`);
  check(await page.waitFor("the post completes", `${posted} === ${before + 1}`, 10000),
        "a post shared through the sheet completes, as the game's callback tells it");
  check((await page.evaluate("(window.slTabs || []).length")) === 0, "no share page opened in a tab");
  await page.evaluate(`window.slSheetAnswer = "close", true`);
  await sleep(300);
  await page.tap(page.centre(vk));
  await page.waitFor("the sheet was offered the second post", "window.slShared.length === 2", 10000);
  for (const until = Date.now() + 5000; Date.now() < until && !page.seen.some((l) => /not shared \(AbortError\)/.test(l));) await sleep(50);
  await sleep(500);
  check(page.seen.some((l) => /not shared \(AbortError\)/.test(l)) && (await page.evaluate(posted)) === before + 1,
        "a sheet closed unshared is no post");
  await page.close();
}

// Full screen holds a phone upright: F11 (or an installed game's full screen) asks the browser
// to lock the orientation to portrait, where it lets a page.
async function uprightInFullScreen(devtools, port) {
  console.log("-- full screen holds the phone upright");
  const page = await openPage(devtools, "fullscreen");
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
    window.slLocks = [];
    if (screen.orientation) screen.orientation.lock = (kind) => { window.slLocks.push(kind); return Promise.resolve(); };
  })()` });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  if (!(await page.waitFor("the main menu shows Play", page.tagBox("startBtn")))) return page.close();
  check((await page.evaluate("window.slLocks.length")) === 0, "a page in a tab leaves the orientation to the phone");
  const key = (type) => page.send("Input.dispatchKeyEvent", { type, key: "F11", code: "F11", windowsVirtualKeyCode: 122 });
  await key("rawKeyDown");
  await key("keyUp");
  const full = await page.waitFor("F11 makes the page full screen", "!!document.fullscreenElement", 5000);
  const locks = await page.waitFor("the orientation is locked", "window.slLocks.length > 0 && window.slLocks", 5000);
  check(full && locks && locks.every((kind) => kind === "portrait"), `full screen locks the orientation to portrait (${JSON.stringify(locks)})`);
  await page.close();
}

// The page kept for a phone without a network: a copy of the page is served, its manifest
// and icons are read, its service worker keeps the build whole, a new build replaces it whole
// (and one whose files do not match is not kept at all), and with the server gone a reload
// still shows the main menu, starts a battle and keeps the saves.
async function keptOffline(devtools) {
  console.log("-- the page kept offline");
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "sl-page-"));
  fs.cpSync(pageDir, copy, { recursive: true });
  const server = await serve(copy);
  const url = `http://127.0.0.1:${server.port}/index.html`;
  const { browserContextId } = await devtools.send("Target.createBrowserContext");
  const phone = async (name) => {
    const page = await openPage(devtools, name, browserContextId);
    await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return page;
  };
  const kept = `(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith("searchlight-"));
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1)) : [];
    return { names, files: files.sort() };
  })()`;
  const keptText = (name) => `(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith("searchlight-"));
    const response = await (await caches.open(names[0])).match(${JSON.stringify(name)});
    return response ? response.text() : null;
  })()`;
  const plays = `(() => { const item = Object.keys(localStorage).find((n) => n.endsWith("vCountSession"));
                          return item ? Number(localStorage.getItem(item)) : 0; })()`;
  const remake = (marker) => {
    // A new build: the page changed, its service worker written again as the build does.
    fs.appendFileSync(path.join(copy, "index.html"), `<!-- ${marker} -->\n`);
    const files = fs.readdirSync(copy).filter((f) => f !== "sw.js");
    const made = require("child_process").spawnSync("python3",
      [path.join(__dirname, "..", "..", "host", "web", "make_service_worker.py"),
       path.join(__dirname, "..", "..", "host", "web", "sw.js.in"), path.join(copy, "sw.js"), copy, ...files]);
    if (made.status !== 0) throw new Error("make_service_worker.py: " + made.stderr);
    stamp();
  };
  // The server's Last-Modified counts whole seconds, and a browser that asks "modified since?"
  // takes the same second for the same file: each build's files get a second of their own.
  let builds = 0;
  const stamp = () => {
    const when = Date.now() / 1000 + 10 * ++builds;
    for (const file of ["index.html", "sw.js"]) fs.utimesSync(path.join(copy, file), when, when);
  };
  const build = () => /"version": "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(copy, "sw.js"), "utf8"))[1];

  let page = await phone("offline");
  await page.send("Page.navigate", { url });
  await page.waitFor("the first visit shows Play", page.tagBox("startBtn"));
  // What a phone needs to offer "Add to Home screen".
  const manifest = await page.evaluate(`(async () => {
    const href = document.querySelector('link[rel="manifest"]').href, m = await (await fetch(href)).json();
    const icons = await Promise.all(m.icons.map(async (icon) => {
      const response = await fetch(new URL(icon.src, href));
      const picture = await createImageBitmap(await response.blob());
      return { sizes: icon.sizes, purpose: icon.purpose || "any", type: response.headers.get("content-type"),
               real: picture.width + "x" + picture.height };
    }));
    return { display: m.display, fallback: m.display_override, orientation: m.orientation, theme: m.theme_color,
             background: m.background_color, start: m.start_url, name: m.name, icons };
  })()`);
  const icon = (size, purpose) => manifest.icons.some((i) => i.sizes === size && i.real === size && i.type === "image/png" &&
                                                              i.purpose.split(" ").includes(purpose));
  check(manifest.display === "fullscreen" && manifest.fallback.join() === "fullscreen,standalone" &&
          manifest.orientation === "portrait" && /^#[0-9a-f]{6}$/.test(manifest.theme) &&
          /^#[0-9a-f]{6}$/.test(manifest.background) && manifest.start && manifest.name === "Searchlight",
        `the manifest: full screen, then standalone, upright, its colours (${JSON.stringify({ ...manifest, icons: undefined })})`);
  check(icon("192x192", "any") && icon("512x512", "any") && icon("512x512", "maskable"),
        `the manifest's icons load at their sizes, one maskable (${manifest.icons.map((i) => i.sizes + " " + i.purpose + " " + i.real).join(", ")})`);
  const v1 = build();
  const controlled = await page.waitFor("the service worker controls the page",
    `navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === "activated"`);
  const first = await page.evaluate(kept);
  const pageFiles = fs.readdirSync(copy).filter((f) => f !== "sw.js").sort();
  check(controlled && first.names.join() === "searchlight-" + v1 && first.files.join() === pageFiles.join(),
        `the build is kept whole under its own name (${first.names.join()}: ${first.files.length} files)`);

  // A build whose files are not all its own (a server half updated) is not kept at all.
  const index = fs.readFileSync(path.join(copy, "index.html"));
  remake("a half-served build");
  fs.writeFileSync(path.join(copy, "index.html"), index);  // sw.js names a page that is not served
  stamp();
  // How the new worker's install ends: "installed", or "redundant" when it gave up.
  const installed = `(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update();
    const w = r.installing || r.waiting;
    if (!w) return "no new worker";
    const state = w.state !== "installing" ? w.state
      : await new Promise((done) => w.addEventListener("statechange", () => { if (w.state !== "installing") done(w.state); }));
    // A worker the browser's own update check took over from (the same script) is not a failure.
    return state === "redundant" && r.waiting ? "installed" : state;
  })()`;
  const halfServed = await page.evaluate(installed);
  const stillOld = await page.evaluate(kept);
  check(halfServed === "redundant" && stillOld.names.join() === "searchlight-" + v1 && stillOld.files.length === pageFiles.length,
        `a build whose files do not match is not kept (its worker: ${halfServed}); the old one stays whole (${stillOld.names.join()})`);

  // A real new build replaces the old one whole once no page of the old one is open.
  fs.unlinkSync(path.join(copy, "index.html"));
  fs.writeFileSync(path.join(copy, "index.html"), index);
  remake("the next build");
  const v2 = build();
  const next = await page.evaluate(installed);
  check(next === "installed", `the new build's worker is installed and waits (${next}` +
          page.seen.filter((l) => /not kept/.test(l)).map((l) => "; " + l).join("") + ")");
  const meanwhile = await page.evaluate(`(async () => ({
    names: await caches.keys(), page: await (await fetch("index.html")).text(),
    files: (await (await caches.open("searchlight-${v1}")).keys()).length }))()`);
  check(meanwhile.names.includes("searchlight-" + v1) && meanwhile.files === pageFiles.length &&
          !/the next build/.test(meanwhile.page),
        `the open page keeps its own build meanwhile (kept: ${meanwhile.names.join(", ")})`);
  await page.close();
  // The new build takes over once no page of the old one is open: the next page opened after
  // that (a page opened while the old one was still closing is the old build's, whole).
  const newBuildActive = `navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.active &&
    !r.waiting && r.active.scriptURL.endsWith("sw.js") && caches.has("searchlight-${v2}") &&
    caches.keys().then((k) => k.filter((n) => n.startsWith("searchlight-")).join() === "searchlight-${v2}"))`;
  for (let attempt = 0; attempt < 3; ++attempt) {
    page = await phone("offline-new-build");
    await page.send("Page.navigate", { url });
    await page.waitFor("the new build shows Play", page.tagBox("startBtn"));
    if (await page.evaluate(`new Promise((done) => setTimeout(() => done(${newBuildActive}), 2000))`)) break;
    await page.close();
    await sleep(1000);
  }
  await page.waitFor("the new build's worker controls the page", `(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r.active && !r.waiting && navigator.serviceWorker.controller &&
           (await caches.keys()).filter((n) => n.startsWith("searchlight-")).join() === "searchlight-${v2}";
  })()`, 30000);
  const second = await page.evaluate(kept);
  const keptPage = await page.evaluate(keptText("index.html"));
  check(second.names.join() === "searchlight-" + v2 && second.files.length === pageFiles.length &&
          /the next build/.test(keptPage || ""),
        `the new build replaced the old one whole (${second.names.join()}: ${second.files.length} files, ` +
          `its page ${keptPage ? (/the next build/.test(keptPage) ? "the new one" : "another") : "missing"})`);

  // A battle started online is saved.
  const before = (await page.evaluate(plays)) + 1;
  await page.startBattle();
  check(await page.waitFor("the battle's start is saved", `${plays} === ${before}`, 5000), `a battle started (${before})`);

  // The network gone: the page reloads from what was kept, plays and keeps its saves.
  server.stop();
  await sleep(300);
  check(!(await page.evaluate(`fetch("not-the-page", { cache: "no-store" }).then(() => true, () => false)`)),
        "the server is gone (what is not the page's cannot be fetched)");
  await page.send("Page.reload", { ignoreCache: true });
  const offlinePlay = await page.waitFor("the main menu draws with the network gone", page.tagBox("startBtn"));
  if (offlinePlay) {
    await sleep(500);
    const menu = await page.screenshot("offline-menu.png");
    check(litRows(menu, 100, 800, 2) > 1000, "the offline page draws the main menu");
  }
  check((await page.evaluate(plays)) === before, `the saves are there offline (battles started: ${before})`);
  const hud = await page.startBattle();
  check(hud !== null, "a battle starts with the network gone");
  check(await page.waitFor("the battle's start is saved offline", `${plays} === ${before + 1}`, 5000),
        `the battle's start is saved offline (${before + 1})`);
  await page.screenshot("offline-battle.png");
  const trouble = page.seen.filter((line) => /^exception|Aborted|can't load|cannot find|not found|failed/i.test(line));
  check(trouble.length === 0, "no errors in the offline page's log" + (trouble.length ? ": " + trouble.slice(0, 5).join(" | ") : ""));
  await page.close();
  await devtools.send("Target.disposeBrowserContext", { browserContextId });
  fs.rmSync(copy, { recursive: true, force: true });
}

// A page going away during a battle credits it: a battle is started, runs a moment, and the
// page is hidden for good (pagehide); the log says the battle was credited with the points
// the storage gained.
async function closedDuringABattle(devtools, port) {
  console.log("-- a page closed during a battle");
  const page = await openPage(devtools, "closed");
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  const scores = `(() => {
    const item = Object.keys(localStorage).find((name) => name.endsWith("vScores"));
    return item ? Number(localStorage.getItem(item)) : 0;
  })()`;
  await page.waitFor("the main menu shows Play", page.tagBox("startBtn"));
  const before = await page.evaluate(scores);
  if (!(await page.startBattle())) return page.close();
  await sleep(1500);
  await page.evaluate(`dispatchEvent(new PageTransitionEvent("pagehide", { persisted: false })), 0`);
  const line = page.seen.find((text) => /the game was closed during a battle; its score of \d+ was credited/.test(text));
  const credited = line ? Number(/its score of (\d+)/.exec(line)[1]) : -1;
  const after = await page.evaluate(scores);
  check(line !== undefined && after === before + credited,
        `a battle under way when the page goes away is credited (stored ${before}, then ${after}; ${line || "no line"})`);
  await page.close();
}

// A pad played in the browser (the Gamepad API, a standard pad made up by the test): A
// starts a battle from the menu and dismisses the tutorial, Start pauses it. And the music
// heard: the menu's after the first gesture, the battle's once it runs.
async function playedWithAPadAndHeard(devtools, port) {
  console.log("-- a pad, and the music");
  const page = await openPage(devtools, "pad");
  await page.send("Emulation.setDeviceMetricsOverride", { width: 600, height: 800, deviceScaleFactor: 1, mobile: false });
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.slPad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0], buttons };
    window.slPress = (index, down) => {
      Object.assign(buttons[index], { pressed: down, touched: down, value: down ? 1 : 0 });
      window.slPad.timestamp = performance.now();
    };
    navigator.getGamepads = () => [window.slPad];
  })()` });
  await page.send("Page.navigate", { url: `http://127.0.0.1:${port}/index.html` });
  const play = await page.waitFor("the main menu shows Play", page.tagBox("startBtn"));
  if (!play) return page.close();
  // A click on the sky above Play is the page's first gesture: nothing else happens.
  await page.send("Input.dispatchMouseEvent", { type: "mousePressed", x: play.x + play.width / 2, y: 60, button: "left", clickCount: 1 });
  await page.send("Input.dispatchMouseEvent", { type: "mouseReleased", x: play.x + play.width / 2, y: 60, button: "left", clickCount: 1 });
  const music = `(() => { const a = Module.slAudio; return a && a.context && a.context.state === "running" && a.music &&
                    a.music.level.gain.value > 0 && a.buffers.indexOf(a.music.source.buffer); })()`;
  const menuMusic = await page.waitFor("the menu's music plays after the first gesture", music, 10000);
  const press = async (index) => {
    await page.evaluate(`slPress(${index}, true)`);
    await sleep(150);
    await page.evaluate(`slPress(${index}, false)`);
    await sleep(150);
  };
  let hud = null;
  for (const until = Date.now() + TIMEOUT_MS; !hud && Date.now() < until;) {
    await press(0);  // A: Play, then the tutorial's dismissal
    hud = await page.evaluate(page.tagBox("pauseBtn"));
  }
  check(hud !== null, "the pad's A starts a battle from the menu and dismisses the tutorial");
  if (!hud) return page.close();
  const battleMusic = await page.waitFor("the battle's music plays", `${music} !== ${menuMusic} && ${music}`, 10000);
  check(menuMusic && battleMusic && battleMusic !== menuMusic,
        `the menu's music after the first gesture, then the battle's (buffers ${menuMusic} and ${battleMusic})`);
  await press(9);  // Start
  check(await page.waitFor("Start pauses the battle", page.tagBox("restartBtn"), 5000), "the pad's Start pauses the battle");
  await page.close();
}

// Writes the log, says how it went and ends the run (the exit handler ends the children).
let finished = false;
function finish() {
  if (finished) return;
  finished = true;
  if (browser) browser.closing = true;
  fs.writeFileSync(path.join(outDir, "console.log"), log.join("\n") + "\n");
  console.log(failures.length ? `${failures.length} check(s) failed; see ${outDir}` : "all checks passed");
  process.exit(failures.length ? 1 : 0);
}

setTimeout(() => {
  check(false, `the test ended within ${WATCHDOG_MS / 1000} s`);
  finish();
}, WATCHDOG_MS);

main()
  .catch((error) => check(false, "the test ran to its end: " + error.stack))
  .finally(finish);
