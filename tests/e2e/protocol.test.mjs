import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace, postFromPage } from "./support.mjs";

// What the page shows, less the clock, which changes by itself.
function visibleState(page) {
  return page.evaluate(() => {
    const root = document.getElementById("root").cloneNode(true);
    root.querySelector('[data-region="clock"]')?.remove();
    return { html: root.innerHTML, lang: document.documentElement.lang, title: document.title };
  });
}

const kMalformed = [
  ["an unknown command", '{"type":"command","name":"noSuchThing","args":{}}'],
  ["text that is not JSON", '{"type":"command","name":'],
  ["JSON that is not an object", '["toggleLanguage"]'],
  ["a message without a type", '{"name":"toggleLanguage","args":{}}'],
  ["a known command with arguments of the wrong shape", '{"type":"command","name":"setView","args":{"view":42}}'],
];

test("malformed messages are answered with an error and change nothing", async (t) => {
  const { page, session, pageErrors } = await openWorkspace(t);
  assert.ok(session(), "the page posted its ready message");
  const before = await visibleState(page);

  for (const [what, body] of kMalformed) {
    const answer = await postFromPage(page, session(), body);
    assert.equal(answer.ok, false, what);
    assert.equal(typeof answer.error, "string", what);
    assert.ok(answer.error.length > 0, what);
  }
  // Give any stray update time to arrive before comparing.
  await page.waitForTimeout(300);
  assert.deepEqual(await visibleState(page), before);

  // The session still works afterwards.
  await page.locator(".topbar-actions button").last().click();
  await page.waitForFunction(() => document.documentElement.lang === "en");
  assert.deepEqual(pageErrors, []);
});
