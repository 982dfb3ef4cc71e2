import assert from "node:assert/strict";
import { readdir, rm } from "node:fs/promises";
import { connect } from "node:net";
import { test } from "node:test";
import { makeTempDir, startServer } from "./support.mjs";

const kConnections = 40;
const kSettleMs = 5000;

async function openDescriptors(pid) {
  return (await readdir(`/proc/${pid}/fd`)).length;
}

// Sends one kept-alive request, waits for the start of the reply, then closes from this end.
function requestAndHangUp(port, request) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(request));
    socket.once("data", (chunk) => {
      socket.end();
      resolve(chunk.toString("latin1").split("\r\n")[0]);
    });
    socket.once("error", reject);
  });
}

async function descriptorsSettleAt(pid, expected) {
  const deadline = Date.now() + kSettleMs;
  let count = await openDescriptors(pid);
  while (count > expected && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    count = await openDescriptors(pid);
  }
  return count;
}

test("connections that clients close after a reply are released", async (t) => {
  const dataDir = await makeTempDir("data");
  const downloadsDir = await makeTempDir("downloads");
  const server = await startServer({ dataDir, downloadsDir });
  t.after(async () => {
    await server.stop();
    await rm(dataDir, { recursive: true, force: true });
    await rm(downloadsDir, { recursive: true, force: true });
  });
  const { port, searchParams } = new URL(server.url);
  const host = `Host: 127.0.0.1:${port}\r\nConnection: keep-alive\r\n`;
  const cookie = `Cookie: tessellon_token=${searchParams.get("token")}\r\n`;
  const requests = [
    ["a refused request", `GET / HTTP/1.1\r\n${host}\r\n`, "403"],
    ["the page", `GET /?token=${searchParams.get("token")} HTTP/1.1\r\n${host}\r\n`, "200"],
    ["a missing file", `GET /nothing HTTP/1.1\r\n${host}${cookie}\r\n`, "404"],
    ["an event stream", `GET /events HTTP/1.1\r\n${host}${cookie}\r\n`, "200"],
  ];

  // The first connections make what the server keeps for good (worker threads and the like).
  for (const [, request] of requests) await requestAndHangUp(port, request);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const baseline = await openDescriptors(server.pid);
  for (const [what, request, status] of requests) {
    for (let i = 0; i < kConnections; ++i) {
      assert.match(await requestAndHangUp(port, request), new RegExp(`^HTTP/1.1 ${status} `), what);
    }
    assert.equal(await descriptorsSettleAt(server.pid, baseline), baseline, what);
  }
});
