import assert from "node:assert/strict";
import { mkdir, readFile, readdir } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path, { join } from "node:path";
import { test } from "node:test";
import { switchLanguage } from "./calendar_page.mjs";
import { kLlamaCppModel, kOllamaModels, startLlamaCppLike, startOllamaLike } from "./model_servers.mjs";
import { answerDialogs, importRecords } from "./records.mjs";
import { openWorkspace, until } from "./support.mjs";

const kShotsDir = process.env.TESSELLON_SCREENSHOTS ?? path.join(tmpdir(), "tessellon-screenshots");
const kCustom = "Custom (OpenAI-compatible)";
const kTasks = [{ id: "task_1", title: "Ship the report", priority: "High", status: "Open", dueDate: "2025-12-12" }];
const status = (page) => page.locator(".assistant .status-text");

// Chooses the custom provider and gives it the base URL as a user types it (a change: Enter).
async function useServer(page, typedUrl) {
  await page.selectOption("#provider-select", "custom");
  await page.locator("#ai-base-url-input").waitFor();
  await page.fill("#ai-base-url-input", typedUrl);
  await page.press("#ai-base-url-input", "Enter");
}

async function chooseModel(page, model) {
  await page.fill("#ai-model-input", model);
  await page.press("#ai-model-input", "Enter");
  await status(page).filter({ hasText: `: ${model}.` }).waitFor();
}

async function listedModels(page) {
  return page.locator("#ai-model-options option").evaluateAll((options) => options.map((option) => option.value));
}

test("Ollama on this machine: no key, its models listed and kept, every kind of AI button, reasoning never shown", async (t) => {
  const ollama = await startOllamaLike(t);
  const hosted = await startLlamaCppLike(t, { apiKey: "sk-hosted" }); // plays OpenAI, to switch back to
  let { page, pageErrors, restart, downloadsDir } = await openWorkspace(t, {
    extraArgs: ["--openai-base-url", hosted.url],
  });
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, language: "en", aiKeys: { openai: "sk-hosted" } });
  assert.equal(await page.locator("#ai-base-url-input").count(), 0, "OpenAI has no base URL to give");

  await useServer(page, ollama.url);
  const root = `${ollama.url}/v1`;
  await status(page).filter({ hasText: `Base URL for ${kCustom}: ${root}` }).waitFor();
  assert.equal(await page.inputValue("#ai-base-url-input"), root);
  assert.equal(await page.locator(".assistant-warning").count(), 0, "loopback needs no warning");
  assert.equal(await page.getAttribute("#api-key-input", "placeholder"), "API Key (optional)");
  assert.equal(await page.inputValue("#api-key-input"), "");

  await page.getByRole("button", { name: "Refresh the list of models" }).click();
  await status(page).filter({ hasText: "Models listed: 2." }).waitFor();
  assert.deepEqual(await listedModels(page), kOllamaModels);
  const [listing] = ollama.requests;
  assert.deepEqual([listing.method, listing.path, listing.headers.authorization], ["GET", "/v1/models", undefined]);
  await chooseModel(page, "qwen3:0.6b");

  // A reasoning model's thoughts go before its answer; only the answer is shown.
  ollama.behaviour.reply = "<think>\nThe user has one task. secret-reasoning\n</think>\n\n1. Ship the report";
  await page.locator(".assistant-actions button", { hasText: "AI Daily Plan" }).click();
  await status(page).filter({ hasText: "Daily plan generated." }).waitFor();
  assert.equal(await page.locator("#assistant-output").textContent(), "1. Ship the report");
  const plan = ollama.chats().at(-1);
  assert.equal(plan.headers.authorization, undefined, "no key, no Authorization header");
  assert.equal(plan.headers["content-type"], "application/json");
  assert.deepEqual(Object.keys(plan.body), ["model", "messages", "temperature"]);
  assert.equal(plan.body.model, "qwen3:0.6b");
  assert.match(plan.body.messages[1].content, /Ship the report/);

  // The buttons that want JSON ask for it, and Ollama takes it.
  ollama.behaviour.reply = `<think>x</think>${JSON.stringify({ title: "Book the venue", tag: "event", priority: "high" })}`;
  await page.fill("#ai-prompt-input", "Book the venue for the launch");
  await page.locator(".assistant-actions button", { hasText: "AI Parse" }).click();
  await page.locator("#task-title[value='Book the venue']").waitFor();
  assert.deepEqual(ollama.chats().at(-1).body.response_format, { type: "json_object" });
  await page.click('[data-region="task-editor"] .close-btn');

  ollama.behaviour.reply = JSON.stringify({ nextStep: "Outline the report", learningTip: "Time-box it" });
  await page.locator("#task-table tbody tr").first().getByRole("button", { name: "Next" }).click();
  await status(page).filter({ hasText: "Next step generated." }).waitFor();
  assert.match(await page.locator("#assistant-output").textContent(), /Outline the report/);
  assert.equal(ollama.chats().length, 3);
  assert.ok(ollama.chats().every((chat) => chat.headers.authorization === undefined));
  assert.equal(hosted.requests.length, 0, "nothing went to the hosted service");

  // Switching to OpenAI and back leaves both as they were.
  await page.selectOption("#provider-select", "openai");
  await status(page).filter({ hasText: "Switched to OpenAI." }).waitFor();
  assert.equal(await page.locator("#ai-base-url-input").count(), 0);
  assert.equal(await page.inputValue("#api-key-input"), "sk-hosted");
  assert.equal(await page.inputValue("#ai-model-input"), "gpt-4o-mini");
  await page.locator(".assistant-actions button", { hasText: "AI Daily Plan" }).click();
  await status(page).filter({ hasText: "Daily plan generated." }).waitFor();
  assert.equal(hosted.chats().length, 1);
  assert.equal(hosted.chats()[0].headers.authorization, "Bearer sk-hosted");
  assert.equal(hosted.chats()[0].body.model, "gpt-4o-mini");
  await page.selectOption("#provider-select", "custom");
  await status(page).filter({ hasText: `Switched to ${kCustom}.` }).waitFor();
  assert.equal(await page.inputValue("#ai-base-url-input"), root);
  assert.equal(await page.inputValue("#ai-model-input"), "qwen3:0.6b");
  assert.equal(await page.inputValue("#api-key-input"), "");

  // The backup carries the server and the model, beside the keys.
  await page.locator(".topbar-actions button", { hasText: "Export" }).click();
  await status(page).filter({ hasText: "Exported: " }).waitFor();
  const [exported] = await readdir(downloadsDir);
  const backup = JSON.parse(await readFile(join(downloadsDir, exported), "utf8"));
  assert.deepEqual(backup.settings.aiBaseUrls, { custom: root });
  assert.deepEqual(backup.settings.aiModels, { custom: "qwen3:0.6b" });
  assert.deepEqual(backup.settings.aiKeys, { openai: "sk-hosted", deepseek: "", custom: "" });

  // Kept across a restart (the keys of this test's program live in its memory only).
  ({ page, pageErrors } = await restart());
  assert.equal(await page.inputValue("#provider-select"), "custom");
  assert.equal(await page.inputValue("#ai-base-url-input"), root);
  assert.equal(await page.inputValue("#ai-model-input"), "qwen3:0.6b");
  assert.deepEqual(pageErrors, []);
});

