// Writes a store file holding the generated benchmark workspace (10,000 tasks, 2,000 notes).
//   node bench/seed_store.mjs FOLDER      (writes FOLDER/workspace.sqlite3)
import { generateWorkspace, writeWorkspaceStore } from "../tests/e2e/workspace_fixture.mjs";

await writeWorkspaceStore(process.argv[2] ?? ".", generateWorkspace());
