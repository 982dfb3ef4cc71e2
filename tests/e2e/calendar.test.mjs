import assert from "node:assert/strict";
import { test } from "node:test";
import {
  cell,
  dayOfMonth,
  monthAfter,
  recordCommands,
  selectedDate,
  showCalendar,
  showMonth,
  shownMonth,
  switchLanguage,
  task,
  todayIso,
  waitForSelected,
} from "./calendar_page.mjs";
import { injectedTraces, kNoTraces } from "./injection.mjs";
import { openWorkspace } from "./support.mjs";

const kEditor = '[data-region="task-editor"]';
const kHostile =
  `<img src="x" onerror="window.__injected = 1"><script>window.__injected = 2</script>` +
  `" onfocus="window.__injected = 3" '&amp; <b>bold</b>`;

const today = todayIso();
const day = (n) => dayOfMonth(today, n);

// Days 3 to 6, 8 and 9 of the current month, one case each; a task without a due date and one a
// year away count nowhere in this month.
const kTasks = [
  task("task_report", "Write report", day(3), { priority: "High" }),
  task("task_filed", "Filed notes", day(3), { priority: "Low", status: "Done" }),
  task("task_alpha", "Alpha", day(4), { priority: "Low" }),
  task("task_gamma", "Gamma", day(4), { priority: "High", status: "Done" }),
  task("task_beta", "Beta", day(4), { status: "In Progress" }),
  task("task_old1", "Old one", day(5), { status: "Done" }),
  task("task_old2", "Old two", day(5), { priority: "High", status: "Done" }),
  task("task_trip", "Plan trip", day(6), { priority: "High", status: "In Progress" }),
  task("task_hostile", kHostile, day(8)),
  task("task_untitled", "", day(9), { priority: "Low" }),
  task("task_undated", "Someday", ""),
  task("task_later", "Next year", `${Number(today.slice(0, 4)) + 1}${today.slice(4, 8)}03`),
];

async function openCalendar(t, workspace) {
  const opened = await openWorkspace(t, { workspace });
  await switchLanguage(opened.page);
  await showCalendar(opened.page);
  return opened;
}

// What a day cell shows: its chips (text, tooltip, classes), the "+N" line and the badge.
function cellContent(page, date) {
  return cell(page, date).evaluate((td) => ({
    chips: Array.from(td.querySelectorAll(".calendar-task"), (chip) => [chip.textContent, chip.title, chip.className]),
    more: td.querySelector(".calendar-more")?.textContent ?? null,
    badge: td.querySelector(".calendar-open-badge")?.textContent ?? null,
  }));
}

function dayItems(page) {
  return page.$$eval("#calendar-day-tasks .calendar-detail-item", (items) =>
    items.map((item) => [
      item.querySelector("h4").textContent,
      item.querySelector(".calendar-detail-main p").textContent,
      item.querySelector(".calendar-detail-actions button").textContent,
      item.classList.contains("is-done"),
    ]),
  );
}

test("months go back and forth and home to today; weeks fill four to six rows; blank cells do nothing", async (t) => {
  const { page, pageErrors } = await openCalendar(t);
  const label = page.locator("#calendar-month-label");
  const monthName = (month) =>
    new Date(`${month}-01T00:00:00Z`).toLocaleDateString("en-US", { month: "long", year: "numeric", timeZone: "UTC" });

  assert.deepEqual(await page.locator("#calendar-table thead th").allTextContents(), ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]);
  assert.equal(await label.textContent(), monthName(today.slice(0, 7)));
  assert.equal(await selectedDate(page), today);
  assert.equal(await cell(page, today).getAttribute("class"), "calendar-cell clickable selected today");

  const [last, next, goToday] = [0, 1, 2].map((i) => page.locator(".calendar-header button").nth(i));
  for (const [button, month] of [
    [next, monthAfter(today, 1)],
    [last, today.slice(0, 7)],
    [last, monthAfter(today, -1)],
  ]) {
    await button.click();
    await waitForSelected(page, `${month}-01`);
    assert.equal(await label.textContent(), monthName(month));
    assert.equal(await page.locator(".calendar-cell.today").count(), month === today.slice(0, 7) ? 1 : 0, month);
  }

  for (const [month, rows, leadingBlanks, trailingBlanks] of [
    ["2026-02", 4, 0, 0],
    ["2025-03", 6, 6, 5],
  ]) {
    await showMonth(page, month);
    assert.equal(await label.textContent(), monthName(month));
    assert.equal(await page.locator("#calendar-weeks > tr").count(), rows, month);
    const blanks = await page.$$eval("#calendar-weeks td", (cells) => cells.map((td) => td.querySelector(".calendar-empty-cell") !== null));
    assert.equal(blanks.length, rows * 7, month);
    assert.deepEqual(
      blanks,
      blanks.map((_, i) => i < leadingBlanks || i >= blanks.length - trailingBlanks),
      month,
    );
  }

  // The day number lets the pointer through to its cell; a blank cell sends nothing.
  const commands = recordCommands(page);
  const dayButton = await cell(page, "2025-03-10").locator(".calendar-day-btn").boundingBox();
  await page.mouse.click(dayButton.x + dayButton.width / 2, dayButton.y + dayButton.height / 2);
  await waitForSelected(page, "2025-03-10");
  await page.locator("#calendar-weeks td").first().click();
  await page.locator("#calendar-weeks td").last().click();
  await goToday.click();
  await waitForSelected(page, today);
  assert.deepEqual(commands, ["selectCalendarDate", "goToTodayInCalendar"]);
  assert.equal(await label.textContent(), monthName(today.slice(0, 7)));
  assert.equal(await shownMonth(page), today.slice(0, 7));
  assert.equal(await cell(page, today).getAttribute("class"), "calendar-cell clickable selected today");
  assert.deepEqual(pageErrors, []);
});

