// Scrolling a 2,000-task table in Chromium through tessellon-web, beside a plain table of 2,000
// rows in the same browser: the same stylesheet and the same markup (the app's own rows, copied),
// every row in the document and no script. Both are scrolled one screen per step from top to
// bottom; a step ends with the frame that shows it and, for the app, once the rows in view hold
// their markup rather than blanks. Prints medians over the passes; a measurement, not a test.
//   node bench/scrolling.mjs BUILD_DIR [PASSES]
import { rm } from "node:fs/promises";
import path from "node:path";
import { launchBrowser, makeTempDir, openPage, startServer } from "../tests/e2e/support.mjs";
import { generateWorkspace, writeWorkspaceStore } from "../tests/e2e/workspace_fixture.mjs";
import { median } from "./page_timing.mjs";
import { plainDocument } from "./plain_document.mjs";

const build = path.resolve(process.argv[2] ?? "build/release");
const passes = Number(process.argv[3] ?? 5);
const kTasks = 2000;
process.env.TESSELLON_WEB = path.join(build, "tessellon-web");

// In the page: scrolls the task table's pane through, one screen a step. Returns each step's
// time to its frame, to its rows being filled, and the whole pass.
async function scrollThrough() {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const body = document.getElementById("task-rows");
  let pane = null;
  for (let at = body.parentElement; at && !pane; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && at.scrollHeight > at.clientHeight) pane = at;
  }
  pane ??= document.scrollingElement;
  const blankInView = () => {
    const view = pane === document.scrollingElement ? { top: 0, bottom: innerHeight } : pane.getBoundingClientRect();
    return [...body.querySelectorAll(".rows-pending")].some((row) => {
      const box = row.getBoundingClientRect();
      return box.bottom > view.top && box.top < view.bottom;
    });
  };
  pane.scrollTop = 0;
  await frame();
  await frame();
  const framed = [];
  const filled = [];
  const start = performance.now();
  for (let top = pane.clientHeight; top < pane.scrollHeight; top += pane.clientHeight) {
    const begin = performance.now();
    pane.scrollTop = top;
    await frame();
    framed.push(performance.now() - begin);
    while (blankInView()) await frame();
    filled.push(performance.now() - begin);
  }
  return { framed, filled, total: performance.now() - start };
}

async function main() {
  const dataDir = await makeTempDir("bench-data");
  const downloadsDir = await makeTempDir("bench-downloads");
  await writeWorkspaceStore(dataDir, generateWorkspace({ tasks: kTasks, notes: 0 }));
  const server = await startServer({ dataDir, downloadsDir });
  const browser = await launchBrowser();
  try {
    const { page: app } = await openPage(browser.context, server);
    await app.setViewportSize({ width: 1400, height: 900 });
    await app.locator("#task-table tbody tr.task-row").first().waitFor();
    const plain = await browser.context.newPage();
    await plain.setViewportSize({ width: 1400, height: 900 });
    await plain.setContent(await app.evaluate(plainDocument, kTasks));
    const rowsInPlain = await plain.locator("#task-rows tr.task-row").count();
    if (rowsInPlain !== kTasks) throw new Error(`the plain table has ${rowsInPlain} rows`);

    const results = { app: [], plain: [] };
    for (let pass = 0; pass < passes; pass += 1) {
      for (const [name, page] of [["app", app], ["plain", plain]]) {
        await page.bringToFront();
        results[name].push(await page.evaluate(scrollThrough));
      }
    }
    const summary = (name) => {
      const runs = results[name];
      return {
        total: median(runs.map((run) => run.total)),
        framed: median(runs.flatMap((run) => run.framed)),
        filled: median(runs.flatMap((run) => run.filled)),
        steps: runs[0].framed.length,
      };
    };
    const app_ = summary("app");
    const plain_ = summary("plain");
    console.log(`scrolling ${kTasks} tasks one screen a step, ${app_.steps} steps, medians of ${passes} passes`);
    for (const [name, s] of [["the app's table", app_], ["a plain table", plain_]]) {
      console.log(`${name}: whole pass ${s.total.toFixed(0)} ms; a step to its frame ${s.framed.toFixed(1)} ms, to its rows filled ${s.filled.toFixed(1)} ms`);
    }
    console.log(`the app against the plain table: ${(app_.total / plain_.total).toFixed(2)} x`);
  } catch (error) {
    console.error(error);
    process.exitCode = 1;
  } finally {
    await browser.close().catch(() => undefined);
    await server.stop();
    await rm(dataDir, { recursive: true, force: true });
    await rm(downloadsDir, { recursive: true, force: true });
  }
}

await main();
