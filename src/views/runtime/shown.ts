// Whether the user can see an element: nothing around it is display: none, and it is not in a
// view that is not shown, which keeps its layout but is hidden by visibility.
export function isShown(element: Element): boolean {
  return element.checkVisibility({ visibilityProperty: true });
}

// A control the user could reach: shown and enabled.
export function isUsable(element: HTMLElement): boolean {
  return !element.matches(":disabled") && isShown(element);
}
