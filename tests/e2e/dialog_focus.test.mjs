import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace } from "./support.mjs";

function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return element.id || element.getAttribute("aria-labelledby") || element.textContent;
  });
}

// Where focus goes on each Tab (or Shift+Tab) press, `count` times.
async function tabRound(page, count, key = "Tab") {
  const stops = [];
  for (let i = 0; i < count; i += 1) {
    await page.keyboard.press(key);
    stops.push(await focused(page));
  }
  return stops;
}

test("a dialog takes focus, keeps it and gives it back, and works by keyboard alone", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, {
    notes: [{ id: "note_1", title: "Plan", tag: "", content: "text" }],
    language: "en",
  });

  await page.focus("#add-btn");
  await page.keyboard.press("Enter");
  await page.locator("#task-modal-title").waitFor();
  const card = page.locator('[data-region="task-editor"] [role="dialog"]');
  assert.equal(await card.getAttribute("aria-modal"), "true");
  assert.equal(await card.getAttribute("aria-labelledby"), "task-modal-title");
  assert.equal(await focused(page), "task-title");
  await page.keyboard.type("Called by keyboard");

  // Tab goes round the dialog's controls and never behind it; the date field has a stop per part.
  const forward = await tabRound(page, 12);
  assert.deepEqual(forward.filter((stop, i) => stop !== forward[i - 1]), [
    "task-tag",
    "task-priority",
    "task-status",
    "task-date",
    "task-description",
    "AI Fill from Description",
    "Save",
    "x",
    "task-title",
  ]);
  assert.deepEqual(await tabRound(page, 2, "Shift+Tab"), ["x", "Save"]);

  await page.keyboard.press("Space");
  await page.locator("#task-modal-title").waitFor({ state: "detached" });
  assert.equal(await focused(page), "add-btn");
  assert.equal(await page.locator("#task-table tbody td:nth-child(2)").first().textContent(), "Called by keyboard");

  // The filter dialog: opened and closed from the keyboard, focus back on its button.
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "filter-btn");
  await page.keyboard.press("Space");
  await page.locator("#filter-modal-title").waitFor();
  assert.equal(await focused(page), "filter-priority");
  assert.deepEqual(await tabRound(page, 2, "Shift+Tab"), ["x", "Reset"]);
  assert.deepEqual(await tabRound(page, 1), ["x"]);
  await page.keyboard.press("Enter");
  await page.locator("#filter-modal-title").waitFor({ state: "detached" });
  assert.equal(await focused(page), "filter-btn");

  // A note being read has no field: the card itself takes focus, and Tab goes to its controls.
  await page.locator(".nav-buttons button", { hasText: "Notes" }).click();
  const read = page.locator(".note-row-actions button", { hasText: "Read" });
  await read.focus();
  await page.keyboard.press("Enter");
  await page.locator("#note-viewer-title").waitFor();
  assert.equal(await focused(page), "note-viewer-title");
  assert.deepEqual(await tabRound(page, 2), ["x", "Copy Note"]);
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  await page.locator("#viewer-note-title").waitFor();
  // Another mode is another face of the dialog: focus goes to its first field, or to the card.
  assert.equal(await focused(page), "viewer-note-title");
  await page.locator('[data-region="note-viewer"] button', { hasText: "Read Full Note" }).focus();
  await page.keyboard.press("Enter");
  await page.locator("#note-viewer-title", { hasText: /^Full Note$/ }).waitFor();
  assert.equal(await focused(page), "note-viewer-title");
  await page.click('[data-region="note-viewer"] .close-btn');
  await page.locator("#note-viewer-title").waitFor({ state: "detached" });
  assert.equal(await focused(page), "Read");
  assert.deepEqual(pageErrors, []);
});
