import { Idiomorph } from "idiomorph";
import { copyAttributes } from "./attributes";
import { applyFlagsWithin } from "./flags";
import { focusHoldsTypedText } from "./focus_text";
import { KeyedOrder } from "./keyed_order";
import type { RowOperations } from "./protocol";
import { isShown } from "./shown";

// Keyed lists. A long list keeps only the rows near the visible part of its scrolling pane in
// the document, between two spacers that stand for the rest: a change then costs the same
// whatever the list's length, and the rows still come in order, with their classes, as the user
// scrolls. Of a long list the page is given every key but the markup of the rows near the
// visible part only; it asks for the markup of other rows as they come near, and shows a blank
// row of the same height until it arrives. When it asks, it says which rows are near (by
// position), and the app keeps the markup of those up to date and has the page forget the
// markup of others that change, so that a change costs the rows near the visible part however
// far the user has scrolled.
const kWindowFrom = 200; // shorter lists keep every row in the document (and the app sends them whole)
const kOverscan = 30; // rows kept beyond each edge of the visible part
// Markup is asked for this many rows further on each side than the document keeps, so that a row
// scrolled into the document has its markup already: it is put in once, not blank and again.
const kAskAhead = 60;

export type RequestRows = (list: string, keys: string[], near: [number, number]) => void;
let requestRows: RequestRows = () => {};

export function askForRowsWith(request: RequestRows): void {
  requestRows = request;
}

interface KeyedList {
  id: string;
  container: HTMLElement;
  order: KeyedOrder;
  markup: Map<string, string>;
  mounted: Map<string, Element>;
  waiting: Set<string>; // keys whose markup was asked for and has not arrived
  spacers: [HTMLElement, HTMLElement] | null;
  rowHeight: number;
  pane: Element | null; // the element whose scrolling shows more of the list, once found
  drawn: DrawnWindow | null;
  shown: [number, number] | null; // the rows last kept in the document, by position
  near: [number, number] | null; // the rows the app was last told are near, by position
}

// What the document showed of a long list when it was last brought in line: while the order, the
// visible part and the row height stay the same, there is nothing to redo.
interface DrawnWindow {
  keys: readonly string[];
  start: number;
  end: number;
  rowHeight: number;
}

const lists = new Map<string, KeyedList>();

function makeList(id: string, container: HTMLElement): KeyedList {
  const list: KeyedList = {
    id,
    container,
    order: new KeyedOrder(),
    markup: new Map(),
    mounted: new Map(),
    waiting: new Set(),
    spacers: null,
    rowHeight: 0,
    pane: null,
    drawn: null,
    shown: null,
    near: null,
  };
  // A container drawn again by its region may already hold rows: take them over.
  for (const child of Array.from(container.children)) {
    const key = child.getAttribute("data-key");
    if (key === null) continue;
    list.order.insertBefore(key, null);
    list.markup.set(key, child.outerHTML);
    list.mounted.set(key, child);
  }
  return list;
}

function keyedList(containerId: string): KeyedList | null {
  const container = document.getElementById(containerId);
  if (!container) return null;
  const known = lists.get(containerId);
  if (known && known.container === container) return known;
  const list = makeList(containerId, container);
  lists.set(containerId, list);
  return list;
}

// A template parses any fragment, table rows included, without a table around it.
function parseRow(html: string): Element | null {
  const template = document.createElement("template");
  template.innerHTML = html;
  const row = template.content.firstElementChild;
  if (row) applyFlagsWithin(row);
  return row;
}

// Many rows parsed at once cost one parse instead of one each (a search key redraws every row in
// view). Markup that does not come out as one element per row, keyed as given, is parsed row by
// row instead.
function parseRows(rows: readonly { key: string; html: string }[]): (Element | null)[] {
  const template = document.createElement("template");
  template.innerHTML = rows.map((row) => row.html).join("");
  const parsed = Array.from(template.content.children);
  const whole =
    template.content.childNodes.length === rows.length &&
    parsed.length === rows.length &&
    parsed.every((element, at) => element.getAttribute("data-key") === rows[at].key);
  if (!whole) return rows.map((row) => parseRow(row.html));
  parsed.forEach((element) => applyFlagsWithin(element));
  return parsed;
}

// Where a table's rows stand is the page's to say, since the app draws each row on its own: the
// table counts its rows and each row in the document its place, header rows included, so that
// a screen reader tells the rows left out of a long table.
export const kRowPlaceAttributes: readonly string[] = ["aria-rowcount", "aria-rowindex"];

const keepsRowPlaceAttribute = (name: string) => kRowPlaceAttributes.includes(name);

function tableOf(list: KeyedList): HTMLTableElement | null {
  return list.container instanceof HTMLTableSectionElement ? list.container.closest("table") : null;
}