test("an Ollama without the OpenAI model list is asked for its own", async (t) => {
  const ollama = await startOllamaLike(t, { openAiModelList: false });
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  await useServer(page, `${ollama.url}/v1/`);
  await status(page).filter({ hasText: "Base URL for" }).waitFor();
  await page.getByRole("button", { name: "Refresh the list of models" }).click();
  await status(page).filter({ hasText: "Models listed: 2." }).waitFor();
  assert.deepEqual(await listedModels(page), kOllamaModels);
  assert.deepEqual(
    ollama.requests.map((request) => `${request.method} ${request.path}`),
    ["GET /v1/models", "GET /api/tags"],
  );
  assert.deepEqual(pageErrors, []);
});

test("llama.cpp's server: its one model, the key as a bearer token, JSON mode refused and asked again without", async (t) => {
  const llama = await startLlamaCppLike(t, { apiKey: "sk-local" });
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  await useServer(page, `${llama.url}/v1/chat/completions`);
  await status(page).filter({ hasText: `${llama.url}/v1` }).waitFor();
  assert.equal(await page.inputValue("#ai-base-url-input"), `${llama.url}/v1`);

  // Without its key the server refuses, and says so.
  await page.getByRole("button", { name: "Refresh the list of models" }).click();
  await status(page).filter({ hasText: "Invalid API Key" }).waitFor();
  await page.fill("#api-key-input", "sk-local");
  await page.locator(".assistant-credentials button").click();
  await status(page).filter({ hasText: `Saved API key for ${kCustom}.` }).waitFor();
  await page.getByRole("button", { name: "Refresh the list of models" }).click();
  await status(page).filter({ hasText: "Models listed: 1." }).waitFor();
  assert.deepEqual(await listedModels(page), [kLlamaCppModel]);

  // The model must be given: the server ignores its name, so any name does.
  await page.fill("#ai-prompt-input", "Call the printer shop");
  await page.locator(".assistant-actions button", { hasText: "AI Parse" }).click();
  await status(page).filter({ hasText: `Please choose or type a model for ${kCustom} first.` }).waitFor();
  await chooseModel(page, "whatever-is-loaded");

  llama.behaviour.reply = JSON.stringify({ title: "Call the printer shop", tag: "errand", priority: "low" });
  await page.locator(".assistant-actions button", { hasText: "AI Parse" }).click();
  await page.locator("#task-title[value='Call the printer shop']").waitFor();
  const [asked, again] = llama.chats();
  assert.equal(llama.chats().length, 2);
  assert.deepEqual(asked.body.response_format, { type: "json_object" });
  const { response_format: _, ...withoutJsonMode } = asked.body;
  assert.deepEqual(again.body, withoutJsonMode);
  assert.equal(again.body.model, "whatever-is-loaded");
  for (const chat of [asked, again]) assert.equal(chat.headers.authorization, "Bearer sk-local");

  // Saving the key field empty removes the key: the server is asked without one.
  await page.click('[data-region="task-editor"] .close-btn');
  await page.fill("#api-key-input", "");
  await page.locator(".assistant-credentials button").click();
  await status(page).filter({ hasText: `No API key for ${kCustom}: requests are sent without one.` }).waitFor();
  await page.getByRole("button", { name: "Refresh the list of models" }).click();
  await status(page).filter({ hasText: "Invalid API Key" }).waitFor();
  assert.equal(llama.requests.at(-1).headers.authorization, undefined);
  assert.deepEqual(pageErrors, []);
});

