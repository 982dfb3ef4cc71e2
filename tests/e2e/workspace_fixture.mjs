// A generated workspace for benchmarks: 10,000 tasks with due dates over two years (one day
// holding 300) and 2,000 notes, written straight into a data folder's store.
import { execFileSync } from "node:child_process";
import { mkdir, rm, writeFile } from "node:fs/promises";
import path from "node:path";

const kPriorities = ["High", "Medium", "Low"];
const kStatuses = ["Open", "In Progress", "Done"];
const kTags = ["work", "study", "life", "health", "home", "travel", "money", "reading"];
export const kBusyDay = "2026-12-18";

function isoDay(start, offset) {
  return new Date(start + offset * 86400000).toISOString().slice(0, 10);
}

export function generateWorkspace({ tasks = 10000, notes = 2000 } = {}) {
  const start = Date.UTC(2026, 0, 1);
  const stamp = "2026-01-01T08:00:00.000Z";
  const taskList = [];
  for (let i = 0; i < tasks; i += 1) {
    taskList.push({
      id: `task_bench${i.toString(36)}_${(i * 7919).toString(36).padStart(6, "0")}`,
      title: `Task ${i} ${kTags[i % kTags.length]} follow-up on item ${(i * 31) % 997}`,
      tag: kTags[(i * 3) % kTags.length],
      priority: kPriorities[i % 3],
      status: kStatuses[(i >> 1) % 3],
      dueDate: i < 300 ? kBusyDay : i % 11 === 0 ? "" : isoDay(start, (i * 37) % 730),
      description: i % 4 === 0 ? "" : `Description of task ${i}: steps, notes and a longer text that runs past the column`,
      aiTip: "",
      createdAt: stamp,
      updatedAt: stamp,
    });
  }
  const noteList = [];
  for (let i = 0; i < notes; i += 1) {
    noteList.push({
      id: `note_bench${i.toString(36)}_${(i * 104729).toString(36).padStart(6, "0")}`,
      title: `Note ${i}`,
      tag: kTags[i % kTags.length],
      content: `Line one of note ${i}\nline two with more words\n\nand a third paragraph `.repeat(3),
      createdAt: stamp,
      updatedAt: stamp,
    });
  }
  return { tasks: taskList, notes: noteList };
}

// Writes the workspace entry the way the program stores it.
export async function writeWorkspaceStore(dataDir, workspace) {
  await mkdir(dataDir, { recursive: true, mode: 0o700 });
  const sqlFile = path.join(dataDir, "seed.sql");
  const value = JSON.stringify(workspace).replaceAll("'", "''");
  await writeFile(
    sqlFile,
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);\n" +
      `INSERT OR REPLACE INTO kv VALUES('tallyforge_state_v2', '${value}');\n`,
  );
  execFileSync("sqlite3", [path.join(dataDir, "workspace.sqlite3"), `.read ${sqlFile}`]);
  await rm(sqlFile);
}
