import assert from "node:assert/strict";
import { createServer } from "node:http";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace } from "./support.mjs";

const kTasks = [
  { id: "task_a", title: "Alpha", tag: "work", priority: "High", status: "In Progress", dueDate: "2025-03-07", description: "First\nline" },
  { id: "task_b", title: "Beta", tag: "home", priority: "Low", status: "Done", dueDate: "2025-01-02", description: "" },
  { id: "task_c", title: "", tag: "", priority: "Medium", status: "Open", dueDate: "", description: "" },
];

// Each body row of the task table as the user sees it: its classes and its cells' texts.
function taskRows(page) {
  return page.locator("#task-table tbody tr").evaluateAll((rows) =>
    rows.map((row) => ({
      classes: row.className,
      cells: [...row.cells].slice(0, 6).map((cell) => cell.textContent),
      ticked: row.querySelector("input[type=checkbox]").checked,
    })),
  );
}

async function until(condition, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`still waiting for ${condition}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// Clicks and returns the command the page sent for it. The click is dispatched to the control
// itself, since a dialog opened by an earlier one may cover the page.
async function commandOf(page, control) {
  const sent = page.waitForRequest((request) => request.url().includes("/message"));
  await control.dispatchEvent("click");
  return (await sent).postDataJSON();
}

async function openCount(page) {
  return Number(await page.locator(".stats-block li strong").nth(1).textContent());
}

test("the task table shows its rows, ticks and unticks, deletes after asking, and sorts", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const dialogs = answerDialogs(page);

  // Before anything is imported: the header row, then the empty state, in Chinese.
  assert.equal(await page.locator("#task-table thead th").count(), 7);
  assert.equal(await page.locator("#task-table tbody tr").count(), 0);
  assert.equal(await page.locator(".view.active .empty-state").textContent(), "当前筛选下没有任务");

  await importRecords(t, page, { tasks: kTasks });
  assert.deepEqual(
    await page.locator("#task-table thead th").allTextContents(),
    ["Status", "Title", "Tag", "Priority", "Due Date", "Description", "Actions"],
  );
  assert.equal(await page.locator("#task-table thead th.actions-col").count(), 1);
  assert.equal(await page.locator(".view.active .empty-state").count(), 0);
  // Sorted by due date, early to late, undated last.
  assert.deepEqual(await taskRows(page), [
    { classes: "task-row priority-low done-row", cells: ["Done", "Beta", "home", "Low", "2025-01-02", "-"], ticked: true },
    { classes: "task-row priority-high", cells: ["In Progress", "Alpha", "work", "High", "2025-03-07", "First\nline"], ticked: false },
    { classes: "task-row priority-medium", cells: ["Open", "-", "-", "Medium", "-", "-"], ticked: false },
  ]);
  const alpha = page.locator("#task-table tbody tr", { hasText: "Alpha" });
  assert.equal(await alpha.getAttribute("data-key"), "task_a");
  assert.deepEqual(
    await alpha.locator(".task-row-actions button").allTextContents(),
    ["Edit", "Delete", "Next"],
  );
  assert.equal(await page.getByRole("checkbox", { name: "Done: Alpha" }).count(), 1);

  // An In Progress task ticked becomes Done; unticked it becomes Open, not In Progress.
  assert.equal(await openCount(page), 2);
  await page.getByRole("checkbox", { name: "Done: Alpha" }).check();
  await page.locator("#task-table tr.done-row", { hasText: "Alpha" }).waitFor();
  assert.equal(await alpha.locator("td").first().textContent(), "Done");
  assert.equal(await openCount(page), 1);
  await page.getByRole("checkbox", { name: "Done: Alpha" }).uncheck();
  await page.locator("#task-table tr:not(.done-row)", { hasText: "Alpha" }).waitFor();
  assert.equal(await alpha.locator("td").first().textContent(), "Open");
  assert.equal(await openCount(page), 2);

  // Sorting by title: the untitled task (empty title) comes first under the collation.
  await page.locator("#sort-select").selectOption("titleAsc");
  await page.waitForFunction(
    () => document.querySelector("#task-table tbody tr:last-child td:nth-child(2)").textContent === "Beta",
  );
  assert.deepEqual((await taskRows(page)).map((row) => row.cells[1]), ["-", "Alpha", "Beta"]);

  // Delete asks first; Cancel keeps the row, OK removes it.
  dialogs.answers.push(false);
  await alpha.getByRole("button", { name: "Delete" }).click();
  await until(() => dialogs.messages.length === 2); // the import's question, then this one
  assert.equal(await page.locator("#task-table tbody tr").count(), 3);
  await alpha.getByRole("button", { name: "Delete" }).click();
  await page.waitForFunction(() => document.querySelectorAll("#task-table tbody tr").length === 2);
  assert.equal(await alpha.count(), 0);
  assert.equal(dialogs.messages.length, 3);
  assert.equal(dialogs.messages[1], dialogs.messages[2]);

  // The row's Edit button and the header's buttons call the view-model; the dialogs they open are
  // drawn elsewhere. Last, as those dialogs cover the page.
  for (const [control, name, args] of [
    [page.locator("#task-table tbody tr", { hasText: "Beta" }).getByRole("button", { name: "Edit" }), "openTaskModal", { id: "task_b" }],
    [page.locator("#add-btn"), "handleAddByView", {}],
    [page.locator("#filter-btn"), "setFilterModalOpen", { open: true }],
  ]) {
    assert.deepEqual(await commandOf(page, control), { type: "command", name, args });
  }
  assert.deepEqual(pageErrors, []);
});

test("the note table previews contents in one line, its buttons name their note, and the header follows the view", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  const long = `${"x".repeat(138)}  \n  yz`; // 141 units once collapsed
  const notes = [
    { id: "note_1", title: "Plan", tag: "work", content: "line one\n\n\tline\u3000two" },
    { id: "note_1", title: "", tag: "", content: long },
    { id: "note_3", title: "Blank", tag: "t", content: "" },
  ];
  await page.locator(".nav-buttons button").nth(1).click();
  await page.locator("[data-region=note-pane].active").waitFor();
  assert.equal(await page.locator(".view.active .empty-state").textContent(), "当前筛选下没有笔记");
  // The sort selector is shown with the current sort but cannot be used here.
  assert.equal(await page.locator("#sort-select").isDisabled(), true);
  assert.equal(await page.locator("#sort-select").inputValue(), "dueDateAsc");
  assert.equal(await page.locator("#sort-select option").count(), 6);

  await importRecords(t, page, { notes });
  await page.locator(".nav-buttons button").nth(1).click(); // an import shows the task view
  await page.locator("[data-region=note-pane].active tbody tr").first().waitFor();
  assert.deepEqual(
    await page.locator("#note-table thead th").allTextContents(),
    ["Title", "Tag", "Content", "Actions"],
  );
  const rows = await page.locator("#note-table tbody tr").evaluateAll((trs) =>
    trs.map((tr) => ({
      key: tr.dataset.key,
      classes: tr.className,
      cells: [...tr.cells].slice(0, 3).map((cell) => cell.textContent),
      tooltip: tr.querySelector(".note-content-cell").title,
      buttons: [...tr.querySelectorAll(".note-row-actions button")].map((b) => b.textContent),
    })),
  );
  assert.deepEqual(rows, [
    { key: "note_1", classes: "", cells: ["Plan", "work", "line one line two"], tooltip: notes[0].content, buttons: ["Read", "Edit", "Delete"] },
    { key: "note_1#2", classes: "", cells: ["-", "-", `${"x".repeat(138)} y...`], tooltip: long, buttons: ["Read", "Edit", "Delete"] },
    { key: "note_3", classes: "", cells: ["Blank", "t", "-"], tooltip: "-", buttons: ["Read", "Edit", "Delete"] },
  ]);

  // Delete asks first, then removes the note.
  dialogs.answers.push(true);
  await page.locator("#note-table tbody tr").nth(2).getByRole("button", { name: "Delete" }).click();
  await page.waitForFunction(() => document.querySelectorAll("#note-table tbody tr").length === 2);
  assert.equal(dialogs.messages.length, 2);

  // The calendar view has no workspace header at all.
  await page.locator(".nav-buttons button").nth(2).click();
  await page.waitForFunction(() => !document.querySelector(".workspace-header"));
  assert.equal(await page.locator("#add-btn, #filter-btn, #sort-select").count(), 0);
  assert.equal(await page.locator(".workspace .view.active").count(), 1);
  await page.locator(".nav-buttons button").nth(0).click();
  await page.locator("#sort-select:enabled").waitFor();

  // Read and Edit open the viewer on their own row's note, Edit in edit mode. Last, as the viewer
  // covers the page.
  await page.locator(".nav-buttons button").nth(1).click();
  const second = page.locator("#note-table tbody tr").nth(1);
  for (const [button, args] of [["Read", { id: "note_1" }], ["Edit", { id: "note_1", mode: "edit" }]]) {
    const sent = await commandOf(page, second.getByRole("button", { name: button }));
    assert.deepEqual(sent, { type: "command", name: "openNoteViewer", args });
  }
  assert.deepEqual(pageErrors, []);
});

test("hostile titles, tags, descriptions, contents and ids stay inert text in every cell and tooltip", async (t) => {
  const { page, pageErrors } = await openWorkspace(t);
  const dialogs = answerDialogs(page);
  const hostile = (field) =>
    `${field}</td></tr><img src="x" onerror="window.__injected = 1"><script>window.__injected = 2</script>` +
    `" onmouseover="window.__injected = 3" '&amp; <b>bold</b>`;
  await importRecords(t, page, {
    tasks: [{ id: hostile("id"), title: hostile("title"), tag: hostile("tag"), description: hostile("description") }],
    notes: [{ id: hostile("id"), title: hostile("title"), tag: hostile("tag"), content: hostile("content") }],
  });

  const taskCells = await page.locator("#task-table tbody td").allTextContents();
  assert.deepEqual(taskCells.slice(1, 4), [hostile("title"), hostile("tag"), "Medium"]);
  assert.equal(taskCells[5], hostile("description"));
  await page.getByRole("checkbox", { name: `Done: ${hostile("title")}` }).check();
  await page.locator("#task-table tr.done-row").waitFor();

  await page.locator(".nav-buttons button").nth(1).click();
  const note = page.locator("#note-table tbody tr");
  await note.waitFor();
  assert.deepEqual((await note.locator("td").allTextContents()).slice(0, 2), [hostile("title"), hostile("tag")]);
  assert.equal(await note.locator(".note-content-cell").getAttribute("title"), hostile("content"));
  assert.equal(await note.locator(".note-content-preview").textContent(), `${hostile("content").slice(0, 140)}...`);
  await note.locator(".note-content-cell").hover();

  const injected = await page.evaluate(() => ({
    marker: window.__injected,
    images: document.querySelectorAll("#root img").length,
    scripts: document.querySelectorAll("#root script").length,
    bold: document.querySelectorAll("#root b").length,
    handlers: document.querySelectorAll("#root [onerror], #root [onmouseover]").length,
    rows: document.querySelectorAll("#task-table tbody tr, #note-table tbody tr").length,
  }));
  assert.deepEqual(injected, { marker: undefined, images: 0, scripts: 0, bold: 0, handlers: 0, rows: 2 });

  // The id travels back intact from the row's arguments: the note it names is the one deleted.
  await note.getByRole("button", { name: "Delete" }).click();
  await page.locator("[data-region=note-pane].active .empty-state").waitFor();
  assert.equal(dialogs.messages.length, 2);
  assert.deepEqual(pageErrors, []);
});

