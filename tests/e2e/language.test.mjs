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

test("a status line shown before a switch stays as written; the quick-add line follows", async (t) => {
  const { page } = await openWorkspace(t);
  const toggle = page.locator(".topbar-actions button").last();
  const status = page.locator(".status-text");
  const added = page.locator('[data-region="quick-add-tasks"] .quick-add-added');

  await page.locator(".assistant-actions button", { hasText: "AI 生成今日计划" }).click();
  await page.locator(".status-text", { hasText: "没有可用于规划的未完成任务。" }).waitFor();
  await page.locator("#quick-add-tasks-input").click();
  await page.keyboard.type("交报告");
  await page.keyboard.press("Enter");
  await added.waitFor();
  assert.equal(await added.innerText(), "已添加：交报告");

  await toggle.click();
  await page.waitForFunction(() => document.documentElement.lang === "en");
  assert.equal(await status.innerText(), "没有可用于规划的未完成任务。");
  assert.equal(await added.innerText(), "Added: 交报告");

  // Written after the switch: in the new language.
  await page.locator(".assistant-actions button", { hasText: "AI Daily Plan" }).click();
  await page.locator(".status-text", { hasText: "Please save API key for OpenAI first." }).waitFor();
});
