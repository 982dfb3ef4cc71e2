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
