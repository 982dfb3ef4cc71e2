import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";
import { generateWorkspace } from "./workspace_fixture.mjs";

const kTasks = 1200;

// The keys and due dates of the rows in the document, in document order.
function mountedRows(page) {
  return page.$$eval("#task-table tbody tr.task-row", (rows) =>
    rows.map((row) => ({
      key: row.dataset.key,
      due: row.children[4].textContent,
      done: row.classList.contains("done-row"),
    })),
  );
}

test("a long table keeps few rows in the document yet shows every row in order while scrolling", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kTasks, notes: 0 }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  assert.ok((await mountedRows(page)).length < 200, "only the rows near the visible part");

  const seen = [];
  const keys = new Set();
  for (let top = 0; ; top += 600) {
    await page.evaluate((y) => window.scrollTo(0, y), top);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    // Rows come near the view as blank rows while their markup is on its way; every one fills in.
    await page.waitForFunction(() => !document.querySelector("#task-table tbody .rows-pending"));
    for (const row of await mountedRows(page)) {
      if (keys.has(row.key)) continue;
      keys.add(row.key);
      seen.push(row);
    }
    const atEnd = await page.evaluate(() => window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1);
    if (atEnd) break;
  }
  assert.equal(seen.length, kTasks);
  // Sorted by due date, early to late, tasks without one last.
  const dated = seen.map((row) => row.due).filter((due) => due !== "-");
  assert.deepEqual(dated, [...dated].sort());
  assert.ok(seen.slice(dated.length).every((row) => row.due === "-"));

  // The last row, far from the first, takes a tick like any other.
  const last = page.locator("#task-table tbody tr.task-row").last();
  const key = await last.getAttribute("data-key");
  const wasDone = (await last.getAttribute("class")).includes("done-row");
  await last.locator("input[type=checkbox]").click();
  await page.waitForFunction(
    ([key, wasDone]) => {
      const row = document.querySelector(`#task-table tr[data-key="${CSS.escape(key)}"]`);
      return row && row.classList.contains("done-row") !== wasDone;
    },
    [key, wasDone],
  );
});

test("after a search typed far down a long table, every row scrolled to shows the search's marks, once", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kTasks, notes: 0 }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  const settle = () =>
    page.waitForFunction(
      () => !document.querySelector("#task-table tbody .rows-pending"),
      null,
      { polling: "raf" },
    );
  // Down the table a screen at a time, so that the page holds the markup of many rows.
  for (let top = 0; top <= 24000; top += 800) {
    await page.evaluate((y) => window.scrollTo(0, y), top);
    await settle();
  }
  // Every title holds "follow-up": the search keeps every row and marks each.
  await page.locator("#search-input").fill("follow");
  await page.waitForFunction(() =>
    [...document.querySelectorAll("#task-table tbody tr.task-row")].every((row) => row.querySelector("mark")),
  );
  const seen = new Set();
  for (let top = 0; ; top += 600) {
    await page.evaluate((y) => window.scrollTo(0, y), top);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    await settle();
    const rows = await page.$$eval("#task-table tbody tr.task-row", (rows) =>
      rows.map((row) => ({ key: row.dataset.key, marked: row.querySelector("mark")?.textContent ?? null })),
    );
    for (const row of rows) {
      assert.equal(row.marked, "follow", `row ${row.key} shows the search's marks`);
      seen.add(row.key);
    }
    assert.equal(new Set(rows.map((row) => row.key)).size, rows.length, "no row is in the document twice");
    const atEnd = await page.evaluate(() => window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1);
    if (atEnd) break;
  }
  assert.equal(seen.size, kTasks);
});

test("typing in a dialog over a long table leaves the table's rows and spacers alone", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kTasks, notes: 0 }) });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  await page.click("#add-btn");
  await page.locator("#task-title").focus();
  await page.evaluate(() => {
    window.tableChanges = 0;
    new MutationObserver((records) => (window.tableChanges += records.length)).observe(
      document.querySelector("#task-table tbody"),
      { childList: true, attributes: true, subtree: true },
    );
  });
  await page.keyboard.type("Pay the bill");
  // The clock's patch and the typing's round trips have all been applied.
  await page.waitForTimeout(1500);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  assert.equal(await page.evaluate(() => window.tableChanges), 0);
});

test("a long table out of sight keeps its rows: shown again, it puts in and takes out none", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kTasks, notes: 3 }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  const show = async (index) => {
    await page.evaluate((index) => document.querySelectorAll(".nav-buttons button")[index].click(), index);
    await page.waitForFunction((index) => document.querySelectorAll(".nav-buttons button")[index].classList.contains("active"), index);
    // Frames and idle time pass, in which the page brings its lists in line.
    await page.waitForTimeout(600);
  };
  await page.waitForTimeout(600);
  await page.evaluate(() => {
    window.rowChanges = 0;
    new MutationObserver((records) => (window.rowChanges += records.length)).observe(document.getElementById("task-rows"), { childList: true });
  });
  await show(1);
  await show(0);
  assert.equal(await page.evaluate(() => window.rowChanges), 0);
});

test("a long list filled while out of sight is shown without its rows put in or taken out again", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: 3, notes: kTasks }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.waitForFunction(() => document.querySelectorAll("#note-rows tr[data-key]").length > 0);
  await page.evaluate(() => {
    window.rowChanges = 0;
    new MutationObserver((records) => (window.rowChanges += records.length)).observe(document.getElementById("note-rows"), { childList: true });
  });
  await page.evaluate(() => document.querySelectorAll(".nav-buttons button")[1].click());
  // Frames and idle time pass, in which the page brings its lists in line.
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => window.rowChanges), 0);
  assert.ok(await page.locator("#note-rows tr[data-key]").first().isVisible());
});

test("where the browser has no idle callbacks, scrolling leaves the rows kept as they are until it pauses", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kTasks, notes: 0 }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  await page.waitForTimeout(600);
  const changes = await page.evaluate(async () => {
    // As in WebKit.
    window.requestIdleCallback = undefined;
    let count = 0;
    new MutationObserver((records) => (count += records.length)).observe(document.getElementById("task-rows"), { childList: true });
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    // Within the rows kept below the view: nothing has to come in for the frames to show.
    for (let step = 0; step < 30; step += 1) {
      window.scrollBy(0, 30);
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    const whileScrolling = count;
    await wait(500);
    return { whileScrolling, afterwards: count };
  });
  assert.equal(changes.whileScrolling, 0);
  assert.ok(changes.afterwards > 0, "the rows kept are brought in line once scrolling pauses");
});

test("rows scrolled into the document a screen at a time come with their markup, never blank first", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kTasks, notes: 0 }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  const blanksPut = await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const settled = async () => {
      await frame();
      while (document.querySelector("#task-table tbody .rows-pending")) await frame();
      // The markup asked for beyond the document's rows has time to arrive.
      await new Promise((resolve) => setTimeout(resolve, 300));
    };
    await settled();
    let blanks = 0;
    new MutationObserver((records) => {
      for (const record of records) {
        blanks += [...record.addedNodes].filter((node) => node.classList?.contains("rows-pending")).length;
      }
    }).observe(document.querySelector("#task-table tbody"), { childList: true });
    for (let step = 0; step < 5; step += 1) {
      window.scrollBy(0, innerHeight);
      await settled();
    }
    return blanks;
  });
  assert.equal(blanksPut, 0);
});
