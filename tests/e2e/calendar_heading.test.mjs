import assert from "node:assert/strict";
import { test } from "node:test";
import { cell, selectedDate, showCalendar, showMonth, switchLanguage, waitForSelected } from "./calendar_page.mjs";
import { openWorkspace } from "./support.mjs";

// Fourteen hours ahead of UTC and eleven behind: a date taken for an instant anywhere in the
// program would land on the 6th or the 8th in one of them.
for (const zone of ["Pacific/Kiritimati", "Pacific/Pago_Pago"]) {
  test(`under ${zone} the 7th is the 7th with its own weekday, in both languages`, async (t) => {
    const { page, pageErrors } = await openWorkspace(t, { env: { TZ: zone } });
    await showCalendar(page);
    await showMonth(page, "2025-03");
    await cell(page, "2025-03-07").click();
    await waitForSelected(page, "2025-03-07");

    for (const expected of [
      {
        lang: "zh-CN",
        label: "2025年3月",
        heading: "选中日期：2025/03/07周五",
        dayName: "2025/03/07周五",
        weekdays: ["周日", "周一", "周二", "周三", "周四", "周五", "周六"],
      },
      {
        lang: "en",
        label: "March 2025",
        heading: "Selected: Fri, 03/07/2025",
        dayName: "Fri, 03/07/2025",
        weekdays: ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"],
      },
    ]) {
      if ((await page.evaluate(() => document.documentElement.lang)) !== expected.lang) await switchLanguage(page);
      assert.deepEqual(
        {
          lang: expected.lang,
          label: await page.locator("#calendar-month-label").textContent(),
          heading: await page.locator(".calendar-detail-header h3").textContent(),
          dayName: await cell(page, "2025-03-07").locator(".calendar-day-btn").getAttribute("aria-label"),
          weekdays: await page.locator("#calendar-table thead th").allTextContents(),
        },
        expected,
      );
      assert.equal(await selectedDate(page), "2025-03-07");
    }
    assert.deepEqual(pageErrors, []);
  });
}

test("the day panel's heading keeps the selected date and its weekday on one line", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  await showCalendar(page);
  await showMonth(page, "2026-12");
  await cell(page, "2026-12-15").click();
  await waitForSelected(page, "2026-12-15");
  for (const width of [1400, 1281, 1280, 900, 760]) {
    await page.setViewportSize({ width, height: 900 });
    const lines = await page.evaluate(() => {
      const heading = document.querySelector(".calendar-detail-header h3");
      const text = heading.firstChild;
      const range = document.createRange();
      range.setStart(text, text.data.indexOf("2026"));
      range.setEnd(text, text.data.length);
      return { text: range.toString(), lines: new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size };
    });
    assert.deepEqual(lines, { text: "2026/12/15周二", lines: 1 }, `${width}px`);
  }
  assert.deepEqual(pageErrors, []);
});