test("cells show two chips in day order, then +N; the badge counts open tasks; hostile titles stay text", async (t) => {
  const { page, pageErrors } = await openCalendar(t, { tasks: kTasks, notes: [] });

  assert.deepEqual(await page.locator(".calendar-summary-bar > *").allTextContents(), ["Month Total 10", "Open 6", "Done 4"]);
  for (const [date, expected] of [
    [day(3), {
      chips: [["Write report", "Write report", "calendar-task high"], ["Filed notes", "Filed notes", "calendar-task low done"]],
      more: null,
      badge: "1",
    }],
    [day(4), {
      chips: [["Beta", "Beta", "calendar-task medium"], ["Alpha", "Alpha", "calendar-task low"]],
      more: "+1",
      badge: "2",
    }],
    [day(5), {
      chips: [["Old two", "Old two", "calendar-task high done"], ["Old one", "Old one", "calendar-task medium done"]],
      more: null,
      badge: null,
    }],
    [day(8), { chips: [[kHostile, kHostile, "calendar-task medium"]], more: null, badge: "1" }],
    [day(9), { chips: [["", "", "calendar-task low"]], more: null, badge: "1" }],
    [day(10), { chips: [], more: null, badge: null }],
  ]) {
    assert.deepEqual(await cellContent(page, date), expected, date);
  }

  await cell(page, day(8)).click();
  await waitForSelected(page, day(8));
  assert.deepEqual(await dayItems(page), [[kHostile, "Medium · Open", "Done", false]]);
  assert.deepEqual(await injectedTraces(page), kNoTraces);
  assert.deepEqual(pageErrors, []);
});

test("from the day panel: a chip opens its task on its day, quick add gives the day, Done and Reopen", async (t) => {
  const { page, pageErrors } = await openCalendar(t, { tasks: kTasks, notes: [] });
  const heading = page.locator(".calendar-detail-header h3");

  // A chip: its task in the editor and its day selected, without the cell's click besides.
  await cell(page, day(6)).click();
  await waitForSelected(page, day(6));
  const commands = recordCommands(page);
  await cell(page, day(4)).locator(".calendar-task").nth(1).click();
  await page.locator(`${kEditor} [role="dialog"]`).waitFor();
  assert.equal(await page.locator("#task-modal-title").textContent(), "Edit Task");
  assert.equal(await page.inputValue("#task-title"), "Alpha");
  assert.equal(await selectedDate(page), day(4));
  assert.deepEqual((await dayItems(page)).map(([title]) => title), ["Beta", "Alpha", "Gamma"]);
  await page.click(`${kEditor} .close-btn`);
  await page.locator(`${kEditor} [role="dialog"]`).waitFor({ state: "detached" });
  assert.deepEqual(commands, ["openTaskFromCalendar", "closeTaskEditor"]);

  // Quick add on an empty day.
  await cell(page, day(7)).click();
  await waitForSelected(page, day(7));
  assert.equal(await page.locator(".calendar-detail .empty-state").textContent(), "No tasks for this date.");
  const headingBefore = await heading.textContent();
  await page.locator(".calendar-detail-header button").click();
  await page.locator(`${kEditor} [role="dialog"]`).waitFor();
  assert.equal(await page.locator("#task-modal-title").textContent(), "Add Task");
  assert.equal(await page.inputValue("#task-date"), day(7));
  await page.fill("#task-title", "Call the bank");
  await page.locator(`${kEditor} .btn-primary`).click();
  await page.locator(`${kEditor} [role="dialog"]`).waitFor({ state: "detached" });
  await page.locator("#calendar-day-tasks .calendar-detail-item").waitFor();
  assert.deepEqual(await cellContent(page, day(7)), {
    chips: [["Call the bank", "Call the bank", "calendar-task medium"]],
    more: null,
    badge: "1",
  });
  assert.deepEqual(await dayItems(page), [["Call the bank", "Medium · Open", "Done", false]]);
  assert.equal(await page.locator(".calendar-detail .empty-state").count(), 0);
  assert.equal(await heading.textContent(), headingBefore);

  // An In Progress task is made Done, then reopened as Open.
  await cell(page, day(6)).click();
  await waitForSelected(page, day(6));
  const toggle = page.locator("#calendar-day-tasks .calendar-detail-actions button").first();
  for (const [before, after] of [
    [["Plan trip", "High · In Progress", "Done", false], ["Plan trip", "High · Done", "Reopen", true]],
    [["Plan trip", "High · Done", "Reopen", true], ["Plan trip", "High · Open", "Done", false]],
  ]) {
    assert.deepEqual(await dayItems(page), [before]);
    await toggle.click();
    await page.locator("#calendar-day-tasks h4 + p", { hasText: after[1] }).waitFor();
    assert.deepEqual(await dayItems(page), [after]);
    const done = after[3];
    assert.deepEqual(await cellContent(page, day(6)), {
      chips: [["Plan trip", "Plan trip", done ? "calendar-task high done" : "calendar-task high"]],
      more: null,
      badge: done ? null : "1",
    });
  }
  assert.deepEqual(pageErrors, []);
});
