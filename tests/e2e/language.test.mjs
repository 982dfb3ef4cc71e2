import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";

const kEnglishSubtitle = "Tasks, notes, calendar, and AI in one workspace.";

test("the language button switches the whole page between Chinese and English", async (t) => {
  const { page } = await openWorkspace(t);
  const toggle = page.locator(".topbar-actions button").last();
  const subtitle = page.locator(".brand p");

  assert.equal(await toggle.textContent(), "EN");
  assert.equal(await page.evaluate(() => document.documentElement.lang), "zh-CN");
  assert.notEqual(await subtitle.textContent(), kEnglishSubtitle);

  await toggle.click();
  await page.waitForFunction(() => document.documentElement.lang === "en");
  assert.equal(await subtitle.textContent(), kEnglishSubtitle);
  assert.equal(await toggle.textContent(), "中文");
  assert.equal(await page.title(), "Tessellon 汇流台");
  assert.equal(await page.locator(".brand h1").textContent(), "Tessellon 汇流台");

  await toggle.click();
  await page.waitForFunction(() => document.documentElement.lang === "zh-CN");
  assert.equal(await toggle.textContent(), "EN");
  assert.equal(await page.title(), "Tessellon 汇流台");
});
