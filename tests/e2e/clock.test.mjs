import assert from "node:assert/strict";
import { test } from "node:test";
import { openWorkspace } from "./support.mjs";

test("the sidebar clock ticks while the page is open", async (t) => {
  const { page } = await openWorkspace(t);
  const first = await page.locator(".clock-time").textContent();
  assert.match(first, /\d{1,2}:\d{2}:\d{2}/);
  await page.waitForFunction(
    (shown) => document.querySelector(".clock-time")?.textContent !== shown,
    first,
    { timeout: 2500 },
  );
  assert.ok(await page.locator(".clock-date").textContent());
});

// The clock block keeps one height whatever its text, so that a tick lays out nothing else: its
// two lines must still fit inside its padding, in either language and at either end of the frame's widths.
test("the clock block holds both of its lines whole", async (t) => {
  const { page } = await openWorkspace(t);
  const overflow = () =>
    page.evaluate(() => {
      const element = document.querySelector(".clock-block");
      const style = getComputedStyle(element);
      const outer = element.getBoundingClientRect();
      const block = {
        top: outer.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop),
        bottom: outer.bottom - parseFloat(style.borderBottomWidth) - parseFloat(style.paddingBottom),
      };
      return [".clock-time", ".clock-date"].flatMap((selector) => {
        const line = document.querySelector(selector);
        const box = line.getBoundingClientRect();
        const inside = box.top >= block.top && box.bottom <= block.bottom && line.scrollWidth <= line.clientWidth;
        return inside ? [] : [`${selector} "${line.textContent}" at ${box.top}-${box.bottom} in ${block.top}-${block.bottom}`];
      });
    });
  for (const width of [1400, 720]) {
    await page.setViewportSize({ width, height: 900 });
    assert.deepEqual(await overflow(), [], `Chinese at ${width} px`);
    await page.locator(".topbar-actions button").last().click();
    await page.waitForFunction(() => document.documentElement.lang === "en");
    assert.deepEqual(await overflow(), [], `English at ${width} px`);
    await page.locator(".topbar-actions button").last().click();
    await page.waitForFunction(() => document.documentElement.lang === "zh-CN");
  }
});

// WebKit draws frames for about half a second after a text node's data changes in place, or after
// the page asks for an animation frame: a tick must do neither, or the idle window never rests.
test("a tick changes the clock's text by new text nodes and asks for no animation frame", async (t) => {
  const { page } = await openWorkspace(t);
  const seen = await page.evaluate(async () => {
    const asked = [];
    const original = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
      asked.push(new Error().stack);
      return original(callback);
    };
    const changedInPlace = [];
    const observer = new MutationObserver((records) => {
      for (const record of records) if (record.type === "characterData") changedInPlace.push(record.target.data);
    });
    const clock = document.querySelector(".clock-block");
    observer.observe(clock, { subtree: true, characterData: true, childList: true });
    const shown = clock.querySelector(".clock-time").textContent;
    await new Promise((resolve) => {
      const poll = () => (clock.querySelector(".clock-time")?.textContent !== shown ? resolve() : setTimeout(poll, 50));
      poll();
    });
    await new Promise((resolve) => setTimeout(resolve, 1200));
    observer.disconnect();
    window.requestAnimationFrame = original;
    return { asked, changedInPlace };
  });
  assert.deepEqual(seen, { asked: [], changedInPlace: [] });
});
