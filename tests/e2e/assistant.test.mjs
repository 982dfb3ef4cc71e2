import assert from "node:assert/strict";
import { createServer } from "node:http";
import { readFile, readdir, rm, stat, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { test } from "node:test";
import { makeTempDir, openWorkspace } from "./support.mjs";

const kPlan = "  1. <b>Ship</b> the report\n2. Review  ";

// Plays the provider on loopback: answers every chat request with kPlan and keeps the requests.
async function startProvider(t) {
  const requests = [];
  const server = createServer((request, response) => {
    let body = "";
    request.setEncoding("utf8");
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      requests.push({ path: request.url, auth: request.headers.authorization, body: JSON.parse(body) });
      response.setHeader("Content-Type", "application/json");
      response.end(JSON.stringify({ choices: [{ message: { content: kPlan } }] }));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { url: `http://127.0.0.1:${server.address().port}`, requests };
}

test("an imported backup is planned by the provider, shown as sent, and exported again", async (t) => {
  const provider = await startProvider(t);
  const { page, pageErrors, downloadsDir } = await openWorkspace(t, {
    extraArgs: ["--openai-base-url", provider.url],
  });
  const confirms = [];
  page.on("dialog", async (dialog) => {
    confirms.push(dialog.message());
    await dialog.accept();
  });

  const backupFolder = await makeTempDir("backup");
  t.after(() => rm(backupFolder, { recursive: true, force: true }));
  const backupFile = join(backupFolder, "mine.json");
  await writeFile(
    backupFile,
    JSON.stringify({
      tasks: [{ id: "task_1", title: "Ship the report", priority: "high", status: "open" }],
      language: "en",
      aiKeys: { openai: "sk-e2e" },
    }),
  );
  await page.setInputFiles("#import-file", backupFile);
  await page.locator(".status-text", { hasText: "Import completed." }).waitFor();
  assert.equal(confirms.length, 1);
  assert.equal(await page.locator(".stats-block li strong").first().textContent(), "1");

  await page.locator(".assistant-actions button", { hasText: "AI Daily Plan" }).click();
  await page.locator(".status-text", { hasText: "Daily plan generated." }).waitFor();
  assert.equal(await page.locator("#assistant-output").textContent(), kPlan);
  assert.equal(await page.locator("#assistant-output b").count(), 0);

  assert.equal(provider.requests.length, 1);
  const [sent] = provider.requests;
  assert.equal(sent.path, "/v1/chat/completions");
  assert.equal(sent.auth, "Bearer sk-e2e");
  assert.equal(sent.body.model, "gpt-4o-mini");
  assert.match(sent.body.messages[1].content, /Ship the report/);

  await page.locator(".topbar-actions button", { hasText: "Export" }).click();
  await page.locator(".status-text", { hasText: "Exported: tallyforge-backup-" }).waitFor();
  const [exported] = await readdir(downloadsDir);
  assert.match(exported, /^tallyforge-backup-\d{4}-\d{2}-\d{2}\.json$/);
  assert.equal((await stat(join(downloadsDir, exported))).mode & 0o777, 0o600);
  const backup = JSON.parse(await readFile(join(downloadsDir, exported), "utf8"));
  assert.equal(backup.data.tasks[0].priority, "High");
  assert.equal(backup.settings.aiKeys.openai, "sk-e2e");
  assert.deepEqual(pageErrors, []);
});
