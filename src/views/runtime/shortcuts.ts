// Keyboard shortcuts declared in the markup: data-shortcut="Ctrl+Shift+Z Ctrl+Y" on the button a
// key presses. The page knows keys, not commands. A key typed in a text field is the field's own
// (Ctrl+Z there undoes the typing).

// "Ctrl+Shift+Z": letters upper case, modifiers in a fixed order.
export function keyCombination(event: KeyboardEvent): string {
  let key = event.key;
  if (key.length === 1) key = key.toUpperCase();
  const parts: string[] = [];
  if (event.ctrlKey || event.metaKey) parts.push("Ctrl");
  if (event.altKey) parts.push("Alt");
  if (event.shiftKey) parts.push("Shift");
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

function onKeyDown(event: KeyboardEvent): void {
  if (event.defaultPrevented || isTypingIn(event.target)) return;
  const combination = keyCombination(event);
  const control = Array.from(document.querySelectorAll<HTMLElement>("[data-shortcut]")).find((element) =>
    (element.dataset.shortcut ?? "").split(" ").includes(combination),
  );
  if (!control) return;
  event.preventDefault();
  if (!control.matches(":disabled")) control.click();
}

export function listenForShortcuts(): void {
  document.addEventListener("keydown", onKeyDown);
}
