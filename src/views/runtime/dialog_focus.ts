// Keyboard focus around modal dialogs, read from the markup alone: a dialog is an element with
// role="dialog" and aria-modal="true", named by the heading its aria-labelledby points to. Open
// dialogs stack in document order, the last one on top.

import { isUsable } from "./shown";

const kDialogSelector = '[role="dialog"][aria-modal="true"]';
const kFieldSelector = "input:not([type=hidden]), select, textarea";
const kFocusableSelector =
  'a[href], button, input:not([type=hidden]), select, textarea, [tabindex]:not([tabindex="-1"])';

function openDialogs(): HTMLElement[] {
  return Array.from(document.querySelectorAll<HTMLElement>(kDialogSelector));
}

function dialogKey(dialog: HTMLElement): string {
  return dialog.getAttribute("aria-labelledby") ?? "";
}

// A dialog that changes its title shows another face of itself (a note read, then edited).
function dialogTitle(dialog: HTMLElement): string {
  return document.getElementById(dialogKey(dialog))?.textContent ?? "";
}

function focusables(dialog: HTMLElement): HTMLElement[] {
  return Array.from(dialog.querySelectorAll<HTMLElement>(kFocusableSelector)).filter(isUsable);
}

// Its first field, or the card itself when it shows no field (a note being read).
function focusFirstField(dialog: HTMLElement): void {
  const field = Array.from(dialog.querySelectorAll<HTMLElement>(kFieldSelector)).find(isUsable);
  (field ?? dialog).focus();
}

export function topDialog(): HTMLElement | undefined {
  return openDialogs().at(-1);
}

// Tab and Shift+Tab go round the controls of the top dialog and never leave it.
function keepTabInside(event: KeyboardEvent): void {
  if (event.key !== "Tab") return;
  const dialog = topDialog();
  if (!dialog) return;
  const controls = focusables(dialog);
  if (controls.length === 0) {
    event.preventDefault();
    dialog.focus();
    return;
  }
  const first = controls[0];
  const last = controls[controls.length - 1];
  const active = document.activeElement;
  const inside = active instanceof HTMLElement && controls.includes(active);
  if (!inside) {
    event.preventDefault();
    (event.shiftKey ? last : first).focus();
  } else if (event.shiftKey && active === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && active === last) {
    event.preventDefault();
    first.focus();
  }
}

export class DialogFocus {
  // The control that had focus when each open dialog appeared, by dialog.
  private readonly openers = new Map<string, HTMLElement>();
  private lastFocused: HTMLElement | null = null;
  // The title of each dialog open before the patches, by dialog.
  private titlesBefore = new Map<string, string>();

  constructor() {
    document.addEventListener("keydown", keepTabInside);
    // A control that was clicked may be disabled by the time the dialog it asked for appears,
    // and then no longer holds focus: the last one that did is the opener.
    document.addEventListener("focusin", (event) => {
      if (event.target instanceof HTMLElement) this.lastFocused = event.target;
    });
  }

  beforePatches(): void {
    this.titlesBefore = new Map(
      openDialogs().map((dialog) => [dialogKey(dialog), dialogTitle(dialog)]),
    );
  }

  afterPatches(): void {
    const dialogs = openDialogs();
    const openNow = new Set(dialogs.map(dialogKey));
    const opened = dialogs.filter((dialog) => !this.titlesBefore.has(dialogKey(dialog)));
    for (const dialog of opened) {
      if (this.lastFocused && !dialog.contains(this.lastFocused)) {
        this.openers.set(dialogKey(dialog), this.lastFocused);
      }
    }
    let returnTo: HTMLElement | undefined;
    for (const [key, opener] of this.openers) {
      if (openNow.has(key)) continue;
      this.openers.delete(key);
      returnTo = opener;
    }

    const top = dialogs.at(-1);
    // A dialog that has just opened, or now shows another face, starts at its first field.
    if (top && this.titlesBefore.get(dialogKey(top)) !== dialogTitle(top)) {
      focusFirstField(top);
    } else if (returnTo?.isConnected && (!top || top.contains(returnTo))) {
      returnTo.focus();
    } else if (top && !top.contains(document.activeElement)) {
      // Focus was lost inside the dialog (its control went away) or left behind below it.
      focusFirstField(top);
    }
  }
}
