import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace, postFromPage, until } from "./support.mjs";

const kEditor = '[data-region="note-editor"]';
const kViewer = '[data-region="note-viewer"]';

function readClipboard(page) {
  return page.evaluate(() => navigator.clipboard.readText());
}

async function openNotesView(t, workspace, notes) {
  const { page, server } = workspace;
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.origin });
  const dialogs = answerDialogs(page);
  await importRecords(t, page, { notes, language: "en" });
  await page.locator(".nav-buttons button", { hasText: "Notes" }).click();
  await page.locator("#add-btn").waitFor();
  return dialogs;
}

test("a note is added and copied in the editor, then read, edited and saved in the viewer", async (t) => {
  const workspace = await openWorkspace(t);
  const { page, pageErrors } = workspace;
  const dialogs = await openNotesView(t, workspace, []);

  await page.click("#add-btn");
  await page.locator("#note-modal-title", { hasText: "Add Note" }).waitFor();
  assert.deepEqual(await page.locator(`${kEditor} .modal-inline-actions button`).allTextContents(), [
    "Copy Note",
    "AI Summarize Note",
  ]);
  assert.equal(await page.locator("#note-content").getAttribute("rows"), "8");
  await page.locator(`${kEditor} .modal-inline-actions button`, { hasText: "Copy Note" }).click();
  await page.locator(`${kEditor} .note-feedback`, { hasText: "This note is empty." }).waitFor();

  await page.fill("#note-title", " Weekly sync ");
  await page.fill("#note-content", "  first line\n\n    indented  ");
  await page.locator(`${kEditor} .modal-inline-actions button`, { hasText: "Copy Note" }).click();
  await page.locator(`${kEditor} .note-feedback`, { hasText: "Note copied to clipboard." }).waitFor();
  assert.equal(await readClipboard(page), "Title: Weekly sync\nTag: -\n\nContent:\nfirst line\n\n    indented");
  // The feedback line goes by itself.
  await page.locator(`${kEditor} .note-feedback`).waitFor({ state: "detached", timeout: 5000 });
  await page.locator(`${kEditor} .btn-primary`).click();
  await page.locator(kEditor + " [role=dialog]").waitFor({ state: "detached" });

  await page.locator(".note-row-actions button", { hasText: "Read" }).click();
  await page.locator("#note-viewer-title", { hasText: "Full Note" }).waitFor();
  assert.equal(await page.locator(`${kViewer} .modal-content.note-viewer-content`).count(), 1);
  const toolbar = page.locator(`${kViewer} .note-viewer-toolbar button`);
  assert.deepEqual(await toolbar.allTextContents(), ["Copy Note", "Edit Full Note", "Close"]);
  assert.deepEqual(await page.locator(`${kViewer} .note-meta-row`).allTextContents(), [
    "Title: Weekly sync",
    "Tag: -",
  ]);
  assert.equal(await page.locator(".note-full-block h3").textContent(), "Content");
  assert.equal(await page.locator(".note-full-content").textContent(), "first line\n\n    indented");

  await toolbar.filter({ hasText: "Edit Full Note" }).click();
  await page.locator("#note-viewer-title", { hasText: "Edit Full Note" }).waitFor();
  assert.deepEqual(await toolbar.allTextContents(), ["Copy Note", "Save", "Read Full Note", "Close"]);
  assert.equal(await toolbar.filter({ hasText: "Save" }).getAttribute("class"), "btn btn-primary");
  assert.equal(await page.locator("#viewer-note-content").getAttribute("rows"), "16");
  assert.equal(await page.locator("#viewer-note-title").getAttribute("required"), null);
  assert.equal(await page.locator("#viewer-note-tag").getAttribute("placeholder"), null);
  assert.equal(await page.inputValue("#viewer-note-content"), "first line\n\n    indented");

  // Leaving edit mode without saving drops the edits.
  await page.fill("#viewer-note-title", "Dropped");
  await toolbar.filter({ hasText: "Read Full Note" }).click();
  await page.locator(".note-meta-row", { hasText: "Title: Weekly sync" }).waitFor();

  await toolbar.filter({ hasText: "Edit Full Note" }).click();
  await page.fill("#viewer-note-title", "   ");
  await toolbar.filter({ hasText: "Save" }).click();
  await until(() => dialogs.messages.length === 2);
  assert.equal(dialogs.messages[1], "Note title is required.");
  await page.fill("#viewer-note-title", "  Monday sync ");
  await page.fill("#viewer-note-tag", " team ");
  assert.equal(await page.locator("#viewer-note-title").count(), 1, "a refused save stays in edit mode");
  await toolbar.filter({ hasText: "Save" }).click();
  await page.locator(`${kViewer} .note-feedback`, { hasText: "Note saved." }).waitFor();
  assert.deepEqual(await page.locator(`${kViewer} .note-meta-row`).allTextContents(), [
    "Title: Monday sync",
    "Tag: team",
  ]);
  await toolbar.filter({ hasText: "Copy Note" }).click();
  await page.locator(`${kViewer} .note-feedback`, { hasText: "Note copied to clipboard." }).waitFor();
  assert.equal(await readClipboard(page), "Title: Monday sync\nTag: team\n\nContent:\nfirst line\n\n    indented");
  await toolbar.filter({ hasText: "Close" }).click();
  await page.locator(`${kViewer} [role=dialog]`).waitFor({ state: "detached" });
  assert.equal(await page.locator("#note-table tbody td").first().textContent(), "Monday sync");

  // A row's Edit opens the viewer straight in edit mode.
  await page.locator(".note-row-actions button", { hasText: "Edit" }).click();
  await page.locator("#note-viewer-title", { hasText: "Edit Full Note" }).waitFor();
  await page.mouse.click(4, 4);
  await page.locator(`${kViewer} [role=dialog]`).waitFor({ state: "detached" });
  assert.deepEqual(pageErrors, []);
});

test("the viewer opened from the note editor lies above it and leaves it as it was", async (t) => {
  const workspace = await openWorkspace(t);
  const { page, session } = workspace;
  await openNotesView(t, workspace, [{ id: "note_1", title: "Plan", tag: "", content: "" }]);

  // No control opens the editor on a stored note; the app still draws it when asked.
  const answer = await postFromPage(
    page,
    session(),
    JSON.stringify({ type: "command", name: "openNoteModal", args: { id: "note_1" } }),
  );
  assert.deepEqual(answer, { ok: true });
  await page.locator("#note-modal-title", { hasText: "Edit Note" }).waitFor();
  await page.fill("#note-content", "typed, not saved");
  const readFull = page.locator(`${kEditor} .modal-inline-actions button`, { hasText: "Read Full Note" });
  await readFull.click();
  await page.locator("#note-viewer-title", { hasText: "Full Note" }).waitFor();
  assert.deepEqual(await page.locator(`${kViewer} .note-meta-row`).allTextContents(), ["Title: Plan", "Tag: -"]);
  assert.equal(await page.locator(".note-full-content").textContent(), "-");

  // The viewer is on top: the middle of the window is its card.
  const onTop = await page.evaluate(() => {
    const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    return hit.closest("[data-region]").dataset.region;
  });
  assert.equal(onTop, "note-viewer");
  await page.click(`${kViewer} .close-btn`);
  await page.locator(`${kViewer} [role=dialog]`).waitFor({ state: "detached" });
  assert.equal(await page.inputValue("#note-content"), "typed, not saved");
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Read Full Note");
});
