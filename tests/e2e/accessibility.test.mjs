import assert from "node:assert/strict";
import { test } from "node:test";
import { showCalendar, switchLanguage, task, todayIso } from "./calendar_page.mjs";
import { openWorkspace } from "./support.mjs";
import { generateWorkspace } from "./workspace_fixture.mjs";

// What a screen reader is given: Chromium's own accessibility tree, read over the DevTools
// protocol. Nodes the tree ignores are left out, their children taken by their parent.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const shown = (raw) => {
    const children = (raw.childIds ?? []).flatMap((id) => (byId.has(id) ? shown(byId.get(id)) : []));
    if (raw.ignored) return children;
    const properties = Object.fromEntries((raw.properties ?? []).map((property) => [property.name, property.value.value]));
    return [{ role: raw.role?.value, name: raw.name?.value ?? "", properties, domNode: raw.backendDOMNodeId, children }];
  };
  const root = shown(nodes.find((node) => !node.parentId))[0];
  return {
    root,
    // ARIA attributes the tree does not list as properties (aria-current, aria-rowindex…), read
    // from the element the node stands for.
    async attribute(node, name) {
      const { node: element } = await cdp.send("DOM.describeNode", { backendNodeId: node.domNode });
      const attributes = element.attributes ?? [];
      const at = attributes.findIndex((value, index) => index % 2 === 0 && value === name);
      return at < 0 ? null : attributes[at + 1];
    },
    detach: () => cdp.detach(),
  };
}

function findAll(node, role, name = undefined) {
  const found = [];
  const walk = (at) => {
    if (at.role === role && (name === undefined || at.name === name)) found.push(at);
    at.children.forEach(walk);
  };
  walk(node);
  return found;
}

function findOne(node, role, name = undefined) {
  const found = findAll(node, role, name);
  assert.equal(found.length, 1, `one ${role} named ${name ?? "anything"}, found ${found.length}`);
  return found[0];
}

const kLanguages = {
  "zh-CN": {
    navigation: "视图",
    views: ["任务", "笔记", "日历"],
    columns: ["状态", "标题", "标签", "优先级", "截止日期", "描述", "操作"],
    nextStep: (title) => `为「${title}」建议下一步`,
    dialog: "新增任务",
    fields: { textbox: ["标题", "标签", "描述"], combobox: ["优先级", "状态"] },
    close: "关闭",
  },
  en: {
    navigation: "Views",
    views: ["Tasks", "Notes", "Calendar"],
    columns: ["Status", "Title", "Tag", "Priority", "Due Date", "Description", "Actions"],
    nextStep: (title) => `Next step for ${title}`,
    dialog: "Add Task",
    fields: { textbox: ["Title", "Tag", "Description"], combobox: ["Priority", "Status"] },
    close: "Close",
  },
};

async function language(page) {
  return page.evaluate(() => document.documentElement.lang);
}

async function checkNavigationAndTable(page, words, titles) {
  const tree = await accessibilityTree(page);
  try {
    const nav = findOne(tree.root, "navigation", words.navigation);
    const items = findAll(nav, "button");
    assert.deepEqual(items.map((item) => item.name), words.views);
    const current = [];
    for (const item of items) current.push(await tree.attribute(item, "aria-current"));
    assert.deepEqual(current, ["page", null, null]);

    const table = findOne(tree.root, "table", words.views[0]);
    const rows = findAll(table, "row");
    assert.deepEqual(findAll(rows[0], "columnheader").map((header) => header.name), words.columns);
    assert.equal(rows.length, 1 + titles.length);
    const cellTitles = rows.slice(1).map((row) => findAll(row, "cell")[1]?.name);
    assert.deepEqual(cellTitles.sort(), [...titles].sort());
    for (const title of titles) findOne(table, "button", words.nextStep(title));

    const status = findOne(tree.root, "status");
    assert.equal(status.properties.live, "polite");
  } finally {
    await tree.detach();
  }
}

async function checkTaskEditor(page, words) {
  await page.click("#add-btn");
  await page.locator('[data-region="task-editor"] [role="dialog"]').waitFor();
  const tree = await accessibilityTree(page);
  try {
    const dialog = findOne(tree.root, "dialog", words.dialog);
    assert.equal(dialog.properties.modal, true);
    findOne(dialog, "button", words.close);
    for (const [role, names] of Object.entries(words.fields)) {
      for (const name of names) findOne(dialog, role, name);
    }
  } finally {
    await tree.detach();
  }
  await page.click('[data-region="task-editor"] .close-btn');
  await page.locator('[data-region="task-editor"] [role="dialog"]').waitFor({ state: "detached" });
}

