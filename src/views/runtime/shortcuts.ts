import { topDialog } from "./dialog_focus";
import { isUsable } from "./shown";

// Keyboard shortcuts declared in the markup: data-shortcut="Ctrl+F Ctrl+K" on the control a key
// presses, or on the field it focuses. The page knows keys, not commands.
// - Outside rows, a shortcut acts on the top open dialog's controls, or, with no dialog open, on
//   those of the page; never while the user types in a field, except the keys below.
// - Inside a keyed row, a shortcut acts only while the row itself has focus; Up and Down then
//   move between rows.
// - A field marked data-clears-on-escape empties on Escape, as if the user had deleted its text.

// Saving and finding are asked for from the middle of typing.
const kKeysWhileTyping = new Set(["Ctrl+S", "Ctrl+F"]);

const kKeyNames: Readonly<Record<string, string>> = {
  " ": "Space",
  ArrowUp: "Up",
  ArrowDown: "Down",
  Esc: "Escape",
  Del: "Delete",
};

const kRowSelector = "[data-rows] > [data-key]";

// "Ctrl+Shift+Z", "Ctrl+?", "Delete": Shift is named only with letters and named keys, since it
// is what makes a "?" on most layouts.
export function keyCombination(event: KeyboardEvent): string {
  let key = kKeyNames[event.key] ?? event.key;
  const letter = key.length === 1 && key.toLowerCase() !== key.toUpperCase();
  if (letter) key = key.toUpperCase();
  const parts: string[] = [];
  if (event.ctrlKey || event.metaKey) parts.push("Ctrl");
  if (event.altKey) parts.push("Alt");
  if (event.shiftKey && (letter || key.length > 1)) parts.push("Shift");
  parts.push(key);
  return parts.join("+");
}

function isTypingIn(target: EventTarget | null): boolean {
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  return (
    target instanceof HTMLInputElement &&
    !["checkbox", "radio", "button", "submit", "reset", "file", "hidden"].includes(target.type)
  );
}

function declares(element: HTMLElement, combination: string): boolean {
  return (element.dataset.shortcut ?? "").split(" ").includes(combination);
}

function declaredWithin(
  scope: ParentNode,
  combination: string,
  accept: (element: HTMLElement) => boolean,
): HTMLElement | undefined {
  return Array.from(scope.querySelectorAll<HTMLElement>("[data-shortcut]")).find(
    (element) => declares(element, combination) && isUsable(element) && accept(element),
  );
}

// A field is focused with its text selected, so that typing replaces it; anything else is clicked,
// which runs its declared command.
function press(element: HTMLElement): void {
  if (element instanceof HTMLInputElement && isTypingIn(element)) {
    element.focus();
    element.select();
  } else if (isTypingIn(element)) {
    element.focus();
  } else {
    element.click();
  }
}

function neighbourRow(row: Element, step: 1 | -1): HTMLElement | null {
  for (let at = step > 0 ? row.nextElementSibling : row.previousElementSibling; at; ) {
    if (at instanceof HTMLElement && at.matches(kRowSelector)) return at;
    at = step > 0 ? at.nextElementSibling : at.previousElementSibling;
  }
  return null;
}

// Keys on a focused row; true when the key was the row's.
function onRowKey(row: HTMLElement, combination: string): boolean {
  if (combination === "Up" || combination === "Down") {
    neighbourRow(row, combination === "Up" ? -1 : 1)?.focus();
    return true;
  }
  const control = declaredWithin(row, combination, () => true);
  if (!control) return false;
  press(control);
  return true;
}

function clearOnEscape(field: EventTarget | null): boolean {
  if (!(field instanceof HTMLInputElement) || !field.hasAttribute("data-clears-on-escape")) return false;
  if (field.value !== "") {
    field.value = "";
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }
  return true;
}

function onKeyDown(event: KeyboardEvent): void {
  if (event.defaultPrevented || event.isComposing) return;
  const combination = keyCombination(event);
  const target = event.target;
  if (combination === "Escape" && clearOnEscape(target)) {
    event.preventDefault();
    return;
  }
  if (target instanceof HTMLElement && target.matches(kRowSelector) && onRowKey(target, combination)) {
    event.preventDefault();
    return;
  }
  if (isTypingIn(target) && !kKeysWhileTyping.has(combination)) return;
  const dialog = topDialog();
  const outsideRows = (element: HTMLElement) =>
    element.closest(kRowSelector) === null &&
    (dialog !== undefined || element.closest('[role="dialog"]') === null);
  const control = declaredWithin(dialog ?? document, combination, outsideRows);
  if (!control) return;
  event.preventDefault();
  press(control);
}

export function listenForShortcuts(): void {
  document.addEventListener("keydown", onKeyDown);
}
