import assert from "node:assert/strict";
import { test } from "node:test";
import { showCalendar } from "./calendar_page.mjs";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace } from "./support.mjs";

// Both clicks of a double click (a few ms apart) reach the app before the reply to the first has
// opened or closed the dialog. Each place that adds a record, with its opening button, its editor
// and the list the record shows in.
const kAdders = [
  { name: "task", view: 0, open: "#add-btn", editor: '[data-region="task-editor"]', title: "#task-title", rows: "#task-rows tr" },
  { name: "note", view: 1, open: "#add-btn", editor: '[data-region="note-editor"]', title: "#note-title", rows: "#note-rows tr" },
  {
    name: "calendar day",
    view: 2,
    open: ".calendar-detail-header .btn-primary",
    editor: '[data-region="task-editor"]',
    title: "#task-title",
    rows: "#calendar-day-tasks li",
  },
];

async function showView(page, index) {
  await page.locator(".nav-buttons button").nth(index).click();
  if (index === 2) await showCalendar(page);
  else await page.waitForFunction((i) => document.querySelectorAll(".nav-buttons button")[i].classList.contains("active"), index);
}

// The rows once every message sent so far has been answered: opening the editor again is
// answered after them, in order.
async function settledRowCount(page, adder) {
  const card = page.locator(`${adder.editor} [role="dialog"]`);
  await page.click(adder.open);
  await card.waitFor();
  const count = await page.locator(adder.rows).count();
  await page.click(`${adder.editor} .close-btn`);
  await card.waitFor({ state: "detached" });
  return count;
}

test("a double click opens one editor and saves one record, however fast it comes", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  await importRecords(t, page, { language: "en" });

  for (const adder of kAdders) {
    await showView(page, adder.view);
    const card = page.locator(`${adder.editor} [role="dialog"]`);
    for (const round of [1, 2]) {
      // The second click lands on the dialog the first one opened, which stays open.
      await page.dblclick(adder.open);
      await card.waitFor();
      await page.fill(adder.title, `${adder.name} ${round}`);
      await page.dblclick(`${adder.editor} .btn-primary.full-width`);
      await card.waitFor({ state: "detached" });
      assert.equal(await settledRowCount(page, adder), round, `${adder.name}, round ${round}`);
    }
  }

  // In the note viewer, Save gives way to Edit under the pointer: the viewer stays in read mode.
  const viewer = '[data-region="note-viewer"]';
  await showView(page, 1);
  await page.locator("#note-rows tr", { hasText: "note 2" }).getByRole("button", { name: "Edit" }).click();
  await page.fill("#viewer-note-title", "note 2 edited");
  await page.dblclick(`${viewer} .btn-primary`);
  await page.locator("#note-viewer-title", { hasText: "Full Note" }).waitFor();
  // Copy answers in the feedback line after everything sent before it.
  await page.locator(`${viewer} button`, { hasText: "Copy Note" }).click();
  await page.locator(`${viewer} .note-feedback`, { hasText: /cop/i }).waitFor();
  assert.equal(await page.locator("#note-viewer-title").textContent(), "Full Note");
  assert.equal(await page.locator(`${viewer} .note-meta-row`).first().textContent(), "Title: note 2 edited");
  assert.deepEqual(dialogs.messages.slice(1), []);
  assert.deepEqual(pageErrors, []);
});
