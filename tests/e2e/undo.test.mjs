import assert from "node:assert/strict";
import path from "node:path";
import { tmpdir } from "node:os";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace } from "./support.mjs";

const kShotsDir = process.env.TESSELLON_SCREENSHOTS ?? path.join(tmpdir(), "tessellon-screenshots");
const kNotice = '[data-region="notice"]';
const kStamp = "2026-01-01T08:00:00.000Z";

const kWorkspace = {
  tasks: ["Buy milk", "Pay rent", "Call the plumber"].map((title, index) => ({
    id: `task_${index}`,
    title,
    tag: "home",
    priority: "Medium",
    status: "Open",
    dueDate: "",
    description: "",
    aiTip: "",
    createdAt: kStamp,
    updatedAt: kStamp,
  })),
  notes: [{ id: "note_0", title: "Shopping", tag: "", content: "eggs", createdAt: kStamp, updatedAt: kStamp }],
};

const kWords = {
  en: {
    delete: "Delete",
    undo: "Undo",
    notice: "Task deleted: Buy milk",
    undoTip: "Undo: delete 'Buy milk'",
    redoTip: "Redo: delete 'Buy milk'",
    nothing: "Nothing to undo",
  },
  zh: {
    delete: "删除",
    undo: "撤销",
    notice: "已删除任务：Buy milk",
    undoTip: "撤销：删除“Buy milk”",
    redoTip: "重做：删除“Buy milk”",
    nothing: "没有可撤销的操作",
  },
};

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

function taskTitles(page) {
  return page.locator("#task-table tbody tr td:nth-child(2)").allTextContents();
}

async function useLanguage(page, language) {
  if (await page.evaluate((lang) => document.documentElement.lang.startsWith(lang), language)) return;
  await page.click('[data-on-click="toggleLanguage"]');
  await page.waitForFunction((lang) => document.documentElement.lang.startsWith(lang), language);
}

test("a deleted task comes back from the notice's Undo in both languages, and stays back", async (t) => {
  const { page, pageErrors, restart } = await openWorkspace(t, { workspace: kWorkspace });
  answerDialogs(page);
  const undoButton = page.locator('.topbar [data-on-click="undo"]');
  const redoButton = page.locator('.topbar [data-on-click="redo"]');
  const before = await taskTitles(page);

  for (const [language, width, height] of [
    ["zh", 1400, 900],
    ["en", 900, 700],
  ]) {
    const words = kWords[language];
    await page.setViewportSize({ width, height });
    await useLanguage(page, language);
    assert.equal(await undoButton.getAttribute("title"), words.nothing);
    assert.equal(await undoButton.isDisabled(), true);

    await page.locator("#task-table tbody tr", { hasText: "Buy milk" }).getByRole("button", { name: words.delete }).click();
    const notice = page.locator(kNotice);
    await notice.getByText(words.notice).waitFor();
    assert.equal(await undoButton.getAttribute("title"), words.undoTip);
    assert.deepEqual(await taskTitles(page), before.filter((title) => title !== "Buy milk"));

    // Within the window and clear of the task table.
    const box = await notice.boundingBox();
    assert.ok(box.y + box.height <= height && box.x >= 0 && box.x + box.width <= width, JSON.stringify(box));
    if (width > 900) {
      const cells = await page.locator("#task-table th, #task-table td").evaluateAll((elements) =>
        elements.map((element) => element.getBoundingClientRect().toJSON()),
      );
      for (const cell of cells) assert.ok(!overlaps(box, cell), `${JSON.stringify(cell)} under the notice`);
    }
    await page.screenshot({ path: path.join(kShotsDir, `undo-notice-${width}x${height}.png`), animations: "disabled" });

    await notice.getByRole("button", { name: words.undo }).click();
    await notice.waitFor({ state: "hidden" });
    await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 3);
    assert.deepEqual(await taskTitles(page), before);
    assert.equal(await redoButton.getAttribute("title"), words.redoTip);
    await page.locator(".topbar").screenshot({ path: path.join(kShotsDir, `undo-topbar-${width}x${height}.png`) });
  }

  // The undone delete was saved like any change.
  const again = await restart();
  assert.deepEqual(await taskTitles(again.page), before);
  assert.deepEqual(pageErrors, []);
});

test("an import is undone by Ctrl+Z and redone by Ctrl+Y and Ctrl+Shift+Z; in a text field Ctrl+Z is the field's", async (t) => {
  const { page, pageErrors } = await openWorkspace(t, { workspace: kWorkspace });
  answerDialogs(page);
  const before = await taskTitles(page);
  await importRecords(t, page, { tasks: [{ id: "task_x", title: "Imported" }], language: "en" });
  await page.locator(kNotice).getByText("Backup imported").waitFor();
  assert.deepEqual(await taskTitles(page), ["Imported"]);

  // Typing in a field, the key undoes the typing, not the import.
  await page.locator("#ai-prompt-input").fill("draft");
  await page.locator("#ai-prompt-input").press("Control+z");
  await page.waitForTimeout(300);
  assert.deepEqual(await taskTitles(page), ["Imported"]);

  await page.locator("#ai-prompt-input").blur();
  await page.keyboard.press("Control+z");
  await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 3);
  assert.deepEqual(await taskTitles(page), before);
  await page.keyboard.press("Control+y");
  await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 1);
  await page.keyboard.press("Control+z");
  await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 3);
  await page.keyboard.press("Control+Shift+Z");
  await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 1);
  await page.keyboard.press("Control+z");
  await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 3);
  assert.deepEqual(await taskTitles(page), before);
  await page.click('[data-on-click="setView"][data-args*="notes"]');
  await page.locator("#note-table tbody tr", { hasText: "Shopping" }).waitFor();
  assert.equal(await page.locator("#note-table tbody tr").count(), 1);
  assert.deepEqual(pageErrors, []);
});
