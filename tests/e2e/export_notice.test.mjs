import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { test } from "node:test";
import path from "node:path";
import { populatedWorkspace } from "./layout_fixture.mjs";
import { makeTempDir, openWorkspace } from "./support.mjs";

const kNotice = '[data-region="notice"]';

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

test("an export names its file and folder at the foot of the window, clear of the tables, and Show in Folder asks for it", async (t) => {
  // No file manager and no application for folders: the button's answer is a failure it names.
  const desktop = await makeTempDir("desktop");
  await mkdir(path.join(desktop, "applications"));
  const { page, pageErrors, downloadsDir } = await openWorkspace(t, {
    workspace: populatedWorkspace(),
    env: {
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(desktop, "no-bus")}`,
      XDG_DATA_HOME: desktop,
      XDG_DATA_DIRS: desktop,
      XDG_CONFIG_HOME: desktop,
      XDG_CONFIG_DIRS: desktop,
    },
  });
  page.setDefaultTimeout(10000);
  assert.equal(await page.locator(kNotice).isVisible(), false);
  // A later export of the same day takes a free variant of the name.
  const fileName = new RegExp(`tallyforge-backup-${new Date().toISOString().slice(0, 10)}( \\(\\d+\\))?\\.json`);

  for (const [width, height, language] of [
    [1280, 800, "zh"],
    [1400, 900, "en"],
    [800, 1000, "en"],
  ]) {
    await page.setViewportSize({ width, height });
    if (!(await page.evaluate((lang) => document.documentElement.lang.startsWith(lang), language))) {
      await page.click('[data-on-click="toggleLanguage"]');
      await page.waitForFunction((lang) => document.documentElement.lang.startsWith(lang), language);
    }
    await page.click('[data-on-click="exportPersistedData"]');
    const notice = page.locator(kNotice);
    await notice.waitFor({ state: "visible" });
    const text = await notice.textContent();
    assert.match(text, fileName);
    assert.ok(text.includes(downloadsDir), text);
    // The status line keeps its own words.
    assert.match(await page.locator(".assistant .status-text").textContent(), language === "en" ? /^Exported: / : /^已导出：/);

    // Within the window, and over no cell of the task table that the window shows.
    const box = await notice.boundingBox();
    assert.ok(box.y + box.height <= height && box.x >= 0 && box.x + box.width <= width, JSON.stringify(box));
    if (width > 900) {
      const cells = await page.locator("#task-table th, #task-table td").evaluateAll((elements) =>
        elements.map((element) => element.getBoundingClientRect().toJSON()),
      );
      for (const cell of cells) assert.ok(!overlaps(box, cell), `${JSON.stringify(cell)} under the notice`);
    }

    // Dismissed, it goes.
    await page.getByRole("button", { name: language === "en" ? "Dismiss" : "关闭提示" }).click();
    await notice.waitFor({ state: "hidden" });
  }
  // At the foot of a one-column window the page leaves room below its last card for the notice.
  await page.click('[data-on-click="exportPersistedData"]');
  await page.locator(kNotice).waitFor({ state: "visible" });
  await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
  const last = await page.locator(".assistant").boundingBox();
  const notice = await page.locator(kNotice).boundingBox();
  assert.ok(last.y + last.height <= notice.y, "the last card ends above the notice");

  // The button sends its command, and the notice says why nothing opened.
  const sent = page.waitForRequest((request) => request.url().includes("/message") && request.postData().includes("showExportedFile"));
  await page.getByRole("button", { name: "Show in Folder" }).click();
  assert.deepEqual((await sent).postDataJSON(), { type: "command", name: "showExportedFile", args: {} });
  await page.locator(".notice-failure").waitFor();
  const failure = page.locator(".notice-failure");
  assert.equal(await failure.textContent(), "No file manager opened; the file is in the folder above.");
  assert.ok((await failure.getAttribute("title")).length > 0, "the system's reason as its tooltip");
  assert.deepEqual(pageErrors, []);
});
