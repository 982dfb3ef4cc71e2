import assert from "node:assert/strict";
import { test } from "node:test";
import {
  addDays,
  cell,
  dayOfMonth,
  monthAfter,
  showCalendar,
  shownMonth,
  todayIso,
  waitForSelected,
} from "./calendar_page.mjs";
import { openWorkspace } from "./support.mjs";

// Waits until `date` is selected, shown and its day button has focus.
async function waitForFocusedSelection(page, date) {
  await waitForSelected(page, date);
  await page.waitForFunction(
    (date) => {
      const focused = document.activeElement;
      return focused?.matches(".calendar-cell.selected .calendar-day-btn") && JSON.parse(focused.closest("td").dataset.args).date === date;
    },
    date,
  );
}

test("keys move the selected day across month edges and focus follows it; Enter and Space select a focused day", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  await showCalendar(page);
  const today = todayIso();
  const nextFirst = `${monthAfter(today, 1)}-01`;
  const thisLast = addDays(nextFirst, -1);

  await page.locator(".calendar-nav button").nth(1).click();
  await waitForSelected(page, nextFirst);
  await cell(page, nextFirst).locator(".calendar-day-btn").focus();
  for (const [key, date] of [
    ["ArrowLeft", thisLast],
    ["ArrowRight", nextFirst],
    ["ArrowDown", addDays(nextFirst, 7)],
    ["ArrowUp", nextFirst],
    ["ArrowUp", addDays(nextFirst, -7)],
    ["PageDown", nextFirst],
    ["PageDown", `${monthAfter(today, 2)}-01`],
    ["PageUp", nextFirst],
    ["Home", today],
  ]) {
    await page.keyboard.press(key);
    await waitForFocusedSelection(page, date);
    assert.equal(await shownMonth(page), date.slice(0, 7), `${key} to ${date}`);
  }

  // Enter and Space on a focused day, not today's, select it.
  const [first, second] = [1, 2, 3].map((n) => dayOfMonth(today, n)).filter((date) => date !== today);
  for (const [key, date] of [
    ["Enter", first],
    [" ", second],
  ]) {
    await cell(page, date).locator(".calendar-day-btn").focus();
    await page.keyboard.press(key);
    await waitForSelected(page, date);
  }
  assert.deepEqual(pageErrors, []);
});

test("keys pressed faster than the replies come are neither lost nor left behind", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  await showCalendar(page);
  const today = todayIso();
  await cell(page, today).locator(".calendar-day-btn").focus();

  // Each reply draws another month's weeks, taking the focused day away.
  for (let i = 0; i < 10; i += 1) await page.keyboard.press("PageDown");
  const tenOn = `${monthAfter(today, 10)}-01`;
  await waitForFocusedSelection(page, tenOn);

  // Quick presses, then a held key that repeats: the focus ends on the day selected last.
  for (let i = 0; i < 5; i += 1) await page.keyboard.press("ArrowRight");
  await waitForFocusedSelection(page, addDays(tenOn, 5));
  for (let i = 0; i < 6; i += 1) await page.keyboard.down("ArrowDown");
  await page.keyboard.up("ArrowDown");
  await waitForFocusedSelection(page, addDays(tenOn, 5 + 42));
  for (const key of ["ArrowLeft", "ArrowUp", "PageUp", "ArrowLeft", "PageDown", "Home"]) await page.keyboard.press(key);
  await waitForFocusedSelection(page, today);
  assert.deepEqual(pageErrors, []);
});
