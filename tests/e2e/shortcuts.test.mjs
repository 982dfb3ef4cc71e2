import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace, until } from "./support.mjs";

const kTasks = [
  { id: "task_a", title: "Alpha", tag: "work", priority: "High", status: "Open", dueDate: "2025-01-01", description: "" },
  { id: "task_b", title: "Beta", tag: "home", priority: "Low", status: "Open", dueDate: "2025-01-02", description: "" },
  { id: "task_c", title: "Gamma", tag: "", priority: "Medium", status: "Open", dueDate: "2025-01-03", description: "" },
];
const kNotes = [
  { id: "note_a", title: "First note", tag: "", content: "one" },
  { id: "note_b", title: "Second note", tag: "", content: "two" },
];

function focusedKey(page) {
  return page.evaluate(() => document.activeElement?.getAttribute("data-key") ?? document.activeElement?.id ?? null);
}

async function openDialogTitles(page) {
  return page.locator('[role="dialog"][aria-modal="true"] h2').allTextContents();
}

test("shortcuts press what declares them, in the top dialog only, and not while the user types", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, notes: kNotes });

  // Typing in a field: Ctrl+N and Ctrl+? are the field's.
  await page.locator("#ai-prompt-input").focus();
  await page.keyboard.press("Control+N");
  await page.keyboard.press("Control+?");
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await openDialogTitles(page), []);

  // Ctrl+N adds in the current view; Escape closes nothing and Enter in a field submits nothing;
  // Ctrl+S saves from the middle of typing.
  await page.locator("#add-btn").focus();
  await page.keyboard.press("Control+N");
  await page.locator("#task-title").waitFor();
  await page.waitForFunction(() => document.activeElement?.id === "task-title");
  await page.keyboard.type("Delta");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Escape");
  await page.keyboard.press("Control+N");
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await openDialogTitles(page), ["Add Task"]);
  await page.keyboard.press("Control+S");
  await page.locator("#task-table tbody tr", { hasText: "Delta" }).waitFor();
  assert.deepEqual(await openDialogTitles(page), []);

  await page.getByRole("button", { name: "Notes", exact: true }).click();
  await page.keyboard.press("Control+N");
  await page.locator("#note-title").waitFor();
  await page.keyboard.type("Third note");
  await page.keyboard.press("Control+S");
  await page.locator("#note-table tbody tr", { hasText: "Third note" }).waitFor();

  // The overlay lists the keys, in the interface's language, and reads as a dialog.
  await page.keyboard.press("Control+?");
  const overlay = page.getByRole("dialog", { name: "Keyboard Shortcuts" });
  await overlay.waitFor();
  assert.ok((await overlay.locator("tr").count()) >= 8);
  assert.equal(await overlay.locator("tr", { hasText: /^Ctrl\+SSave/ }).locator("td").textContent(), "Save the open editor");
  assert.equal(await overlay.locator("tr", { hasText: /^Ctrl\+ZUndo/ }).locator("td").textContent(), "Undo the last change");
  await page.keyboard.press("Escape");
  await page.keyboard.press("Control+N");
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await openDialogTitles(page), ["Keyboard Shortcuts"]);
  await overlay.getByRole("button", { name: "Close" }).click();
  await overlay.waitFor({ state: "detached" });

  await page.getByRole("button", { name: "中文: show the interface in Chinese" }).click();
  await page.getByRole("button", { name: "键盘快捷键" }).click();
  const chinese = page.getByRole("dialog", { name: "键盘快捷键" });
  await chinese.waitFor();
  assert.equal(await chinese.locator("tr", { hasText: /^Ctrl\+S保存/ }).locator("td").textContent(), "保存打开的编辑器");
  assert.deepEqual(pageErrors, []);
});

test("a focused row moves with Up and Down, ticks with Space and asks before Delete", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, notes: kNotes });
  dialogs.messages.length = 0; // the import's question

  await page.locator('#task-rows tr[data-key="task_a"]').focus();
  await page.keyboard.press("ArrowDown");
  assert.equal(await focusedKey(page), "task_b");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  assert.equal(await focusedKey(page), "task_c");
  await page.keyboard.press("ArrowUp");
  assert.equal(await focusedKey(page), "task_b");

  await page.keyboard.press(" ");
  await page.locator('#task-rows tr.done-row[data-key="task_b"]').waitFor();
  assert.equal(await focusedKey(page), "task_b");
  await page.keyboard.press(" ");
  await page.locator('#task-rows tr.done-row[data-key="task_b"]').waitFor({ state: "detached" });

  // Space on a control inside the row is the control's own.
  await page.locator('#task-rows tr[data-key="task_c"] .btn-danger').focus();
  await page.keyboard.press(" ");
  await until(() => dialogs.messages.length === 1);
  assert.equal(dialogs.messages[0], 'Delete task "Gamma"?');

  dialogs.answers.push(false);
  await page.locator('#task-rows tr[data-key="task_b"]').focus();
  await page.keyboard.press("Delete");
  await until(() => dialogs.messages.length === 2);
  assert.equal(dialogs.messages[1], 'Delete task "Beta"?');
  assert.equal(await page.locator('#task-rows tr[data-key="task_b"]').count(), 1);
  await page.keyboard.press("Delete");
  await page.locator('#task-rows tr[data-key="task_b"]').waitFor({ state: "detached" });

  await page.getByRole("button", { name: "Notes", exact: true }).click();
  await page.locator('#note-rows tr[data-key="note_a"]').focus();
  await page.keyboard.press("ArrowDown");
  assert.equal(await focusedKey(page), "note_b");
  await page.keyboard.press("Delete");
  await page.locator('#note-rows tr[data-key="note_b"]').waitFor({ state: "detached" });
  assert.equal(dialogs.messages.at(-1), 'Delete note "Second note"?');
  assert.deepEqual(pageErrors, []);
});
