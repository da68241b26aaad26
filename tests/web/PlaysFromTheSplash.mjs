// Loads the browser build from localhost in headless Chromium (WebGL by SwiftShader) on a
// fresh profile and plays it by touch events as a child would: taps through the splash, the
// terms and the title into the prologue, drags the trains where the prologue waits for the
// child, then drags the red engine into its car in the first puzzle until it clears (with
// sound, allowed by the first touch). Reloads the page and finds the progress kept: no terms
// again, and the title leads to the picture book. Follows the game by the event log of
// `railbook simulate` (the page's ?events); fails on any console or page error.
// Screenshots go to OUT_DIR.
// Usage: node PlaysFromTheSplash.mjs URL OUT_DIR
import { chromium } from "playwright-core";
import { mkdirSync, writeFileSync } from "node:fs";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: PlaysFromTheSplash.mjs URL OUT_DIR");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

// Where the simulate scripts tap (tests/data/boot/first-start.json), as parts of the screen
// from its top left: the game's layout scales with the screen.
const kSplash = [0.5, 300 / 720];
const kTermsAccept = [0.5, 625 / 720];
const kTitle = [0.5, 300 / 720];
// The prologue's drags (tests/data/prologue-000000.json) and the first puzzle's
// (tests/app/data/clear-000001.json), in world points.
const kPrologueDrags = [
  [[5.5, 0, 3.4], [10.5, 0, 3.4]],
  [[8.6, 0, 3.4], [14.0, 0, 3.4]],
];
const kPuzzleDrag = [[5.5, 0, 3.4], [14, 0, 3.4]];

