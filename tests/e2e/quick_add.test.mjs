import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import {
  addDays,
  cell,
  dayOfMonth,
  recordCommands,
  showCalendar,
  switchLanguage,
  todayIso,
  waitForSelected,
} from "./calendar_page.mjs";
import { injectedTraces, kNoTraces } from "./injection.mjs";
import { populatedWorkspace } from "./layout_fixture.mjs";
import { answerDialogs } from "./records.mjs";
import { openWorkspace, until } from "./support.mjs";

const kShotsDir = process.env.TESSELLON_SCREENSHOTS ?? path.join(tmpdir(), "tessellon-screenshots");
const kField = "#quick-add-tasks-input";
const kChips = "#quick-add-tasks-parts > li";
const kDayField = "#quick-add-day-input";

// The cells of the task row with that title: status, title, tag, priority, due date.
async function rowCells(page, title) {
  const row = page.locator("#task-table tbody tr", { has: page.locator("td:nth-child(2)", { hasText: title }) });
  await row.waitFor();
  return row.locator("td").allInnerTexts();
}

// The next such weekday after today (0 Sunday), as quick add reads a weekday's name.
function nextWeekday(today, weekday) {
  const now = new Date(`${today}T00:00:00Z`).getUTCDay();
  return addDays(today, (weekday - now + 7) % 7 || 7);
}

test("a phrase shows what it gives as chips, a removed chip stays in the title, Enter adds the task", async (t) => {
  const { page } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  const today = todayIso();
  const field = page.locator(kField);

  // Chinese, the first language: no spaces needed around the day. Until something is read, the
  // chips' line says what the field reads.
  const hint = page.locator("#quick-add-tasks-hint");
  assert.match(await hint.innerText(), /^可识别：/);
  await field.click();
  await page.keyboard.type("明天交报告 #工作 !高");
  await page.locator(kChips).nth(2).waitFor();
  assert.equal(await hint.count(), 0);
  assert.deepEqual(await page.locator(kChips).evaluateAll((chips) => chips.map((chip) => chip.className)), [
    "quick-add-part due",
    "quick-add-part tag",
    "quick-add-part priority",
  ]);
  assert.deepEqual((await page.locator(`${kChips} .quick-add-part-value`).allInnerTexts()).slice(1), ["工作", "高"]);
  await page.keyboard.press("Enter");
  const added = await rowCells(page, "交报告");
  assert.deepEqual(added.slice(1, 5), ["交报告", "工作", "高", addDays(today, 1)]);
  await page.locator(`${kField}[value=""]`).waitFor();
  assert.equal(await field.inputValue(), "");
  assert.equal(await page.locator(kChips).count(), 0);
  assert.equal(await page.evaluate(() => document.activeElement.id), "quick-add-tasks-input");
  // What was added is said where the chips were, until the next key.
  assert.match(await page.locator('[data-region="quick-add-tasks"] .quick-add-added').innerText(), /^已添加：交报告，截止 /);

  // English: removing the day's chip keeps its word in the title.
  await switchLanguage(page);
  await field.click();
  await page.keyboard.type("Call Bob fri #work !1");
  await page.locator(kChips).nth(2).waitFor();
  await page.getByRole("button", { name: 'Keep "fri" in the title' }).click();
  await page.waitForFunction((chips) => document.querySelectorAll(chips).length === 2, kChips);
  assert.equal(await page.locator(`${kChips}.due`).count(), 0);
  await field.press("Enter");
  const kept = await rowCells(page, "Call Bob fri");
  assert.deepEqual(kept.slice(1, 5), ["Call Bob fri", "work", "High", "-"]);

  // A weekday and days from now, each read once more as typed.
  await field.fill("Review next week's plan fri");
  await page.locator(`${kChips}.due`).waitFor();
  await field.press("Enter");
  assert.equal((await rowCells(page, "Review next week's plan"))[4], nextWeekday(today, 5));
  await field.fill("Ship in 3 days");
  await page.locator(`${kChips}.due`).waitFor();
  await field.press("Enter");
  assert.equal((await rowCells(page, "Ship"))[4], addDays(today, 3));

  // The Enter that chooses an input method's characters adds nothing.
  const commands = recordCommands(page);
  await field.fill("拼音");
  await field.evaluate((element) =>
    element.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", isComposing: true, bubbles: true })),
  );
  await field.fill("拼音 ok");
  await until(() => commands.at(-1) === "setQuickAddText" && commands.length >= 2);
  assert.ok(!commands.includes("addQuickTask"), commands.join());

  // A phrase that leaves no title is refused and stays as typed.
  await field.fill("tomorrow #work");
  await page.locator(`${kChips}.tag`).waitFor();
  await field.press("Enter");
  await until(() => dialogs.messages.length > 0);
  assert.deepEqual(dialogs.messages, ["Task title is required."]);
  assert.equal(await field.inputValue(), "tomorrow #work");
});

