import { Idiomorph } from "idiomorph";
import { applyFlagsWithin } from "./flags";
import { focusHoldsTypedText } from "./focus_text";
import type { RowOperations } from "./protocol";

// The rows of each keyed list by key. Rebuilt from the container's children whenever the
// container is a different element than last time (a new page, a redrawn region).
interface KeyedList {
  container: Element;
  rows: Map<string, Element>;
}

const lists = new Map<string, KeyedList>();

function keyedList(containerId: string): KeyedList | null {
  const container = document.getElementById(containerId);
  if (!container) return null;
  const known = lists.get(containerId);
  if (known && known.container === container) return known;
  const rows = new Map<string, Element>();
  for (const child of container.children) {
    const key = child.getAttribute("data-key");
    if (key !== null) rows.set(key, child);
  }
  const list = { container, rows };
  lists.set(containerId, list);
  return list;
}

// A template parses any fragment, table rows included, without a table around it.
function parseRow(html: string): Element | null {
  const template = document.createElement("template");
  template.innerHTML = html;
  return template.content.firstElementChild;
}

// Morphs the row on its own, so that a focused field in it keeps what the user is typing.
function redraw(row: Element, html: string): Element | null {
  const result = Idiomorph.morph(row, html, {
    morphStyle: "outerHTML",
    ignoreActiveValue: focusHoldsTypedText(),
  });
  if (row.isConnected) return row;
  const nodes = Array.isArray(result) ? result : [];
  return nodes.find((node): node is Element => node instanceof Element) ?? null;
}

function applyToList(operations: RowOperations): void {
  const list = keyedList(operations.list);
  if (!list) return;
  for (const key of operations.remove) {
    list.rows.get(key)?.remove();
    list.rows.delete(key);
  }
  for (const put of operations.put) {
    let row = list.rows.get(put.key) ?? null;
    if (put.html !== undefined) {
      row = row ? redraw(row, put.html) : parseRow(put.html);
      if (!row) continue;
      list.rows.set(put.key, row);
      applyFlagsWithin(row);
    }
    if (!row || put.before === undefined) continue;
    const next = put.before === null ? null : (list.rows.get(put.before) ?? null);
    list.container.insertBefore(row, next);
  }
}

export function applyRowOperations(operations: readonly RowOperations[]): void {
  for (const list of operations) applyToList(list);
}
