// Writes the plain page the real window's scrolling is measured against (bench/real_scrolling.sh):
// the app's document with TASKS tasks and NOTES notes, as tessellon-web draws it in Chromium,
// with every task's row in the table (bench/plain_document.mjs).
//   node bench/write_plain_page.mjs BUILD_DIR TASKS NOTES OUT.html
import { rm, writeFile } from "node:fs/promises";
import path from "node:path";
import { launchBrowser, makeTempDir, openPage, startServer } from "../tests/e2e/support.mjs";
import { generateWorkspace, writeWorkspaceStore } from "../tests/e2e/workspace_fixture.mjs";
import { plainDocument } from "./plain_document.mjs";

const [build, tasks, notes, out] = process.argv.slice(2);
process.env.TESSELLON_WEB = path.join(path.resolve(build), "tessellon-web");
const dataDir = await makeTempDir("plain-data");
const downloadsDir = await makeTempDir("plain-downloads");
await writeWorkspaceStore(dataDir, generateWorkspace({ tasks: Number(tasks), notes: Number(notes) }));
const server = await startServer({ dataDir, downloadsDir });
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser.context, server);
  await page.locator("#task-table tbody tr.task-row").first().waitFor();
  await writeFile(out, await page.evaluate(plainDocument, Number(tasks)));
} finally {
  await browser.close().catch(() => undefined);
  await server.stop();
  await rm(dataDir, { recursive: true, force: true });
  await rm(downloadsDir, { recursive: true, force: true });
}
