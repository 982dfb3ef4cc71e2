import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace, postFromPage } from "./support.mjs";

const kHostile =
  `</textarea></pre><img src="x" onerror="window.__injected = 1"><script>window.__injected = 2</script>` +
  `" onfocus="window.__injected = 3" '&amp; <b>bold</b>`;

function send(page, session, name, args = {}) {
  return postFromPage(page, session(), JSON.stringify({ type: "command", name, args }));
}

test("hostile titles, tags, descriptions and contents stay text in every dialog, all four open at once", async (t) => {
  const { page, pageErrors, session } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  await importRecords(t, page, {
    tasks: [{ id: "task_1", title: kHostile, tag: kHostile, description: kHostile }],
    notes: [{ id: "note_1", title: kHostile, tag: kHostile, content: kHostile }],
    language: "en",
  });

  await page.locator(".task-row-actions button", { hasText: "Edit" }).click();
  await page.locator("#task-modal-title").waitFor();
  for (const id of ["task-title", "task-tag", "task-description"]) {
    assert.equal(await page.inputValue(`#${id}`), kHostile, id);
  }
  for (const [name, args] of [
    ["openNoteModal", { id: "note_1" }],
    ["openNoteViewer", { id: "note_1" }],
    ["setFilterModalOpen", { open: true }],
  ]) {
    assert.deepEqual(await send(page, session, name, args), { ok: true }, name);
  }
  await page.locator("#filter-modal-title").waitFor();
  for (const id of ["note-title", "note-tag", "note-content"]) {
    assert.equal(await page.inputValue(`#${id}`), kHostile, id);
  }
  assert.deepEqual(await page.locator('[data-region="note-viewer"] .note-meta-row').allTextContents(), [
    `Title: ${kHostile}`,
    `Tag: ${kHostile}`,
  ]);
  assert.equal(await page.locator(".note-full-content").textContent(), kHostile);
  assert.deepEqual(await page.locator("#filter-tag-task option").allTextContents(), ["All", kHostile]);

  // Later dialogs lie above earlier ones, the filter dialog on top.
  const stack = await page.evaluate(() => ({
    order: Array.from(document.querySelectorAll('[role="dialog"]')).map((card) => card.closest("[data-region]").dataset.region),
    top: document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest("[data-region]").dataset.region,
  }));
  assert.deepEqual(stack, {
    order: ["task-editor", "note-editor", "note-viewer", "filter-dialog"],
    top: "filter-dialog",
  });

  await page.selectOption("#filter-tag-task", kHostile);
  await page.locator('[data-region="filter-dialog"] .modal-actions button', { hasText: "Apply" }).click();
  await page.locator("#filter-modal-title").waitFor({ state: "detached" });
  await page.locator('[data-region="note-viewer"] .note-viewer-toolbar button', { hasText: "Edit Full Note" }).click();
  await page.locator("#viewer-note-title").waitFor();
  for (const id of ["viewer-note-title", "viewer-note-tag", "viewer-note-content"]) {
    assert.equal(await page.inputValue(`#${id}`), kHostile, id);
  }

  const injected = await page.evaluate(() => ({
    marker: window.__injected,
    images: document.querySelectorAll("#root img").length,
    scripts: document.querySelectorAll("#root script").length,
    bold: document.querySelectorAll("#root b").length,
    handlers: document.querySelectorAll("#root [onerror], #root [onfocus]").length,
  }));
  assert.deepEqual(injected, { marker: undefined, images: 0, scripts: 0, bold: 0, handlers: 0 });
  assert.equal(dialogs.messages.length, 1, "only the import asked anything");
  assert.deepEqual(pageErrors, []);
});
