import assert from "node:assert/strict";
import { createServer } from "node:http";
import { test } from "node:test";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace, until } from "./support.mjs";

// Plays the provider on loopback and holds every chat request until the test answers it.
async function startLateProvider(t) {
  const held = [];
  const server = createServer((request, response) => {
    let body = "";
    request.setEncoding("utf8");
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () =>
      held.push({
        body: JSON.parse(body),
        answer(content) {
          response.setHeader("Content-Type", "application/json");
          response.end(JSON.stringify({ choices: [{ message: { content } }] }));
        },
      }),
    );
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    async next() {
      await until(() => held.length > 0);
      return held.shift();
    },
  };
}

const kLongTitle = "Prepare the quarterly review ".repeat(5).trim(); // 144 UTF-16 units

test("AI buttons wait while the assistant is busy, and a long AI title is shown whole", async (t) => {
  const provider = await startLateProvider(t);
  const { page, pageErrors } = await openWorkspace(t, { extraArgs: ["--openai-base-url", provider.url] });
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  await page.fill("#api-key-input", "sk-e2e");
  await page.locator(".assistant-credentials button").click();
  await page.locator(".status-text", { hasText: "saved" }).waitFor();

  await page.click("#add-btn");
  const fill = page.locator('[data-region="task-editor"] .modal-inline-actions button');
  await page.fill("#task-description", "Review the quarter by Friday");
  await fill.click();
  const request = await provider.next();
  assert.match(request.body.messages.at(-1).content, /Review the quarter by Friday/);
  // The request may reach the provider before the busy state reaches the page.
  await fill.and(page.locator(":disabled")).waitFor();
  // Save, the fields and the close button stay usable.
  await page.fill("#task-tag", "typed while busy");
  assert.equal(await page.locator('[data-region="task-editor"] .btn-primary').isDisabled(), false);

  // A focused field keeps its text while the app catches up with the typing, so the reply is
  // looked for with the focus elsewhere, as when the user waits on the button.
  await page.locator("#task-modal-title").click();
  request.answer(JSON.stringify({ title: kLongTitle, tag: "review", priority: "high", description: "Review" }));
  await page.locator("#task-tag[value=review]").waitFor();
  assert.equal(await fill.isDisabled(), false);
  const title = page.locator("#task-title");
  assert.equal(await title.inputValue(), kLongTitle);
  assert.equal(await title.getAttribute("maxlength"), "120");

  // Typing cannot lengthen it, not even after a deletion; it can be shortened.
  await title.click();
  await page.keyboard.press("End");
  await page.keyboard.type("XYZ");
  assert.equal(await title.inputValue(), kLongTitle);
  await page.keyboard.press("Backspace");
  await page.keyboard.type("w");
  assert.equal(await title.inputValue(), kLongTitle.slice(0, -1));
  await page.keyboard.press("Control+A");
  await page.keyboard.type("Short");
  assert.equal(await title.inputValue(), "Short");
  await page.keyboard.type("x".repeat(130));
  assert.equal((await title.inputValue()).length, 120);
  // Limits count UTF-16 units: two for a character beyond the basic plane, one for a Chinese one.
  await page.fill("#task-tag", "");
  await page.locator("#task-tag").click();
  await page.keyboard.type("季".repeat(78) + "😀😀");
  assert.equal(await page.inputValue("#task-tag"), "季".repeat(78) + "😀");

  await page.click('[data-region="task-editor"] .close-btn');
  await page.locator(".nav-buttons button", { hasText: "Notes" }).click();
  await page.click("#add-btn");
  const summary = page.locator('[data-region="note-editor"] .modal-inline-actions button', {
    hasText: "AI Summarize Note",
  });
  await page.fill("#note-content", "We agreed to ship on Friday.");
  await summary.click();
  const summaryRequest = await provider.next();
  await summary.and(page.locator(":disabled")).waitFor();
  assert.equal(await page.locator('[data-region="note-editor"] button', { hasText: "Copy Note" }).isDisabled(), false);
  summaryRequest.answer(JSON.stringify({ title: kLongTitle, tag: "release" }));
  await page.locator("#note-tag[value=release]").waitFor();
  assert.equal(await page.inputValue("#note-title"), kLongTitle);
  assert.equal(await summary.isDisabled(), false);
  assert.deepEqual(pageErrors, []);
});

// Resolves after the next tick of the clock has been drawn: each tick is a message from the app.
async function nextClockTick(page) {
  const shown = await page.locator(".clock-time").textContent();
  await page.waitForFunction((before) => document.querySelector(".clock-time").textContent !== before, shown);
}

