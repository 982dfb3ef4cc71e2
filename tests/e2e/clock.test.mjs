import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";

test("the sidebar clock ticks while the page is open", async (t) => {
  const { page } = await openWorkspace(t);
  const first = await page.locator(".clock-time").textContent();
  assert.match(first, /\d{1,2}:\d{2}:\d{2}/);
  await page.waitForFunction(
    (shown) => document.querySelector(".clock-time")?.textContent !== shown,
    first,
    { timeout: 2500 },
  );
  assert.ok(await page.locator(".clock-date").textContent());
});
