import assert from "node:assert/strict";
import { test } from "node:test";
import { populatedWorkspace } from "./layout_fixture.mjs";
import { openWorkspace } from "./support.mjs";

const kPalette = {
  "--bg": "#edf2f7",
  "--card": "#ffffff",
  "--line": "#d4dce7",
  "--text": "#0f172a",
  "--muted": "#52627a",
  "--primary": "#2563eb",
  "--primary-hover": "#1d4ed8",
  "--soft": "#e2e8f0",
  "--danger": "#dc2626",
  "--high": "#fee2e2",
  "--medium": "#fef9c3",
  "--low": "#dcfce7",
  "--done": "#dbeafe",
};

function computed(page, selector, properties) {
  return page.evaluate(
    ([selector, properties]) => {
      const style = getComputedStyle(document.querySelector(selector));
      return Object.fromEntries(properties.map((name) => [name, style.getPropertyValue(name)]));
    },
    [selector, properties],
  );
}

function taskRow(page, priority, status) {
  return `#task-table tr[data-key="task_layout${["High", "Medium", "Low"].indexOf(priority)}${["Open", "In Progress", "Done"].indexOf(status)}_000000"]`;
}

// WCAG relative luminance contrast of two #rrggbb colours.
function contrast(a, b) {
  const luminance = (hex) => {
    const [r, g, bl] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
    const lin = (c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(bl);
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test("the light palette and its tints hold even when the desktop asks for dark", async (t) => {
  const { page, pageErrors } = await openWorkspace(t, { workspace: populatedWorkspace() });
  await page.emulateMedia({ colorScheme: "dark" });
  await page.setViewportSize({ width: 1400, height: 900 });
  assert.ok(await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches));

  const root = await computed(page, ":root", [...Object.keys(kPalette), "color-scheme"]);
  for (const [name, value] of Object.entries(kPalette)) assert.equal(root[name].trim(), value, name);
  assert.equal(root["color-scheme"], "light");

  const body = await computed(page, "body", ["background-image", "color"]);
  assert.equal(body.color, "rgb(15, 23, 42)");
  assert.match(
    body["background-image"],
    /^radial-gradient\(circle( farthest-corner)? at 12% 4%, rgb\(219, 234, 254\) 0%, rgb\(237, 242, 247\) 35%, rgb\(226, 232, 240\) 100%\)$/,
  );
  assert.deepEqual(await computed(page, ".topbar", ["background-color", "border-top-color", "border-radius", "box-shadow"]), {
    "background-color": "rgb(255, 255, 255)",
    "border-top-color": "rgb(212, 220, 231)",
    "border-radius": "16px",
    "box-shadow": "rgba(15, 23, 42, 0.08) 0px 14px 30px 0px",
  });
  assert.deepEqual(await computed(page, "#add-btn", ["background-color", "color"]), {
    "background-color": "rgb(37, 99, 235)",
    color: "rgb(239, 246, 255)",
  });
  assert.deepEqual(await computed(page, "#ai-prompt-input", ["background-color", "color"]), {
    "background-color": "rgb(255, 255, 255)",
    color: "rgb(0, 0, 0)",
  });
  assert.deepEqual(await computed(page, ".ai-output", ["background-color", "color", "min-height"]), {
    "background-color": "rgb(15, 23, 42)",
    color: "rgb(226, 232, 240)",
    "min-height": "180px",
  });
  // The empty status line keeps its height and is spaced by the assistant's gap alone.
  const statusLine = await page.evaluate(() => {
    const line = document.querySelector(".status-text");
    const box = line.getBoundingClientRect();
    const px = (value) => Math.round(value * 10) / 10;
    return {
      text: line.textContent,
      height: px(box.height),
      above: px(box.top - line.previousElementSibling.getBoundingClientRect().bottom),
      below: px(line.nextElementSibling.getBoundingClientRect().top - box.bottom),
    };
  });
  assert.deepEqual(statusLine, { text: "", height: 17.6, above: 8.8, below: 8.8 });

  // Task rows: done beats priority, and either tint stays under the pointer; the pinned cell follows.
  const tint = async (selector) => (await computed(page, selector, ["background-color"]))["background-color"];
  for (const [priority, status, colour] of [
    ["High", "Open", "rgb(254, 226, 226)"],
    ["Medium", "In Progress", "rgb(254, 249, 195)"],
    ["Low", "Open", "rgb(220, 252, 231)"],
    ["Low", "Done", "rgb(219, 234, 254)"],
    ["High", "Done", "rgb(219, 234, 254)"],
  ]) {
    const row = taskRow(page, priority, status);
    await page.hover(`${row} td:nth-child(2)`);
    assert.equal(await tint(row), colour, `${priority} ${status}`);
    assert.equal(await tint(`${row} .actions-cell`), colour, `${priority} ${status} actions`);
  }

  // Note rows take the hover colour, and so does their pinned cell.
  await page.locator(".nav-buttons button").nth(1).click();
  await page.locator("#note-table tbody tr").first().waitFor();
  assert.equal(await tint("#note-table tbody tr"), "rgb(255, 255, 255)");
  await page.hover("#note-table tbody tr td:first-child");
  assert.equal(await tint("#note-table tbody tr"), "rgb(248, 250, 252)");
  assert.equal(await tint("#note-table tbody tr .actions-cell"), "rgb(248, 250, 252)");

  // A disabled control looks it: the sort selector outside the task table.
  assert.deepEqual(await computed(page, "#sort-select", ["opacity", "cursor", "background-color"]), {
    opacity: "0.5",
    cursor: "not-allowed",
    "background-color": "rgb(241, 245, 249)",
  });

  // The calendar: a done chip keeps its priority tint, dimmed and struck through; selected + today.
  await page.locator(".nav-buttons button").nth(2).click();
  await page.locator(".calendar-task.high.done").first().waitFor();
  assert.deepEqual(await computed(page, ".calendar-task.high.done", ["background-color", "opacity", "text-decoration-line"]), {
    "background-color": "rgb(254, 226, 226)",
    opacity: "0.75",
    "text-decoration-line": "line-through",
  });
  assert.deepEqual(await computed(page, ".calendar-cell.selected.today", ["background-color", "box-shadow"]), {
    "background-color": "rgb(239, 246, 255)",
    "box-shadow": "rgb(34, 197, 94) 0px 0px 0px 2px inset",
  });
  assert.deepEqual(await computed(page, "#calendar-month-label", ["font-size", "min-width", "margin-top"]), {
    "font-size": "16.8px",
    "min-width": "170px",
    "margin-top": "0px",
  });
  assert.deepEqual(pageErrors, []);
});

test("keyboard focus shows a ring on every kind of control that stands out from the palette", async (t) => {
  const { page } = await openWorkspace(t, { workspace: populatedWorkspace() });
  await page.setViewportSize({ width: 1400, height: 900 });
  const ring = "rgb(29, 78, 216)";
  for (const colour of ["#ffffff", "#edf2f7", "#f8fafc", "#dbeafe", "#e2e8f0", "#dcfce7", "#fef9c3", "#fee2e2"]) {
    assert.ok(contrast("#1d4ed8", colour) >= 3, `ring against ${colour}`);
  }

  // Walk the whole frame with Tab: each control reached shows a solid ring at least 2px wide.
  const reached = new Set();
  for (let step = 0; step < 80; step += 1) {
    await page.keyboard.press("Tab");
    const focus = await page.evaluate(() => {
      const element = document.activeElement;
      const style = getComputedStyle(element);
      return {
        kind: `${element.tagName.toLowerCase()}${element.type ? `[${element.type}]` : ""}.${element.className}`,
        outline: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`,
      };
    });
    if (focus.kind.startsWith("body")) break;
    assert.equal(focus.outline, `solid 2px ${ring}`, focus.kind);
    reached.add(focus.kind.split(".")[0]);
  }
  for (const kind of ["button[button]", "input[checkbox]", "select[select-one]", "input[password]", "textarea[textarea]"]) {
    assert.ok(reached.has(kind), `${kind} among ${[...reached]}`);
  }

  // Fields keep their own focus look as well: the lighter border and the soft halo.
  await page.focus("#ai-prompt-input");
  assert.deepEqual(await computed(page, "#ai-prompt-input", ["border-top-color", "box-shadow"]), {
    "border-top-color": "rgb(96, 165, 250)",
    "box-shadow": "rgba(37, 99, 235, 0.12) 0px 0px 0px 3px",
  });
});

// The large cards and the dialogs carry their border and shadow as a drawn image: each is put
// beside a twin drawn with the border and box-shadow the style names, and the two must look alike.
test("the drawn borders and shadows look as the box-shadows they stand for", async (t) => {
  const { page } = await openWorkspace(t, {});
  await page.setViewportSize({ width: 1600, height: 900 });
  const cases = [
    { classes: "workspace card", shadow: "0 14px 30px #0f172a14", radius: "16px", size: [520, 300] },
    { classes: "sidebar card", shadow: "0 14px 30px #0f172a14", radius: "16px", size: [240, 122] },
    { classes: "modal-content", shadow: "0 20px 50px #0f172a33", radius: "14px", size: [560, 178] },
  ];
  const margin = 110;
  for (const { classes, shadow, radius, size } of cases) {
    const [width, height] = size;
    await page.evaluate(
      ({ classes, shadow, radius, width, height, margin }) => {
        document.querySelectorAll(".shadow-probe").forEach((element) => element.remove());
        const place = (element, left, top, style) => {
          element.classList.add("shadow-probe");
          Object.assign(element.style, { position: "fixed", left: `${left}px`, top: `${top}px`, margin: "0", ...style });
          document.body.append(element);
        };
        place(document.createElement("div"), 0, 0, { width: "100vw", height: "100vh", background: "#edf2f7", zIndex: "900" });
        for (const [at, own] of [[0, false], [1, true]]) {
          const box = document.createElement("div");
          box.className = classes;
          const style = { width: `${width}px`, height: `${height}px`, minWidth: "0", maxHeight: "none", padding: "0", zIndex: "901" };
          if (!own) Object.assign(style, { borderImage: "none", boxShadow: shadow, border: "1px solid #d4dce7", borderRadius: radius });
          place(box, margin + at * (width + 2 * margin), margin, style);
        }
      },
      { classes, shadow, radius, width, height, margin },
    );
    const shots = [];
    for (const at of [0, 1]) {
      const clip = { x: at * (width + 2 * margin), y: 0, width: width + 2 * margin, height: height + 2 * margin };
      shots.push((await page.screenshot({ clip })).toString("base64"));
    }
    const differences = await page.evaluate(async (shots) => {
      const pixels = [];
      for (const shot of shots) {
        const image = new Image();
        image.src = `data:image/png;base64,${shot}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        pixels.push(context.getImageData(0, 0, image.width, image.height).data);
      }
      const counts = { values: 0, over2: 0, max: 0 };
      for (let i = 0; i < pixels[0].length; i += 1) {
        if (i % 4 === 3) continue;
        const difference = Math.abs(pixels[0][i] - pixels[1][i]);
        counts.values += 1;
        counts.max = Math.max(counts.max, difference);
        if (difference > 2) counts.over2 += 1;
      }
      return counts;
    }, shots);
    // Antialiasing of the corners' arcs differs by a few levels here and there.
    assert.ok(differences.over2 < differences.values / 1000, `${classes}: ${JSON.stringify(differences)}`);
    assert.ok(differences.max <= 16, `${classes}: ${JSON.stringify(differences)}`);
  }
});

test("switching views and ticking a task start no animation", async (t) => {
  const { page } = await openWorkspace(t, { workspace: populatedWorkspace() });
  // Read as soon as the page shows the change: an animation it started would still be running.
  const animationsAfter = async (change, shown, arg) => {
    await page.evaluate(change, arg);
    await page.waitForFunction(shown, arg);
    return page.evaluate(() => document.getAnimations().map((animation) => animation.transitionProperty ?? animation.animationName));
  };
  for (const index of [1, 2, 0]) {
    const shown = await animationsAfter(
      (index) => document.querySelectorAll(".nav-buttons button")[index].click(),
      (index) => document.querySelectorAll(".nav-buttons button")[index].classList.contains("active"),
      index,
    );
    assert.deepEqual(shown, [], `view ${index}`);
  }
  const row = await page.locator("#task-rows tr.task-row").first();
  const wasDone = await row.evaluate((element) => element.classList.contains("done-row"));
  const ticked = await animationsAfter(
    () => document.querySelector("#task-rows tr.task-row input[type=checkbox]").click(),
    (wasDone) => document.querySelector("#task-rows tr.task-row").classList.contains("done-row") !== wasDone,
    wasDone,
  );
  assert.deepEqual(ticked, [], "tick");
});

test("every Chinese text of the interface is drawn with a CJK font", async (t) => {
  const { page } = await openWorkspace(t, { workspace: populatedWorkspace() });
  await page.setViewportSize({ width: 1400, height: 900 });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("DOM.enable");
  await cdp.send("CSS.enable");

  // The fonts used for each element holding Han characters of its own, in each view and a dialog.
  async function fontsOfHanText() {
    const count = await page.evaluate(() => {
      let n = 0;
      for (const element of document.querySelectorAll("body *")) {
        const own = [...element.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.data).join("");
        if (/\p{Script=Han}/u.test(own) && element.getClientRects().length > 0) {
          element.setAttribute("data-han-text", String(n));
          n += 1;
        }
      }
      return n;
    });
    const { root } = await cdp.send("DOM.getDocument", { depth: -1 });
    const { nodeIds } = await cdp.send("DOM.querySelectorAll", { nodeId: root.nodeId, selector: "[data-han-text]" });
    assert.equal(nodeIds.length, count);
    const found = [];
    for (const nodeId of nodeIds) {
      const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
      const { outerHTML } = await cdp.send("DOM.getOuterHTML", { nodeId });
      found.push({ html: outerHTML.slice(0, 80), families: fonts.map((font) => font.familyName) });
    }
    await page.evaluate(() => document.querySelectorAll("[data-han-text]").forEach((e) => e.removeAttribute("data-han-text")));
    return found;
  }

  const seen = [];
  for (const view of [0, 1, 2]) {
    await page.locator(".nav-buttons button").nth(view).click();
    await page.waitForFunction((i) => document.querySelectorAll(".nav-buttons button")[i].classList.contains("active"), view);
    seen.push(...(await fontsOfHanText()));
  }
  await page.locator(".nav-buttons button").nth(0).click();
  await page.click("#add-btn");
  await page.locator('[data-region="task-editor"] .modal').waitFor();
  seen.push(...(await fontsOfHanText()));

  assert.ok(seen.length > 40, `${seen.length} elements with Chinese text`);
  for (const { html, families } of seen) assert.ok(families.some((family) => /CJK/.test(family)), `${html}: ${families}`);
});
