import assert from "node:assert/strict";
import { test } from "node:test";
import { injectedTraces, kNoTraces } from "./injection.mjs";
import { openWorkspace } from "./support.mjs";

const kHostile =
  `</textarea><img src="x" onerror="window.__injected = 1"><script>window.__injected = 2</script>` +
  `" onfocus="window.__injected = 3" '&amp; <b>bold</b> {{7*7}} \${7*7}`;

test("text typed by the user comes back as text, never as markup", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const brief = page.locator("#ai-prompt-input");
  const dialogs = [];
  page.on("dialog", async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });

  await brief.fill(kHostile);
  // Blurred and redrawn from the app's copy: the language switch draws every region again.
  await page.locator(".brand h1").click();
  await page.locator(".topbar-actions button").last().click();
  await page.waitForFunction(() => document.documentElement.lang === "en");

  assert.equal(await brief.inputValue(), kHostile);
  assert.deepEqual(await injectedTraces(page), kNoTraces);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(pageErrors, []);
});