const problems = [];
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
let passed = false;
let step = "starting";
let page;
try {
  const context = await browser.newContext({
    viewport: { width: 960, height: 540 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
  });
  page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));

  const call = (name, type, args = []) =>
    page.evaluate(([n, t, a]) => Module.ccall(n, t, a.map(() => "number"), a), [name, type, args]);
  const frame = () => call("railbook_frame", "number");
  const waitFor = async (what, test, seconds) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (problems.length) throw new Error(problems.join("\n"));
      const value = await test();
      if (value) return value;
      await page.waitForTimeout(100);
    }
    throw new Error(`timed out waiting for ${what}`);
  };
  // The event log's records so far, parsed.
  const events = async () =>
    (await page.evaluate(() => Module.railbookEvents || [])).map((line) => JSON.parse(line));
  const matches = (record, type, fields) =>
    record.type === type && Object.entries(fields).every(([key, value]) => record[key] === value);
  const seen = async (type, fields = {}) => (await events()).find((r) => matches(r, type, fields));
  const waitEvent = (type, fields = {}, seconds = 60) =>
    waitFor(`${type} ${JSON.stringify(fields)}`, () => seen(type, fields), seconds);
  const frames = async (count) => {
    const target = (await frame()) + count;
    await waitFor(`frame ${target}`, async () => (await frame()) >= target, 30);
  };

  const touch = await context.newCDPSession(page);
  const send = (type, at) =>
    touch.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: at ? [{ x: at.x, y: at.y, id: 0, radiusX: 8, radiusY: 8, force: 1 }] : [],
    });
  const onScreen = ([fx, fy]) => ({ x: 960 * fx, y: 540 * fy });
  const onWorld = async ([x, y, z]) => ({
    x: await call("railbook_page_x", "number", [x, y, z]),
    y: await call("railbook_page_y", "number", [x, y, z]),
  });
  const tap = async (at) => {
    await send("touchStart", at);
    await frames(2);
    await send("touchEnd");
    await frames(1);
  };
  // Taps until the game answers with the event (a window still opening lets taps pass).
  const tapUntil = async (at, type, fields = {}) => {
    for (let attempt = 0; attempt < 30; ++attempt) {
      if (await seen(type, fields)) return;
      await tap(at);
      await page.waitForTimeout(300);
    }
    await waitEvent(type, fields, 1);
  };
  // A drag as the simulate scripts have it: a frame per step, held at the end.
  const drag = async ([from, to], steps, hold) => {
    const a = await onWorld(from);
    const b = await onWorld(to);
    await send("touchStart", a);
    await frames(1);
    for (let i = 1; i <= steps; ++i) {
      await send("touchMove", { x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps });
      await frames(1);
    }
    await frames(hold);
    await send("touchEnd");
    await frames(1);
  };
  // The entry as the page's database holds it now (empty when it is not there), once no
  // write is under way.
  const saved = (name) =>
    page.evaluate(
      (n) =>
        new Promise((resolve) => {
          if (!Module.railbookSaved || Module.railbookSaved.pending !== 0) return resolve("");
          const request = indexedDB.open("railbook", 1);
          request.onerror = () => resolve("");
          request.onsuccess = () => {
            const get = request.result.transaction("saved").objectStore("saved").get(n);
            get.onsuccess = () => {
              request.result.close();
              resolve(get.result ? new TextDecoder().decode(get.result) : "");
            };
            get.onerror = () => resolve("");
          };
        }),
      name,
    );
  const load = async () => {
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun === true, null, {
      timeout: 60000,
    });
  };

  step = "loading the page";
  for (let attempt = 0; ; ++attempt) {
    try {
      await page.goto(`${url}?events`);
      break;
    } catch (error) {
      // The server may still be starting.
      if (attempt >= 50 || !/ERR_CONNECTION_REFUSED/.test(error.message)) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  await load();

  step = "the splash";
  await waitEvent("splash_show");
  await page.screenshot({ path: `${outDir}/1-splash.png` });
  await tapUntil(onScreen(kSplash), "splash_end");
  step = "the terms";
  await waitEvent("terms_show", { agreed: false });
  await waitEvent("scene_load", { scene: "TitleUI_TermsOfService" });
  await frames(30);
  await page.screenshot({ path: `${outDir}/2-terms.png` });
  await tapUntil(onScreen(kTermsAccept), "terms_accept");
  step = "the title";
  await waitEvent("scene_load", { scene: "Title" });
  await frames(15);
  await page.screenshot({ path: `${outDir}/3-title.png` });
  await tapUntil(onScreen(kTitle), "title_tap", { next: "000000_Story" });

  step = "the prologue";
  await waitEvent("scene_load", { scene: "000000_Story" });
  for (let i = 0; i < kPrologueDrags.length; ++i) {
    await waitFor(`the prologue's wait ${i + 1}`, async () =>
      (await events()).filter((r) => r.type === "prologue_wait")[i], 120);
    if (i === 0) await page.screenshot({ path: `${outDir}/4-prologue.png` });
    await drag(kPrologueDrags[i], 30, 5);
    await waitFor(`the child's part ${i + 1} of the prologue`, async () =>
      (await events()).filter((r) => r.type === "prologue_wait_end")[i], 30);
  }

  step = "the first puzzle";
  const loaded = await waitEvent("scene_load", { scene: "000001_Puzzle" }, 120);
  // The stage fades in and lets go of the touches by its frame 100, as the clear script has it.
  await waitFor("frame 100 of the first puzzle", async () => (await frame()) >= loaded.frame + 100, 60);
  await page.screenshot({ path: `${outDir}/5-first-puzzle.png` });
  await drag(kPuzzleDrag, 40, 5);
  await waitEvent("clear", { stage: 1 }, 60);
  await frames(10);
  await page.screenshot({ path: `${outDir}/6-cleared.png` });
  await waitFor("the clear saved in IndexedDB", async () =>
    /"ClearNormal000001":\s*1/.test(await saved("preferences.json")), 60);
  // The first touch let the page sound; the stage was heard.
  const audio = await page.evaluate(() => {
    const a = Module.railbookAudio;
    return { state: a && a.context ? a.context.state : "none", started: a ? a.started : 0 };
  });
  if (audio.state !== "running" || audio.started === 0) {
    throw new Error(`no sound after the first touch (audio ${audio.state}, ${audio.started} voices)`);
  }

  step = "the reload";
  await page.reload();
  await load();
  await waitEvent("splash_show");
  await tapUntil(onScreen(kSplash), "splash_end");
  await waitEvent("scene_load", { scene: "Title" });
  if (await seen("terms_show")) throw new Error("the terms came again after the reload");
  await frames(15);
  await tapUntil(onScreen(kTitle), "title_tap", { next: "MainMenu" });
  await waitEvent("scene_load", { scene: "MainMenu" });
  await frames(30);
  await page.screenshot({ path: `${outDir}/7-picture-book-after-reload.png` });
  if (problems.length) throw new Error(problems.join("\n"));
  passed = true;
  console.log(
    "web: Chromium played from the splash through the prologue to the first puzzle's clear by touch; after a reload the title led to the picture book",
  );
} catch (error) {
  console.log(`web: the browser test failed at ${step}: ${error.message}`);
  // What the game did, and the saved entries, for the one who looks into it.
  try {
    const state = await page.evaluate(() => ({
      events: Module.railbookEvents || [],
      saved: Module.railbookSaved
        ? { pending: Module.railbookSaved.pending, error: Module.railbookSaved.error,
            names: Array.from(Module.railbookSaved.entries.keys()) }
        : null,
    }));
    writeFileSync(`${outDir}/events.jsonl`, state.events.join("\n") + "\n");
    console.log(`web: the page's event log is in ${outDir}/events.jsonl; saved: ${JSON.stringify(state.saved)}`);
    await page.screenshot({ path: `${outDir}/failed.png` });
  } catch (more) {
    console.log(`web: nothing more could be read from the page: ${more.message}`);
  }
} finally {
  await browser.close();
}
console.log(passed ? "1 passed, 0 failed" : "0 passed, 1 failed");
process.exit(passed ? 0 : 1);
