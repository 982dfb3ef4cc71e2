import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { populatedWorkspace } from "./layout_fixture.mjs";
import { openWorkspace, until } from "./support.mjs";

const kShotsDir = process.env.TESSELLON_SCREENSHOTS ?? path.join(tmpdir(), "tessellon-screenshots");
const kViewer = '[data-region="note-viewer"]';
const kEditor = '[data-region="task-editor"]';

// Plays the provider on loopback and never answers, so the assistant stays busy.
async function startSilentProvider(t) {
  let requests = 0;
  const server = createServer(() => (requests += 1));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  });
  return { url: `http://127.0.0.1:${server.address().port}`, requests: () => requests };
}

// Transitions finished and the pointer off every control, so a picture shows the resting style.
function screenshot(page, file, options = {}) {
  return page.mouse
    .move(0, 0)
    .then(() => page.screenshot({ path: path.join(kShotsDir, file), animations: "disabled", ...options }));
}

function settle(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function showView(page, index) {
  await page.locator(".nav-buttons button").nth(index).click();
  await page.locator(".nav-buttons button.active").nth(0).waitFor();
  await page.waitForFunction((i) => document.querySelectorAll(".nav-buttons button")[i].classList.contains("active"), index);
  await settle(page);
}

// The frame's arrangement as laid out: its columns and the cards' boxes.
function frameFacts(page) {
  return page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top + scrollY, bottom: r.bottom + scrollY, width: r.width };
    };
    const shell = getComputedStyle(document.querySelector(".app-shell"));
    return {
      clientWidth: document.documentElement.clientWidth,
      // The frame's columns: the widths of the cards that stand side by side under the top bar.
      columns: (() => {
        const cards = [".sidebar", ".workspace", ".assistant"].map((s) => document.querySelector(s).getBoundingClientRect());
        return cards.filter((card) => Math.abs(card.top - cards[0].top) < 1).map((card) => card.width);
      })(),
      padding: parseFloat(shell.paddingLeft),
      gap: parseFloat(shell.columnGap),
      topbar: box(".topbar"),
      sidebar: box(".sidebar"),
      workspace: box(".workspace"),
      assistant: box(".assistant"),
      pageWidth: document.documentElement.scrollWidth,
    };
  });
}

function expectedColumns(width, clientWidth, padding, gap) {
  const inner = clientWidth - 2 * padding;
  if (width > 1280) {
    const third = Math.min(360, Math.max(300, inner - 2 * gap - 260 - 620));
    return [260, inner - 2 * gap - 260 - third, third];
  }
  if (width > 900) return [240, inner - gap - 240];
  return [inner];
}

function assertNear(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) <= 1, `${what}: ${actual}, want ${expected}`);
}

const kSizes = [
  { width: 1400, height: 900, language: "en" },
  { width: 1281, height: 800, language: "zh" },
  { width: 1280, height: 800, language: "en" },
  { width: 900, height: 800, language: "zh" },
  { width: 760, height: 900, language: "en" },
  { width: 800, height: 1000, language: "zh" },
];

