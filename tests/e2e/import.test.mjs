import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdir, rm, truncate, writeFile } from "node:fs/promises";
import { request } from "node:http";
import { join } from "node:path";
import { test } from "node:test";
import { makeTempDir, openWorkspace, until } from "./support.mjs";
import { generateWorkspace } from "./workspace_fixture.mjs";

const kBackup = JSON.stringify({
  tasks: [{ id: "task_1", title: "Ship the report", priority: "high", status: "open" }],
  language: "en",
});

const kLimit = 256_000_000;
const kTooLarge = "文件大于 256 MB，未导入。";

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
  await writeFile(large, "");
  await truncate(large, kLimit + 1);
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
    () => !document.querySelector(".status-text")?.textContent?.includes("256 MB"),
  );
  assert.equal(dialogs.length, 1);
  const failure = await statusOf();
  // The browser's own description of the failed read.
  assert.match(failure, /could not be (found|read)/);
  const after = await visibleState(page);
  assert.equal(after.lang, before.lang);
  // Only the status line changed.
  assert.equal(after.html.replace(failure, ""), before.html.replace(kTooLarge, ""));

  assert.deepEqual(pageErrors, []);
});

// The workspace entry as the program stored it.
function storedWorkspace(dataDir) {
  return execFileSync(
    "sqlite3",
    [join(dataDir, "workspace.sqlite3"), "SELECT value FROM kv WHERE key = 'tallyforge_state_v2'"],
    { encoding: "utf8", maxBuffer: 256 * 1024 * 1024 },
  ).trim();
}

test("a backup of 50,000 tasks and 5,000 notes is restored as it was", async (t) => {
  const workspace = generateWorkspace({ tasks: 50_000, notes: 5_000 });
  const original = await openWorkspace(t, { workspace });
  await original.page.locator('[data-on-click="exportPersistedData"]').click();
  await original.page.locator(".status-text", { hasText: "已导出：" }).waitFor();
  const [name] = await readdir(original.downloadsDir);
  const file = join(original.downloadsDir, name);

  const restored = await openWorkspace(t);
  answerDialogs(restored.page, () => true);
  await restored.page.setInputFiles("#import-file", file);
  await restored.page.locator(".status-text", { hasText: "导入成功。" }).waitFor({ timeout: 60_000 });
  const expected = storedWorkspace(original.dataDir);
  await until(() => storedWorkspace(restored.dataDir) === expected);
  assert.equal(await restored.page.locator(".stats-block li strong").first().textContent(), "50000");
  assert.deepEqual(restored.pageErrors, []);
});

// Starts a post to the server as the page would, from outside the browser: a body declared
// longer than the limit, of which nothing is sent. Gives the request, to be ended by the caller.
function postDeclaringLength(url, cookie, length) {
  const posted = request(url, {
    method: "POST",
    headers: { Cookie: cookie, Origin: url.origin, "Content-Length": String(length) },
  });
  posted.on("error", () => {});
  posted.flushHeaders();
  return posted;
}

test("a file that grew past the limit after it was chosen is refused before it is read", async (t) => {
  const { page, pageErrors, dataDir } = await openWorkspace(t);
  const file = join(await backupFolder(t), "growing.json");
  await writeFile(file, kBackup);
  answerDialogs(page, () => true);
  // The page's own upload is held back; in its place comes one declaring a grown size, refused
  // from its headers alone.
  const posts = [];
  await page.route((url) => url.pathname === "/file", async (route) => {
    const cookies = await page.context().cookies();
    const cookie = cookies.map(({ name, value }) => `${name}=${value}`).join("; ");
    posts.push(postDeclaringLength(new URL(route.request().url()), cookie, kLimit + 1));
    await page.locator(".status-text", { hasText: kTooLarge }).waitFor();
    await route.abort();
  });
  await page.setInputFiles("#import-file", file);
  await page.locator(".status-text", { hasText: kTooLarge }).waitFor();
  for (const post of posts) post.destroy();
  assert.equal(posts.length, 1);
  assert.equal(storedWorkspace(dataDir), '{"tasks":[],"notes":[]}');
  assert.deepEqual(pageErrors, []);
});