function setAttributeIfChanged(element: Element, name: string, value: string): void {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

// Morphs the row on its own, so that a focused field in it keeps what the user is typing and the
// focus stays where it is.
function redraw(row: Element, html: string): Element | null {
  const result = Idiomorph.morph(row, html, {
    morphStyle: "outerHTML",
    ignoreActiveValue: focusHoldsTypedText(),
    callbacks: { beforeAttributeUpdated: (name) => !keepsRowPlaceAttribute(name) },
  });
  const drawn = row.isConnected
    ? row
    : ((Array.isArray(result) ? result : []).find((node): node is Element => node instanceof Element) ?? null);
  if (drawn) applyFlagsWithin(drawn);
  return drawn;
}

// A spacer is an element of the rows' own kind: a table row spanning every column, or a list item.
function spacer(list: KeyedList, className = "rows-spacer"): HTMLElement {
  const inTable = list.container instanceof HTMLTableSectionElement;
  const element = document.createElement(inTable ? "tr" : "li");
  element.className = className;
  element.setAttribute("aria-hidden", "true");
  if (inTable) {
    const cell = document.createElement("td");
    cell.colSpan = list.container.closest("table")?.querySelector("tr")?.children.length ?? 1;
    element.append(cell);
  }
  return element;
}

// The element whose scrolling shows more of the list.
function scroller(element: Element): Element | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && at.scrollHeight > at.clientHeight) return at;
  }
  return null;
}

function paneOf(list: KeyedList): Element | null {
  if (!list.pane?.isConnected || !list.pane.contains(list.container)) list.pane = scroller(list.container);
  return list.pane;
}

// The rows in view, by position (the first and one past the last, either may lie beyond the
// list), or null when the list is not shown.
function rowsInView(list: KeyedList): [number, number] | null {
  const rowHeight = list.rowHeight || 36;
  const top = list.container.getBoundingClientRect().top;
  const pane = paneOf(list);
  const view = pane ? pane.getBoundingClientRect() : { top: 0, bottom: window.innerHeight };
  if (!isShown(list.container)) return null;
  return [Math.floor((view.top - top) / rowHeight), Math.ceil((view.bottom - top) / rowHeight)];
}

// The rows to keep in the document: all of a short list, else those near the visible part.
function windowOf(list: KeyedList, count: number): [number, number] {
  if (count < kWindowFrom) return [0, count];
  const view = rowsInView(list);
  if (!view) return [0, Math.min(count, 2 * kOverscan)];
  const start = Math.max(0, Math.min(view[0] - kOverscan, count - 1));
  return [start, Math.max(start, Math.min(count, view[1] + kOverscan))];
}

// Written once per spacer; afterwards only a height that changed is written.
function setSpacerHeight(element: HTMLElement, rows: number, rowHeight: number): void {
  const box = (element.firstElementChild as HTMLElement | null) ?? element;
  const height = `${rows * rowHeight}px`;
  if (box.style.height !== height) box.style.height = height;
  if (box.style.padding === "") {
    box.style.padding = "0";
    box.style.border = "0";
  }
  if (element.hidden !== (rows === 0)) element.hidden = rows === 0;
}

function unchanged(list: KeyedList, keys: readonly string[], start: number, end: number): boolean {
  const drawn = list.drawn;
  return (
    drawn !== null &&
    drawn.keys === keys &&
    drawn.start === start &&
    drawn.end === end &&
    drawn.rowHeight === list.rowHeight &&
    list.rowHeight > 0
  );
}

// The rows kept in the document last time, without asking where the list stands now: reading
// that forces a layout of the page in the middle of the changes, which the frame would lay out
// again. The window is measured anew before the next frame.
function keptWindow(list: KeyedList, count: number): [number, number] {
  if (count < kWindowFrom || !list.shown) return windowOf(list, count);
  const start = Math.min(list.shown[0], Math.max(0, count - 1));
  return [start, Math.max(start, Math.min(list.shown[1], count))];
}

