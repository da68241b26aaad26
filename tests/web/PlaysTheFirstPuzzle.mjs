// Loads the browser build from localhost in headless Chromium (WebGL by SwiftShader),
// drags the red engine into its car by touch events as a child would, and waits for the
// first puzzle to clear (with sound, allowed by that first touch) and the next one to come. Fails on any console error or page
// error. Screenshots go to OUT_DIR.
// Usage: node PlaysTheFirstPuzzle.mjs URL OUT_DIR
import { chromium } from "playwright-core";
import { mkdirSync } from "node:fs";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: PlaysTheFirstPuzzle.mjs URL OUT_DIR");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const problems = [];
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
let passed = false;
try {
  const context = await browser.newContext({
    viewport: { width: 960, height: 540 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));

  const call = (name, type, args = []) =>
    page.evaluate(([n, t, a]) => Module.ccall(n, t, a.map(() => "number"), a), [name, type, args]);
  const waitFor = async (what, test, seconds) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (problems.length) throw new Error(problems.join("\n"));
      if (await test()) return;
      await page.waitForTimeout(100);
    }
    throw new Error(`timed out waiting for ${what}`);
  };
  const scene = () => page.evaluate(() => Module.ccall("railbook_active_scene", "string", [], []));

  // The server may still be starting.
  for (let attempt = 0; ; ++attempt) {
    try {
      await page.goto(`${url}?scene=000001_Puzzle`);
      break;
    } catch (error) {
      if (attempt >= 50 || !/ERR_CONNECTION_REFUSED/.test(error.message)) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  await waitFor("the game to start", () =>
    page.evaluate(() => typeof Module !== "undefined" && Module.calledRun === true), 60);
  // The stage fades in and lets go of the touches by frame 100, as the clear script has it.
  await waitFor("frame 100 of the first puzzle", async () =>
    (await scene()) === "000001_Puzzle" && (await call("railbook_frame", "number")) >= 100, 60);
  await page.screenshot({ path: `${outDir}/first-puzzle.png` });

  const point = async (x, y, z) => ({
    x: await call("railbook_page_x", "number", [x, y, z]),
    y: await call("railbook_page_y", "number", [x, y, z]),
  });
  const from = await point(5.5, 0, 3.4);
  const to = await point(14, 0, 3.4);
  const touch = await context.newCDPSession(page);
  const send = (type, at) =>
    touch.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: at ? [{ x: at.x, y: at.y, id: 0, radiusX: 8, radiusY: 8, force: 1 }] : [],
    });
  const nextFrame = async () => {
    const frame = await call("railbook_frame", "number");
    await waitFor("a game frame", async () => (await call("railbook_frame", "number")) > frame, 5);
  };
  await send("touchStart", from);
  await nextFrame();
  const steps = 40;
  for (let i = 1; i <= steps; ++i) {
    await send("touchMove", { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
    await nextFrame();
  }
  for (let i = 0; i < 5; ++i) await nextFrame();
  await send("touchEnd");

  await waitFor("the puzzle to clear", () =>
    page.evaluate(() => {
      try {
        return /"ClearNormal000001":\s*1/.test(Module.FS.readFile("/data/preferences.json", { encoding: "utf8" }));
      } catch {
        return false;
      }
    }), 60);
  await page.screenshot({ path: `${outDir}/cleared.png` });
  // The first touch let the page sound; the coupling and the clear were heard.
  const audio = await page.evaluate(() => {
    const a = Module.railbookAudio;
    return { state: a && a.context ? a.context.state : "none", started: a ? a.started : 0 };
  });
  if (audio.state !== "running" || audio.started === 0) {
    throw new Error(`no sound after the first touch (audio ${audio.state}, ${audio.started} voices)`);
  }
  await waitFor("the second puzzle", async () => (await scene()) === "000002_Puzzle", 60);
  await page.screenshot({ path: `${outDir}/second-puzzle.png` });
  if (problems.length) throw new Error(problems.join("\n"));
  passed = true;
  console.log("web: Chromium played 000001_Puzzle by touch until it cleared and 000002_Puzzle began");
} catch (error) {
  console.log(`web: the browser test failed: ${error.message}`);
} finally {
  await browser.close();
}
console.log(passed ? "1 passed, 0 failed" : "0 passed, 1 failed");
process.exit(passed ? 0 : 1);
