import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";

test("a setting changed in one run is in place after a restart on the same data folder", async (t) => {
  const workspace = await openWorkspace(t);
  await workspace.page.locator(".topbar-actions button").last().click();
  await workspace.page.waitForFunction(() => document.documentElement.lang === "en");

  const { page } = await workspace.restart();
  await page.waitForFunction(() => document.documentElement.lang === "en");
  assert.equal(await page.locator(".topbar-actions button").last().textContent(), "中文");
  assert.equal(await page.locator(".brand p").textContent(), "Tasks, notes, calendar, and AI in one workspace.");
});
