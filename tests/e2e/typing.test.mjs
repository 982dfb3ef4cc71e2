import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";

test("fast typing reaches the app whole and in order, and the caret stays put", async (t) => {
  const { page } = await openWorkspace(t);
  const brief = page.locator("#ai-prompt-input");
  const typed = "Finish the Q1 review by Wednesday, 整理数据 and draft 42";
  await brief.click();
  await page.keyboard.type(typed);
  assert.equal(await brief.evaluate((field) => field.selectionStart), typed.length);

  // Redrawn from the app's copy once the field has lost focus.
  await page.locator(".brand h1").click();
  await page.locator(".topbar-actions button").last().click();
  await page.waitForFunction(() => document.documentElement.lang === "en");
  assert.equal(await brief.inputValue(), typed);
});
