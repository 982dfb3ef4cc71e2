// Reading and driving the calendar pane the way a user does: by its buttons, cells and keys.
// Dates are IsoDate texts; a cell is found by the date its click selects.

// Today as the program takes it for the selection: the current UTC date.
export function todayIso() {
  return new Date().toISOString().slice(0, 10);
}

export function addDays(date, days) {
  const [year, month, day] = date.split("-").map(Number);
  return new Date(Date.UTC(year, month - 1, day + days)).toISOString().slice(0, 10);
}

// The given day of the month that `date` lies in.
export function dayOfMonth(date, day) {
  return `${date.slice(0, 8)}${String(day).padStart(2, "0")}`;
}

// "YYYY-MM" of the month `months` after the one `date` lies in.
export function monthAfter(date, months) {
  const [year, month] = date.split("-").map(Number);
  return new Date(Date.UTC(year, month - 1 + months, 1)).toISOString().slice(0, 7);
}

export function task(id, title, dueDate, { priority = "Medium", status = "Open" } = {}) {
  const stamp = "2026-01-01T08:00:00.000Z";
  return { id, title, tag: "", priority, status, dueDate, description: "", aiTip: "", createdAt: stamp, updatedAt: stamp };
}

export function cell(page, date) {
  return page.locator(`td.calendar-cell[data-args='${JSON.stringify({ date })}']`);
}

export async function showCalendar(page) {
  await page.locator(".nav-buttons button").nth(2).click();
  await page.locator('[data-region="calendar"].active #calendar-table').waitFor();
}

export async function switchLanguage(page) {
  const wanted = (await page.evaluate(() => document.documentElement.lang)) === "en" ? "zh-CN" : "en";
  await page.locator(".topbar-actions button").last().click();
  await page.waitForFunction((lang) => document.documentElement.lang === lang, wanted);
}

// The selected cell's date, or null when no cell carries the mark.
export function selectedDate(page) {
  return page.evaluate(() => {
    const selected = document.querySelectorAll("#calendar-table .calendar-cell.selected");
    return selected.length === 1 ? JSON.parse(selected[0].dataset.args).date : null;
  });
}

// "YYYY-MM" of the month the grid shows.
export function shownMonth(page) {
  return page.$eval("#calendar-table .calendar-cell.clickable", (cell) => JSON.parse(cell.dataset.args).date.slice(0, 7));
}

export async function waitForSelected(page, date) {
  await page.waitForFunction((date) => {
    const selected = document.querySelectorAll("#calendar-table .calendar-cell.selected");
    return selected.length === 1 && JSON.parse(selected[0].dataset.args).date === date;
  }, date);
}

// Goes to a month ("YYYY-MM") by the Last Month and Next Month buttons.
export async function showMonth(page, month) {
  const [last, next] = [0, 1].map((i) => page.locator(".calendar-nav button").nth(i));
  for (let shown = await shownMonth(page); shown !== month; shown = await shownMonth(page)) {
    await (shown < month ? next : last).click();
    await waitForSelected(page, `${monthAfter(`${shown}-01`, shown < month ? 1 : -1)}-01`);
  }
}

// The names of the commands the page sends, in order, from now on.
export function recordCommands(page) {
  const names = [];
  page.on("request", (request) => {
    if (new URL(request.url()).pathname !== "/message") return;
    const message = JSON.parse(request.postData() ?? "{}");
    if (message.type === "command") names.push(message.name);
  });
  return names;
}