test("hostile text in a phrase stays text in the chips and in the added task", async (t) => {
  const { page } = await openWorkspace(t);
  const hostileTag = `<img/src=x/onerror=window.__injected=1><b>bold</b>`;
  const hostileTitle = `<script>window.__injected=2</script>"'&amp;`;
  await page.locator(kField).fill(`${hostileTitle} #${hostileTag} !1`);
  await page.locator(`${kChips}.tag`).waitFor();
  assert.equal(await page.locator(`${kChips}.tag .quick-add-part-value`).innerText(), hostileTag);
  await page.getByRole("button", { name: `将「#${hostileTag}」留在标题中` }).waitFor();
  await page.locator(kField).press("Enter");
  const cells = await rowCells(page, hostileTitle);
  assert.deepEqual(cells.slice(1, 3), [hostileTitle, hostileTag]);
  assert.deepEqual(await injectedTraces(page), kNoTraces);
});

test("in the day panel the selected day is the due date unless the phrase names one", async (t) => {
  const { page } = await openWorkspace(t);
  answerDialogs(page);
  const today = todayIso();
  const chosen = dayOfMonth(today, today.slice(8) === "10" ? 11 : 10);
  await showCalendar(page);
  await cell(page, chosen).click();
  await waitForSelected(page, chosen);

  const field = page.locator(kDayField);
  await field.fill("买礼物");
  await field.press("Enter");
  await page.locator(".calendar-detail-item", { hasText: "买礼物" }).waitFor();
  await page.locator('[data-region="quick-add-day"] .quick-add-added', { hasText: "买礼物" }).waitFor();
  await page.locator(`${kDayField}[value=""]`).waitFor();

  await field.fill("后天 取快递");
  await page.locator("#quick-add-day-parts > li.due").waitFor();
  await field.press("Enter");
  await page.locator(`${kDayField}[value=""]`).waitFor();
  assert.equal(await page.locator(".calendar-detail-item", { hasText: "取快递" }).count(), chosen === addDays(today, 2) ? 1 : 0);

  await page.locator(".nav-buttons button").first().click();
  assert.equal((await rowCells(page, "买礼物"))[4], chosen);
  assert.equal((await rowCells(page, "取快递"))[4], addDays(today, 2));
});

test("the field and its chips fit the task view at both sizes and in both languages", async (t) => {
  const { page } = await openWorkspace(t, { workspace: populatedWorkspace() });
  await mkdir(kShotsDir, { recursive: true });
  const phrases = { "zh-CN": "下周五 评审季度报告 #工作 !高", en: "Review the quarterly report next fri #work !high" };
  for (const language of ["zh-CN", "en"]) {
    if ((await page.evaluate(() => document.documentElement.lang)) !== language) await switchLanguage(page);
    for (const size of [{ width: 1400, height: 900 }, { width: 900, height: 700 }]) {
      await page.setViewportSize(size);
      await page.locator(kField).fill(phrases[language]);
      await page.locator(kChips).nth(2).waitFor();
      const boxes = await page.evaluate((chips) => {
        const pane = document.querySelector('[data-region="task-pane"]').getBoundingClientRect();
        const field = document.querySelector("#quick-add-tasks-input").getBoundingClientRect();
        const chipBoxes = [...document.querySelectorAll(chips)].map((chip) => chip.getBoundingClientRect());
        const table = document.querySelector("#task-table").getBoundingClientRect();
        return { pane, field, chipBoxes, table, scrollWidth: document.documentElement.scrollWidth };
      }, kChips);
      const where = `${language} ${size.width}x${size.height}`;
      assert.ok(boxes.scrollWidth <= size.width, `${where}: the page scrolls sideways`);
      assert.ok(boxes.field.right <= boxes.pane.right, `${where}: the field overflows its pane`);
      for (const chip of boxes.chipBoxes) {
        assert.ok(chip.top >= boxes.field.bottom && chip.bottom <= boxes.table.top, `${where}: a chip leaves its line`);
        assert.ok(chip.right <= boxes.pane.right, `${where}: a chip overflows the pane`);
      }
      await page.locator(kField).evaluate((field) => field.scrollIntoView({ block: "center" }));
      await page.mouse.move(0, 0);
      await page.screenshot({ path: path.join(kShotsDir, `quick-add-${language}-${size.width}x${size.height}.png`) });

      // The day panel's field, in its narrower column.
      await showCalendar(page);
      await page.locator(kDayField).fill(phrases[language]);
      await page.locator("#quick-add-day-parts > li").nth(2).waitFor();
      const day = await page.evaluate(() => {
        const panel = document.querySelector(".calendar-detail").getBoundingClientRect();
        const parts = [document.querySelector("#quick-add-day-input"), ...document.querySelectorAll("#quick-add-day-parts > li")];
        return { panel, right: Math.max(...parts.map((part) => part.getBoundingClientRect().right)) };
      });
      assert.ok(day.right <= day.panel.right, `${where}: the day panel's field or a chip overflows it`);
      await page.locator(kDayField).evaluate((field) => field.scrollIntoView({ block: "center" }));
      await page.mouse.move(0, 0);
      await page.screenshot({ path: path.join(kShotsDir, `quick-add-day-${language}-${size.width}x${size.height}.png`) });
      await page.locator(".nav-buttons button").first().click();
    }
  }
});