test("the frame folds by window size, the table keeps its action column in view, a tall dialog scrolls", async (t) => {
  const provider = await startSilentProvider(t);
  const { page, pageErrors } = await openWorkspace(t, {
    workspace: populatedWorkspace(),
    extraArgs: ["--openai-base-url", provider.url],
  });
  await mkdir(kShotsDir, { recursive: true });
  page.setDefaultTimeout(10000);
  page.on("dialog", (dialog) => dialog.accept());

  // A busy assistant: a key saved, a plan asked for and never answered.
  await page.fill("#api-key-input", "sk-e2e");
  await page.locator(".assistant-credentials button").click();
  await page.locator(".status-text").filter({ hasNotText: /^$/ }).waitFor();
  await page.locator(".assistant-actions button").nth(1).click();
  await until(() => provider.requests() > 0);
  await page.locator(".assistant-actions button[disabled]").first().waitFor();

  for (const size of kSizes) {
    await t.test(`${size.width}x${size.height}`, async () => {
      const { width, height } = size;
      await page.setViewportSize({ width, height });
      if (!(await page.evaluate((lang) => document.documentElement.lang.startsWith(lang), size.language))) {
        await page.click('[data-on-click="toggleLanguage"]');
        await page.waitForFunction((lang) => document.documentElement.lang.startsWith(lang), size.language);
      }
      await showView(page, 0);
      const name = `layout-${width}x${height}`;

      const frame = await frameFacts(page);
      const want = expectedColumns(width, frame.clientWidth, frame.padding, frame.gap);
      assert.equal(frame.columns.length, want.length, `columns ${frame.columns}`);
      frame.columns.forEach((column, i) => assertNear(column, want[i], `column ${i + 1}`));
      assert.ok(frame.pageWidth <= frame.clientWidth, "nothing sticks out sideways");
      assertNear(frame.topbar.width, frame.clientWidth - 2 * frame.padding, "top bar across the grid");
      if (width > 1280) {
        assertNear(frame.assistant.top, frame.workspace.top, "assistant beside the workspace");
        assertNear(frame.assistant.left, frame.workspace.right + frame.gap, "assistant in the third column");
      } else {
        assertNear(frame.assistant.top, Math.max(frame.workspace.bottom, frame.sidebar.bottom) + frame.gap, "assistant below");
        assertNear(frame.assistant.left, frame.sidebar.left, "assistant from the left edge");
        assertNear(frame.assistant.right, frame.topbar.right, "assistant to the right edge");
      }
      if (width <= 900) assertNear(frame.workspace.top, frame.sidebar.bottom + frame.gap, "workspace below the sidebar");
      else assertNear(frame.workspace.top, frame.sidebar.top, "workspace beside the sidebar");
      assertNear(frame.padding, width <= 760 ? 0.65 * 16 : 16, "frame padding");

      // The task table: never narrower than 860px; the action column pinned to the pane's right edge.
      // The page marks a pane that scrolls sideways once it has been laid out at the new size.
      await page.waitForFunction(() => {
        const scroll = document.querySelector(".view.active .table-scroll");
        return scroll.hasAttribute("data-overflows") === scroll.scrollWidth > scroll.clientWidth;
      });
      const table = await page.evaluate(() => {
        const scroll = document.querySelector(".view.active .table-scroll");
        const edges = () => [
          ...[...document.querySelectorAll("#task-table .actions-col, #task-table .actions-cell")].map(
            (cell) => cell.getBoundingClientRect().right,
          ),
        ];
        const paneRight = scroll.getBoundingClientRect().left + scroll.clientWidth;
        const pinned = getComputedStyle(document.querySelector("#task-table .actions-cell")).position === "sticky";
        const before = edges();
        scroll.scrollLeft = scroll.scrollWidth;
        const after = edges();
        const scrolled = scroll.scrollLeft;
        scroll.scrollLeft = 0;
        return {
          scrollWidth: scroll.scrollWidth,
          clientWidth: scroll.clientWidth,
          tableWidth: document.querySelector("#task-table").getBoundingClientRect().width,
          paneRight,
          before,
          after,
          scrolled,
          pinned,
        };
      });
      assert.equal(table.before.length, 10);
      assert.ok(table.tableWidth >= 860, `table ${table.tableWidth}px wide`);
      assert.equal(table.scrollWidth, Math.max(860, table.clientWidth));
      assert.equal(table.scrolled > 0, table.clientWidth < 860);
      // Pinned only while the table scrolls sideways.
      assert.equal(table.pinned, table.clientWidth < 860, "action column sticky");
      for (const right of [...table.before, ...table.after]) assertNear(right, table.paneRight, "action column edge");

      const header = await page.evaluate(() => {
        const style = getComputedStyle(document.querySelector(".workspace-header"));
        return { direction: style.flexDirection, selectWidth: document.querySelector("#sort-select").getBoundingClientRect().width };
      });
      assert.equal(header.direction, width <= 900 ? "column" : "row");
      if (width > 900) assert.ok(header.selectWidth >= 220);

      const portrait = height >= width && width <= 1100;
      const sidebar = await page.evaluate(() => {
        // Layout positions: the button under the pointer is lifted by a transform.
        const tops = [...document.querySelectorAll(".nav-buttons button")].map((b) => b.offsetTop);
        const list = document.querySelector(".stats-block ul");
        const ai = [...document.querySelectorAll(".assistant-actions button")].map((b) => b.getBoundingClientRect());
        return {
          navInRow: new Set(tops).size === 1,
          statsInRow: new Set([...list.children].map((li) => li.getBoundingClientRect().top)).size === 1,
          statsScrolls: getComputedStyle(list).overflowX === "auto" && getComputedStyle(list).flexWrap === "nowrap",
          aiSideBySide: ai[0].top === ai[1].top && Math.abs(ai[0].width - ai[1].width) < 1,
        };
      });
      assert.deepEqual(sidebar, {
        navInRow: portrait,
        statsInRow: portrait,
        statsScrolls: portrait,
        aiSideBySide: portrait,
      });
      await screenshot(page, `${name}-tasks.png`, { fullPage: true });

      // The task editor's three fields in a row, or stacked from 900px down.
      await page.click("#add-btn");
      await page.locator(`${kEditor} .inline-grid`).waitFor();
      const fields = await page.evaluate(
        (editor) => [...document.querySelectorAll(`${editor} .inline-grid > *`)].map((f) => f.getBoundingClientRect().top),
        kEditor,
      );
      assert.equal(fields.length, 3);
      assert.equal(new Set(fields).size, width <= 900 ? 3 : 1);
      await page.click(`${kEditor} .close-btn`);
      await page.locator(`${kEditor} .modal`).waitFor({ state: "hidden" });

      // The calendar: the day panel beside the month grid, or above it from 900px down.
      await showView(page, 2);
      const calendar = await page.evaluate(() => {
        const grid = document.querySelector(".calendar-grid-panel").getBoundingClientRect();
        const detail = document.querySelector(".calendar-detail").getBoundingClientRect();
        const cell = document.querySelector("#calendar-weeks td").getBoundingClientRect();
        return { grid: grid.toJSON(), detail: detail.toJSON(), cellHeight: cell.height };
      });
      if (width <= 900) {
        assert.ok(calendar.detail.bottom <= calendar.grid.top, "day panel above the grid");
        assert.equal(calendar.cellHeight, width <= 760 ? 90 : 96);
      } else {
        assertNear(calendar.detail.top, calendar.grid.top, "day panel beside the grid");
        assert.ok(calendar.detail.left > calendar.grid.right);
        assert.ok(calendar.detail.height >= calendar.grid.height - 1, "day panel as tall as the grid");
        assert.equal(calendar.cellHeight, 118);
      }
      await screenshot(page, `${name}-calendar.png`, { fullPage: true });

      // A dialog taller than the window scrolls inside its card, its long content inside its own box.
      await showView(page, 1);
      await page.locator("#note-table tbody tr").nth(2).locator("button").first().click();
      await page.locator(`${kViewer} .note-full-content`).waitFor();
      const dialog = await page.evaluate((viewer) => {
        const card = document.querySelector(`${viewer} .modal-content`);
        const content = document.querySelector(`${viewer} .note-full-content`);
        card.scrollTop = card.scrollHeight;
        const scrolled = card.scrollTop;
        card.scrollTop = 0;
        return {
          cardHeight: card.getBoundingClientRect().height,
          cardScrolls: card.scrollHeight > card.clientHeight && scrolled > 0,
          contentHeight: content.getBoundingClientRect().height,
          contentScrolls: content.scrollHeight > content.clientHeight,
          pageScroll: scrollY,
        };
      }, kViewer);
      assertNear(dialog.cardHeight, Math.floor(0.9 * height), "dialog card height");
      assertNear(dialog.contentHeight, 0.58 * height, "note content box height");
      assert.ok(dialog.cardScrolls && dialog.contentScrolls, JSON.stringify(dialog));
      await screenshot(page, `${name}-dialog.png`);
      await page.click(`${kViewer} .close-btn`);
      await page.locator(`${kViewer} .modal`).waitFor({ state: "hidden" });
    });
  }
  assert.deepEqual(pageErrors, []);
});

