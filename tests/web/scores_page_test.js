#!/usr/bin/env node
// scores_page_test.js — the page's sessions reach a real score server and are verified.
//
//   node scores_page_test.js PAGE_DIR OUT_DIR SERVER_PROGRAM GAME_PROGRAM CONTENT_DIR
//
// Starts searchlight-server on a free loopback port (SQLite in a temporary folder, the
// page's origin allowed), serves PAGE_DIR on 127.0.0.1 and opens it in headless Chromium as
// a phone with "?server=" naming that server. A battle is played with touches and the page
// reloaded: the session the page recorded goes to the server, which replays it with the
// desktop's program and verifies it with the score the page saved. Then a second session is
// played and the page reloaded while offline: the run waits in the queue, and goes (and is
// verified, starting where the first left the player) once the network is back. The
// leaderboard screen shows the server's board online and, offline, the page's own board
// with the line that says the server cannot be reached. Both
// servers, the browser and the temporary folders end with the test, however it ends; every
// wait has a limit, and the whole run is stopped after WATCHDOG_MS.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const { children, serve, launchChromium, DevTools, failures, check, sleep, evaluator } = require("./browser_kit.js");

const TIMEOUT_MS = 30000;
const HUNT_MS = Number(process.env.SL_SCORES_HUNT_MS) || 10000;  // how long a battle is played at least (ms)
const POINTS = { width: 768, height: 1662 };  // what the game sees at 390 × 844 CSS pixels
const WATCHDOG_MS = 200000;

const [pageDir, outDir, serverProgram, gameProgram, contentDir] = process.argv.slice(2);
if (!contentDir) {
  console.error("usage: scores_page_test.js PAGE_DIR OUT_DIR SERVER_PROGRAM GAME_PROGRAM CONTENT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sl-scores-page-"));
process.on("exit", () => fs.rmSync(work, { recursive: true, force: true }));

const log = [];
function finish() {
  fs.writeFileSync(path.join(outDir, "scores-page.log"), log.join("\n") + "\n");
  console.log(failures.length ? `${failures.length} failed:\n  ` + failures.join("\n  ") : "every check passed");
  process.exit(failures.length ? 1 : 0);
}
setTimeout(() => {
  check(false, `the whole test ended within ${WATCHDOG_MS / 1000} s`);
  finish();
}, WATCHDOG_MS).unref();

// The score server on a free loopback port; resolves to its port.
async function startScoreServer(origin) {
  const portFile = path.join(work, "port");
  const server = spawn(serverProgram, ["--listen", "127.0.0.1:0", "--port-file", portFile, "--database",
                                       path.join(work, "scores.db"), "--workers", "1", "--content", contentDir,
                                       "--game", gameProgram, "--cors-origin", origin],
                       { stdio: ["ignore", "ignore", "pipe"] });
  children.push(server);
  let said = "";
  server.stderr.on("data", (chunk) => { said = (said + chunk).slice(-4000); });
  for (const until = Date.now() + TIMEOUT_MS; Date.now() < until; await sleep(50)) {
    const text = fs.existsSync(portFile) ? fs.readFileSync(portFile, "utf8").trim() : "";
    if (text) return Number(text);
    if (server.exitCode !== null) break;
  }
  throw new Error("the score server did not start: " + said);
}

// GET `route` of the score server as JSON.
function getJson(port, route) {
  return new Promise((resolve, reject) => {
    http.get({ host: "127.0.0.1", port, path: route }, (res) => {
      let body = "";
      res.on("data", (chunk) => { body += chunk; });
      res.on("end", () => {
        try { resolve({ status: res.statusCode, body: JSON.parse(body) }); } catch (e) { reject(e); }
      });
    }).on("error", reject);
  });
}

// The replay of run `id` as the server keeps it, into OUT_DIR (for a look when a check fails).
function keepReplay(port, id, name) {
  return new Promise((resolve) => {
    http.get({ host: "127.0.0.1", port, path: `/v1/runs/${encodeURIComponent(id)}/replay` }, (res) => {
      const file = fs.createWriteStream(path.join(outDir, name));
      res.pipe(file);
      file.on("finish", resolve);
    }).on("error", () => resolve());
  });
}

