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

// The desktop window announces each key to the page as it is pressed, and may hand the page a
// click before the last keys typed ahead of it; here the click overtakes the last four keys.
async function typeWithClickOvertakingKeys(page, field, text, button) {
  await page.evaluate((count) => {
    for (let key = 0; key < count; key += 1) window.tessellonKeyPressed?.();
  }, text.length);
  await page.locator(field).focus();
  await page.keyboard.type(text.slice(0, -4));
  await page.locator(button).click();
  await page.keyboard.type(text.slice(-4));
}

test("a click that reaches the page ahead of keys typed before it waits for them", async (t) => {
  const { page } = await openWorkspace(t);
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
