// A field the user types text into: its text is the user's until the app replaces it. Only text
// fields qualify, because idiomorph also leaves the children of the focused element alone: a
// focused button or selector must still take its new label.
export function holdsTypedText(element: Element | null): element is HTMLInputElement | HTMLTextAreaElement {
  if (element instanceof HTMLTextAreaElement) return true;
  return element instanceof HTMLInputElement && !["checkbox", "radio", "file", "hidden"].includes(element.type);
}

// The focused field keeps its text and caret while the user types: the app's copy of a value
// may lag behind keystrokes still in flight.
export function focusHoldsTypedText(): boolean {
  return holdsTypedText(document.activeElement);
}