// A provider that holds every chat request until the test lets it answer.
async function startLateProvider(t) {
  const held = [];
  const server = createServer((request, response) => {
    request.resume();
    request.on("end", () => held.push(response));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    held,
    answer(content) {
      const response = held.shift();
      response.setHeader("Content-Type", "application/json");
      response.end(JSON.stringify({ choices: [{ message: { content } }] }));
    },
  };
}

test("while the assistant works on a next step every Next button waits, and the rest of each row stays usable", async (t) => {
  const provider = await startLateProvider(t);
  const { page, pageErrors } = await openWorkspace(t, { extraArgs: ["--openai-base-url", provider.url] });
  const dialogs = answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, aiKeys: { openai: "sk-e2e" } });
  const next = page.locator(".task-row-actions button", { hasText: "Next" });
  assert.equal(await next.count(), 3);

  await page.locator("#task-table tbody tr", { hasText: "Alpha" }).getByRole("button", { name: "Next" }).click();
  await page.waitForFunction(() =>
    [...document.querySelectorAll(".task-row-actions button:last-child")].every((b) => b.disabled),
  );
  await until(() => provider.held.length === 1);
  // Ticking, editing and deleting are not the assistant's business.
  await page.getByRole("checkbox", { name: "Done: Alpha" }).check();
  await page.locator("#task-table tr.done-row", { hasText: "Alpha" }).waitFor();
  assert.equal(await page.locator(".task-row-actions button:not(:disabled)").count(), 6);
  dialogs.answers.push(false);
  await page.locator("#task-table tbody tr", { hasText: "Beta" }).getByRole("button", { name: "Delete" }).click();
  await until(() => dialogs.messages.length === 2);

  provider.answer(JSON.stringify({ nextStep: "Write the outline", learningTip: "Read one guide" }));
  await page.waitForFunction(() =>
    [...document.querySelectorAll(".task-row-actions button:last-child")].every((b) => !b.disabled),
  );
  assert.match(await page.locator("#assistant-output").textContent(), /Write the outline/);
  assert.deepEqual(pageErrors, []);
});
