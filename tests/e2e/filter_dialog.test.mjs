import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace } from "./support.mjs";

const kDialog = '[data-region="filter-dialog"]';

const kTasks = [
  { id: "task_1", title: "Alpha", tag: "work", priority: "High", dueDate: "2026-01-10" },
  { id: "task_2", title: "Beta", tag: "home", priority: "Low", dueDate: "2026-01-20" },
  { id: "task_3", title: "Gamma", tag: "work", priority: "Low", dueDate: "2026-02-01" },
];
const kNotes = [
  { id: "note_1", title: "Idea", tag: "ideas", content: "" },
  { id: "note_2", title: "Minutes", tag: "meetings", content: "" },
];

function shownTitles(page, table) {
  return page.locator(`#${table} tbody tr[data-key] td:nth-child(${table === "task-table" ? 2 : 1})`).allTextContents();
}

// Each control's id and the value it shows, in order.
function controls(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('[data-region="filter-dialog"] :is(select, input)')).map(
      (control) => [control.id, control.value],
    ),
  );
}

async function openFilter(page) {
  await page.click("#filter-btn");
  await page.locator("#filter-modal-title").waitFor();
}

async function closed(page) {
  await page.locator(`${kDialog} [role=dialog]`).waitFor({ state: "detached" });
}

test("filter choices take effect on Apply or Reset only, and closing drops them", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, notes: kNotes, language: "en" });
  const all = ["Alpha", "Beta", "Gamma"];
  assert.deepEqual(await shownTitles(page, "task-table"), all);

  await openFilter(page);
  assert.equal(await page.locator("#filter-modal-title").textContent(), "Filter");
  assert.deepEqual(await page.locator(`${kDialog} label`).allTextContents(), [
    "Priority",
    "Status",
    "Date Start",
    "Date End",
    "Tag",
  ]);
  assert.deepEqual(await page.locator("#filter-priority option").allTextContents(), ["All", "High", "Medium", "Low"]);
  assert.deepEqual(await page.locator("#filter-tag-task option").allTextContents(), ["All", "home", "work"]);
  assert.deepEqual(await page.locator(`${kDialog} .modal-actions button`).allTextContents(), ["Apply", "Reset"]);

  // Changed, then closed by x or by the dimmed area: nothing applied, and the next opening shows
  // the filters in force.
  await page.selectOption("#filter-priority", "High");
  await page.click(`${kDialog} .close-btn`);
  await closed(page);
  assert.deepEqual(await shownTitles(page, "task-table"), all);
  await openFilter(page);
  assert.equal(await page.inputValue("#filter-priority"), "");
  await page.selectOption("#filter-tag-task", "home");
  await page.mouse.click(4, 4);
  await closed(page);
  assert.deepEqual(await shownTitles(page, "task-table"), all);

  await openFilter(page);
  assert.equal(await page.inputValue("#filter-tag-task"), "");
  await page.selectOption("#filter-priority", "Low");
  await page.selectOption("#filter-tag-task", "work");
  await page.fill("#filter-date-start", "2026-01-15");
  assert.deepEqual(await shownTitles(page, "task-table"), all, "nothing applies before Apply");
  await page.locator(`${kDialog} .modal-actions button`, { hasText: "Apply" }).click();
  await closed(page);
  assert.deepEqual(await shownTitles(page, "task-table"), ["Gamma"]);

  // Apply in the note view touches the note tag alone.
  await page.locator(".nav-buttons button", { hasText: "Notes" }).click();
  await openFilter(page);
  assert.deepEqual(await controls(page), [["filter-tag-note", ""]]);
  assert.deepEqual(await page.locator("#filter-tag-note option").allTextContents(), ["All", "ideas", "meetings"]);
  await page.selectOption("#filter-tag-note", "ideas");
  await page.locator(`${kDialog} .modal-actions button`, { hasText: "Apply" }).click();
  await closed(page);
  assert.deepEqual(await shownTitles(page, "note-table"), ["Idea"]);
  await page.locator(".nav-buttons button", { hasText: "Tasks" }).click();
  assert.deepEqual(await shownTitles(page, "task-table"), ["Gamma"]);

  // Reset in the task view clears every filter at once, the note tag too, and stays open.
  await openFilter(page);
  assert.deepEqual(await controls(page), [
    ["filter-priority", "Low"],
    ["filter-status", ""],
    ["filter-date-start", "2026-01-15"],
    ["filter-date-end", ""],
    ["filter-tag-task", "work"],
  ]);
  await page.locator(`${kDialog} .modal-actions button`, { hasText: "Reset" }).click();
  await page.locator("#task-table tbody tr[data-key]").nth(2).waitFor();
  assert.deepEqual(await shownTitles(page, "task-table"), all);
  assert.deepEqual(await controls(page), [
    ["filter-priority", ""],
    ["filter-status", ""],
    ["filter-date-start", ""],
    ["filter-date-end", ""],
    ["filter-tag-task", ""],
  ]);
  await page.click(`${kDialog} .close-btn`);
  await page.locator(".nav-buttons button", { hasText: "Notes" }).click();
  assert.deepEqual(await shownTitles(page, "note-table"), ["Idea", "Minutes"]);
  assert.deepEqual(pageErrors, []);
});