test("a slow reply is cancelled at once, a server that never answers runs out of time, one that is not running is said so", async (t) => {
  const ollama = await startOllamaLike(t);
  const { page, pageErrors } = await openWorkspace(t, { extraArgs: ["--ai-deadline", "3"] });
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, language: "en" });
  await useServer(page, ollama.url);
  await status(page).filter({ hasText: "Base URL for" }).waitFor();
  await chooseModel(page, "llama3.2:1b");
  const plan = page.locator(".assistant-actions button", { hasText: "AI Daily Plan" });
  const cancel = page.locator("#ai-cancel");
  assert.equal(await cancel.isVisible(), false);

  ollama.behaviour.hold = true;
  await plan.click();
  const held = await ollama.nextChat(1);
  await cancel.waitFor({ state: "visible" });
  assert.equal(await plan.isDisabled(), true);
  await cancel.click();
  await status(page).filter({ hasText: "Cancelled. Nothing was changed." }).waitFor();
  assert.equal(await plan.isDisabled(), false);
  assert.equal(await cancel.isVisible(), false);
  assert.equal(await page.locator("#assistant-output").textContent(), "No AI output yet.");
  await until(() => held.closedUnanswered);

  // A dialog covers the panel's Cancel: its AI button has its own beside it while a request runs.
  await page.click("#add-btn");
  const editorActions = page.locator('[data-region="task-editor"] .modal-inline-actions');
  const fill = editorActions.getByRole("button", { name: "AI Fill from Description" });
  await page.fill("#task-description", "Book the venue for the launch");
  assert.equal(await editorActions.getByRole("button", { name: "Cancel" }).count(), 0);
  await fill.click();
  const heldFill = await ollama.nextChat(2);
  await editorActions.getByRole("button", { name: "Cancel" }).click();
  await fill.and(page.locator(":enabled")).waitFor();
  assert.equal(await editorActions.getByRole("button", { name: "Cancel" }).count(), 0);
  assert.equal(await status(page).textContent(), "Cancelled. Nothing was changed.");
  assert.equal(await page.inputValue("#task-title"), "");
  await until(() => heldFill.closedUnanswered);
  await page.click('[data-region="task-editor"] .close-btn');

  // The deadline is shortened for the test; the custom provider's own is ten minutes.
  await plan.click();
  await ollama.nextChat(3);
  await status(page).filter({ hasText: "No complete response within 3 seconds" }).waitFor({ timeout: 15000 });
  assert.equal(await plan.isDisabled(), false);

  const closed = createServer();
  await new Promise((resolve) => closed.listen(0, "127.0.0.1", resolve));
  const port = closed.address().port;
  await new Promise((resolve) => closed.close(resolve));
  await useServer(page, `http://127.0.0.1:${port}`);
  await status(page).filter({ hasText: `127.0.0.1:${port}/v1` }).waitFor();
  await plan.click();
  await status(page).filter({ hasText: /connect/i }).waitFor();
  assert.equal(await plan.isDisabled(), false);
  assert.equal(await page.locator("#assistant-output").textContent(), "No AI output yet.");
  assert.deepEqual(pageErrors, []);
});

