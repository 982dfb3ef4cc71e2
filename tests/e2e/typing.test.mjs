import assert from "node:assert/strict";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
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

// Ahead of a mouse press the desktop window tells the page how many keys have been pressed so far,
// and may hand the page the press before the last keys typed ahead of it; here the click overtakes
// the last four keys. The page's trusted keys are counted from the page's start, as the window
// counts them.
async function countKeys(page) {
  await page.evaluate(() => {
    window.keysSeen = 0;
    window.addEventListener("keydown", (event) => { if (event.isTrusted) window.keysSeen += 1; }, true);
  });
}

async function typeWithClickOvertakingKeys(page, field, text, button) {
  await page.locator(field).focus();
  await page.keyboard.type(text.slice(0, -4));
  await page.evaluate(() => window.tessellonKeysPressed?.(window.keysSeen + 4));
  await page.locator(button).click();
  await page.keyboard.type(text.slice(-4));
}

test("a click that reaches the page ahead of keys typed before it waits for them", async (t) => {
  const { page } = await openWorkspace(t);
  await countKeys(page);
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  const saveInDialog = (region) => `[data-region="${region}"] .btn-primary`;

  await page.click("#add-btn");
  await typeWithClickOvertakingKeys(page, "#task-title", "Pay electricity bill", saveInDialog("task-editor"));
  await page.locator("#task-table tbody tr", { hasText: "Pay electricity bill" }).waitFor({ timeout: 5000 });

  await page.locator(".nav-buttons button", { hasText: "Notes" }).click();
  await page.click("#add-btn");
  await typeWithClickOvertakingKeys(page, "#note-title", "Call the plumber", saveInDialog("note-editor"));
  await page.locator("#note-table tbody tr", { hasText: "Call the plumber" }).waitFor({ timeout: 5000 });

  await typeWithClickOvertakingKeys(page, "#api-key-input", "sk-test-FAKE1234", ".assistant-credentials button");
  await page.locator(".status-text", { hasText: "Saved API key" }).waitFor();
  // The field shows the provider's stored key when the provider is chosen again.
  await page.selectOption("#provider-select", "deepseek");
  await page.locator("#api-key-input[value='']").waitFor();
  await page.selectOption("#provider-select", "openai");
  await page.locator("#api-key-input:not([value=''])").waitFor();
  assert.equal(await page.inputValue("#api-key-input"), "sk-test-FAKE1234");
  assert.equal(await page.locator('[data-region="task-editor"] [role="dialog"]').count(), 0);
  assert.equal(await page.locator('[data-region="note-editor"] [role="dialog"]').count(), 0);
});