// The state the desktop's program ends the replay at `file` in (its report's "sceneState").
function nativeEndState(file) {
  const report = path.join(work, "native-report.json");
  const run = require("child_process").spawnSync(gameProgram,
    ["--headless", "--no-drawing", "--content", contentDir, "--replay", file, "--report", report], { encoding: "utf8" });
  if (run.status !== 0) return "the native replay failed: " + run.stderr;
  return JSON.parse(fs.readFileSync(report, "utf8")).sceneState;
}
// The state the page left for its session `id` when it went away.
const pageEndState = (evaluate, id) =>
  evaluate(`localStorage.getItem(${JSON.stringify("searchlight-session-state " + id)})`);

// The verdict of run `id`, once it is no longer pending.
async function verdict(port, id) {
  for (const until = Date.now() + 60000; Date.now() < until; await sleep(100)) {
    const { body } = await getJson(port, `/v1/runs/${encodeURIComponent(id)}`);
    if (body.status !== "pending") return body;
  }
  return { status: "still pending after 60 s" };
}

async function main() {
  const pages = await serve(pageDir);
  const origin = `http://127.0.0.1:${pages.port}`;
  const scorePort = await startScoreServer(origin);
  const url = `${origin}/index.html?server=${encodeURIComponent(`http://127.0.0.1:${scorePort}`)}`;
  const profile = fs.mkdtempSync(path.join(work, "profile-"));
  const browser = launchChromium(profile, (why) => {
    check(false, why);
    finish();
  });
  const devtools = new DevTools(browser.stdio[3], browser.stdio[4]);
  const { targetId } = await devtools.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await devtools.send("Target.attachToTarget", { targetId, flatten: true });
  const send = (method, params) => devtools.send(method, params, sessionId);
  let seen = [];
  devtools.on((message) => {
    if (message.sessionId !== sessionId || message.method !== "Runtime.consoleAPICalled") return;
    const line = message.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    seen.push(line);
    log.push(line);
  });
  const evaluate = evaluator(send);
  const waitFor = async (what, expression, timeout = TIMEOUT_MS) => {
    for (const until = Date.now() + timeout; Date.now() < until; await sleep(50)) {
      const value = await evaluate(expression);
      if (value) return value;
    }
    check(false, what + ` (waited ${timeout / 1000} s)`);
    return null;
  };
  const waitForLog = async (what, pattern) => {
    for (const until = Date.now() + TIMEOUT_MS; Date.now() < until; await sleep(50)) {
      if (seen.some((line) => pattern.test(line))) return check(true, what);
    }
    return check(false, what + " (not in the log)");
  };
  const touch = (type, p) => send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 0 }] : [] });
  const tap = async (p) => {
    await touch("touchStart", p);
    await sleep(60);
    await touch("touchEnd");
  };
  const tagBox = (tag) => `Module.searchlight && Module.searchlight.tagBox(${JSON.stringify(tag)})`;
  const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });
  const state = () => evaluate(`(typeof Module !== "undefined" && Module.calledRun) ?
    JSON.parse(Module.ccall("sl_score_server_state", "string", [], [])) : null`);
  const saved = (key) => evaluate(`(() => { const item = Object.keys(localStorage).find((n) => n.endsWith("v${key}"));
                                            return item ? Number(localStorage.getItem(item)) : 0; })()`);
  const load = async (what) => {
    seen = [];
    await send("Page.navigate", { url });
    await waitForLog(what, /^main: launched$/);
  };
  let battles = 0;
  const shot = async (name) => {
    const { data } = await send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(path.join(outDir, name), Buffer.from(data, "base64"));
  };
  // Play, the tutorial dismissed, and the light dragged across the sky for a few seconds.
  const playABattle = async () => {
    const play = await waitFor("the main menu shows Play", tagBox("startBtn"));
    if (!play) return;
    await tap(centre(play));
    let hud = null;
    for (const until = Date.now() + TIMEOUT_MS; !hud && Date.now() < until; await sleep(100)) {
      hud = await evaluate(tagBox("pauseBtn"));
      if (!hud) await tap({ x: 195, y: 380 });
    }
    check(hud !== null, "a battle runs under the HUD");
    // The light is put where the finger is (the direct aim), and the finger follows what flies:
    // the battle scores.
    // At least HUNT_MS, and on until the battle has points (a loaded machine draws slowly).
    const start = Date.now();
    const score = () => evaluate(`Module.ccall("sl_battle_score", "number", [], [])`);
    let down = false, last = null;
    while (Date.now() < start + HUNT_MS || ((await score()) <= 0 && Date.now() < start + HUNT_MS * 5)) {
      const target = await evaluate(`(() => {
        const boxes = Module.ccall("sl_flying_boxes", "string", [], []).trim().split("\\n").filter((l) => l)
          .map((l) => l.split(" ").map(Number));
        const c = document.getElementById("canvas").getBoundingClientRect(), k = c.width / ${POINTS.width};
        const inSky = boxes.map(([x, y, w, h]) => ({ x: c.left + (x + w / 2) * k, y: c.top + (${POINTS.height} - y - h / 2) * k }))
          .filter((p) => p.x > 10 && p.x < c.width - 10 && p.y > 90 && p.y < c.height * 0.7);
        // The one nearest to the last followed, so the light stays on it until it falls.
        const last = ${JSON.stringify(last)}, away = (p) => (last ? Math.hypot(p.x - last.x, p.y - last.y) : p.y);
        return inSky.sort((a, b) => away(a) - away(b))[0] || null;
      })()`);
      last = target;
      if (target) {
        await touch(down ? "touchMove" : "touchStart", target);
        down = true;
      } else if (down) {
        await touch("touchEnd");
        down = false;
      }
      await sleep(50);
    }
    if (down) await touch("touchEnd");
    await shot(`battle-${++battles}.png`);
  };

  await send("Runtime.enable");
  await send("Page.enable");
  await send("Network.enable");
  await send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  console.log("-- a battle played in the page is sent and verified");
  await load("the page launched with a score server");
  await waitForLog("the page records its session", /^server: recording the session \d{16}-\d{3}$/);
  // The player chooses the direct aim (as the settings dialog would store it): the next page
  // starts with it, and its recording says so.
  check(await evaluate(`(() => {
    const store = "/searchlight/settings.sqlite";  // the saves' store: its items are "<length>:<path>v<key>"
    localStorage.setItem(store.length + ":" + store + "visDirectAim", "true");
    return true;
  })()`), "the direct aim is chosen");
  await load("the page launched again, aiming directly");
  const idle = await waitFor("the page's first session (no battle) reached the server",
    `(() => { const s = JSON.parse(Module.ccall("sl_score_server_state", "string", [], []));
              return s.runsTaken.length === 1 && s.waiting === 0 && s; })()`);
  if (idle) {
    const v = await verdict(scorePort, idle.runsTaken[0]);
    check(v.status === "verified" && v.battles.length === 0, `a session without a battle is verified (${v.status})`);
  }
  await playABattle();
  const battleSession = (await state()).recording;
  await load("the page launched again (the session with the battle ended with the page)");
  let taken = null;
  for (const until = Date.now() + TIMEOUT_MS; !taken && Date.now() < until; await sleep(100)) {
    const s = await state();
    if (s && s.runsTaken.length >= 1) taken = s;
  }
  check(taken !== null, "the server took the session the page recorded");
  const points = await saved("Scores");
  check(points > 0, `the page saved the battle's points (${points})`);
  if (taken) {
    const v = await verdict(scorePort, taken.runsTaken[0]);
    await keepReplay(scorePort, taken.runsTaken[0], "first-session.rpl");
    const inPage = await pageEndState(evaluate, battleSession), native = nativeEndState(path.join(outDir, "first-session.rpl"));
    check(inPage && inPage === native,
          `the desktop's replay ends in exactly the state the page ended in (scene and random generator: page ${inPage}, native ${native})`);
    const scores = (v.battles || []).map((b) => b.score);
    check(v.status === "verified", `the server verified it by replaying it natively (${v.status}${v.reason ? ": " + v.reason : ""})`);
    check(scores.length === 1 && scores[0] === points,
          `with the score the page saved (the server's ${JSON.stringify(scores)}, the page's ${points})`);
    const board = await getJson(scorePort, `/v1/leaderboard?around=${encodeURIComponent(taken.player)}`);
    check(board.body.entries && board.body.entries.some((e) => e.player === taken.player && e.score === points),
          "the page's player is on the server's board with it");
  }

  // The leaderboard screen shows the server's board, the player's own row on it.
  const openBoard = async () => {
    const top = await waitFor("the main menu shows the leaderboard button", tagBox("topBtn"));
    if (top) await tap(centre(top));
    return waitFor("the leaderboard screen opens", tagBox("boardTitle"));
  };
  const closeBoard = async () => {
    const close = await evaluate(tagBox("boardClose"));
    if (close) await tap(centre(close));
    await waitFor("the leaderboard screen closes", `!(${tagBox("boardTitle")})`);
  };
  if (await openBoard()) {
    await waitFor("the server's board comes", `!(${tagBox("boardLoading")})`);
    check(!(await evaluate(tagBox("boardOutOfReach"))) && !(await evaluate(tagBox("boardNoServer"))),
          "the leaderboard shows the server's board (no line about this device's own)");
    check(!!(await evaluate(tagBox("boardOwnMark"))) || !!(await evaluate(tagBox("boardOwnRowMark"))),
          "with the page's own row marked");
    await shot("board-online.png");
    await closeBoard();
  }

  console.log("-- offline, the next session waits in the queue and goes when the network returns");
  await playABattle();
  const offlineSession = (await state()).recording;
  const pointsBefore = points;
  await send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await load("the page launched offline (from its service worker)");
  const waiting = await waitFor("the session waits while the server cannot be reached",
    `(() => { const s = JSON.parse(Module.ccall("sl_score_server_state", "string", [], []));
              return s.waiting === 1 && s.backingOff && s; })()`, 15000);
  if (waiting) check(true, `the session waits in the queue, the sender backing off (${JSON.stringify(waiting)})`);
  // Offline, the leaderboard says the server cannot be reached and shows this device's board.
  if (await openBoard()) {
    check(!!(await waitFor("the leaderboard says the server cannot be reached", tagBox("boardOutOfReach"), 15000)),
          "offline, the leaderboard shows the page's own board and says the server cannot be reached");
    await shot("board-offline.png");
    await closeBoard();
  }
  await sleep(2500);
  const still = await state();
  check(still && still.waiting === 1 && still.runsTaken.length === 0, "it still waits a moment later");
  await send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const sentAgain = await waitFor("the session goes once the network is back",
    `(() => { const s = JSON.parse(Module.ccall("sl_score_server_state", "string", [], []));
              return s.waiting === 0 && s.runsTaken.length === 1 && s; })()`, 40000);
  const pointsAfter = await saved("Scores");
  if (sentAgain) {
    const v = await verdict(scorePort, sentAgain.runsTaken[0]);
    await keepReplay(scorePort, sentAgain.runsTaken[0], "second-session.rpl");
    const inPage = await pageEndState(evaluate, offlineSession), native = nativeEndState(path.join(outDir, "second-session.rpl"));
    check(inPage && inPage === native, `and its replay ends in the state the page ended in (page ${inPage}, native ${native})`);
    const scores = (v.battles || []).map((b) => b.score);
    check(v.status === "verified",
          `the server verified it, starting where the first run left the player (${v.status}${v.reason ? ": " + v.reason : ""})`);
    check(scores.length === 1 && scores[0] === pointsAfter - pointsBefore,
          `with the second battle's points (the server's ${JSON.stringify(scores)}, the page's ${pointsAfter - pointsBefore})`);
  }
  check(!seen.some((line) => /^(error|exception)/i.test(line)), "no errors in the page's log");

  browser.closing = true;
  await devtools.send("Browser.close").catch(() => {});
  await sleep(500);
}

main().then(finish, (error) => {
  check(false, "the test ran to its end: " + (error.stack || error));
  finish();
});