// Where the focus is: the id of the focused field, "button: its text", the dialog card, or body.
function focusedPlace(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    if (!focused || focused === document.body) return "body";
    if (focused.id) return focused.id;
    if (focused.matches('[role="dialog"]')) return "dialog";
    return `${focused.tagName.toLowerCase()}: ${focused.textContent}`;
  });
}

test("an AI reply shows in the fields even where the focus is, and focus waits at the busy button", async (t) => {
  const provider = await startLateProvider(t);
  const { page, pageErrors } = await openWorkspace(t, { extraArgs: ["--openai-base-url", provider.url] });
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  await page.fill("#api-key-input", "sk-e2e");
  await page.locator(".assistant-credentials button").click();
  await page.locator(".status-text", { hasText: "saved" }).waitFor();

  const editors = [
    { view: "Tasks", region: '[data-region="task-editor"]', button: "AI Fill from Description", body: "#task-description", title: "#task-title", tag: "#task-tag", rows: "#task-rows tr" },
    { view: "Notes", region: '[data-region="note-editor"]', button: "AI Summarize Note", body: "#note-content", title: "#note-title", tag: "#note-tag", rows: "#note-rows tr" },
  ];
  for (const editor of editors) {
    await page.locator(".nav-buttons button", { hasText: editor.view }).click();
    const ai = page.locator(`${editor.region} button`, { hasText: editor.button });
    for (const [round, focusTitle] of [[1, false], [2, true]]) {
      await page.click("#add-btn");
      await page.fill(editor.body, "Ship the release on Friday");
      await page.fill(editor.title, "typed before");
      await ai.focus();
      await page.keyboard.press("Enter");
      const request = await provider.next();
      await ai.and(page.locator(":disabled")).waitFor();
      // While busy, focus waits in the dialog at the button's place: neither on the page's body
      // nor on the first field, which would then hold its own text against the reply.
      await nextClockTick(page);
      assert.equal(await focusedPlace(page), "dialog", `${editor.view} while busy`);
      if (focusTitle) await page.focus(editor.title);

      const title = `Release ${editor.view} ${round}`;
      request.answer(JSON.stringify({ title, tag: `tag${round}`, priority: "high", description: "Ship" }));
      await page.locator(`${editor.tag}[value=tag${round}]`).waitFor();
      assert.equal(await page.inputValue(editor.title), title, `${editor.view} round ${round}`);
      assert.equal(await focusedPlace(page), focusTitle ? editor.title.slice(1) : `button: ${editor.button}`);

      // Save stores what the field shows.
      await page.locator(`${editor.region} .btn-primary.full-width`).click();
      await page.locator(editor.rows, { hasText: title }).waitFor();
    }
  }
  assert.deepEqual(pageErrors, []);
});

test("text typed while an AI reply is on its way never undoes the reply the page shows", async (t) => {
  const provider = await startLateProvider(t);
  const { page, pageErrors } = await openWorkspace(t, { extraArgs: ["--openai-base-url", provider.url] });
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  await page.fill("#api-key-input", "sk-e2e");
  await page.locator(".assistant-credentials button").click();
  await page.locator(".status-text", { hasText: "saved" }).waitFor();

  await page.click("#add-btn");
  await page.fill("#task-description", "Ship the release on Friday");
  await page.locator('[data-region="task-editor"] button', { hasText: "AI Fill from Description" }).click();
  const request = await provider.next();
  // The typing reaches the app only after the page has shown the reply.
  let typing = null;
  await page.route(
    (url) => url.pathname === "/message",
    (route) => {
      if (typing === null && JSON.parse(route.request().postData() ?? "{}").source === "task-title") typing = route;
      else route.continue();
    },
  );
  await page.focus("#task-title");
  await page.keyboard.type("x");
  await until(() => typing !== null);
  request.answer(JSON.stringify({ title: "Release", tag: "ship", priority: "high", description: "Ship" }));
  await page.locator("#task-tag[value=ship]").waitFor();
  assert.equal(await page.inputValue("#task-title"), "Release");
  await typing.continue();

  await page.locator('[data-region="task-editor"] .btn-primary.full-width').click();
  await page.locator("#task-rows tr").first().waitFor();
  assert.equal(await page.locator("#task-rows tr td").nth(1).textContent(), "Release");
  assert.deepEqual(pageErrors, []);
});
