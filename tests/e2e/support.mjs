// Starts tessellon-web on a temporary data folder and opens it in headless Chromium.
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { writeWorkspaceStore } from "./workspace_fixture.mjs";

const kStartTimeoutMs = 15000;
const kStopTimeoutMs = 5000;

export async function makeTempDir(prefix) {
  return mkdtemp(path.join(tmpdir(), `tessellon-e2e-${prefix}-`));
}

function waitForExit(child, timeoutMs) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), timeoutMs);
    child.once("exit", () => {
      clearTimeout(timer);
      resolve(true);
    });
  });
}

// Resolves with the URL the server prints as its first line on stdout.
function readStartLine(child, stderr) {
  return new Promise((resolve, reject) => {
    const fail = (why) => reject(new Error(`tessellon-web ${why}; stderr: ${stderr.join("").trim()}`));
    const timer = setTimeout(() => fail("printed no URL in time"), kStartTimeoutMs);
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => {
      clearTimeout(timer);
      lines.close();
      resolve(line.trim());
    });
    child.once("error", (error) => fail(`did not start (${error.message})`));
    child.once("exit", (code, signal) => fail(`exited early (${signal ?? code})`));
  });
}

// One run of tessellon-web. The data folder outlives it, so a second run can reuse it.
// `env` adds to the inherited environment, for a run under another time zone (TZ).
export async function startServer({ dataDir, downloadsDir, extraArgs = [], env = {} }) {
  const program = process.env.TESSELLON_WEB;
  if (!program) throw new Error("TESSELLON_WEB must name the tessellon-web program");
  const args = ["--port", "0", "--data-dir", dataDir, "--downloads-dir", downloadsDir, ...extraArgs];
  const child = spawn(program, args, {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, ...env },
  });
  const stderr = [];
  child.stderr.setEncoding("utf8").on("data", (chunk) => stderr.push(chunk));
  let url;
  try {
    url = new URL(await readStartLine(child, stderr));
  } catch (error) {
    child.kill("SIGKILL");
    throw error;
  }
  child.stdout.resume();
  return {
    url: url.href,
    origin: url.origin,
    pid: child.pid,
    stderr,
    async stop() {
      child.kill("SIGTERM");
      if (!(await waitForExit(child, kStopTimeoutMs))) {
        child.kill("SIGKILL");
        await waitForExit(child, kStopTimeoutMs);
        throw new Error("tessellon-web did not stop on SIGTERM");
      }
      return child.exitCode;
    },
  };
}

// A fresh profile each time, so no state leaks from one test into the next through the browser.
export async function launchBrowser() {
  const profileDir = await makeTempDir("profile");
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profileDir, { recursive: true, force: true });
    },
  };
}

// Opens the workspace and waits until the app has drawn its frame and the page has taken the
// other views' rows, which follow it. The page's session id is picked up from its first message,
// for tests that talk to the server as the page would.
export async function openPage(context, server) {
  const page = await context.newPage();
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  let session = null;
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.pathname === "/message" && session === null) session = url.searchParams.get("session");
  });
  await page.goto(server.url);
  await page.locator(".app-shell").waitFor();
  await page.waitForFunction(() => document.getElementById("calendar-weeks")?.childElementCount > 0);
  return { page, pageErrors, session: () => session };
}

// The usual test setup: a server on a new data folder and a page on it, all torn down after
// the test (registered on the node:test context `t`). `restart()` stops the server and the
// browser and starts both again on the same data folder.
// `workspace`, when given, is stored in the data folder before the first start; `env` goes to
// the server.
export async function openWorkspace(t, { extraArgs = [], env = {}, workspace: stored = null } = {}) {
  const dataDir = await makeTempDir("data");
  if (stored) await writeWorkspaceStore(dataDir, stored);
  const downloadsDir = await makeTempDir("downloads");
  let server = null;
  let browser = null;

  const stop = async () => {
    await browser?.close();
    browser = null;
    await server?.stop();
    server = null;
  };
  const start = async () => {
    server = await startServer({ dataDir, downloadsDir, extraArgs, env });
    browser = await launchBrowser();
    return { ...(await openPage(browser.context, server)), server, dataDir, downloadsDir };
  };

  t.after(async () => {
    await stop();
    await rm(dataDir, { recursive: true, force: true });
    await rm(downloadsDir, { recursive: true, force: true });
  });
  const workspace = await start();
  workspace.restart = async () => {
    await stop();
    return start();
  };
  return workspace;
}

// Posted from inside the page, exactly as its own messages travel; resolves with the app's answer.
export function postFromPage(page, session, body) {
  return page.evaluate(
    async ({ session, body }) => {
      const response = await fetch(`/message?session=${encodeURIComponent(session)}`, {
        method: "POST",
        body,
        headers: { "Content-Type": "application/json" },
      });
      return response.json();
    },
    { session, body },
  );
}

// Resolves once `check()` holds, for what the test itself collects (alerts answered, requests).
export async function until(check) {
  while (!check()) await new Promise((resolve) => setTimeout(resolve, 20));
}
