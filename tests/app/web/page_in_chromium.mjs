// The page in headless Chromium (WebGL2 through SwiftShader), driven through the DevTools
// protocol: the splash is drawn on the canvas; no sound is made before the person's first
// gesture, and a touch on the intro's skip button both starts it and brings the main menu; a
// reload continues the profile kept on IndexedDB (the intro is not shown again); a touch on the
// menu's highway button starts the highway, where the car stands until one finger holds the
// accelerator and another the right arrow, and then drives off; the autopilot plays chapter 1 to
// its mission-complete screen on the same profile, its music playing after a key; a phone held
// upright is asked to turn; and the console stays free of errors throughout.
// Usage: node --experimental-websocket page_in_chromium.mjs --page build/web [--chromium PATH]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

const argument = (name, fallback) =>
  process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback;
const page = argument("--page", "build/web");
const kinds = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = createServer((req, res) => {
  const file = normalize(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
  try {
    const body = readFileSync(join(page, file));
    res.writeHead(200, { "content-type": kinds[extname(file)] || "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const profileDir = mkdtempSync(join(tmpdir(), "heistline-chromium-"));
const chrome = spawn(argument("--chromium", "chromium"), ["--headless=new", "--no-sandbox", `--user-data-dir=${profileDir}`,
  "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--no-first-run", "--autoplay-policy=user-gesture-required", "--remote-debugging-port=0", "about:blank"],
  { stdio: ["ignore", "ignore", "pipe"] });
const finish = (message) => {
  if (message) console.error(`page_in_chromium: ${message}`);
  chrome.once("exit", () => {
    rmSync(profileDir, { recursive: true, force: true, maxRetries: 5 });
    process.exit(message ? 1 : 0);
  });
  chrome.kill();
  server.close();
  return new Promise(() => {});  // the process ends once the browser is gone
};
setTimeout(() => finish("the page did not get there within 450 s"), 450000).unref();

const endpoint = await new Promise((ok) => {
  let text = "";
  chrome.stderr.on("data", (d) => {
    text += d;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) ok(m[1]);
  });
});
const targets = await (await fetch(endpoint.replace("ws://", "http://").replace(/\/devtools.*/, "/json"))).json();
const socket = new WebSocket(targets.find((t) => t.type === "page").webSocketDebuggerUrl);
await new Promise((ok) => socket.addEventListener("open", ok));
let nextId = 0;
const replies = new Map();
let lines = [];
const problems = [];
socket.addEventListener("message", (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && replies.has(msg.id)) {
    replies.get(msg.id)(msg.result || {});
    replies.delete(msg.id);
  }
  if (msg.method === "Runtime.consoleAPICalled") {
    const text = msg.params.args.map((a) => a.value ?? a.description).join(" ");
    if (msg.params.type === "error") problems.push(text);
    else lines.push(text);
  }
  if (msg.method === "Runtime.exceptionThrown")
    problems.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
});
const send = (method, params = {}) => new Promise((ok) => {
  const id = ++nextId;
  replies.set(id, ok);
  socket.send(JSON.stringify({ id, method, params }));
});
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Software drawing on a busy machine can take a minute or more to reach a scene.
const until = async (what, test) => {
  for (let i = 0; i < 1500; ++i) {
    if (problems.length) await finish(`the console has errors: ${problems.join(" | ")}`);
    if (test()) return;
    await sleep(100);
  }
  await finish(`${what} did not happen; the timeline so far:\n${lines.join("\n")}`);
};
const evaluate = async (expression) =>
  (await send("Runtime.evaluate", { expression, returnByValue: true })).result?.value;

await send("Runtime.enable");
await send("Page.enable");
await send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
await send("Page.navigate", { url });
await until("the splash", () => lines.some((l) => l.includes("Splash      scene   Splash activated")));
await until("the intro", () => lines.some((l) => l.includes("IntroScene activated")));
// The canvas shows the game, not the page's own background: many colours on one row.
await sleep(1000);
const colours = await evaluate(`(() => {
  const gl = Module.canvas.getContext("webgl2");
  const row = new Uint8Array(gl.drawingBufferWidth * 4);
  gl.readPixels(0, gl.drawingBufferHeight >> 1, gl.drawingBufferWidth, 1, gl.RGBA, gl.UNSIGNED_BYTE, row);
  const seen = new Set();
  for (let i = 0; i < row.length; i += 4) seen.add(row[i] << 16 | row[i + 1] << 8 | row[i + 2]);
  return [seen.size, gl.drawingBufferWidth, gl.drawingBufferHeight];
})()`);
if (!colours || colours[0] < 20 || colours[1] !== 1280 || colours[2] !== 720)
  await finish(`the canvas does not show the intro: [colours on the middle row, width, height] = ${JSON.stringify(colours)}`);
// The intro's skip button, at the top right.
const sound = async () => evaluate("Module.soundState ? Module.soundState() : null");
const before = await sound();
if (!before || before.state !== "none")
  await finish(`the sound should wait for the first gesture: ${JSON.stringify(before)}`);
await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 1180, y: 105, id: 1 }] });
await sleep(200);
await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
await until("the main menu after the touch on skip", () => lines.some((l) => l.includes("MainMenu activated")));
// The sound runs from the first touch on (the menu itself is quiet until a button clicks).
const heardWithin = async (test) => {
  let heard = null;
  for (let i = 0; i < 100 && !(heard && test(heard)); ++i) {
    await sleep(100);
    heard = await sound();
  }
  return heard;
};
const started = await heardWithin((h) => h.state === "running");
if (!started || started.state !== "running")
  await finish(`the first touch did not start the sound: ${JSON.stringify(started)}`);
