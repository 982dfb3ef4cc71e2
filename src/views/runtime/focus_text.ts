// The focused field keeps its text and caret while the user types: the app's copy of a value
// may lag behind keystrokes still in flight. Only text fields qualify, because idiomorph also
// leaves the children of the focused element alone: a focused button or selector must still
// take its new label.
export function focusHoldsTypedText(): boolean {
  const focused = document.activeElement;
  return focused instanceof HTMLTextAreaElement || focused instanceof HTMLInputElement;
}
