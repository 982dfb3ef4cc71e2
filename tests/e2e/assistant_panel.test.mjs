import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { populatedWorkspace } from "./layout_fixture.mjs";
import { showCalendar, switchLanguage } from "./calendar_page.mjs";
import { openWorkspace, until } from "./support.mjs";

const kShotsDir = process.env.TESSELLON_SCREENSHOTS ?? path.join(tmpdir(), "tessellon-screenshots");
const kToggle = "#assistant-toggle";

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

async function setLanguage(page, language) {
  if (!(await page.evaluate((lang) => document.documentElement.lang.startsWith(lang), language))) {
    await switchLanguage(page);
  }
}

async function setCollapsed(page, collapsed) {
  if ((await page.locator(".assistant.collapsed").count()) === (collapsed ? 1 : 0)) return;
  await page.click(kToggle);
  await page.locator(collapsed ? ".assistant.collapsed" : ".assistant:not(.collapsed)").waitFor();
}

// The toggle as a screen reader finds it.
function toggleFacts(page) {
  return page.evaluate((selector) => {
    const toggle = document.querySelector(selector);
    return {
      name: toggle.getAttribute("aria-label"),
      expanded: toggle.getAttribute("aria-expanded"),
      focused: document.activeElement === toggle,
    };
  }, kToggle);
}

// The frame's columns, the cards' edges and how the task table fits its pane.
function frameFacts(page) {
  return page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
    const scroll = document.querySelector(".view.active .table-scroll");
    const description = document.querySelector("#task-table thead th:nth-child(6)").getBoundingClientRect();
    const actions = document.querySelector("#task-table thead .actions-col").getBoundingClientRect();
    return {
      // The frame's columns: the widths of the cards that stand side by side under the top bar.
      columns: (() => {
        const cards = [".sidebar", ".workspace", ".assistant"].map((s) => document.querySelector(s).getBoundingClientRect());
        return cards.filter((card) => Math.abs(card.top - cards[0].top) < 1).map((card) => card.width);
      })(),
      gap: parseFloat(getComputedStyle(document.querySelector(".app-shell")).columnGap),
      workspace: box(".workspace"),
      assistant: box(".assistant"),
      tableScrolls: scroll ? scroll.scrollWidth > scroll.clientWidth : null,
      descriptionShown: description.right <= actions.left + 1 ? description.width : 0,
      pageWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
    };
  });
}

test("the assistant folds to a rail and back with one click, remembered across a restart, busy on the rail", async (t) => {
  const provider = await startSilentProvider(t);
  let { page, pageErrors, restart } = await openWorkspace(t, {
    workspace: populatedWorkspace(),
    extraArgs: ["--openai-base-url", provider.url],
  });
  page.setDefaultTimeout(10000);
  await page.setViewportSize({ width: 1400, height: 900 });
  await setLanguage(page, "en");
  await page.fill("#api-key-input", "sk-e2e");
  await page.locator(".assistant-credentials button").click();
  await page.locator(".status-text").filter({ hasNotText: /^$/ }).waitFor();

  // Open, the panel keeps the three columns of the layout; its toggle says what it does.
  const open = await frameFacts(page);
  assert.equal(open.columns.length, 3);
  assert.ok(open.columns[2] >= 300, `assistant column ${open.columns[2]}`);
  assert.ok(open.tableScrolls, "the open panel leaves the task table too little room");
  assert.deepEqual(await toggleFacts(page), { name: "Collapse assistant", expanded: "true", focused: false });

  await page.focus(kToggle);
  await page.keyboard.press("Enter");
  await page.locator(".assistant.collapsed").waitFor();
  const collapsed = await frameFacts(page);
  assert.equal(collapsed.columns.length, 3);
  assert.ok(collapsed.columns[2] <= 48, `rail ${collapsed.columns[2]}px`);
  assert.ok(Math.abs(collapsed.assistant.left - (collapsed.workspace.right + collapsed.gap)) <= 1, "the rail beside the centre card");
  assert.ok(collapsed.workspace.width > open.workspace.width + 240, `centre card ${collapsed.workspace.width}px`);
  assert.equal(collapsed.tableScrolls, false, "the task table fits");
  assert.ok(collapsed.descriptionShown > 100, `description column ${collapsed.descriptionShown}px`);
  assert.ok(collapsed.pageWidth <= collapsed.clientWidth);
  assert.deepEqual(await toggleFacts(page), { name: "Expand assistant", expanded: "false", focused: true });
  assert.equal(await page.locator("#ai-prompt-input").count(), 0);

  // The rail is one button in both languages; in Chinese its name is Chinese.
  await switchLanguage(page);
  assert.equal((await toggleFacts(page)).name, "展开助手");
  assert.equal(await page.getByRole("button", { name: "展开助手" }).count(), 1);
  await switchLanguage(page);

  // A next step asked from the table: the rail shows that the assistant works.
  assert.equal(await page.locator(".assistant-rail-busy").isVisible(), false);
  await page.locator("#task-table tbody tr").first().getByRole("button", { name: "Next" }).click();
  await until(() => provider.requests() > 0);
  await page.locator(".assistant-rail-busy").waitFor({ state: "visible" });
  assert.equal(await page.locator(".assistant.collapsed .status-text").textContent(), "AI is generating next step...");
  // Below the other cards the collapsed panel is a bar that also shows the status.
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.locator(".assistant-rail-status", { hasText: "AI is generating next step..." }).waitFor({ state: "visible" });
  const bar = await page.locator(".assistant").boundingBox();
  assert.ok(bar.height < 70, `bar ${bar.height}px high`);
  await page.setViewportSize({ width: 1400, height: 900 });

  ({ page, pageErrors } = await restart());
  page.setDefaultTimeout(10000);
  await page.setViewportSize({ width: 1400, height: 900 });
  assert.equal(await page.locator(".assistant.collapsed").count(), 1, "collapsed after a restart");

  // Opening is one click anywhere on the rail.
  await page.locator(".assistant-rail-title").click();
  await page.locator(".assistant:not(.collapsed) #ai-prompt-input").waitFor();
  assert.deepEqual((await frameFacts(page)).columns.slice(2), open.columns.slice(2));
  ({ page, pageErrors } = await restart());
  assert.equal(await page.locator(".assistant:not(.collapsed) #ai-prompt-input").count(), 1, "open after a restart");
  assert.deepEqual(pageErrors, []);
});