test("a base URL that cannot be used is refused, saying why; plain http to another machine is pointed out", async (t) => {
  const { page, pageErrors, restart } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { language: "en" });
  await useServer(page, "http://localhost:11434");
  await status(page).filter({ hasText: "http://localhost:11434/v1" }).waitFor();
  const refused = [
    ["ftp://localhost:11434", "The address must start with http:// or https://."],
    ["http://me:secret@localhost:11434", "Leave the user name and password out of the address"],
    ["http://localhost:11434/v1?key=1", "The address cannot hold a query"],
    ["http://localhost:11434/v1#models", "The address cannot hold a fragment"],
    ["localhost", "Enter an address such as http://localhost:11434."],
  ];
  for (const [typed, said] of refused) {
    await page.fill("#ai-base-url-input", typed);
    await page.press("#ai-base-url-input", "Enter");
    await status(page).filter({ hasText: said }).waitFor();
  }
  assert.equal(await page.locator(".assistant-warning").count(), 0);

  await page.fill("#ai-base-url-input", "http://llm.example.org/v1");
  await page.press("#ai-base-url-input", "Enter");
  await page.locator(".assistant-warning", { hasText: "Plain http to another machine" }).waitFor();
  await page.fill("#ai-base-url-input", "https://llm.example.org");
  await page.press("#ai-base-url-input", "Enter");
  await status(page).filter({ hasText: "https://llm.example.org/v1" }).waitFor();
  assert.equal(await page.locator(".assistant-warning").count(), 0);

  const { page: again } = await restart();
  assert.equal(await again.inputValue("#ai-base-url-input"), "https://llm.example.org/v1");
  assert.deepEqual(pageErrors, []);
});

test("the custom provider in Chinese: its texts, the models listed, a cancel", async (t) => {
  const ollama = await startOllamaLike(t);
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, language: "zh" });
  assert.deepEqual(
    await page.locator("#provider-select option").allTextContents(),
    ["OpenAI", "DeepSeek", "自定义（OpenAI 兼容）"],
  );
  await useServer(page, "http://10.0.0.5:8080");
  await status(page).filter({ hasText: "自定义（OpenAI 兼容） 的服务地址：http://10.0.0.5:8080/v1" }).waitFor();
  await page.locator(".assistant-warning", { hasText: "明文 http" }).waitFor();
  assert.equal(await page.getAttribute("#api-key-input", "placeholder"), "API Key（可选）");
  assert.equal(await page.getAttribute("#ai-base-url-input", "placeholder"), "服务地址，例如 http://localhost:11434");

  await page.fill("#ai-base-url-input", "http://localhost:11434/v1?x=1");
  await page.press("#ai-base-url-input", "Enter");
  await status(page).filter({ hasText: "地址中不能包含查询参数（?...）。" }).waitFor();
  await page.fill("#ai-base-url-input", ollama.url);
  await page.press("#ai-base-url-input", "Enter");
  await status(page).filter({ hasText: `${ollama.url}/v1` }).waitFor();
  assert.equal(await page.locator(".assistant-warning").count(), 0);

  await page.getByRole("button", { name: "刷新模型列表" }).click();
  await status(page).filter({ hasText: "已列出 2 个模型。" }).waitFor();
  await page.fill("#ai-model-input", "qwen3:0.6b");
  await page.press("#ai-model-input", "Enter");
  await status(page).filter({ hasText: "自定义（OpenAI 兼容） 使用模型：qwen3:0.6b。" }).waitFor();

  ollama.behaviour.hold = true;
  await page.getByRole("button", { name: "AI 生成今日计划" }).click();
  await ollama.nextChat(1);
  await page.getByRole("button", { name: "取消" }).click();
  await status(page).filter({ hasText: "已取消，未做任何更改。" }).waitFor();
  assert.equal(await page.locator("#ai-cancel").isVisible(), false);

  ollama.behaviour.hold = false;
  ollama.behaviour.reply = "<think>先看任务</think>1. 发送报告";
  await page.getByRole("button", { name: "AI 生成今日计划" }).click();
  await status(page).filter({ hasText: "今日计划生成完成。" }).waitFor();
  assert.equal(await page.locator("#assistant-output").textContent(), "1. 发送报告");
  assert.deepEqual(pageErrors, []);
});