// Brings the document's rows in line with the list's order and `rows`, the positions to keep in
// the document (by default those near the visible part).
function mount(list: KeyedList, rows?: [number, number]): void {
  const keys = list.order.keys();
  const table = tableOf(list);
  const headerRows = table?.tHead?.rows.length ?? 0;
  if (table) setAttributeIfChanged(table, "aria-rowcount", String(headerRows + keys.length));
  const [start, end] = rows ?? windowOf(list, keys.length);
  list.shown = [start, end];
  if (unchanged(list, keys, start, end)) return;
  const wanted = new Set(keys.slice(start, end));
  for (const [key, element] of list.mounted) {
    if (wanted.has(key)) continue;
    element.remove();
    list.mounted.delete(key);
  }
  const windowed = keys.length >= kWindowFrom;
  if (windowed && !list.spacers) list.spacers = [spacer(list), spacer(list)];
  if (!windowed && list.spacers) {
    list.spacers.forEach((element) => element.remove());
    list.spacers = null;
  }
  let cursor: Element | null = list.spacers ? list.spacers[0] : null;
  if (cursor && cursor.parentElement !== list.container) list.container.prepend(cursor);
  for (let index = start; index < end; index += 1) {
    const key = keys[index];
    let element = list.mounted.get(key) ?? null;
    if (!element) {
      const markup = list.markup.get(key);
      element = markup === undefined ? blankRow(list) : parseRow(markup);
      if (!element) continue;
      list.mounted.set(key, element);
    }
    const expected: ChildNode | null = cursor ? cursor.nextSibling : list.container.firstChild;
    if (element !== expected) list.container.insertBefore(element, expected);
    if (table) setAttributeIfChanged(element, "aria-rowindex", String(headerRows + index + 1));
    cursor = element;
  }
  if (list.spacers) {
    const [above, below] = list.spacers;
    if (list.container.lastChild !== below) list.container.append(below);
    const first = list.markup.has(keys[start] ?? "") ? list.mounted.get(keys[start] ?? "") : undefined;
    if (first && !list.rowHeight) list.rowHeight = first.getBoundingClientRect().height;
    setSpacerHeight(above, start, list.rowHeight || 36);
    setSpacerHeight(below, keys.length - end, list.rowHeight || 36);
  }
  list.drawn = { keys, start, end, rowHeight: list.rowHeight };
  const near: [number, number] = [Math.max(0, start - kAskAhead), Math.min(keys.length, end + kAskAhead)];
  const lacking = (key: string) => !list.markup.has(key) && !list.waiting.has(key);
  if (keys.slice(...near).some(lacking) || (windowed && strayed(list, start, end, keys.length))) {
    // As far again beyond, so that scrolling asks once every few screens, not at every step.
    const asked = keys.slice(Math.max(0, start - 2 * kAskAhead), end + 2 * kAskAhead).filter(lacking);
    asked.forEach((key) => list.waiting.add(key));
    list.near = near;
    requestRows(list.id, asked, near);
  }
}

// The rows kept in the document, with a margin, have left those the app was last told are near:
// told again only then, so that scrolling through rows the page holds sends a message now and
// then, not at every frame.
function strayed(list: KeyedList, start: number, end: number, count: number): boolean {
  if (!list.near) return true;
  const [from, to] = list.near;
  return Math.max(0, start - kOverscan) < from || Math.min(count, end + kOverscan) > to;
}

// Stands in for a row whose markup is on its way.
function blankRow(list: KeyedList): Element {
  const element = spacer(list, "rows-pending");
  setSpacerHeight(element, 1, list.rowHeight || 36);
  return element;
}

function applyToList(operations: RowOperations): void {
  const list = keyedList(operations.list);
  if (!list) return;
  for (const key of operations.remove) {
    list.order.remove(key);
    list.markup.delete(key);
    list.waiting.delete(key);
    list.mounted.get(key)?.remove();
    list.mounted.delete(key);
  }
  // Rows far from the visible part that changed: a row still in the document (the page scrolled
  // while the app did not know yet) turns blank until its markup is asked for and comes.
  for (const key of operations.forget ?? []) {
    list.markup.delete(key);
    const shown = list.mounted.get(key);
    if (!shown) continue;
    const blank = blankRow(list);
    copyRowPlace(shown, blank);
    shown.replaceWith(blank);
    list.mounted.set(key, blank);
    list.drawn = null;
  }
  const renewed: { key: string; html: string }[] = [];
  for (const put of operations.put) {
    if (put.html !== undefined) {
      list.markup.set(put.key, put.html);
      list.waiting.delete(put.key);
      const shown = list.mounted.get(put.key);
      if (shown?.contains(document.activeElement)) {
        const drawn = redraw(shown, put.html);
        if (drawn !== shown) list.drawn = null;
        if (drawn) list.mounted.set(put.key, drawn);
        else list.mounted.delete(put.key);
      } else if (shown) {
        renewed.push({ key: put.key, html: put.html });
      }
    }
    if (put.before !== undefined || !list.order.has(put.key)) {
      list.order.insertBefore(put.key, put.before ?? null);
    }
  }
  renewRows(list, renewed);
  mount(list, keptWindow(list, list.order.size));
}

function copyRowPlace(from: Element, to: Element): void {
  for (const name of kRowPlaceAttributes) {
    const value = from.getAttribute(name);
    if (value !== null) to.setAttribute(name, value);
  }
}