// What a long word makes of the page: the boxes it widens so that they scroll sideways, and the
// boxes holding it that it overflows without being cut off with an ellipsis. Text fields scroll
// by nature.
function spilledWords(page, word) {
  return page.evaluate((word) => {
    const name = (element) => `${element.tagName.toLowerCase()}.${element.className} ${element.scrollWidth}>${element.clientWidth}`;
    const visible = (element) => element.getClientRects().length > 0;
    const wide = [...document.querySelectorAll("html, body, .card, .view.active, .calendar-detail, .calendar-grid-panel, .modal.open .modal-content")]
      .filter((element) => visible(element) && element.scrollWidth > element.clientWidth + 1)
      .map(name);
    const cut = (element) => {
      const style = getComputedStyle(element);
      return style.overflowX === "hidden" && style.textOverflow === "ellipsis";
    };
    const uncut = [...document.querySelectorAll(".view.active *, .modal.open :not(input, textarea)")]
      .filter((element) => visible(element) && element.textContent.includes(word))
      .filter((element) => element.scrollWidth > element.clientWidth + 1 && !cut(element))
      .filter((element) => getComputedStyle(element).overflowX === "visible")
      .map(name);
    return { wide, uncut };
  }, word);
}

test("a long unbroken word in titles, tags and notes breaks or is cut wherever it shows", async (t) => {
  const word = "W".repeat(120);
  const tag = "T".repeat(80);
  const today = new Date().toISOString().slice(0, 10);
  const stamp = "2026-01-01T08:00:00.000Z";
  const tasks = [0, 1, 2].map((n) => ({
    id: `task_longword${n}_000000`,
    title: `${word}${n}`,
    tag,
    priority: ["High", "Medium", "Low"][n],
    status: "Open",
    dueDate: today,
    description: word,
    aiTip: "",
    createdAt: stamp,
    updatedAt: stamp,
  }));
  const notes = [{ id: "note_longword_000000", title: word, tag, content: word, createdAt: stamp, updatedAt: stamp }];
  const { page, pageErrors } = await openWorkspace(t, { workspace: { tasks, notes } });
  await mkdir(kShotsDir, { recursive: true });

  for (const size of kSizes) {
    await t.test(`${size.width}x${size.height}`, async () => {
      await page.setViewportSize({ width: size.width, height: size.height });
      if (!(await page.evaluate((lang) => document.documentElement.lang.startsWith(lang), size.language))) {
        await page.click('[data-on-click="toggleLanguage"]');
        await page.waitForFunction((lang) => document.documentElement.lang.startsWith(lang), size.language);
      }
      const name = `long-word-${size.width}x${size.height}`;
      const places = [
        ["tasks", 0, null],
        ["notes", 1, `${kViewer} .note-meta-row`],
        ["calendar", 2, `${kEditor} #task-title`],
      ];
      for (const [place, view, dialog] of places) {
        await showView(page, view);
        assert.deepEqual(await spilledWords(page, word.slice(0, 40)), { wide: [], uncut: [] }, `${place} at ${name}`);
        await screenshot(page, `${name}-${place}.png`, { fullPage: true });
        if (!dialog) continue;
        // The note's viewer from its row; the task's editor from its chip.
        await page.locator(view === 1 ? "#note-rows tr button" : ".calendar-task").first().click();
        await page.locator(dialog).first().waitFor();
        assert.deepEqual(await spilledWords(page, word.slice(0, 40)), { wide: [], uncut: [] }, `${place} dialog at ${name}`);
        await screenshot(page, `${name}-${place}-dialog.png`);
        await page.locator(".modal.open .close-btn").click();
        await page.locator(".modal.open").waitFor({ state: "detached" });
      }
    });
  }
  assert.deepEqual(pageErrors, []);
});