for (let i = 0; i < 100 && !(await evaluate("Module.profileSync && !Module.profileSync.busy && Module.profileSync.writes > 0")); ++i)
  await sleep(100);

lines = [];
await send("Page.reload");
await until("the main menu after the reload", () => lines.some((l) => l.includes("MainMenu activated")));
if (lines.some((l) => l.includes("IntroScene activated")))
  await finish(`the reload did not continue the profile: the intro played again\n${lines.join("\n")}`);

// Where an object is (world position, screen rectangle in CSS pixels), from the page.
const place = async (path) => {
  const text = await evaluate(`Module.ccall("ObjectPlace", "string", ["string"], [${JSON.stringify(path)}])`);
  return text ? JSON.parse(text) : null;
};
const centre = (p) => ({ x: (p.screen[0] + p.screen[2]) / 2, y: (p.screen[1] + p.screen[3]) / 2 });
// An object once it shows on the screen.
const waitPlaced = async (path) => {
  for (let i = 0; i < 600; ++i) {
    if (problems.length) await finish(`the console has errors: ${problems.join(" | ")}`);
    const p = await place(path);
    if (p && p.screen) return p;
    await sleep(100);
  }
  return finish(`${path} never showed on the screen; the timeline so far:\n${lines.join("\n")}`);
};
const tap = async (at, id) => {
  await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at, id }] });
  await sleep(150);
  await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
};

// The menu's highway button, then two fingers at once on the car's pedal and steering.
lines = [];
await tap(centre(await waitPlaced("Canvas/MainMenuPanel/ModePanel/HighwayBtn")), 1);
await until("the highway after the touch on its button", () => lines.some((l) => l.includes("Highway activated")));
const pedal = centre(await waitPlaced("Canvas/CarCanvas/Accelerate"));
const right = centre(await waitPlaced("Canvas/CarCanvas/Right"));
await sleep(1500);  // the car settles on its wheels, and stays without a finger on the pedal
const rest = await place("Vehicles/Sedan");
await sleep(1000);
const start = await place("Vehicles/Sedan");
const rolled = Math.hypot(start.world[0] - rest.world[0], start.world[2] - rest.world[2]);
if (rolled > 0.5) await finish(`the car rolled ${rolled.toFixed(2)} m before any pedal was held`);
await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...pedal, id: 1 }] });
await sleep(300);
await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...pedal, id: 1 }, { ...right, id: 2 }] });
// Software drawing may run the game slower than the wall clock: the fingers stay until the car
// is well away, or 30 s have passed.
let metres = 0;
for (let i = 0; i < 300 && !(metres > 5); ++i) {
  await sleep(100);
  const driven = await place("Vehicles/Sedan");
  metres = Math.hypot(driven.world[0] - start.world[0], driven.world[2] - start.world[2]);
}
await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
if (!(metres > 5))
  await finish(`holding the accelerator did not drive the car: ${metres.toFixed(2)} m from ${JSON.stringify(start.world)}`);
const touchDone = Date.now();

// The autopilot plays chapter 1 on the same profile, as fast as the page runs. A key the game
// has no use for is the person's first gesture here: the chapter's music and lines are heard.
lines = [];
await send("Page.navigate", { url: `${url}?autopilot&chapters=1&fast` });
await until("the splash of the autopilot's run", () => lines.some((l) => l.includes("Splash activated")));
await send("Input.dispatchKeyEvent", { type: "keyDown", code: "ScrollLock", key: "ScrollLock", windowsVirtualKeyCode: 145 });
await send("Input.dispatchKeyEvent", { type: "keyUp", code: "ScrollLock", key: "ScrollLock", windowsVirtualKeyCode: 145 });
await until("the chapter's scene", () => lines.some((l) => l.includes("Gameplay activated")));
const playing = await heardWithin((h) => h.state === "running" && h.playing > 0);
if (!playing || playing.state !== "running" || playing.playing === 0)
  await finish(`no sound plays in the chapter: ${JSON.stringify(playing)}`);
let stop = null;
await until("the autopilot's chapter 1", () => (stop = lines.find((l) => l.includes("; stopping"))));
if (!stop.includes("1 chapter(s) played") || !lines.some((l) => l.includes("MissionCompletePanel")))
  await finish(`the autopilot did not win chapter 1 to its complete screen:\n${lines.join("\n")}`);

// A phone held upright is asked to turn sideways; held sideways it shows the game.
const turnHint = async (width, height) => {
  await send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 2, mobile: true });
  await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await sleep(300);
  return evaluate(`getComputedStyle(document.getElementById("turn")).display`);
};
const upright = await turnHint(390, 844), sideways = await turnHint(844, 390);
if (upright !== "flex" || sideways !== "none")
  await finish(`the turn hint shows ${upright} upright and ${sideways} sideways`);
await sleep(500);
if (problems.length) await finish(`the console has errors: ${problems.join(" | ")}`);
console.log(`page_in_chromium: the splash drawn, the first touch started the sound and skipped the intro, ` +
  `the reload continued the profile, a menu touch and two fingers drove the car ${metres.toFixed(1)} m, ` +
  `the autopilot won chapter 1 in ${((Date.now() - touchDone) / 1000).toFixed(0)} s, ` +
  `an upright phone is asked to turn; no console errors`);
await finish();
