import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace, until } from "./support.mjs";

const kEditor = '[data-region="task-editor"]';

// The editor's fields as the page shows them, in order.
function editorFields(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('[data-region="task-editor"] :is(input, select, textarea)')).map(
      (field) => [field.id, field.value],
    ),
  );
}

test("a task is added and edited in its editor, which nothing but x, the backdrop or Save closes", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  await importRecords(t, page, { language: "en" });

  await page.click("#add-btn");
  const card = page.locator(`${kEditor} [role="dialog"]`);
  await card.waitFor();
  assert.equal(await page.locator("#task-modal-title").textContent(), "Add Task");
  assert.deepEqual(await editorFields(page), [
    ["task-title", ""],
    ["task-tag", ""],
    ["task-priority", "Medium"],
    ["task-status", "Open"],
    ["task-date", ""],
    ["task-description", ""],
  ]);
  assert.deepEqual(await page.locator(`${kEditor} button`).allTextContents(), [
    "x",
    "AI Fill from Description",
    "Save",
  ]);
  assert.equal(await page.locator("#task-title").getAttribute("required"), "");
  assert.equal(await page.locator("#task-tag").getAttribute("placeholder"), "e.g. work, study, life");

  // An empty title is refused and the dialog stays with what was typed.
  await page.fill("#task-description", "kept");
  await page.fill("#task-title", "   ");
  await page.locator(`${kEditor} .btn-primary`).click();
  await until(() => dialogs.messages.length === 2);
  assert.equal(dialogs.messages[1], "Task title is required.");
  assert.equal(await page.inputValue("#task-description"), "kept");

  await page.fill("#task-title", "  Ship the report  ");
  await page.fill("#task-tag", "work ");
  await page.selectOption("#task-priority", "High");
  await page.selectOption("#task-status", "In Progress");
  await page.fill("#task-date", "2026-01-15");
  await page.fill("#task-description", "line one\nline two");
  // Neither Enter nor Escape does anything; neither does a click inside the card.
  await page.press("#task-title", "Enter");
  await page.press("#task-title", "Escape");
  await page.locator("#task-modal-title").click();
  const box = await card.boundingBox();
  await page.mouse.click(box.x + box.width - 6, box.y + box.height / 2);
  assert.equal(await card.count(), 1);
  assert.equal(await page.locator(".task-row").count(), 0);

  await page.locator(`${kEditor} .btn-primary`).click();
  await card.waitFor({ state: "detached" });
  assert.equal(await page.locator(kEditor).innerHTML(), "");
  const row = page.locator(".task-row");
  assert.deepEqual((await row.locator("td").allTextContents()).slice(1, 5), [
    "Ship the report",
    "work",
    "High",
    "2026-01-15",
  ]);

  await page.locator(".task-row-actions button", { hasText: "Edit" }).click();
  await card.waitFor();
  assert.equal(await page.locator("#task-modal-title").textContent(), "Edit Task");
  assert.deepEqual(await editorFields(page), [
    ["task-title", "Ship the report"],
    ["task-tag", "work"],
    ["task-priority", "High"],
    ["task-status", "In Progress"],
    ["task-date", "2026-01-15"],
    ["task-description", "line one\nline two"],
  ]);
  assert.equal(await page.locator(`${kEditor} .modal-inline-actions`).count(), 0);

  // Closing drops nothing into the list: x, then the dimmed area.
  await page.fill("#task-title", "Changed but not saved");
  await page.click(`${kEditor} .close-btn`);
  await card.waitFor({ state: "detached" });
  await page.locator(".task-row-actions button", { hasText: "Edit" }).click();
  await card.waitFor();
  assert.equal(await page.inputValue("#task-title"), "Ship the report");
  await page.fill("#task-date", "");
  await page.mouse.click(4, 4);
  await card.waitFor({ state: "detached" });
  assert.equal(await row.locator("td").nth(4).textContent(), "2026-01-15");

  await page.locator(".task-row-actions button", { hasText: "Edit" }).click();
  await card.waitFor();
  await page.fill("#task-date", "");
  await page.locator(`${kEditor} .btn-primary`).click();
  await card.waitFor({ state: "detached" });
  assert.equal(await row.locator("td").nth(4).textContent(), "-");
  assert.deepEqual(pageErrors, []);
});
