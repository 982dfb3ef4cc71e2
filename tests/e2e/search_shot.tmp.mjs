import { test } from "node:test";
import { openWorkspace } from "./support.mjs";
import { populatedWorkspace } from "./layout_fixture.mjs";

test("shots", async (t) => {
  const { page } = await openWorkspace(t, { workspace: populatedWorkspace() });
  for (const [w, h] of [[1400, 900], [900, 700]]) {
    await page.setViewportSize({ width: w, height: h });
    await page.locator("#search-input").fill("");
    await page.locator("#search-input").pressSequentially("task 工作");
    await page.waitForTimeout(600);
    await page.screenshot({ path: `/tmp/search_shot_${w}.png` });
  }
  await page.locator("#search-input").fill("季度");
  await page.getByRole("button", { name: /日历|Calendar/ }).click();
  await page.waitForTimeout(600);
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.screenshot({ path: `/tmp/search_shot_cal.png` });
  await page.keyboard.press("Control+?");
  await page.waitForTimeout(400);
  await page.screenshot({ path: `/tmp/search_shot_keys.png` });
});