// The connection rows as they are laid out: their edges, and any text cut off or outside the panel.
function connectionFacts(page) {
  return page.evaluate(() => {
    const box = (selector) => document.querySelector(selector)?.getBoundingClientRect().toJSON() ?? null;
    const panel = document.querySelector(".assistant").getBoundingClientRect();
    const texts = [...document.querySelectorAll(".assistant :is(h2, p, label, button, select, input)")].filter(
      (element) => element.getClientRects().length > 0,
    );
    const warning = document.querySelector(".assistant-warning");
    // A selector's own box never scrolls: its chosen option's text is measured against its room.
    const select = document.querySelector("#provider-select");
    const style = getComputedStyle(select);
    const context = document.createElement("canvas").getContext("2d");
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const chosen = context.measureText(select.selectedOptions[0].textContent).width;
    const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return {
      select: box("#provider-select"),
      key: box("#api-key-input"),
      baseUrl: box("#ai-base-url-input"),
      model: box("#ai-model-input"),
      refresh: box(".assistant-connection button"),
      warning: box(".assistant-warning"),
      warningFontSize: warning ? parseFloat(getComputedStyle(warning).fontSize) : null,
      clipped: [
        ...texts.filter((element) => element.scrollWidth > element.clientWidth + 1).map((element) => element.outerHTML.slice(0, 80)),
        ...(chosen > room ? [`the provider selector: ${chosen}px of text in ${room}px`] : []),
      ],
      outside: texts
        .filter((element) => {
          const own = element.getBoundingClientRect();
          return own.left < panel.left - 0.5 || own.right > panel.right + 0.5;
        })
        .map((element) => element.outerHTML.slice(0, 80)),
    };
  });
}

test("the panel with the custom provider fits at 1400x900, 1280x800 and 760x900 in both languages", async (t) => {
  const ollama = await startOllamaLike(t);
  const { page, pageErrors } = await openWorkspace(t);
  answerDialogs(page);
  await importRecords(t, page, { tasks: kTasks, language: "en" });
  await mkdir(kShotsDir, { recursive: true });
  const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1, `${what}: ${a} and ${b}`);
  const states = {
    // Plain http to another machine: the warning shows.
    remote: async () => {
      await useServer(page, "http://192.168.1.20:11434");
      await page.locator(".assistant-warning").waitFor();
    },
    // While a reply is awaited: Cancel shows.
    busy: async () => {
      await useServer(page, ollama.url);
      await page.locator(".assistant-warning").waitFor({ state: "detached" });
      await page.getByRole("button", { name: /Refresh the list of models|刷新模型列表/ }).click();
      await page.locator("#ai-model-options option").first().waitFor({ state: "attached" });
      await page.fill("#ai-model-input", kOllamaModels[0]);
      await page.press("#ai-model-input", "Enter");
      ollama.behaviour.hold = true;
      await page.getByRole("button", { name: /^(AI Daily Plan|AI 生成今日计划)$/ }).click();
      await page.locator("#ai-cancel").waitFor();
    },
  };
  for (const [state, reach] of Object.entries(states)) {
    await reach();
    for (const language of ["en", "zh"]) {
      if (!(await page.evaluate((lang) => document.documentElement.lang.startsWith(lang), language))) {
        await switchLanguage(page);
      }
      for (const [width, height] of [
        [1400, 900],
        [1280, 800],
        [760, 900],
      ]) {
        const name = `custom-provider-${state}-${language}-${width}x${height}`;
        await page.setViewportSize({ width, height });
        const facts = await connectionFacts(page);
        assert.deepEqual(facts.clipped, [], `${name}: text cut off`);
        assert.deepEqual(facts.outside, [], `${name}: outside the panel`);
        near(facts.baseUrl.left, facts.select.left, `${name}: base URL under the selector`);
        near(facts.model.left, facts.select.left, `${name}: model under the selector`);
        near(facts.baseUrl.right, facts.refresh.right, `${name}: base URL as wide as its row`);
        near(facts.model.top + facts.model.height / 2, facts.refresh.top + facts.refresh.height / 2, `${name}: refresh beside the model`);
        assert.ok(facts.model.width >= 150, `${name}: model field ${facts.model.width}px`);
        if (state === "remote") {
          assert.ok(facts.warningFontSize >= 12, `${name}: warning at ${facts.warningFontSize}px`);
          near(facts.warning.left, facts.select.left, `${name}: warning under the selector`);
        }
        await page.mouse.move(0, 0);
        await page.locator(".assistant").screenshot({ path: path.join(kShotsDir, `${name}.png`), animations: "disabled" });
      }
    }
  }
  await page.locator("#ai-cancel").click();
  assert.deepEqual(pageErrors, []);
});
