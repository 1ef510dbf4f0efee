// The page in headless Chromium (WebGL2 through SwiftShader), driven through the DevTools
// protocol: the splash is drawn on the canvas, a touch on the intro's skip button reaches the
// game and brings the main menu, a reload continues the profile kept on IndexedDB (the intro is
// not shown again), and the console stays free of errors throughout.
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
  "--no-first-run", "--remote-debugging-port=0", "about:blank"],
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
setTimeout(() => finish("the page did not get there within 280 s"), 280000).unref();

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
await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 1180, y: 105, id: 1 }] });
await sleep(200);
await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
await until("the main menu after the touch on skip", () => lines.some((l) => l.includes("MainMenu activated")));
for (let i = 0; i < 100 && !(await evaluate("Module.profileSync && !Module.profileSync.busy && Module.profileSync.writes > 0")); ++i)
  await sleep(100);

lines = [];
await send("Page.reload");
await until("the main menu after the reload", () => lines.some((l) => l.includes("MainMenu activated")));
if (lines.some((l) => l.includes("IntroScene activated")))
  await finish(`the reload did not continue the profile: the intro played again\n${lines.join("\n")}`);
await sleep(1000);
if (problems.length) await finish(`the console has errors: ${problems.join(" | ")}`);
console.log("page_in_chromium: the splash drawn, a touch skipped the intro, the reload continued the profile; no console errors");
await finish();
