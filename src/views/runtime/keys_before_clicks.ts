// The desktop window hands the page a click as soon as it comes, while keys typed before it may
// still wait for the page to take the one before them: the click would move the focus and act on
// an older draft, and the rest of the keys would land wherever the focus went. So the host
// announces each key as it is pressed, and a click that comes while announced keys are still on
// their way is held, with the focus change of its press, until they have arrived. In a browser
// nothing is announced and nothing is held.

declare global {
  interface Window {
    tessellonKeysPressed?: (count: number) => void;
  }
}

interface HeldClick {
  pressed: Element;
  clicked: Element | null;
  released: boolean;
  keysBefore: number; // keys pressed before the press, as the host counts them
}

const kFocusableSelector = 'a[href], button, input, select, textarea, [tabindex]';
// A key announced but never delivered (the host saw it, the page did not) must not hold clicks
// for long: after this long without a key arriving, the page stops waiting for it.
const kGiveUpMs = 1000;

// Counted from the page's start on both sides; a key the page never got is forgiven when the
// page gives up waiting for it.
let announced = 0;
let arrived = 0;
const held: HeldClick[] = [];
let giveUp: ReturnType<typeof setTimeout> | undefined;

function holding(): boolean {
  return held.length > 0 || arrived < announced;
}

// Does what the press and the click would have done: focus, then the click's own action.
function replay(click: HeldClick): void {
  const focusable = click.pressed.closest<HTMLElement>(kFocusableSelector);
  if (focusable) focusable.focus();
  else if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  if (!click.clicked) return;
  if (click.clicked instanceof HTMLElement) click.clicked.click();
  else click.clicked.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
}

function releaseReady(): void {
  while (held.length > 0 && held[0].released && held[0].keysBefore <= arrived) {
    replay(held.shift()!);
  }
  clearTimeout(giveUp);
  giveUp = held.length > 0 ? setTimeout(stopWaiting, kGiveUpMs) : undefined;
}

function stopWaiting(): void {
  arrived = Math.max(arrived, announced);
  releaseReady();
}

// After the key's own input and change events, which follow its keydown in the same task.
function onKeyArrived(event: KeyboardEvent): void {
  if (!event.isTrusted) return;
  arrived += 1;
  if (held.length > 0) setTimeout(releaseReady, 0);
}

function onPress(event: MouseEvent): void {
  if (!event.isTrusted || event.button !== 0 || !holding()) return;
  if (!(event.target instanceof Element)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  held.push({ pressed: event.target, clicked: null, released: false, keysBefore: announced });
  clearTimeout(giveUp);
  giveUp = setTimeout(stopWaiting, kGiveUpMs);
}

function lastUnreleased(): HeldClick | undefined {
  const last = held.at(-1);
  return last && !last.released ? last : undefined;
}

// The click, if any, is dispatched right after its release, in the same task.
function onRelease(event: MouseEvent): void {
  const click = event.isTrusted ? lastUnreleased() : undefined;
  if (!click) return;
  event.stopImmediatePropagation();
  click.released = true;
  setTimeout(releaseReady, 0);
}

function onClick(event: MouseEvent): void {
  const click = event.isTrusted ? held.at(-1) : undefined;
  if (!click || click.clicked || !(event.target instanceof Element)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  click.clicked = event.target;
}

export function holdClicksBehindKeys(): void {
  window.tessellonKeysPressed = (count) => {
    announced = Math.max(announced, count);
  };
  window.addEventListener("keydown", onKeyArrived, true);
  window.addEventListener("mousedown", onPress, true);
  window.addEventListener("mouseup", onRelease, true);
  window.addEventListener("click", onClick, true);
}
