// Puts records into a workspace the way a user would: through a backup file and the Import button.
import { rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { makeTempDir } from "./support.mjs";

// Answers the page's alert and confirm boxes: the next queued answer, or OK when none is queued.
// Every message shown is kept in order.
export function answerDialogs(page) {
  const dialogs = { messages: [], answers: [] };
  page.on("dialog", async (dialog) => {
    dialogs.messages.push(dialog.message());
    if (dialogs.answers.shift() ?? true) await dialog.accept();
    else await dialog.dismiss();
  });
  return dialogs;
}

// Imports a backup of the given records (bare shape, so settings such as aiKeys may sit beside
// them) and waits until the import has finished.
// The page must answer the import's confirmation with OK (see answerDialogs).
export async function importRecords(t, page, { tasks = [], notes = [], language = "en", ...settings }) {
  const folder = await makeTempDir("backup");
  t.after(() => rm(folder, { recursive: true, force: true }));
  const file = join(folder, "records.json");
  await writeFile(file, JSON.stringify({ tasks, notes, language, ...settings }));
  await page.setInputFiles("#import-file", file);
  await page.locator(".status-text", { hasText: language === "en" ? "Import completed." : "导入成功。" }).waitFor();
}
