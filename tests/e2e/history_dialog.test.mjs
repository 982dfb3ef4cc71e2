import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";

const kShotsDir = process.env.TESSELLON_SCREENSHOTS ?? path.join(tmpdir(), "tessellon-screenshots");
const kDialog = '[data-region="snapshot-dialog"] [role="dialog"]';

function task(id, title) {
  const at = "2026-03-01T08:00:00.000Z";
  return { id, title, tag: "", priority: "Medium", status: "Open", dueDate: "", description: "", aiTip: "", createdAt: at, updatedAt: at };
}

const kWords = {
  zh: { history: "历史版本", historyName: "工作区的历史版本", daily: "每日", beforeImport: "导入前", beforeRestore: "恢复前", preview: "预览", restore: "恢复", restored: "已恢复" },
  en: { history: "History", historyName: "Earlier versions of the workspace", daily: "Daily", beforeImport: "Before import", beforeRestore: "Before restore", preview: "Preview", restore: "Restore", restored: "Restored the version of" },
};

function note(id, title) {
  const at = "2026-03-01T08:00:00.000Z";
  return { id, title, tag: "", content: "", createdAt: at, updatedAt: at };
}

// Earlier versions as the program keeps them, in the folder beside the store.
async function keepEarlierVersions(dataDir) {
  const folder = path.join(dataDir, "snapshots");
  await mkdir(folder, { recursive: true, mode: 0o700 });
  const daily = { tasks: [task("task_old1", "Water the plants"), task("task_old2", "Call the bank")], notes: [] };
  await writeFile(path.join(folder, "2026-03-09T08-00-00.000Z_daily_2t_0n.json"), JSON.stringify(daily), { mode: 0o600 });
  const count = (n) => [...Array(n).keys()];
  const beforeImport = {
    tasks: count(12).map((n) => task(`task_imp${n}`, `Imported ${n}`)),
    notes: count(3).map((n) => note(`note_imp${n}`, `Note ${n}`)),
  };
  await writeFile(path.join(folder, "2026-03-08T17-30-00.000Z_import_12t_3n.json"), JSON.stringify(beforeImport), { mode: 0o600 });
}

for (const language of ["zh", "en"]) {
  test(`an earlier version is previewed and restored from the History dialog (${language})`, async (t) => {
    const words = kWords[language];
    const { page, pageErrors, dataDir } = await openWorkspace(t, { workspace: { tasks: [task("task_now", "Today's work")], notes: [] } });
    await keepEarlierVersions(dataDir);
    if (language === "en") {
      await page.click('[data-on-click="toggleLanguage"]');
      await page.waitForFunction(() => document.documentElement.lang === "en");
    }
    const confirms = [];
    page.on("dialog", async (dialog) => {
      confirms.push(dialog.message());
      await dialog.accept();
    });

    await page.getByRole("button", { name: words.historyName }).click();
    const dialog = page.locator(kDialog);
    await dialog.waitFor();
    assert.equal(await dialog.getAttribute("aria-modal"), "true");
    assert.equal(await page.locator("#snapshot-modal-title").textContent(), words.history);
    const rows = dialog.locator("#snapshot-table tbody tr");
    assert.equal(await rows.count(), 2);
    const cells = await rows.first().locator("td").allTextContents();
    assert.deepEqual(cells.slice(1, 4), [words.daily, "2", "0"]);
    assert.match(cells[0], /2026/);
    assert.deepEqual((await rows.nth(1).locator("td").allTextContents()).slice(1, 4), [words.beforeImport, "12", "3"]);

    // Escape leaves a dialog open, as everywhere in the program.
    await page.keyboard.press("Escape");
    await dialog.waitFor();

    await rows.first().getByRole("button", { name: new RegExp(words.preview) }).click();
    await dialog.locator(".snapshot-titles li", { hasText: "Call the bank" }).waitFor();
    assert.deepEqual(await dialog.locator(".snapshot-titles li").allTextContents(), ["Water the plants", "Call the bank"]);

    await page.mouse.move(0, 0);
    for (const [width, height] of [
      [1280, 800],
      [760, 900],
    ]) {
      await page.setViewportSize({ width, height });
      await page.screenshot({ path: path.join(kShotsDir, `history-dialog-${language}-${width}x${height}.png`), animations: "disabled" });
    }

    await rows.first().getByRole("button", { name: new RegExp(words.restore) }).click();
    await page.locator(".status-text", { hasText: words.restored }).waitFor();
    assert.equal(confirms.length, 1);
    assert.equal(await page.locator(kDialog).count(), 0, "the dialog closes once restored");
    await page.locator("#task-rows", { hasText: "Water the plants" }).waitFor();
    assert.equal(await page.locator("#task-rows", { hasText: "Today's work" }).count(), 0);

    // What was there before is an earlier version now, newest first. The writer keeps it a moment
    // after the restore, so the list is opened again until it shows.
    for (let attempt = 0; ; attempt += 1) {
      await page.click('[data-on-click="openSnapshotDialog"]');
      await rows.first().waitFor();
      if ((await rows.count()) === 3 || attempt === 50) break;
      await page.click(`${kDialog} .close-btn`);
      await page.waitForTimeout(100);
    }
    const newest = await page.locator(`${kDialog} #snapshot-table tbody tr`).first().locator("td").allTextContents();
    assert.deepEqual(newest.slice(1, 4), [words.beforeRestore, "1", "0"]);

    // The restore is one change that Ctrl+Z takes back.
    await page.click(`${kDialog} .close-btn`);
    await page.locator(kDialog).waitFor({ state: "detached" });
    await page.keyboard.press("Control+z");
    await page.locator("#task-rows", { hasText: "Today's work" }).waitFor();
    assert.equal(await page.locator("#task-rows", { hasText: "Water the plants" }).count(), 0);
    assert.deepEqual(pageErrors, []);
  });
}