// Rows in the document drawn anew that do not hold the focus. Their markup is parsed at once,
// and each row keeps those of its children that are drawn as before: a search key moves marks in
// a cell or two, and the page then lays out those cells rather than whole rows. Nothing in them
// is the user's, so that nothing needs to be morphed.
function renewRows(list: KeyedList, rows: readonly { key: string; html: string }[]): void {
  if (rows.length === 0) return;
  const parsed = parseRows(rows);
  rows.forEach(({ key }, at) => {
    const shown = list.mounted.get(key);
    const row = parsed[at];
    if (!shown) return;
    if (!row) {
      shown.remove();
      list.mounted.delete(key);
      list.drawn = null;
      return;
    }
    if (renewInPlace(shown, row)) return;
    copyRowPlace(shown, row);
    shown.replaceWith(row);
    list.mounted.set(key, row);
  });
}

// Brings a row to its new drawing by its attributes and the children that differ, when the two
// are elements of the same kind with as many children; false otherwise.
function renewInPlace(shown: Element, drawn: Element): boolean {
  if (shown.tagName !== drawn.tagName || shown.classList.contains("rows-pending")) return false;
  const fresh = Array.from(drawn.childNodes);
  const old = Array.from(shown.childNodes);
  if (old.length !== fresh.length) return false;
  copyAttributes(drawn, shown, keepsRowPlaceAttribute);
  old.forEach((child, at) => {
    if (!child.isEqualNode(fresh[at])) child.replaceWith(fresh[at]);
  });
  return true;
}

export function applyRowOperations(operations: readonly RowOperations[]): void {
  for (const list of operations) applyToList(list);
  if (operations.length > 0) refreshRowWindowsSoon();
}

// A new connection starts from nothing: the app sends every list again, and rows it no longer
// knows of must not linger.
export function forgetRows(): void {
  for (const list of lists.values()) {
    list.mounted.forEach((element) => element.remove());
    list.spacers?.forEach((element) => element.remove());
  }
  lists.clear();
}

// Scrolling, resizing or showing another pane changes which rows are near the visible part.
// While the rows in view are in the document already, as they are when the user scrolls within
// the rows kept beyond its edges, the frame only shows them, as it would in a plain table; the
// rows kept are brought in line when the page is idle, and laid out then.
function refreshRowWindows(whenIdle: boolean): void {
  for (const [id, list] of lists) {
    if (!list.container.isConnected) {
      lists.delete(id);
    } else if (!isShown(list.container)) {
      // Out of sight, as in a view not shown: its rows stay as they are until it is shown again,
      // when the same place in the list needs the same rows.
    } else if (list.order.size >= kWindowFrom && !whenIdle && keepsView(list)) {
      refreshWhenIdle();
    } else if (list.order.size >= kWindowFrom && !(whenIdle && keepsView(list, kOverscan / 2))) {
      mount(list);
      if (whenIdle) list.container.getBoundingClientRect();
    }
  }
}

// The rows in the document still hold every row in view, as the list stands, and `room` rows
// beyond each edge where the list goes on. With room enough the rows are left as they are: taking
// out rows only kept to spare lays the table out and paints it again, unchanged to the eye (as
// when a list filled out of sight is first shown).
function keepsView(list: KeyedList, room = 0): boolean {
  const drawn = list.drawn;
  if (!drawn || drawn.keys !== list.order.keys() || drawn.rowHeight !== list.rowHeight) return false;
  const view = rowsInView(list);
  const count = drawn.keys.length;
  return view !== null && Math.max(0, view[0] - room) >= drawn.start && Math.min(count, view[1] + room) <= drawn.end;
}

// Idle time comes between frames; a page that is never idle still gets there after a while.
const kIdleWaitMs = 150;
let idleRefreshScheduled = false;
let quietTimer: ReturnType<typeof setTimeout> | undefined;

function refreshWhenIdle(): void {
  const refresh = () => {
    idleRefreshScheduled = false;
    refreshRowWindows(true);
  };
  // WebKit offers no idle callbacks yet: there the page waits until nothing has asked for a
  // while, so that scrolling brings the rows in line when it pauses, not every few frames.
  if (typeof requestIdleCallback !== "function") {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(refresh, kIdleWaitMs);
    return;
  }
  if (idleRefreshScheduled) return;
  idleRefreshScheduled = true;
  requestIdleCallback(refresh, { timeout: kIdleWaitMs });
}

let refreshScheduled = false;

// Before the next frame, when the page is laid out for drawing anyway: reading where the lists
// stand then costs no layout of its own.
export function refreshRowWindowsSoon(): void {
  if (refreshScheduled) return;
  refreshScheduled = true;
  requestAnimationFrame(() => {
    refreshScheduled = false;
    refreshRowWindows(false);
  });
}

export function followScrolling(): void {
  document.addEventListener("scroll", refreshRowWindowsSoon, { capture: true, passive: true });
  window.addEventListener("resize", refreshRowWindowsSoon);
}
