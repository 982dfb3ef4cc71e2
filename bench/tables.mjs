// How the task and note tables feel with a large workspace: Chromium through tessellon-web on a
// generated workspace of 10,000 tasks and 2,000 notes. Prints medians; it is a measurement, not
// a test.
//   node bench/tables.mjs BUILD_DIR [RUNS]
import { readFile, rm } from "node:fs/promises";
import path from "node:path";
import { launchBrowser, makeTempDir, openPage, startServer } from "../tests/e2e/support.mjs";
import { generateWorkspace, kBusyDay, writeWorkspaceStore } from "../tests/e2e/workspace_fixture.mjs";
import { formatTimes as format, median, timeInPage } from "./page_timing.mjs";

const build = path.resolve(process.argv[2] ?? "build/release");
const runs = Number(process.argv[3] ?? 15);
process.env.TESSELLON_WEB = path.join(build, "tessellon-web");

// Counts the characters of every app message the page receives.
const countReceivedBytes = () => {
  window.__received = 0;
  window.__messages = 0;
  const Original = window.EventSource;
  window.EventSource = class extends Original {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        window.__received += new TextEncoder().encode(event.data).length;
        window.__messages += 1;
        window.__lastMessageAt = performance.now();
      });
    }
  };
};

// CPU time the process has used, in ms (user and system, counted in ticks of 10 ms).
async function processCpuMs(pid) {
  const fields = (await readFile(`/proc/${pid}/stat`, "utf8")).split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

// Types `text` into the search field as one input event. Resolves with the ms until the frame
// after the answer ("total") and from the answer's arrival to that frame ("page"), or null when
// no answer came (the text found what it found before).
function timeSearchKey(page, text) {
  return page.evaluate(async (text) => {
    const field = document.getElementById("search-input");
    const before = window.__messages;
    const start = performance.now();
    field.value = text;
    field.dispatchEvent(new InputEvent("input", { bubbles: true }));
    return new Promise((resolve) => {
      const giveUp = setTimeout(() => resolve(null), 2000);
      const check = () => {
        if (window.__messages === before) {
          setTimeout(check, 0);
          return;
        }
        clearTimeout(giveUp);
        // The answer is applied in the task that receives it; the next frame shows it.
        requestAnimationFrame(() =>
          setTimeout(() => {
            const end = performance.now();
            resolve({ total: end - start, page: end - window.__lastMessageAt });
          }, 0),
        );
      };
      check();
    });
  }, text);
}

async function main() {
  const dataDir = await makeTempDir("bench-data");
  const downloadsDir = await makeTempDir("bench-downloads");
  const workspace = generateWorkspace();
  await writeWorkspaceStore(dataDir, workspace);
  const server = await startServer({ dataDir, downloadsDir });
  const browser = await launchBrowser();
  try {
    await browser.context.addInitScript(countReceivedBytes);
    const { page } = await openPage(browser.context, server);
    page.on("crash", () => console.error("the page crashed"));
    await page.setViewportSize({ width: 1400, height: 900 });
    await page.locator("#task-table tbody tr.task-row").first().waitFor();

    const navButton = (index) => `document.querySelectorAll('.nav-buttons button')[${index}].click()`;
    const openTasks = [];
    for (let run = 0; run < Math.min(runs, 7); run += 1) {
      await page.evaluate(navButton(1));
      await page.locator(".view.active #note-table").waitFor();
      openTasks.push(
        await timeInPage(
          page,
          navButton(0),
          "const pane = document.querySelector('.view.active'); return !!pane && !!pane.querySelector('#task-table tbody tr.task-row');",
        ),
      );
    }

    const ticks = [];
    const tickBytes = [];
    for (let run = 0; run < runs; run += 1) {
      const index = 5 + run * 2;
      const before = await page.evaluate(() => window.__received);
      ticks.push(
        await timeInPage(
          page,
          `const rows = document.querySelectorAll('#task-table tbody tr.task-row');
           const row = rows[arg % rows.length];
           window.__tickKey = row.dataset.key; window.__statsBefore = document.querySelector('.stats-block').textContent;
           window.__wasDone = row.classList.contains('done-row');
           row.querySelector('input[type=checkbox]').click();`,
          // The row may be drawn as a new element: it is found again by its key.
          `const row = document.querySelector('#task-table tr[data-key="' + CSS.escape(window.__tickKey) + '"]');
           return !!row && row.classList.contains('done-row') !== window.__wasDone &&
                  document.querySelector('.stats-block').textContent !== window.__statsBefore;`,
          index,
        ),
      );
      await page.waitForTimeout(50);
      tickBytes.push((await page.evaluate(() => window.__received)) - before);
    }

    const editorOpen = [];
    const typed = [];
    for (let run = 0; run < runs; run += 1) {
      editorOpen.push(
        await timeInPage(
          page,
          `const rows = document.querySelectorAll('#task-table tbody tr.task-row');
           rows[arg % rows.length].querySelector('.task-row-actions button').click();`,
          "const title = document.getElementById('task-title'); return !!title && title.checkVisibility();",
          3 + run,
        ),
      );
      await page.locator("#task-title").focus();
      const answered = page.waitForResponse((response) => response.url().includes("/message"));
      const start = performance.now();
      await page.keyboard.type("x");
      await answered;
      typed.push(performance.now() - start);
      await page.locator("[data-region] .modal .close-btn").first().click();
      await page.locator("#task-title").waitFor({ state: "detached" });
    }

    // Quick add: the key that completes a day's name until its chip shows, with what it costs the
    // page; then Enter until the sidebar counts the new task.
    const quickAddField = "document.getElementById('quick-add-tasks-input')";
    const chipKeys = [];
    const chipBytes = [];
    const quickAdds = [];
    for (let run = 0; run < runs; run += 1) {
      await page.locator("#quick-add-tasks-input").fill(`Report ${run} fr`);
      await page.waitForTimeout(50);
      const before = await page.evaluate(() => window.__received);
      chipKeys.push(
        await timeInPage(
          page,
          `const field = ${quickAddField}; field.value += 'i'; field.dispatchEvent(new InputEvent('input', { bubbles: true }));`,
          "return !!document.querySelector('#quick-add-tasks-parts > li.due');",
        ),
      );
      await page.waitForTimeout(50);
      chipBytes.push((await page.evaluate(() => window.__received)) - before);
      quickAdds.push(
        await timeInPage(
          page,
          `window.__statsBefore = document.querySelector('.stats-block').textContent;
           ${quickAddField}.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));`,
          `return document.querySelector('.stats-block').textContent !== window.__statsBefore && ${quickAddField}.value === '';`,
        ),
      );
    }

    // Search: a query typed into the header's field one character at a time, on the task view.
    // Each keystroke is timed from its input event to the frame that shows the answer; of that,
    // the part from the answer's arrival is the page's, and the program's CPU for all of them is
    // read from /proc. The rest is the browser's request to loopback and back.
    const searchKeys = [];
    const searchPage = [];
    let searchCpuMs = 0;
    for (const query of ["follow-up on item 99", "家庭 item 1", "task 12", "description of task 7"]) {
      for (let length = 1; length <= query.length; length += 1) {
        const typed = query.slice(0, length);
        if (typed.endsWith(" ")) continue; // the same words as before: nothing to answer
        const cpuBefore = await processCpuMs(server.pid);
        const timing = await timeSearchKey(page, typed);
        searchCpuMs += (await processCpuMs(server.pid)) - cpuBefore;
        if (!timing) continue;
        searchKeys.push(timing.total);
        searchPage.push(timing.page);
      }
      await timeSearchKey(page, "");
    }

    // The calendar, on the month holding the day with 300 tasks.
    await page.evaluate(navButton(2));
    await page.locator("#calendar-table td.calendar-cell").first().waitFor();
    const monthLabel = "document.getElementById('calendar-month-label').textContent";
    const monthChanges = [];
    const daySelections = [];
    const dayTicks = [];
    const calendarBytes = [];
    for (let run = 0; run < runs; run += 1) {
      const before = await page.evaluate(() => window.__received);
      monthChanges.push(
        await timeInPage(
          page,
          `window.__label = ${monthLabel}; document.querySelectorAll('.calendar-nav button')[arg].click();`,
          `return ${monthLabel} !== window.__label && !!document.querySelector('#calendar-weeks tr');`,
          run % 2 === 0 ? 1 : 0,
        ),
      );
      await page.waitForTimeout(50);
      calendarBytes.push((await page.evaluate(() => window.__received)) - before);
    }
    await page.locator(".calendar-header > button").click();
    await page.locator("#calendar-table td.calendar-cell.today").waitFor();
    for (let run = 0; run < runs; run += 1) {
      const date = run % 2 === 0 ? kBusyDay : `${kBusyDay.slice(0, 8)}${String(1 + run).padStart(2, "0")}`;
      daySelections.push(
        await timeInPage(
          page,
          `document.querySelector('#calendar-table td[data-args*="' + arg + '"] .calendar-day-row').click();`,
          `const cell = document.querySelector('#calendar-table td.selected'); return !!cell && cell.dataset.args.includes(arg);`,
          date,
        ),
      );
    }
    await page.locator(`#calendar-table td[data-args*="${kBusyDay}"] .calendar-day-row`).click();
    await page.locator("#calendar-day-tasks li.calendar-detail-item").first().waitFor();
    for (let run = 0; run < runs; run += 1) {
      dayTicks.push(
        await timeInPage(
          page,
          `const items = document.querySelectorAll('#calendar-day-tasks li.calendar-detail-item');
           window.__summary = document.querySelector('.calendar-summary-bar').textContent;
           items[arg % items.length].querySelector('.calendar-detail-actions button').click();`,
          // The item may move out of the part of the list in the document: the counts tell.
          `return document.querySelector('.calendar-summary-bar').textContent !== window.__summary;`,
          run * 5,
        ),
      );
    }

    console.log(`workspace: ${workspace.tasks.length} tasks, ${workspace.notes.length} notes; medians`);
    console.log(`open the task view until its rows are painted: ${format(openTasks)}`);
    console.log(`tick a row until done-row and the counts show: ${format(ticks)}`);
    console.log(`bytes sent to the page for one tick: ${median(tickBytes)} (max ${Math.max(...tickBytes)})`);
    console.log(`open a task's editor from its Edit button until shown: ${format(editorOpen)}`);
    console.log(`one typed character in the editor's title until answered: ${format(typed)}`);
    console.log(`quick add: the key that completes "fri" until its chip shows: ${format(chipKeys)}, ${median(chipBytes)} bytes`);
    console.log(`quick add: Enter until the task is counted and the field empty: ${format(quickAdds)}`);
    console.log(
      `search, one key typed until the table shows the answer: ${format(searchKeys)}; of it the page, ` +
        `from the answer's arrival to the frame: ${format(searchPage)}; the program's CPU: ` +
        `${(searchCpuMs / searchKeys.length).toFixed(1)} ms a key (${searchKeys.length} keys)`,
    );
    console.log(`calendar: change the month until drawn: ${format(monthChanges)}, ${median(calendarBytes)} bytes`);
    console.log(`calendar: select a day until drawn: ${format(daySelections)}`);
    console.log(`calendar: tick a task of the 300-task day until drawn: ${format(dayTicks)}`);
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
