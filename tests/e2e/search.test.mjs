import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace } from "./support.mjs";

const kTasks = [
  { id: "task_a", title: "季度报告草稿", tag: "work", priority: "High", status: "Open", dueDate: "2025-01-01", description: "" },
  { id: "task_b", title: "Report <b>bold</b> & co", tag: "home", priority: "Low", status: "Open", dueDate: "2025-01-02", description: "" },
  { id: "task_c", title: "Gamma", tag: "", priority: "Medium", status: "Done", dueDate: "2025-01-03", description: "about the ＲＥＰＯＲＴ" },
];
const kNotes = [
  { id: "note_a", title: "会议记录", tag: "", content: "讨论季度报告" },
  { id: "note_b", title: "Report ideas", tag: "", content: "one" },
  { id: "note_c", title: "Other", tag: "", content: "two" },
];

function shownKeys(page, list) {
  return page.locator(`#${list} > tr[data-key]`).evaluateAll((rows) => rows.map((row) => row.dataset.key));
}

function marks(page, list) {
  return page.locator(`#${list} mark`).allTextContents();
}

// Waits for the answer to the last key typed: earlier keys may show the same number of rows.
function untilShown(page, list, keys, marked = null) {
  return page.waitForFunction(
    ([list, keys, marked]) => {
      const rows = [...document.querySelectorAll(`#${list} > tr[data-key]`)];
      const texts = [...document.querySelectorAll(`#${list} mark`)].map((mark) => mark.textContent);
      return (
        JSON.stringify(rows.map((row) => row.dataset.key)) === JSON.stringify(keys) &&
        (marked === null || JSON.stringify(texts) === JSON.stringify(marked))
      );
    },
    [list, keys, marked],
  );
}

test("typing a search narrows the table, marks what it found and offers the other kind", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, notes: kNotes });
  const search = page.getByRole("searchbox", { name: "Search tasks and notes" });

  await search.pressSequentially("report");
  // Markup-unsafe text stays text, and the full-width word is marked where it stands.
  await untilShown(page, "task-rows", ["task_b", "task_c"], ["Report", "ＲＥＰＯＲＴ"]);
  assert.equal(await page.locator('#task-rows tr[data-key="task_b"] td').nth(1).textContent(), "Report <b>bold</b> & co");
  assert.equal(await page.locator("#task-rows b").count(), 0);

  const other = page.locator(".search-matches button");
  assert.equal(await other.textContent(), "1 note matches");
  await search.fill("报告");
  await page.waitForFunction(() => document.querySelectorAll("#task-rows > tr[data-key]").length === 1);
  assert.deepEqual(await marks(page, "task-rows"), ["报告"]);
  await other.filter({ hasText: "1 note matches" }).waitFor();
  await other.click();
  await page.locator('[data-region="note-pane"].active').waitFor();
  assert.deepEqual(await shownKeys(page, "note-rows"), ["note_a"]);
  assert.deepEqual(await marks(page, "note-rows"), ["报告"]);
  assert.equal(await other.textContent(), "1 task matches");

  // Several words must all be found; Escape in the field clears the search.
  await search.fill("季度 会议");
  await page.waitForFunction(() => !document.querySelector(".search-matches button"));
  assert.deepEqual(await shownKeys(page, "note-rows"), ["note_a"]);
  await search.press("Escape");
  await page.waitForFunction(() => document.querySelectorAll("#note-rows > tr[data-key]").length === 3);
  assert.equal(await search.inputValue(), "");
  assert.equal(await page.locator("#note-rows mark").count(), 0);

  // Ctrl+K from a row, Ctrl+F from the middle of typing: the field takes the focus with its text
  // selected, so that typing replaces it.
  await search.fill("idea");
  await page.locator('#note-rows tr[data-key="note_b"]').focus();
  await page.keyboard.press("Control+K");
  await page.waitForFunction(() => document.activeElement?.id === "search-input");
  await page.keyboard.type("other");
  await untilShown(page, "note-rows", ["note_c"]);
  await page.locator("#ai-prompt-input").focus();
  await page.keyboard.press("Control+F");
  await page.waitForFunction(() => document.activeElement?.id === "search-input");

  // In Chinese, the field and the line speak Chinese.
  await page.getByRole("button", { name: "中文: show the interface in Chinese" }).click();
  await page.keyboard.press("Control+F");
  await page.keyboard.type("报告");
  await page.locator(".search-matches button", { hasText: "1 个任务匹配" }).waitFor();
  assert.equal(await page.getByRole("searchbox", { name: "搜索任务和笔记" }).inputValue(), "报告");
  await page.getByRole("button", { name: "任务", exact: true }).click();
  await page.locator(".search-matches button", { hasText: "1 条笔记匹配" }).waitFor();
  assert.deepEqual(pageErrors, []);
});
