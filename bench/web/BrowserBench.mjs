// The browser build's frame times in headless Chromium (WebGL by SwiftShader): the first
// puzzle at 1920x1080 (960x540 at a pixel ratio of 2), its red engine dragged into its car
// as the clear script does, timed over FRAMES frames after the stage has faded in. Prints
// one line: frames a second, the world's frame (logic) and the drawing in ms a frame.
// Usage: node BrowserBench.mjs URL [FRAMES]
import { createRequire } from "node:module";

// The browser driver is the browser test's (tests/web/package.json).
const { chromium } = createRequire(new URL("../../tests/web/package.json", import.meta.url))(
  "playwright-core",
);

const [url, framesArgument] = process.argv.slice(2);
const kFrames = Number(framesArgument || 300);
if (!url || !(kFrames > 0)) {
  console.error("usage: BrowserBench.mjs URL [FRAMES]");
  process.exit(2);
}
const kScene = "000001_Puzzle";
const kDrag = [[5.5, 0, 3.4], [14, 0, 3.4]];

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
let code = 1;
try {
  const context = await browser.newContext({
    viewport: { width: 960, height: 540 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  const call = (name, type, args = []) =>
    page.evaluate(([n, t, a]) => Module.ccall(n, t, a.map(() => "number"), a), [name, type, args]);
  const frame = () => call("railbook_frame", "number");
  const until = async (what, test) => {
    const end = Date.now() + 120000;
    while (Date.now() < end) {
      if (errors.length) throw new Error(errors.join("\n"));
      if (await test()) return;
      await page.waitForTimeout(50);
    }
    throw new Error(`timed out waiting for ${what}`);
  };
  const frames = async (count) => {
    const target = (await frame()) + count;
    await until(`frame ${target}`, async () => (await frame()) >= target);
  };
  await page.goto(`${url}?scene=${kScene}`);
  await until("the game", () => page.evaluate(() => typeof Module !== "undefined" && Module.calledRun === true));
  await until(`frame 100 of ${kScene}`, async () =>
    (await page.evaluate(() => Module.ccall("railbook_active_scene", "string", [], []))) === kScene &&
    (await frame()) >= 100);

  const touch = await context.newCDPSession(page);
  const send = (type, at) =>
    touch.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: at ? [{ x: at.x, y: at.y, id: 0, radiusX: 8, radiusY: 8, force: 1 }] : [],
    });
  const onWorld = async ([x, y, z]) => ({
    x: await call("railbook_page_x", "number", [x, y, z]),
    y: await call("railbook_page_y", "number", [x, y, z]),
  });
  const start = await frame();
  await call("railbook_times_begin", null);
  const a = await onWorld(kDrag[0]);
  const b = await onWorld(kDrag[1]);
  await send("touchStart", a);
  await frames(1);
  for (let i = 1; i <= 40; ++i) {
    await send("touchMove", { x: a.x + ((b.x - a.x) * i) / 40, y: a.y + ((b.y - a.y) * i) / 40 });
    await frames(1);
  }
  await frames(5);
  await send("touchEnd");
  await until(`${kFrames} frames`, async () => (await frame()) >= start + kFrames);
  const times = JSON.parse(await call("railbook_times_report", "string"));
  const f = (value, digits) => Number(value).toFixed(digits);
  console.log(
    `browser bench: ${kScene} at 1920x1080 in headless Chromium (SwiftShader), ${times.frames} frames: ` +
      `${f(times.fps, 1)} fps, logic ${f(times.logicMs, 3)} ms (worst ${f(times.worstLogicMs, 3)}), ` +
      `drawing ${f(times.drawMs, 3)} ms a frame`,
  );
  code = 0;
} catch (error) {
  console.log(`browser bench: failed: ${error.message}`);
} finally {
  await browser.close();
}
process.exit(code);