async function checkCalendar(page) {
  await showCalendar(page);
  const today = todayIso();
  const tree = await accessibilityTree(page);
  try {
    const monthLabel = await page.locator("#calendar-month-label").textContent();
    const grid = findOne(tree.root, "grid", monthLabel);
    const rows = findAll(grid, "row");
    assert.equal(findAll(rows[0], "columnheader").length, 7);
    assert.ok(rows.slice(1).every((row) => findAll(row, "gridcell").length === 7));
    const selected = findAll(grid, "gridcell").filter((cell) => cell.properties.selected === true);
    assert.equal(selected.length, 1);
    // Nothing picked yet: the selection is today, marked as the current date.
    assert.equal(await tree.attribute(selected[0], "aria-current"), "date");
    const day = String(Number(today.slice(8)));
    assert.ok(findAll(selected[0], "button").some((button) => button.name.includes(day)), selected[0].name);
  } finally {
    await tree.detach();
  }
  await page.locator(".nav-buttons button").first().click();
  await page.locator('[data-region="task-pane"].active').waitFor();
}

test("a screen reader finds the navigation, the task table, the editor, the calendar grid and the status line in both languages", async (t) => {
  const today = todayIso();
  const titles = ["Pay the bill", "Call the bank"];
  const { page } = await openWorkspace(t, {
    workspace: { tasks: titles.map((title, i) => task(`task_${i}`, title, today)), notes: [] },
  });
  const seen = [];
  for (let round = 0; round < 2; round += 1) {
    seen.push(await language(page));
    const words = kLanguages[seen.at(-1)];
    await checkNavigationAndTable(page, words, titles);
    await checkTaskEditor(page, words);
    await checkCalendar(page);
    if (round === 0) await switchLanguage(page);
  }
  assert.deepEqual(seen.sort(), Object.keys(kLanguages).sort());
});

const kLongList = 10000;

async function settle(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  await page.waitForFunction(() => !document.querySelector("#task-table tbody .rows-pending"));
}

// The rows of the task table the tree holds, with the place each one claims in the whole table.
async function tableRows(page) {
  const tree = await accessibilityTree(page);
  try {
    const table = findOne(tree.root, "table");
    const rows = findAll(table, "row").slice(1);
    const places = [];
    for (const row of rows) places.push(Number(await tree.attribute(row, "aria-rowindex")));
    return { count: Number(await tree.attribute(table, "aria-rowcount")), places };
  } finally {
    await tree.detach();
  }
}

function assertRun(places, first) {
  assert.ok(places.length > 0 && places.length < 200, `${places.length} rows in the document`);
  assert.deepEqual(places, places.map((_, i) => first + i));
}

test("the rows of a long task table in the document are rows of the whole table, at their places", async (t) => {
  const { page } = await openWorkspace(t, { workspace: generateWorkspace({ tasks: kLongList, notes: 0 }) });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  await settle(page);

  const top = await tableRows(page);
  assert.equal(top.count, kLongList + 1, "the header row and every task");
  assertRun(top.places, 2);

  const rowHeight = await page.locator("#task-table tbody tr.task-row").first().evaluate((row) => row.getBoundingClientRect().height);
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 2));
  await settle(page);
  const middle = await tableRows(page);
  const above = await page.locator("#task-table tbody tr.rows-spacer").first().evaluate((row) => row.getBoundingClientRect().height);
  assertRun(middle.places, 2 + Math.round(above / rowHeight));
  assert.ok(middle.places[0] > 1000, `${middle.places[0]} is far down the table`);

  // A row drawn again keeps its place.
  const row = page.locator("#task-table tbody tr.task-row").nth(40);
  const place = await row.getAttribute("aria-rowindex");
  const wasDone = (await row.getAttribute("class")).includes("done-row");
  await row.locator("input[type=checkbox]").click();
  await page.waitForFunction(
    ([place, wasDone]) => {
      const drawn = document.querySelector(`#task-table tr[aria-rowindex="${place}"]`);
      return drawn !== null && drawn.classList.contains("done-row") !== wasDone;
    },
    [place, wasDone],
  );
  assertRun((await tableRows(page)).places, middle.places[0]);

  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await settle(page);
  const bottom = await tableRows(page);
  assertRun(bottom.places, kLongList + 2 - bottom.places.length);
});
