import assert from "node:assert/strict";
import { rm, stat, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { test } from "node:test";
import { makeTempDir, openWorkspace } from "./support.mjs";

const kBackup = JSON.stringify({
  tasks: [{ id: "task_1", title: "Ship the report", priority: "high", status: "open" }],
  language: "en",
});

const kTooLarge = "文件大于 10 MB，未导入。";

// What the page shows, less the clock, which changes by itself.
function visibleState(page) {
  return page.evaluate(() => {
    const root = document.getElementById("root").cloneNode(true);
    root.querySelector('[data-region="clock"]')?.remove();
    return { html: root.innerHTML, lang: document.documentElement.lang };
  });
}

async function backupFolder(t) {
  const folder = await makeTempDir("backup");
  t.after(() => rm(folder, { recursive: true, force: true }));
  return folder;
}

// Answers every confirm box with `decide(message)`, which may act first; returns the messages.
function answerDialogs(page, decide) {
  const messages = [];
  page.on("dialog", async (dialog) => {
    messages.push(dialog.message());
    if (await decide(dialog.message())) await dialog.accept();
    else await dialog.dismiss();
  });
  return messages;
}

test("an import asks first: declined it changes nothing, accepted it replaces the workspace", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const file = join(await backupFolder(t), "mine.json");
  await writeFile(file, kBackup);
  const before = await visibleState(page);
  let accept = false;
  const dialogs = answerDialogs(page, () => accept);

  await page.setInputFiles("#import-file", file);
  // Give any stray update time to arrive before comparing.
  await page.waitForTimeout(300);
  assert.equal(dialogs.length, 1);
  assert.deepEqual(await visibleState(page), before);

  accept = true;
  await page.setInputFiles("#import-file", file);
  await page.locator(".status-text", { hasText: "Import completed." }).waitFor();
  assert.equal(dialogs.length, 2);
  assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
  assert.equal(await page.locator(".stats-block li strong").first().textContent(), "1");
  assert.deepEqual(pageErrors, []);
});

test("a file over the limit is refused unasked, and a file that cannot be read says why", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const folder = await backupFolder(t);
  const large = join(folder, "large.json");
  await writeFile(large, Buffer.alloc(10_000_001, 0x20));
  const vanishing = join(folder, "vanishing.json");
  await writeFile(vanishing, kBackup);
  // The file goes away while the question is open: it is read only once the answer is yes.
  const dialogs = answerDialogs(page, async () => {
    await rm(vanishing, { force: true });
    return true;
  });
  const statusOf = () => page.locator(".status-text").textContent();

  await page.setInputFiles("#import-file", large);
  await page.locator(".status-text", { hasText: kTooLarge }).waitFor();
  assert.equal(dialogs.length, 0);

  const before = await visibleState(page);
  await page.setInputFiles("#import-file", vanishing);
  await page.waitForFunction(
    () => !document.querySelector(".status-text")?.textContent?.includes("10 MB"),
  );
  assert.equal(dialogs.length, 1);
  const failure = await statusOf();
  // The browser's own description of the failed read.
  assert.match(failure, /could not be (found|read)/);
  const after = await visibleState(page);
  assert.equal(after.lang, before.lang);
  // Only the status line changed.
  assert.equal(after.html.replace(failure, ""), before.html.replace(kTooLarge, ""));

  // A file of exactly the limit is taken, even one whose every character needs escaping when
  // it travels to the app.
  const atLimit = join(folder, "at-limit.json");
  const opening = '{"notes":[{"title":"Quotes","content":"';
  const closing = '"}]}';
  const room = 10_000_000 - opening.length - closing.length;
  const escapedQuotes = '\\"'.repeat(Math.floor(room / 2));
  await writeFile(atLimit, opening + escapedQuotes + closing + " ".repeat(room % 2));
  assert.equal((await stat(atLimit)).size, 10_000_000);
  await page.setInputFiles("#import-file", atLimit);
  await page.locator(".status-text", { hasText: "导入成功。" }).waitFor();
  assert.equal(dialogs.length, 2);
  assert.deepEqual(pageErrors, []);
});