test("with the panel collapsed the frame gives the centre card the room at every size, in both languages", async (t) => {
  const { page, pageErrors } = await openWorkspace(t, { workspace: populatedWorkspace() });
  await mkdir(kShotsDir, { recursive: true });
  const sizes = [
    [1400, 900],
    [1281, 800],
    [1280, 800],
    [900, 800],
    [760, 900],
    [800, 1000],
  ];
  for (const language of ["en", "zh"]) {
    await setLanguage(page, language);
    for (const [width, height] of sizes) {
      await page.setViewportSize({ width, height });
      for (const collapsedPanel of [false, true]) {
        await setCollapsed(page, collapsedPanel);
        const frame = await frameFacts(page);
        assert.ok(frame.pageWidth <= frame.clientWidth, `${width}: nothing sticks out sideways`);
        if (collapsedPanel && width > 1280) {
          assert.equal(frame.tableScrolls, false, `${width}: the task table fits`);
        }
        const state = collapsedPanel ? "collapsed" : "open";
        await page.mouse.move(0, 0);
        await page.screenshot({ path: path.join(kShotsDir, `panel-${width}x${height}-${language}-${state}.png`), fullPage: true, animations: "disabled" });
      }
    }
  }
  assert.deepEqual(pageErrors, []);
});

test("calendar chips show as much of the title as fits, the whole title as their tooltip", async (t) => {
  const workspace = populatedWorkspace();
  const { page, pageErrors } = await openWorkspace(t, { workspace });
  await page.setViewportSize({ width: 1400, height: 900 });
  await setCollapsed(page, true);
  await showCalendar(page);
  await page.locator(".calendar-task").first().waitFor();
  const chips = await page.evaluate(() => {
    const context = document.createElement("canvas").getContext("2d");
    return [...document.querySelectorAll(".calendar-task")].map((chip) => {
      const style = getComputedStyle(chip);
      context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const room = chip.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      const title = chip.textContent;
      const wanted = /\p{Script=Han}/u.test(title) ? [...title.replace(/^[^\p{Script=Han}]*/u, "")].slice(0, 4).join("") : title.slice(0, 8);
      return { title, tooltip: chip.title, wanted, room, needed: context.measureText(`${wanted}…`).width };
    });
  });
  assert.ok(chips.length >= 6, `${chips.length} chips`);
  for (const chip of chips) {
    assert.equal(chip.tooltip, chip.title);
    assert.ok(chip.room >= chip.needed, `"${chip.wanted}…" needs ${chip.needed}px, the chip has ${chip.room}px`);
  }
  assert.ok(workspace.tasks.some((task) => chips.some((chip) => chip.title === task.title && /\p{Script=Han}/u.test(task.title))));
  assert.deepEqual(pageErrors, []);
});
